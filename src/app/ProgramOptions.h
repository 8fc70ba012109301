// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The program's command line:
//
//   crosschart [--aliases FILE] [--database FILE] [CHARTFILE]
//   crosschart --help | --version
//   with any of Qt's own options among them
struct TProgramOptions {
    bool Help = false;
    bool Version = false;
    QString AliasesFile;   // instead of CROSSCHART_ALIASES
    QString DatabaseFile;  // SALESDEMO becomes this SQLite file
    QString ChartFile;     // opened in a chart window instead of the main window
    // Why the command line was refused (an unknown option, a missing value, a second
    // chart file); empty when it was read.
    QString Error;
};

// The arguments without Qt's own options (-style Fusion, -reverse, --platform=offscreen,
// ...) and their values, which QApplication reads from argv itself.
QStringList WithoutQtOptions(const QStringList& Arguments);

// Reads the arguments, the program's own name first, passing over Qt's own options. Needs
// no QApplication, so --help and --version work without a display; its texts are in the
// language of the translations installed (English before any).
TProgramOptions ParseProgramArguments(const QStringList& Arguments);

QString ProgramHelpText();
// "crosschart 0.1": the name and the project's version.
QString ProgramVersionText();

// Exit codes: 0 after a normal run, 1 when the start-up reported an error (shown in the
// error box and on standard error; the window still opens), 2 for a refused command line.
enum TProgramExit { peOk = 0, peStartupFailed = 1, peUsage = 2 };
