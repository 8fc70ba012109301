// SPDX-License-Identifier: MIT
#include "app/ProgramRun.h"

#include "app/ChartFileWindow.h"
#include "app/ProgramStart.h"
#include "app/SampleAlias.h"
#include "app/Translations.h"
#include "platform/forms/Application.h"
#include "platform/forms/QtApplication.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>

#include <cstdio>
#include <memory>

namespace {

void InstallProgramIcon()
{
    // The icon comes from the icon theme when the program is installed, else from the
    // copy built into the program.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("crosschart"), QIcon(QStringLiteral(":/crosschart/crosschart.svg"))));
}

}  // namespace

bool StartProgramWindow(const TProgramOptions& Options)
{
    Q_INIT_RESOURCE(ProgramResources);
    InstallProgramIcon();
    if (!Options.AliasesFile.isEmpty())
        qputenv("CROSSCHART_ALIASES", QFile::encodeName(Options.AliasesFile));
    SetSampleDatabase(Options.DatabaseFile);

    bool failed = false;
    Application.OnErrorShown = [&failed](const QString& Caption, const QString& Text) {
        failed = true;
        std::fprintf(stderr, "%s: %s\n", qPrintable(Caption), qPrintable(Text));
    };
    try {
        if (Options.ChartFile.isEmpty()) {
            CreateMainWindow();
        } else {
            CreateChartFileWindow();
            try {
                ChartFileForm->OpenChartFile(Options.ChartFile);
            } catch (...) {
                // A window titled with a file it cannot show would only be in the way: the
                // box says what went wrong, and the program then ends.
                Application.HandleException(ChartFileForm);
                ChartFileForm->Free();
            }
        }
    } catch (...) {
        // A window that could not be built at all: said like any other failure.
        Application.HandleException(nullptr);
        failed = true;
    }
    // Later errors are still echoed, but no longer make the start-up a failure.
    Application.OnErrorShown = [](const QString& Caption, const QString& Text) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(Caption), qPrintable(Text));
    };
    return failed;
}

int RunProgram(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    TProgramOptions options = ParseProgramArguments(arguments);
    // What is said without a window is said in the user's language too: the translations
    // need an application object, and one without a display does.
    std::unique_ptr<QCoreApplication> textsOnly;
    if (!options.Error.isEmpty() || options.Help) {
        textsOnly = std::make_unique<QCoreApplication>(argc, argv);
        InstallTranslations();
        options = ParseProgramArguments(arguments);
    }
    if (!options.Error.isEmpty()) {
        std::fprintf(stderr, "crosschart: %s\n%s\n", qPrintable(options.Error),
                     qPrintable(QCoreApplication::translate("ProgramOptions",
                                                            "Try 'crosschart --help' for more information.")));
        return peUsage;
    }
    if (options.Help) {
        std::printf("%s", qPrintable(ProgramHelpText()));
        return peOk;
    }
    if (options.Version) {
        std::printf("%s\n", qPrintable(ProgramVersionText()));
        return peOk;
    }

    TQtApplication platform(argc, argv);
    InstallTranslations();
    const bool failed = StartProgramWindow(options);
    if (!Application.MainForm())
        return peStartupFailed;
    Application.Run();
    return failed ? peStartupFailed : peOk;
}
