// SPDX-License-Identifier: MIT
#include "QtApplication.h"

#include "platform/forms/Application.h"

TQtApplication::TQtApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQtApplication::notify(QObject* Receiver, QEvent* Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        Application.HandleException(nullptr);
        // The exception ends here rather than unwinding through Qt's event loop, and the event is
        // reported as not handled.
        return false;
    }
}
