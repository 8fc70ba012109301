// SPDX-License-Identifier: MIT
// The snapshot tool as a whole process, and the program on the build's own sample database.
#include "MainWindowFixture.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chartui/view/Chart.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cmath>
#include <string>

#include <sqlite3.h>
#include <unistd.h>

namespace {

// Runs crosschart-snapshot as a child process and checks its exit code, JSON, picture and standard
// error. Run starts the tool with a copy of this process's environment and waits for it to end,
// and Parse turns its standard output into an object that the tests pick apart. Whatever database
// or aliases file a run should see must therefore be in place before Run is called. One test opens
// the main window inside this process instead, on the sample database, and the last one compares
// two reports from different database servers through ExpectSameReport.
class SnapshotTool : public ::testing::Test {
protected:
    struct TRun {
        // Stays -1 when the tool did not start, crashed or ran out of time, so such a run matches
        // none of the exit codes the tests expect.
        int ExitCode = -1;
        QByteArray Out;
        QString Err;
    };
    static QString ToolPath()
    {
        // Without CROSSCHART_BINARY_DIR the tool is looked for under the current directory.
        return QDir(qEnvironmentVariable("CROSSCHART_BINARY_DIR", QStringLiteral(".")))
            .filePath(QStringLiteral("bin/crosschart-snapshot"));
    }
    enum class TOutput { Read, Closed };
    // Closed starts the tool with its standard output closed, so that writing it fails.
    static TRun Run(const QStringList& Arguments, TOutput Output = TOutput::Read)
    {
        QProcess Tool;
        // The modifier runs in the child just before the tool's program is loaded, so this process
        // keeps its own standard output.
        if (Output == TOutput::Closed)
            Tool.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
        // The same locale as this process's, so dates and the cut-off agree.
        QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
        // LC_ALL outranks LANG and the other LC_ variables, so whatever the caller has set for
        // those does not matter.
        Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
        Tool.setProcessEnvironment(Environment);
        // The arguments are passed as a list with no shell between, so paths and commas need no
        // quoting.
        Tool.start(ToolPath(), Arguments);
        TRun Result;
        // The limit is in milliseconds, two minutes. The exit code means something only after a
        // normal exit, hence the second test.
        if (!Tool.waitForFinished(120000) || Tool.exitStatus() != QProcess::NormalExit)
            return Result;
        Result.ExitCode = Tool.exitCode();
        Result.Out = Tool.readAllStandardOutput();
        Result.Err = QString::fromUtf8(Tool.readAllStandardError());
        return Result;
    }
    static QJsonObject Parse(const QByteArray& Text)
    {
        QJsonParseError Error;
        const QJsonDocument Doc = QJsonDocument::fromJson(Text, &Error);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. After a parse error the caller gets an empty object.
        EXPECT_EQ(Error.error, QJsonParseError::NoError) << Error.errorString().toStdString();
        return Doc.object();
    }
};
// Gives the test on the sample database a suite name of its own; the fixture it works with is
// MainWindowTest unchanged.
class SampleDatabase : public MainWindowTest {};

// Two reports alike: the same keys, texts and lengths, numbers within 1e-12 of each other
// relative to their size.
void ExpectSameReport(const QJsonValue& Actual, const QJsonValue& Expected, const std::string& Path)
{
    // Path grows with each level, for example "report/charts/Chart1/series/0", and tells where two
    // reports part. An ASSERT ends only the current call, so the callers go on and report
    // differences in the neighbouring values too.
    ASSERT_EQ(Actual.type(), Expected.type()) << Path;
    if (Expected.isObject()) {
        const QJsonObject a = Actual.toObject(), e = Expected.toObject();
        // QJsonObject gives its keys sorted, so a different order in the text is no difference
        // here.
        ASSERT_EQ(a.keys(), e.keys()) << Path;
        for (const QString& key : e.keys())
            ExpectSameReport(a.value(key), e.value(key), Path + "/" + key.toStdString());
    } else if (Expected.isArray()) {
        const QJsonArray a = Actual.toArray(), e = Expected.toArray();
        ASSERT_EQ(a.size(), e.size()) << Path;
        for (qsizetype i = 0; i < e.size(); ++i)
            ExpectSameReport(a.at(i), e.at(i), Path + "/" + std::to_string(i));
    } else if (Expected.isDouble()) {
        // The 1 + keeps the tolerance above zero for small numbers: an expected 0 allows 1e-12,
        // and an expected 1,000,000 allows about 1e-6.
        EXPECT_NEAR(Actual.toDouble(), Expected.toDouble(), 1e-12 * (1 + std::abs(Expected.toDouble()))) << Path;
    } else {
        EXPECT_EQ(Actual, Expected) << Path;
    }
}

TEST_F(SnapshotTool, HoversAWindowAndReportsItAsJsonAndPng)
{
    TOrdersDatabase Database(StandardOrders());
    QTemporaryDir Folder;
    const QString Png = Folder.filePath(QStringLiteral("window.png"));
    const TRun Result = Run(
        {QStringLiteral("--hover-bar"), QStringLiteral("1,0"), QStringLiteral("--png"), Png, QStringLiteral("--json")});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.toStdString();

    const QJsonObject Root = Parse(Result.Out);
    // The keys come back in alphabetical order, not in the order of the text, where "errors" and
    // "hover" stand before "charts".
    EXPECT_EQ(Root.keys(), (QStringList{QStringLiteral("caption"), QStringLiteral("charts"), QStringLiteral("errors"),
                                        QStringLiteral("hover"), QStringLiteral("reloads")}));
    EXPECT_TRUE(Root.value(QStringLiteral("caption"))
                    .toString()
                    .startsWith(QStringLiteral("Series 1, ValueIndex: 0, Value: 1,234.5, Label: ")));
    EXPECT_EQ(Root.value(QStringLiteral("errors")).toArray().size(), 0);
    EXPECT_EQ(Root.value(QStringLiteral("hover")).toArray(), (QJsonArray{1, 0}));
    const QJsonObject Charts = Root.value(QStringLiteral("charts")).toObject();
    const QJsonObject Chart1 = Charts.value(QStringLiteral("Chart1")).toObject();
    const QJsonObject Chart2 = Charts.value(QStringLiteral("Chart2")).toObject();
    EXPECT_FALSE(Chart1.value(QStringLiteral("view3d")).toBool());
    EXPECT_TRUE(Chart1.value(QStringLiteral("legend")).toBool());
    EXPECT_FALSE(Chart2.value(QStringLiteral("legend")).toBool());
    EXPECT_EQ(Chart2.value(QStringLiteral("title")).toString(), QStringLiteral("UPS"));

    const QJsonArray Series = Chart1.value(QStringLiteral("series")).toArray();
    ASSERT_EQ(Series.size(), 4);
    // The first series is inactive. It is still reported, with its color and its bars, but each
    // bar is null because it was not drawn.
    const QJsonObject Parent = Series.at(0).toObject();
    EXPECT_FALSE(Parent.value(QStringLiteral("active")).toBool());
    EXPECT_EQ(Parent.value(QStringLiteral("color")).toString(), QStringLiteral("#4466a3"));
    for (const QJsonValue Bar : Parent.value(QStringLiteral("bars")).toArray())
        EXPECT_TRUE(Bar.isNull());
    const QJsonObject Ups = Series.at(1).toObject();
    EXPECT_EQ(Ups.value(QStringLiteral("title")).toString(), QStringLiteral("UPS"));
    EXPECT_EQ(Ups.value(QStringLiteral("class")).toString(), QStringLiteral("TBarSeries"));
    EXPECT_EQ(Ups.value(QStringLiteral("color")).toString(), QStringLiteral("#f39c35"));
    // A null point keeps its place in the list, so point and bar indexes stay in step: four
    // points, four entries in bars.
    const QJsonArray Points = Ups.value(QStringLiteral("points")).toArray();
    ASSERT_EQ(Points.size(), 4);
    EXPECT_EQ(Points.at(0).toObject().value(QStringLiteral("value")).toDouble(), 1234.5);
    EXPECT_TRUE(Points.at(2).toObject().value(QStringLiteral("null")).toBool());
    const QJsonArray Bars = Ups.value(QStringLiteral("bars")).toArray();
    ASSERT_EQ(Bars.size(), 4);
    const QJsonArray First = Bars.at(0).toArray();
    ASSERT_EQ(First.size(), 4);
    // The four numbers are two corners, not a corner and a size: entry 0 lies left of entry 2, and
    // entry 1 above entry 3.
    EXPECT_LT(First.at(0).toInt(), First.at(2).toInt());
    EXPECT_LT(First.at(1).toInt(), First.at(3).toInt());
    EXPECT_EQ(Chart2.value(QStringLiteral("series")).toArray().size(), 1);

    const QImage Picture(Png);
    // Stops here if the file is missing or is no picture, since a null QImage would only report a
    // size of 0.
    ASSERT_FALSE(Picture.isNull());
    EXPECT_EQ(Picture.width(), 1174);
    EXPECT_GT(Picture.height(), 717);
}

TEST_F(SnapshotTool, SavesChart1AndOpensTheFileAgainAsTheSameChartWithoutTheDatabase)
{
    QTemporaryDir Folder;
    const QString File = Folder.filePath(QStringLiteral("saved.cchart"));
    // Declared outside the block, so that the saved report outlives the database that it came
    // from.
    QJsonObject Saved;
    {
        TOrdersDatabase Database(StandardOrders());
        const TRun Result = Run({QStringLiteral("--hover-bar"), QStringLiteral("1,0"), QStringLiteral("--save-chart"),
                                 File, QStringLiteral("--json")});
        ASSERT_EQ(Result.ExitCode, 0) << Result.Err.toStdString();
        Saved = Parse(Result.Out).value(QStringLiteral("charts")).toObject().value(QStringLiteral("Chart1")).toObject();
    }
    // The database is gone now; the aliases file named still points at it.
    const TRun Opened = Run({QStringLiteral("--open-chart"), File, QStringLiteral("--json")});
    ASSERT_EQ(Opened.ExitCode, 0) << Opened.Err.toStdString();
    // No message at all may appear: opening a chart file must not raise an error about the
    // database that is gone.
    EXPECT_EQ(Opened.Err, QString());
    const QJsonObject Root = Parse(Opened.Out);
    EXPECT_EQ(Root.value(QStringLiteral("caption")).toString(), QStringLiteral("saved.cchart - Crosschart"));
    EXPECT_EQ(Root.value(QStringLiteral("errors")).toArray().size(), 0);
    const QJsonObject Charts = Root.value(QStringLiteral("charts")).toObject();
    // With an opened file the report holds Chart1 alone, without the detail chart.
    EXPECT_EQ(Charts.keys(), QStringList{QStringLiteral("Chart1")});
    // Compares the whole object, including the pixel corners of the bars, so the opened chart must
    // be laid out at the same size as the saved one.
    EXPECT_EQ(Charts.value(QStringLiteral("Chart1")).toObject(), Saved);
    EXPECT_EQ(Saved.value(QStringLiteral("series")).toArray().size(), 4);

    // A chart file that cannot be read is reported on standard error but the run still ends with
    // 0, while an output that cannot be written, as below, ends it with 1.
    const TRun Missing = Run(
        {QStringLiteral("--open-chart"), Folder.filePath(QStringLiteral("none.cchart")), QStringLiteral("--json")});
    EXPECT_EQ(Missing.ExitCode, 0);
    EXPECT_TRUE(Missing.Err.contains(QStringLiteral("Cannot read file"))) << Missing.Err.toStdString();
    const TRun Unwritable = Run(
        {QStringLiteral("--save-chart"), Folder.filePath(QStringLiteral("no/such/folder/x.cchart"))});
    EXPECT_EQ(Unwritable.ExitCode, 1);
    EXPECT_TRUE(Unwritable.Err.contains(QStringLiteral("Cannot write file"))) << Unwritable.Err.toStdString();
}

TEST_F(SnapshotTool, MovesGoInOrderAndTheErrorBoxGoesToStandardError)
{
    // The list leaves out ShipVIA, the field that the expected error names.
    TOrdersDatabase Database(StandardOrders(), {QStringLiteral("SaleDate"), QStringLiteral("AmountPaid")});
    const TRun Result = Run({QStringLiteral("--move"), QStringLiteral("300,200"), QStringLiteral("--json")});
    ASSERT_EQ(Result.ExitCode, 0) << Result.Err.toStdString();
    // The same message must reach both standard error and the report's "errors", and the exit code
    // stays 0.
    EXPECT_TRUE(Result.Err.contains(QStringLiteral("Field 'ShipVIA' not found."))) << Result.Err.toStdString();
    const QJsonObject Root = Parse(Result.Out);
    EXPECT_EQ(Root.value(QStringLiteral("errors")).toArray(),
              (QJsonArray{QStringLiteral("Field 'ShipVIA' not found.")}));
    EXPECT_EQ(Root.value(QStringLiteral("caption")).toString(), QStringLiteral("Form1"));
    // The move touched no bar, so the hover keeps its starting pair 0,0. The pair alone does not
    // tell that from a hover on the first bar; the unchanged caption does.
    EXPECT_EQ(Root.value(QStringLiteral("hover")).toArray(), (QJsonArray{0, 0}));
}

// An output that cannot be written fails the run with a message and leaves no file.
TEST_F(SnapshotTool, OutputsThatCannotBeWrittenFailAndLeaveNothing)
{
    TOrdersDatabase Database(StandardOrders());
    QTemporaryDir Folder;
    const TRun Full = Run({QStringLiteral("--json")}, TOutput::Closed);
    EXPECT_EQ(Full.ExitCode, 1);
    EXPECT_TRUE(Full.Err.contains(QStringLiteral("Cannot write to standard output"))) << Full.Err.toStdString();

    // A folder that already bears the picture's name exists but cannot be written as a file. The
    // other path fails for a different reason, as its parent folder does not exist.
    ASSERT_TRUE(QDir(Folder.path()).mkdir(QStringLiteral("taken.png")));
    for (const QString& Png :
         {Folder.filePath(QStringLiteral("missing/window.png")), Folder.filePath(QStringLiteral("taken.png"))}) {
        SCOPED_TRACE(Png.toStdString());
        const TRun Result = Run({QStringLiteral("--png"), Png});
        EXPECT_EQ(Result.ExitCode, 1);
        EXPECT_TRUE(Result.Err.contains(QStringLiteral("Cannot write the picture to ") + Png))
            << Result.Err.toStdString();
    }
    // QDir::Files leaves folders out, so taken.png itself does not count.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files), QStringList()) << "no partial or temporary file";
}

TEST_F(SnapshotTool, BadArgumentsAndUndrawnBarsFail)
{
    TOrdersDatabase Database(StandardOrders());
    // Arguments that cannot be parsed give 2 and the usage text, while a request that is well
    // formed but cannot be carried out gives 1.
    const TRun Bad = Run({QStringLiteral("--move"), QStringLiteral("x")});
    EXPECT_EQ(Bad.ExitCode, 2);
    EXPECT_TRUE(Bad.Err.contains(QStringLiteral("Usage: crosschart-snapshot")));
    // 0,0 is valid as an argument, but series 0 is the inactive one and has no drawn bar to move
    // to.
    const TRun Parent = Run({QStringLiteral("--hover-bar"), QStringLiteral("0,0")});
    EXPECT_EQ(Parent.ExitCode, 1);
    EXPECT_TRUE(Parent.Err.contains(QStringLiteral("Bar 0 of the series at position 0 was not drawn")))
        << Parent.Err.toStdString();
}

// An open menu and the hover's tooltip are windows of their own: the picture shows them
// where they stand over the main window.
TEST_F(SnapshotTool, DrawsAnOpenMenuAndTheHoversTooltipOverTheWindow)
{
    TOrdersDatabase Database(StandardOrders());
    QTemporaryDir Folder;
    // The file is named after the arguments, so no picture overwrites another: "--menu", "view"
    // are joined to "--menu_view", and without the dashes that gives "menu_view.png". The bar is
    // hovered in each run, so two pictures differ only by the extra arguments.
    const auto picture = [&](const QStringList& Arguments) {
        const QString Png = Folder.filePath(QStringLiteral("%1.png").arg(Arguments.join(u'_').remove(u'-')));
        const TRun Result = Run(
            QStringList{QStringLiteral("--hover-bar"), QStringLiteral("1,0"), QStringLiteral("--png"), Png} +
            Arguments);
        EXPECT_EQ(Result.ExitCode, 0) << Result.Err.toStdString();
        return QImage(Png);
    };
    // The pixels that differ from the plain picture, as the rectangle around them.
    const QImage Plain = picture({});
    ASSERT_FALSE(Plain.isNull());
    // Unites a 1 by 1 rectangle for each differing pixel, starting from an empty one. Differences
    // at (10,5) and (12,9) alone give a rectangle 3 wide and 5 high. Only the part common to both
    // pictures is scanned, so sizes need a check of their own.
    const auto changed = [&](const QImage& Other) {
        QRect Area;
        for (int y = 0; y < std::min(Plain.height(), Other.height()); ++y)
            for (int x = 0; x < std::min(Plain.width(), Other.width()); ++x)
                if (Plain.pixel(x, y) != Other.pixel(x, y))
                    Area |= QRect(x, y, 1, 1);
        return Area;
    };
    // The View menu hangs from its title in the menu bar, under the caption's bar, and
    // covers part of the toolbar and the chart.
    const QImage Menu = picture({QStringLiteral("--menu"), QStringLiteral("view")});
    EXPECT_EQ(Menu.size(), Plain.size());
    const QRect MenuArea = changed(Menu);
    EXPECT_GT(MenuArea.height(), 60);
    EXPECT_GT(MenuArea.width(), 80);
    EXPECT_LT(MenuArea.right(), 400);
    // Positions count from 0: in File, Edit, View, Help the View menu is number 2. Opened either
    // way, it must change exactly the same area.
    EXPECT_EQ(changed(picture({QStringLiteral("--menu"), QStringLiteral("2")})), MenuArea) << "by position";
    // The tooltip stands over Chart1, which begins 56 pixels below the client's top.
    const QRect TipArea = changed(picture({QStringLiteral("--tooltip")}));
    EXPECT_GT(TipArea.width(), 100) << "the report's text";
    EXPECT_LT(TipArea.height(), 60);
    EXPECT_LT(TipArea.right(), 600);

    const TRun NoMenu = Run({QStringLiteral("--menu"), QStringLiteral("Tools")});
    EXPECT_EQ(NoMenu.ExitCode, 1);
    EXPECT_TRUE(
        NoMenu.Err.contains(QStringLiteral("The window has no menu 'Tools' (its menus: File, Edit, View, Help)")))
        << NoMenu.Err.toStdString();
}

TEST_F(SnapshotTool, FollowWaitsForTheReloadThatACommitCauses)
{
    TOrdersDatabase Database(StandardOrders());
    // Without a change the tool waits the time out and reports no reload.
    const TRun Quiet = Run({QStringLiteral("--follow"), QStringLiteral("0.3"), QStringLiteral("--json")});
    ASSERT_EQ(Quiet.ExitCode, 0) << Quiet.Err.toStdString();
    // toInt(-1) keeps a missing key apart from a reported 0.
    EXPECT_EQ(Parse(Quiet.Out).value(QStringLiteral("reloads")).toInt(-1), 0);

    QProcess Tool;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    Tool.setProcessEnvironment(Environment);
    // Started directly and not through Run, which would block until the tool ends, while the
    // commits have to happen as it waits.
    Tool.start(ToolPath(), {QStringLiteral("--follow"), QStringLiteral("60"), QStringLiteral("--json")});
    ASSERT_TRUE(Tool.waitForStarted());
    // Another program commits now and then until the tool has seen one of its commits.
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(Database.File().toUtf8().constData(), &Db), SQLITE_OK);
    // Waits up to a second for a lock that the tool may hold while reading, where the insert would
    // otherwise fail at once as busy.
    sqlite3_busy_timeout(Db, 1000);
    int Commits = 0;
    // When the tool begins to watch is not known here, and a commit made before that could go
    // unnoticed, so the commits repeat. The wait of 200 ms also spaces them, and 250 rounds come
    // to about 50 seconds, inside the 60 given to --follow.
    while (!Tool.waitForFinished(200) && Commits < 250) {
        EXPECT_EQ(
            sqlite3_exec(Db,
                         "INSERT INTO orders (ShipVIA, SaleDate, AmountPaid) VALUES ('USPS', '1994-12-08 00:00:00', 1)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        ++Commits;
    }
    sqlite3_close(Db);
    ASSERT_EQ(Tool.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(Tool.exitCode(), 0) << Tool.readAllStandardError().toStdString();
    const QJsonObject Root = Parse(Tool.readAllStandardOutput());
    // One reload, however many commits were made: the tool ends after the first one it sees.
    EXPECT_EQ(Root.value(QStringLiteral("reloads")).toInt(-1), 1);
    // The chart it reports is the reloaded one: the new shipping method is in it.
    bool HasUsps = false;
    for (const QJsonValue Series : Root.value(QStringLiteral("charts"))
                                       .toObject()
                                       .value(QStringLiteral("Chart1"))
                                       .toObject()
                                       .value(QStringLiteral("series"))
                                       .toArray())
        HasUsps = HasUsps || Series.toObject().value(QStringLiteral("title")).toString() == QStringLiteral("USPS");
    EXPECT_TRUE(HasUsps);
}

TEST_F(SampleDatabase, TheBuildsOwnDatabaseOpensAndDrillsDown)
{
    // No aliases file of the user's may redirect SALESDEMO here: an empty one stands in.
    QTemporaryDir Folder;
    const QString NoAliases = Folder.filePath(QStringLiteral("aliases.ini"));
    QFile(NoAliases).open(QIODevice::WriteOnly);
    const QByteArray Saved = qgetenv("CROSSCHART_ALIASES");
    // Has to be set before the window is created, since the environment belongs to the whole
    // process and is read from there.
    qputenv("CROSSCHART_ALIASES", NoAliases.toUtf8());
    CreateMainWindowAndPaint();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    TChart& Chart1 = *Form().Chart1;
    ASSERT_GE(Chart1.SeriesCount(), 3);
    int Hovered = -1;
    // Looks for the first point above zero, because a point without a positive value offers no bar
    // to hover. Hovered stays -1 if there is none.
    for (int j = 0; j < Chart1.Series(1)->Count() && Hovered < 0; ++j)
        if (Chart1.Series(1)->YValues()->Value(j) > 0)
            Hovered = j;
    ASSERT_GE(Hovered, 0);
    MoveTo(BarCentre(1, Hovered));
    EXPECT_EQ(HoverSeriesIndex, 1);
    EXPECT_EQ(HoverValueIndex, Hovered);
    ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
    // Hovering a bar fills Chart2 with the details of that bar's series, so the two titles must
    // agree.
    EXPECT_EQ(Form().Chart2->Series(0)->Title(), Chart1.Series(1)->Title());
    qputenv("CROSSCHART_ALIASES", Saved);
}

TEST_F(SnapshotTool, TheSampleOrdersOnClickHouseShardsShowTheSameWindowAsOnSQLite)
{
    // Without servers the test is skipped, unless CROSSCHART_REQUIRE_CH is set; then a missing
    // host is a failure, so that a run meant to cover ClickHouse cannot pass by skipping it.
    if (qEnvironmentVariableIsEmpty("CROSSCHART_CH_HOST")) {
        if (!qEnvironmentVariableIsEmpty("CROSSCHART_REQUIRE_CH"))
            FAIL() << "the ClickHouse test servers are required but CROSSCHART_CH_HOST is unset";
        GTEST_SKIP() << "no ClickHouse test servers (tools/run-tests starts them)";
    }
    // The build's sample orders, once from its SQLite file and once from the Distributed
    // table over two shards that the test run loaded with the same rows.
    QTemporaryDir Folder;
    const QString Aliases = Folder.filePath(QStringLiteral("aliases.ini"));
    // The file has to exist but hold nothing for the first run, so that SALESDEMO leads to the
    // build's SQLite file. The same path is filled in for the second run, so the variable need not
    // change.
    QFile Empty(Aliases);
    ASSERT_TRUE(Empty.open(QIODevice::WriteOnly));
    Empty.close();
    const QByteArray Saved = qgetenv("CROSSCHART_ALIASES");
    qputenv("CROSSCHART_ALIASES", Aliases.toUtf8());
    // Under this locale the cut-off lets most of the year in: one-pixel bars side by side,
    // and a bar of the last series, which no later bar covers, to hover.
    const QStringList Arguments{QStringLiteral("--hover-bar"), QStringLiteral("5,3"), QStringLiteral("--json")};
    const TRun OnSqlite = Run(Arguments);
    QFile File(Aliases);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(QStringLiteral("[SALESDEMO]\ndriver=clickhouse\nhost=%1\nport=%2\ndatabase=%3\n")
                   .arg(qEnvironmentVariable("CROSSCHART_CH_HOST"), qEnvironmentVariable("CROSSCHART_CH_PORT"),
                        qEnvironmentVariable("CROSSCHART_CH_DB"))
                   .toUtf8());
    // Closing writes out what QFile still buffers; the tool must find the whole section when it
    // starts.
    File.close();
    const TRun OnClickHouse = Run(Arguments);
    // Put back ahead of the ASSERT lines below, which leave the test at once when they fail.
    qputenv("CROSSCHART_ALIASES", Saved);
    ASSERT_EQ(OnSqlite.ExitCode, 0) << OnSqlite.Err.toStdString();
    ASSERT_EQ(OnClickHouse.ExitCode, 0) << OnClickHouse.Err.toStdString();
    const QJsonObject Expected = Parse(OnSqlite.Out);
    // Two runs that failed alike would also give equal reports, so the one used as the model must
    // be free of errors.
    EXPECT_EQ(Expected.value(QStringLiteral("errors")).toArray(), QJsonArray());
    // The shards add in their own order, so a sum may differ in its last bits.
    ExpectSameReport(Parse(OnClickHouse.Out), Expected, "report");
}

}  // namespace
