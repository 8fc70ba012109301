/*
 * Turns the argument list into a TProgramOptions and makes the help and version texts. Parsing and
 * help both build the same TParser, so an option added there is known to both. Nothing is printed
 * and nothing exits here: a refusal only fills Error, which the caller has to check before it uses
 * the other fields.
 */
#include "app/ProgramOptions.h"

#include <QCommandLineParser>

namespace {

// Keeps each option beside the parser it is added to, so that isSet and value can be asked with
// the option itself instead of a repeated name.
struct TParser {
    QCommandLineParser Parser;
    QCommandLineOption Help{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this text and exit.")};
    QCommandLineOption Version{QStringLiteral("version"), QStringLiteral("Show the program's version and exit.")};
    QCommandLineOption Aliases{QStringLiteral("aliases"),
                               QStringLiteral("Read database aliases from FILE (as CROSSCHART_ALIASES does)."),
                               QStringLiteral("FILE")};
    QCommandLineOption Database{QStringLiteral("database"),
                                QStringLiteral("Show the orders of the SQLite database FILE (it becomes SALESDEMO)."),
                                QStringLiteral("FILE")};

    TParser()
    {
        Parser.setApplicationDescription(
            QStringLiteral("Amounts paid per sale date and shipping method, with a drill-down on hover.\n"
                           "With CHARTFILE, shows that saved chart instead of the orders."));
        Parser.addOption(Help);
        Parser.addOption(Version);
        Parser.addOption(Aliases);
        Parser.addOption(Database);
        Parser.addPositionalArgument(QStringLiteral("CHARTFILE"),
                                     QStringLiteral("A chart saved by the program (.cchart)."),
                                     QStringLiteral("[CHARTFILE]"));
    }
};

}  // namespace

TProgramOptions ParseProgramArguments(const QStringList& Arguments)
{
    TParser p;
    TProgramOptions options;
    // QCommandLineParser::process would exit by itself on an error and needs an application
    // object; parse only reports. On a refusal the other fields keep their defaults.
    if (!p.Parser.parse(Arguments)) {
        options.Error = p.Parser.errorText();
        return options;
    }
    options.Help = p.Parser.isSet(p.Help);
    options.Version = p.Parser.isSet(p.Version);
    options.AliasesFile = p.Parser.value(p.Aliases);
    options.DatabaseFile = p.Parser.value(p.Database);
    const QStringList files = p.Parser.positionalArguments();
    // With two files the text ends in "not 2" and ChartFile stays empty.
    if (files.size() > 1)
        options.Error = QStringLiteral("Only one chart file can be opened, not %1").arg(files.size());
    else if (!files.isEmpty())
        options.ChartFile = files.front();
    // "--aliases=" gets through the parser with an empty value, and isSet tells that from an
    // option not given. An error found earlier is kept, so the first one is reported.
    if (options.Error.isEmpty() && p.Parser.isSet(p.Aliases) && options.AliasesFile.isEmpty())
        options.Error = QStringLiteral("Option --aliases needs a file name");
    if (options.Error.isEmpty() && p.Parser.isSet(p.Database) && options.DatabaseFile.isEmpty())
        options.Error = QStringLiteral("Option --database needs a file name");
    return options;
}

QString ProgramHelpText()
{
    TParser p;
    // The parser names the program by the running application, which may not exist yet.
    QString text = p.Parser.helpText();
    // The first line, with the parser's own program name, is replaced; the rest is taken from its
    // line break on, so the new usage line needs none.
    const qsizetype line = text.indexOf(u'\n');
    return QStringLiteral("Usage: crosschart [options] [CHARTFILE]") + text.mid(line) +
           QStringLiteral(
               "\nEnvironment:\n"
               "  CROSSCHART_ALIASES  the aliases file (else crosschart/aliases.ini in\n"
               "                      $XDG_CONFIG_HOME, then in $XDG_CONFIG_DIRS)\n"
               "\nExit status: 0 when all went well, 1 when the start-up reported an error,\n"
               "2 for a command line that could not be read.\n");
}

QString ProgramVersionText()
{
    // The literals are joined at compile time, so CROSSCHART_VERSION has to be a string literal,
    // not a number or a variable.
    return QStringLiteral("crosschart " CROSSCHART_VERSION);
}
