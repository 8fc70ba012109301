// SPDX-License-Identifier: MIT
// The main of every test executable: a QApplication on the platform ctest chose
// (offscreen), and a pinned locale, so that number and date texts are the same on every
// machine. Tests that are about another locale set it themselves and restore it.
#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
