// SPDX-License-Identifier: MIT
// The program: the main window over the sample orders (or a saved chart), run until it is
// closed.
#include "app/ProgramRun.h"

int main(int argc, char** argv)
{
    return RunProgram(argc, argv);
}
