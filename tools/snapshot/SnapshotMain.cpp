// SPDX-License-Identifier: MIT
// crosschart-snapshot: the program's main window rendered off screen, for machines without
// a display, for the documentation's screenshot and for tools that read its JSON report.
#include "SnapshotCapture.h"
#include "SnapshotOptions.h"
#include "SnapshotOutput.h"

#include "app/Translations.h"
#include "platform/core/Exception.h"
#include "platform/data/Engine.h"
#include "platform/forms/QtApplication.h"

#include <QApplication>
#include <QPalette>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// What a dark desktop gives the program: Fusion with light text on dark faces.
void UseDarkPalette()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    dark.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(53, 53, 56));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    dark.setColor(QPalette::ToolTipBase, QColor(53, 53, 56));
    dark.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
}

}  // namespace

int main(int argc, char** argv)
{
    // The tool renders into memory: it never opens a window, whatever display there is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Standard error carries the error box's texts; keep Qt's complaint about a missing
    // runtime folder (usual in containers and CI) out of it with a private one.
    QTemporaryDir RuntimeDir;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && RuntimeDir.isValid())
        qputenv("XDG_RUNTIME_DIR", RuntimeDir.path().toUtf8());
    TQtApplication Platform(argc, argv);
    // The window in the user's language, as the program shows it.
    InstallTranslations();

    TSnapshotOptions Options;
    try {
        Options = ParseSnapshotArguments(Platform.arguments().mid(1));
    } catch (const Exception& Error) {
        std::fprintf(stderr, "crosschart-snapshot: %s\n\n%s", qPrintable(Error.Message()), qPrintable(SnapshotUsage()));
        return 2;
    }
    if (Options.Help) {
        std::printf("%s", qPrintable(SnapshotUsage()));
        return 0;
    }

    if (Options.Dark)
        UseDarkPalette();
    try {
        const TSnapshotResult Result = RunSnapshot(Options);
        if (!Options.PngFile.isEmpty())
            WritePngFile(Result.Picture, Options.PngFile);
        if (Options.Timings) {
            for (const QString& Line : Result.Timings)
                std::fprintf(stderr, "%s\n", qPrintable(Line));
            // Each one round trip to a server: what the start-up benchmarks count.
            std::fprintf(stderr, "statements sent to database servers: %lld\n",
                         static_cast<long long>(ServerStatementsSent()));
        }
        if (Options.Json)
            WriteStandardOutput(SnapshotToJson(Result.Report) + u'\n');
    } catch (const Exception& Error) {
        std::fprintf(stderr, "crosschart-snapshot: %s\n", qPrintable(Error.Message()));
        return 1;
    }
    return 0;
}
