// SPDX-License-Identifier: MIT
#include "FuzzApplication.h"

#include <QApplication>
#include <QLocale>

void StartFuzzApplication(int* Argc, char*** Argv)
{
    // Set before the constructor below, which reads it to pick the platform plugin, so no display
    // is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* application = new QApplication(*Argc, *Argv);
    (void)application;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
