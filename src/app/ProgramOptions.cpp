// SPDX-License-Identifier: MIT
#include "app/ProgramOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace {

// The options QGuiApplication and QApplication read themselves, with one dash or two. They
// stay in argv for Qt; our parser must not see them, or it reads "-style" as five short
// options.
constexpr const char* QtValueOptions[] = {"platform",
                                          "platformpluginpath",
                                          "platformtheme",
                                          "plugin",
                                          "qwindowgeometry",
                                          "geometry",
                                          "qwindowicon",
                                          "icon",
                                          "qwindowtitle",
                                          "title",
                                          "session",
                                          "display",
                                          "style",
                                          "stylesheet",
                                          "name",
                                          "visual",
                                          "ncols",
                                          "cmap",
                                          "im",
                                          "inputstyle",
                                          "qmljsdebugger",
                                          "qdevicepixelratio"};
// These flags take no value, so WithoutQtOptions drops just the one argument. A value option
// listed here by mistake would leave its value behind to be read as the chart file; a flag listed
// among the value options would swallow the argument after it.
constexpr const char* QtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The comparison is exact and case-sensitive. An empty name matches nothing, because neither list
// holds an empty entry; WithoutQtOptions relies on this to keep plain arguments.
bool IsOneOf(const QString& Name, const auto& Names)
{
    return std::any_of(std::begin(Names), std::end(Names), [&Name](const char* n) { return Name == QLatin1String(n); });
}

// The option's name without its dashes and any "=value", or empty for what is not an option.
QString OptionName(const QString& Argument)
{
    // A lone "-" or "--" starts with a dash but names no option.
    if (!Argument.startsWith(u'-') || Argument == QLatin1String("-") || Argument == QLatin1String("--"))
        return {};
    QString name = Argument.mid(Argument.startsWith(QLatin1String("--")) ? 2 : 1);
    // Without a "=" indexOf gives -1, and left(-1) returns the whole string. So
    // "--platform=offscreen" gives "platform" and "-reverse" gives "reverse".
    return name.left(name.indexOf(u'='));
}

// Keeps the parser together with the option objects it is asked about, so that parsing and the
// help text work from the same declarations. The texts are translated while the object is built,
// so a TParser speaks the language installed at that moment; both users build a fresh one per
// call.
struct TParser {
    QCommandLineParser Parser;
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")},
                            QCoreApplication::translate("ProgramOptions", "Show this text and exit.")};
    QCommandLineOption Version{QStringLiteral("version"),
                               QCoreApplication::translate("ProgramOptions", "Show the program's version and exit.")};
    QCommandLineOption Aliases{
        QStringLiteral("aliases"),
        QCoreApplication::translate("ProgramOptions", "Read database aliases from FILE (as CROSSCHART_ALIASES does)."),
        QCoreApplication::translate("ProgramOptions", "FILE")};
    QCommandLineOption Database{
        QStringLiteral("database"),
        QCoreApplication::translate("ProgramOptions",
                                    "Show the orders of the SQLite database FILE (it becomes SALESDEMO)."),
        QCoreApplication::translate("ProgramOptions", "FILE")};

    TParser()
    {
        Parser.setApplicationDescription(
            QCoreApplication::translate("ProgramOptions",
                                        "Amounts paid per sale date and shipping method, with a drill-down on hover.\n"
                                        "With CHARTFILE, shows that saved chart instead of the orders."));
        Parser.addOption(Help);
        Parser.addOption(Version);
        Parser.addOption(Aliases);
        Parser.addOption(Database);
        // This declaration only feeds the help text. The parser accepts any number of positional
        // arguments, so ParseProgramArguments has to count them itself.
        Parser.addPositionalArgument(QStringLiteral("CHARTFILE"),
                                     QCoreApplication::translate("ProgramOptions",
                                                                 "A chart saved by the program (.cchart)."),
                                     QStringLiteral("[CHARTFILE]"));
    }
};

}  // namespace

// Walks the list once and copies what is not Qt's: "crosschart -style Fusion --database a.db"
// becomes "crosschart --database a.db". Unknown options are kept, so that the parser can refuse
// them.
QStringList WithoutQtOptions(const QStringList& Arguments)
{
    QStringList own;
    for (qsizetype i = 0; i < Arguments.size(); ++i) {
        const QString& argument = Arguments[i];
        // Everything after "--" is positional, even "-style". The marker is copied too, since the
        // parser needs it to read the rest the same way.
        if (argument == QLatin1String("--")) {
            own += Arguments.mid(i);
            break;
        }
        // The first argument is the program's own name. It gets an empty option name and so is
        // kept whatever it looks like, because the parser skips the first entry.
        const QString name = i == 0 ? QString() : OptionName(argument);
        if (IsOneOf(name, QtFlagOptions))
            continue;
        if (IsOneOf(name, QtValueOptions)) {
            // "-platform=offscreen" carries its value and is one argument, "-platform offscreen"
            // is two. If the value is missing at the end of the list, the index just passes the
            // end and the loop stops.
            if (!argument.contains(u'='))
                ++i;  // its value is the next argument, as Qt reads it
            continue;
        }
        own += argument;
    }
    return own;
}

TProgramOptions ParseProgramArguments(const QStringList& Arguments)
{
    TParser p;
    TProgramOptions options;
    // parse() reports a failure by returning false, where process() would print and exit; the
    // caller thus chooses the output and the exit code. On failure only Error is set, so an
    // unknown option next to --help leaves Help false.
    if (!p.Parser.parse(WithoutQtOptions(Arguments))) {
        options.Error = p.Parser.errorText();
        return options;
    }
    options.Help = p.Parser.isSet(p.Help);
    options.Version = p.Parser.isSet(p.Version);
    // value() is empty for an option that was not given, and the last value for one given more
    // than once.
    options.AliasesFile = p.Parser.value(p.Aliases);
    options.DatabaseFile = p.Parser.value(p.Database);
    const QStringList files = p.Parser.positionalArguments();
    // With two or more files ChartFile stays empty and the message carries the count, such as "not
    // 2".
    if (files.size() > 1)
        options.Error = QCoreApplication::translate("ProgramOptions", "Only one chart file can be opened, not %1")
                            .arg(files.size());
    else if (!files.isEmpty())
        options.ChartFile = files.front();
    // isSet tells "--aliases=" from no option at all, as both give an empty value. An earlier
    // error is kept: the first one found is the one reported.
    if (options.Error.isEmpty() && p.Parser.isSet(p.Aliases) && options.AliasesFile.isEmpty())
        options.Error = QCoreApplication::translate("ProgramOptions", "Option --aliases needs a file name");
    if (options.Error.isEmpty() && p.Parser.isSet(p.Database) && options.DatabaseFile.isEmpty())
        options.Error = QCoreApplication::translate("ProgramOptions", "Option --database needs a file name");
    return options;
}

QString ProgramHelpText()
{
    TParser p;
    // The parser names the program by the running application, which may not exist yet.
    QString text = p.Parser.helpText();
    // The cut begins at the line break itself, so only the parser's usage line is replaced and the
    // fixed one still ends in a break.
    const qsizetype line = text.indexOf(u'\n');
    return QCoreApplication::translate("ProgramOptions", "Usage: crosschart [options] [CHARTFILE]") + text.mid(line) +
           QCoreApplication::translate(
               "ProgramOptions",
               "\nQt's own options (-style, -reverse, -platform, -qwindowgeometry, -qwindowtitle,\n"
               "-stylesheet, -session, ...) are passed to Qt.\n"
               "\nEnvironment:\n"
               "  CROSSCHART_ALIASES  the aliases file (else crosschart/aliases.ini in\n"
               "                      $XDG_CONFIG_HOME, then in $XDG_CONFIG_DIRS)\n"
               "\nExit status: 0 when all went well, 1 when the start-up reported an error,\n"
               "2 for a command line that could not be read.\n");
}

QString ProgramVersionText()
{
    // CROSSCHART_VERSION has to be a string literal, because it is joined to the text before it at
    // compile time.
    return QStringLiteral("crosschart " CROSSCHART_VERSION);
}
