// SPDX-License-Identifier: MIT
#include "platform/forms/QtApplication.h"

#include <QLocale>

#include <gtest/gtest.h>

// Runs the GoogleTest tests inside one Qt application, with a US English default locale.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this comes
    // first.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQtApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
