// SPDX-License-Identifier: MIT
// The snapshot tool's command line and JSON report: other tools read the JSON, so its shape
// is held here exactly.
#include "SnapshotJson.h"
#include "SnapshotOptions.h"

#include "platform/core/Exception.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Checks the snapshot tool's text handling without a window, a database or a child process.
// Argument lists built by Args go through ParseSnapshotArguments, and the tests compare either the
// filled TSnapshotOptions or the message of the Exception it throws. The JSON tests work upwards
// from single numbers and strings to the whole report that SampleReport builds by hand. That
// report's text is compared character by character and then parsed by Qt, so both the exact shape
// and the validity of the JSON are held.
QStringList Args(std::initializer_list<const char*> Items)
{
    QStringList List;
    for (const char* Item : Items)
        List << QString::fromUtf8(Item);
    return List;
}

TEST(SnapshotArguments, KeepsMovesAndHoversInTheirOrder)
{
    // Mixes both spellings of a value, "--move 10,20" and "--move=-3, 7". Blanks around a number
    // or a menu title are dropped: " 7" reads as 7 and " View " as "View".
    const TSnapshotOptions Options = ParseSnapshotArguments(Args(
        {"--move", "10,20", "--hover-bar=2,5", "--png", "out.png", "--move=-3, 7", "--json", "--timings",
         "--follow=2.5", "--save-chart", "out.cchart", "--open-chart=in.cchart", "--menu", " View ", "--tooltip"}));
    // Moves and hovers share one list, so their order relative to each other survives even with
    // --png standing between them. Move coordinates may be negative, unlike the two numbers of
    // --hover-bar.
    const std::vector<TSnapshotStep> Expected = {
        {TSnapshotStep::skMove, 10, 20},
        {TSnapshotStep::skHoverBar, 2, 5},
        {TSnapshotStep::skMove, -3, 7},
    };
    EXPECT_EQ(Options.Steps, Expected);
    EXPECT_EQ(Options.PngFile, QStringLiteral("out.png"));
    EXPECT_TRUE(Options.Json);
    EXPECT_TRUE(Options.Timings);
    EXPECT_DOUBLE_EQ(Options.FollowSeconds, 2.5);
    EXPECT_FALSE(Options.Help);
    EXPECT_EQ(Options.SaveChartFile, QStringLiteral("out.cchart"));
    EXPECT_EQ(Options.OpenChartFile, QStringLiteral("in.cchart"));
    EXPECT_EQ(Options.Menu, QStringLiteral("View"));
    EXPECT_TRUE(Options.Tooltip);
}

TEST(SnapshotArguments, NothingGivenMeansNoStepsNoOutput)
{
    const TSnapshotOptions Options = ParseSnapshotArguments({});
    EXPECT_TRUE(Options.Steps.empty());
    EXPECT_TRUE(Options.PngFile.isEmpty());
    EXPECT_FALSE(Options.Json);
    // A negative value means that --follow was not given. The parser therefore has to refuse
    // "--follow=-1", as the table of bad arguments checks.
    EXPECT_LT(Options.FollowSeconds, 0);
    EXPECT_TRUE(Options.Menu.isEmpty());
    EXPECT_FALSE(Options.Tooltip);
}

TEST(SnapshotArguments, BadArgumentsAreNamedInTheError)
{
    struct Case {
        QStringList Arguments;
        const char* Message;
    };
    // A value that is absent and a value that is empty give different messages: "--png" at the end
    // of the list "needs a value", while "--png=" "needs a file name". "--menu= " holds only a
    // blank and counts as empty.
    const Case Cases[] = {
        {Args({"--move"}), "Option --move needs a value"},
        {Args({"--move", "10"}), "Option --move expects two integers as X,Y, not '10'"},
        {Args({"--move", "1,2,3"}), "Option --move expects two integers as X,Y, not '1,2,3'"},
        {Args({"--move", "a,b"}), "Option --move expects two integers as X,Y, not 'a,b'"},
        {Args({"--hover-bar", "1"}), "Option --hover-bar expects two integers as S,J, not '1'"},
        {Args({"--hover-bar", "-1,0"}),
         "Option --hover-bar expects a series position and a point index of 0 or more, not '-1,0'"},
        {Args({"--png"}), "Option --png needs a value"},
        {Args({"--png="}), "Option --png needs a file name"},
        {Args({"--save-chart"}), "Option --save-chart needs a value"},
        {Args({"--open-chart="}), "Option --open-chart needs a file name"},
        {Args({"--json=yes"}), "Option --json takes no value"},
        {Args({"--timings=1"}), "Option --timings takes no value"},
        {Args({"--follow"}), "Option --follow needs a value"},
        {Args({"--follow", "soon"}), "Option --follow expects a number of seconds, not 'soon'"},
        {Args({"--follow=-1"}), "Option --follow expects a number of seconds, not '-1'"},
        {Args({"--menu"}), "Option --menu needs a value"},
        {Args({"--menu= "}), "Option --menu needs a menu's title or position"},
        {Args({"--tooltip=no"}), "Option --tooltip takes no value"},
        {Args({"--frobnicate"}), "Unknown argument '--frobnicate'"},
        {Args({"picture.png"}), "Unknown argument 'picture.png'"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Arguments.join(QLatin1Char(' ')).toStdString());
        try {
            ParseSnapshotArguments(C.Arguments);
            // ADD_FAILURE records the failure without throwing or returning, so the remaining
            // cases still run.
            ADD_FAILURE() << "no error";
        } catch (const Exception& E) {
            // The whole message is compared, so a change of wording in the parser has to be made
            // in the table too.
            EXPECT_EQ(E.Message(), QString::fromUtf8(C.Message));
        }
    }
}

TEST(SnapshotJson, NumbersReadBackAndAlwaysLookLikeFloats)
{
    struct Case {
        double Value;
        const char* Text;
    };
    // Whole numbers keep a ".0" so that they still look like floats, but 1e+21 needs none because
    // its exponent already shows it. Negative zero loses its sign. NaN and infinity have no
    // spelling in JSON and become null.
    const Case Cases[] = {
        {0.0, "0.0"},
        {-0.0, "0.0"},
        {2000.0, "2000.0"},
        {1234.5, "1234.5"},
        {0.1, "0.1"},
        {-7.25, "-7.25"},
        {1e21, "1e+21"},
        {123456789.125, "123456789.125"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(JsonNumber(C.Value), QString::fromLatin1(C.Text));
        // "null" does not read back as a number, so only finite values make the round trip. For
        // -0.0 the comparison still holds, because 0.0 == -0.0.
        if (std::isfinite(C.Value)) {
            EXPECT_EQ(JsonNumber(C.Value).toDouble(), C.Value);
        }
    }
}

TEST(SnapshotJson, StringsEscapeWhatJsonNeeds)
{
    EXPECT_EQ(JsonString(QStringLiteral("a\"b\\c\nd\te\x01")), QStringLiteral("\"a\\\"b\\\\c\\nd\\te\\u0001\""));
    // "%1" must come through untouched; text assembled with QString::arg could take it for a place
    // marker. The accented letter is written as it is, not as an escape.
    EXPECT_EQ(JsonString(QStringLiteral("Zoom: 50 %1 \u00e9")), QStringLiteral("\"Zoom: 50 %1 \u00e9\""));
}

TSnapshotReport SampleReport()
{
    TSnapshotReport Report;
    // The caption carries quotes and a "%1" on purpose, to take the escaping rules through the
    // whole report as well.
    Report.Caption = QStringLiteral("Series 1, ValueIndex: 0, Value: 1,234.5, Label: %1 \"x\"");
    Report.Errors << QStringLiteral("Field 'ShipVIA' not found.");
    Report.HoverSeriesIndex = 1;
    Report.HoverValueIndex = 0;

    TSnapshotSeries Series;
    Series.Title = QStringLiteral("UPS");
    Series.ClassName = QStringLiteral("TBarSeries");
    Series.Active = false;
    Series.Color = QStringLiteral("#4466a3");
    // The second point is null but still carries a label and a value, so the report writes all
    // three keys for it.
    Series.Points = {{QStringLiteral("01/12/1994"), 1234.5, false}, {QStringLiteral(""), 0.0, true}};
    // Bars run parallel to Points by index. An empty optional is a bar that was not drawn, and
    // becomes null in the JSON instead of being left out, which would shift the later ones.
    Series.Bars = {TSnapshotBar{10, 20, 30, 200}, std::nullopt};

    TSnapshotChart Chart1;
    Chart1.Title = QStringLiteral("TChart");
    Chart1.Series.push_back(Series);
    TSnapshotChart Chart2;
    // Chart2 gets no series, which must give an empty array and not a missing key. Its two flags
    // are the reverse of the ones Chart1 has by default.
    Chart2.Title = QStringLiteral("UPS");
    Chart2.Legend = false;
    Chart2.View3D = true;
    Report.Charts = {{QStringLiteral("Chart1"), Chart1}, {QStringLiteral("Chart2"), Chart2}};
    return Report;
}

TEST(SnapshotJson, ReportHasTheDocumentedShapeAndKeyOrder)
{
    const QString Text = SnapshotToJson(SampleReport());
    // Key order can be checked only on the raw text, since QJsonObject sorts its keys. "reloads"
    // is 0 here because SampleReport leaves that field at its default.
    const QString Expected = QStringLiteral(
        "{\"caption\": \"Series 1, ValueIndex: 0, Value: 1,234.5, Label: %1 \\\"x\\\"\", "
        "\"errors\": [\"Field 'ShipVIA' not found.\"], \"hover\": [1, 0], \"reloads\": 0, \"charts\": {"
        "\"Chart1\": {\"title\": \"TChart\", \"view3d\": false, \"legend\": true, \"series\": ["
        "{\"title\": \"UPS\", \"class\": \"TBarSeries\", \"active\": false, \"color\": \"#4466a3\", "
        "\"points\": [{\"label\": \"01/12/1994\", \"value\": 1234.5, \"null\": false}, "
        "{\"label\": \"\", \"value\": 0.0, \"null\": true}], \"bars\": [[10, 20, 30, 200], null]}]}, "
        "\"Chart2\": {\"title\": \"UPS\", \"view3d\": true, \"legend\": false, \"series\": []}}}");
    EXPECT_EQ(Text, Expected);

    QJsonParseError Error;
    const QJsonDocument Doc = QJsonDocument::fromJson(Text.toUtf8(), &Error);
    // An ASSERT, because lookups in a document that failed to parse would quietly give empty
    // values further down.
    ASSERT_EQ(Error.error, QJsonParseError::NoError) << Error.errorString().toStdString();
    const QJsonObject Root = Doc.object();
    EXPECT_EQ(Root.value(QStringLiteral("hover")).toArray().at(0).toInt(), 1);
    const QJsonObject Chart1 =
        Root.value(QStringLiteral("charts")).toObject().value(QStringLiteral("Chart1")).toObject();
    const QJsonObject Series = Chart1.value(QStringLiteral("series")).toArray().at(0).toObject();
    EXPECT_EQ(Series.value(QStringLiteral("points")).toArray().size(), 2);
    EXPECT_TRUE(Series.value(QStringLiteral("bars")).toArray().at(1).isNull());
}

}  // namespace
