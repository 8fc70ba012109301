// SPDX-License-Identifier: MIT
#pragma once

#include <QApplication>

// The QApplication of the program: an exception that escapes an event handler goes to
// Application.HandleException (the error box) and the event loop goes on.
class TQtApplication : public QApplication {
public:
    TQtApplication(int& argc, char** argv);
    bool notify(QObject* Receiver, QEvent* Event) override;
};
