// SPDX-License-Identifier: MIT
#include "SnapshotOptions.h"

#include "platform/core/Exception.h"

namespace {

// "X,Y" with two decimal integers; blanks around either number are allowed.
bool ParseIntPair(const QString& Text, int& First, int& Second)
{
    // Empty parts are kept by split, so "5," passes this test and fails at the second toInt, while
    // "5" and "1,2,3" are refused here.
    const QStringList Parts = Text.split(QLatin1Char(','));
    if (Parts.size() != 2)
        return false;
    bool OkFirst = false;
    bool OkSecond = false;
    // A failed toInt gives 0, also for a number too large for int, so both outputs are overwritten
    // even when the result is false. Callers must check the result before using them.
    First = Parts[0].trimmed().toInt(&OkFirst);
    Second = Parts[1].trimmed().toInt(&OkSecond);
    return OkFirst && OkSecond;
}

// The value of an option given either as "--name value" or as "--name=value".
QString TakeValue(const QStringList& Arguments, int& Index, const QString& Name, const QString& Inline, bool HasInline)
{
    // The flag decides, not the text: "--png=" has an inline value that is empty, and must not
    // take the next argument instead. Callers that need text refuse the empty value themselves.
    if (HasInline)
        return Inline;
    if (Index + 1 >= Arguments.size())
        throw Exception(QStringLiteral("Option %1 needs a value").arg(Name));
    // Moves the caller's loop index onto the value, so that its own ++i then steps past it. For
    // "--png a.png --json" with Index 0, this returns a.png, leaves Index at 1, and the loop goes
    // on with --json at 2. The value may start with a dash, which lets "--move -5,10" work.
    return Arguments[++Index];
}

}  // namespace

// Goes through the arguments once, from left to right, filling a local Options that a throw
// discards. An option with a single value keeps the last one given, while --move and --hover-bar
// add a step each time.
TSnapshotOptions ParseSnapshotArguments(const QStringList& Arguments)
{
    TSnapshotOptions Options;
    for (int i = 0; i < Arguments.size(); ++i) {
        const QString& Argument = Arguments[i];
        QString Name = Argument;
        QString Inline;
        bool HasInline = false;
        // The split is at the first equals sign, so "--png=a=b.png" names the file a=b.png.
        // Without one, Name stays the whole argument. The short -h is never split.
        if (Argument.startsWith(QLatin1String("--"))) {
            const int Eq = Argument.indexOf(QLatin1Char('='));
            if (Eq > 0) {
                Name = Argument.left(Eq);
                Inline = Argument.mid(Eq + 1);
                HasInline = true;
            }
        }

        // Sets the flag and reads on, so a bad argument after --help still raises the exception.
        if (Name == QLatin1String("--help") || Name == QLatin1String("-h")) {
            Options.Help = true;
        } else if (Name == QLatin1String("--json")) {
            // Refusing a value keeps "--json=false" from switching the output on.
            if (HasInline)
                throw Exception(QStringLiteral("Option --json takes no value"));
            Options.Json = true;
        } else if (Name == QLatin1String("--dark")) {
            if (HasInline)
                throw Exception(QStringLiteral("Option --dark takes no value"));
            Options.Dark = true;
        } else if (Name == QLatin1String("--tooltip")) {
            if (HasInline)
                throw Exception(QStringLiteral("Option --tooltip takes no value"));
            Options.Tooltip = true;
        } else if (Name == QLatin1String("--menu")) {
            // Trimmed before the test, so a value of blanks counts as missing; stored empty, it
            // would mean that no menu is wanted.
            const QString Menu = TakeValue(Arguments, i, Name, Inline, HasInline).trimmed();
            if (Menu.isEmpty())
                throw Exception(QStringLiteral("Option --menu needs a menu's title or position"));
            Options.Menu = Menu;
        } else if (Name == QLatin1String("--timings")) {
            if (HasInline)
                throw Exception(QStringLiteral("Option --timings takes no value"));
            Options.Timings = true;
        } else if (Name == QLatin1String("--follow")) {
            const QString Value = TakeValue(Arguments, i, Name, Inline, HasInline);
            bool Ok = false;
            const double Seconds = Value.trimmed().toDouble(&Ok);
            if (!Ok || !(Seconds >= 0) || Seconds > 86400)
                throw Exception(QStringLiteral("Option --follow expects a number of seconds, not '%1'").arg(Value));
            Options.FollowSeconds = Seconds;
        } else if (Name == QLatin1String("--png")) {
            const QString File = TakeValue(Arguments, i, Name, Inline, HasInline);
            // Unlike the menu, a file name is not trimmed, since blanks can belong to it.
            if (File.isEmpty())
                throw Exception(QStringLiteral("Option --png needs a file name"));
            Options.PngFile = File;
        } else if (Name == QLatin1String("--save-chart") || Name == QLatin1String("--open-chart")) {
            // One branch serves both options; Name picks the field to fill and appears in the
            // message.
            const QString File = TakeValue(Arguments, i, Name, Inline, HasInline);
            if (File.isEmpty())
                throw Exception(QStringLiteral("Option %1 needs a file name").arg(Name));
            (Name == QLatin1String("--save-chart") ? Options.SaveChartFile : Options.OpenChartFile) = File;
        } else if (Name == QLatin1String("--move") || Name == QLatin1String("--hover-bar")) {
            // Both kinds of step go into the same list, so "--move 5,5 --hover-bar 0,2 --move 9,9"
            // keeps its order of three steps.
            const QString Value = TakeValue(Arguments, i, Name, Inline, HasInline);
            TSnapshotStep Step;
            Step.Kind = Name == QLatin1String("--move") ? TSnapshotStep::skMove : TSnapshotStep::skHoverBar;
            if (!ParseIntPair(Value, Step.A, Step.B))
                throw Exception(
                    QStringLiteral("Option %1 expects two integers as %2, not '%3'")
                        .arg(Name, Step.Kind == TSnapshotStep::skMove ? QStringLiteral("X,Y") : QStringLiteral("S,J"),
                             Value));
            // A move may have negative coordinates, but a series or point index may not. Only the
            // lower bound can be tested here, as no chart is at hand; whether the bar was drawn is
            // found out when the step runs.
            if (Step.Kind == TSnapshotStep::skHoverBar && (Step.A < 0 || Step.B < 0))
                throw Exception(QStringLiteral("Option --hover-bar expects a series position and a point "
                                               "index of 0 or more, not '%1'")
                                    .arg(Value));
            Options.Steps.push_back(Step);
        } else {
            // Shows the argument as typed, with any inline value. A stray word that no option took
            // as its value ends up here too.
            throw Exception(QStringLiteral("Unknown argument '%1'").arg(Argument));
        }
    }
    return Options;
}

// This text is fixed and not derived from the parser, so a new option needs both a branch there
// and an entry here.
QString SnapshotUsage()
{
    return QStringLiteral(
        "Usage: crosschart-snapshot [--open-chart FILE] [--move X,Y]... [--hover-bar S,J]... [--follow SECONDS]\n"
        "                           [--menu MENU] [--tooltip] [--png FILE] [--save-chart FILE] [--json]\n"
        "                           [--timings] [--dark]\n"
        "\n"
        "Builds the Crosschart main window as the program does, off screen, lets it paint,\n"
        "then sends the mouse moves in the order given and reports the result.\n"
        "\n"
        "  --move X,Y       move the mouse to client position X,Y of Chart1\n"
        "  --hover-bar S,J  move the mouse to the centre of bar J of the series at position S\n"
        "                   of Chart1, as last drawn\n"
        "  --follow SECONDS after the moves, wait until the chart has reloaded because the\n"
        "                   database changed, or SECONDS have passed\n"
        "  --menu MENU      after the moves, open that menu of the menu bar (its title, as\n"
        "                   \"View\", or its position from 0) and draw it over the window\n"
        "  --tooltip        draw the tooltip the last hover shows over the window\n"
        "  --png FILE       write the whole window as a PNG picture\n"
        "  --save-chart FILE  save Chart1 after the moves as the toolbar's Save does\n"
        "  --open-chart FILE  show the chart file in the program's chart window instead of\n"
        "                   the main window; it is reported as Chart1\n"
        "  --json           print caption, errors, hover state, reloads and both charts as JSON\n"
        "  --timings        print the time of each phase to standard error\n"
        "  --dark           build the window under a dark desktop's palette (Fusion)\n"
        "  --help           show this text\n"
        "\n"
        "Errors the window reports while it is built go to standard error.\n");
}
