// The program: the main window over the sample orders, run until it is closed.
#include "app/ProgramStart.h"

#include "platform/forms/Application.h"
#include "platform/forms/QtApplication.h"

int main(int argc, char** argv)
{
    TQtApplication Platform(argc, argv);
    CreateMainWindow();
    Application.Run();
    return 0;
}
