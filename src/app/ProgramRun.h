// SPDX-License-Identifier: MIT
#pragma once

#include "app/ProgramOptions.h"

// The program from its command line to its exit code: a refused command line, --help and
// --version answer at once, without a display; anything else opens the window and runs
// until it is closed.
int RunProgram(int argc, char** argv);

// What the program does once its QApplication is up: applies --aliases and --database,
// builds the main window (or the chart window of a chart file) and sets its icon. Every
// error box shown from now on is echoed on standard error. True when the start-up showed
// one: the window is there all the same, and the program will exit 1.
bool StartProgramWindow(const TProgramOptions& Options);
