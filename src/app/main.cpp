// The program: the main window over the sample orders, run until it is closed.
#include "app/ProgramStart.h"

#include "platform/forms/Application.h"
#include "platform/forms/QtApplication.h"

int main(int argc, char** argv)
{
    TQtApplication Platform(argc, argv);
    try {
        CreateMainWindow();
    } catch (...) {
        // Only a design that cannot be read at all ends up here (FormCreate's own failures
        // are shown by the form and the window opens anyway): say so, and stop.
        Application.HandleException(nullptr);
        return 1;
    }
    Application.Run();
    return 0;
}
