// SPDX-License-Identifier: MIT
// The program's command line and exit codes, its start-up failures, and charts saved by
// its toolbar and opened again without the database.
#include "MainWindowFixture.h"

#include "SnapshotDescribe.h"
#include "SnapshotJson.h"

#include "app/ChartFileWindow.h"
#include "app/ProgramOptions.h"
#include "app/ProgramRun.h"
#include "app/ProgramStart.h"
#include "app/SampleAlias.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/Exception.h"
#include "platform/forms/Application.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <gmock/gmock.h>

#include <sys/stat.h>

using ::testing::HasSubstr;

namespace {

// Tests the program from the outside in: its option parser alone, then the built program as a
// process, then its start-up inside the test process. The start-up tests run StartProgramWindow
// through Start, which records error boxes and standard error, and then look at Form1 or
// ChartFileForm, whichever the options should have made. Saved charts are compared with reopened
// ones as JSON reports. The last test reads chart text directly, without any start-up.
TEST(ProgramOptions, ReadsTheCommandLineOrSaysWhatIsWrongWithIt)
{
    struct TCase {
        QStringList Arguments;
        TProgramOptions Expected;
    };
    // Keeps each case on a line or two; the arguments follow the order Help, Version, Aliases,
    // Database, Chart, Error.
    auto options = [](bool Help, bool Version, QString Aliases, QString Database, QString Chart, QString Error) {
        TProgramOptions o;
        o.Help = Help;
        o.Version = Version;
        o.AliasesFile = Aliases;
        o.DatabaseFile = Database;
        o.ChartFile = Chart;
        o.Error = Error;
        return o;
    };
    // The parser tells a single dash from a double one: "-stile" is read as the five short options
    // s, t, i, l and e, while "-style" is known as Qt's and skipped along with "Fusion". After
    // "--" even "-style" is a file name.
    const TCase cases[] = {
        {{}, options(false, false, {}, {}, {}, {})},
        {{"--help"}, options(true, false, {}, {}, {}, {})},
        {{"-h"}, options(true, false, {}, {}, {}, {})},
        {{"--version"}, options(false, true, {}, {}, {}, {})},
        {{"--aliases", "a.ini", "--database=o.db"}, options(false, false, "a.ini", "o.db", {}, {})},
        {{"sales.cchart"}, options(false, false, {}, {}, "sales.cchart", {})},
        {{"--database", "o.db", "--", "--odd name.cchart"}, options(false, false, {}, "o.db", "--odd name.cchart", {})},
        {{"--bogus"}, options(false, false, {}, {}, {}, "Unknown option 'bogus'.")},
        {{"--aliases"}, options(false, false, {}, {}, {}, "Missing value after '--aliases'.")},
        {{"--database="}, options(false, false, {}, {}, {}, "Option --database needs a file name")},
        {{"a.cchart", "b.cchart"}, options(false, false, {}, {}, {}, "Only one chart file can be opened, not 2")},
        // Qt's own options are Qt's: passed over with their values, whichever way written.
        {{"-style", "Fusion", "sales.cchart"}, options(false, false, {}, {}, "sales.cchart", {})},
        {{"-style=Fusion", "-reverse", "--platform", "offscreen", "--database", "o.db"},
         options(false, false, {}, "o.db", {}, {})},
        {{"-qwindowgeometry", "640x480+10+10", "-qwindowtitle", "Orders", "--help"},
         options(true, false, {}, {}, {}, {})},
        {{"--", "-style"}, options(false, false, {}, {}, "-style", {})},
        {{"-stile", "Fusion"}, options(false, false, {}, {}, {}, "Unknown options: s, t, i, l, e.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        // The first element takes the place of the program's name, as in argv.
        const TProgramOptions got = ParseProgramArguments(QStringList{"crosschart"} + c.Arguments);
        EXPECT_EQ(got.Error, c.Expected.Error);
        // Once an error is expected, the other fields are not compared: nothing is promised about
        // them.
        if (!c.Expected.Error.isEmpty())
            continue;
        EXPECT_EQ(got.Help, c.Expected.Help);
        EXPECT_EQ(got.Version, c.Expected.Version);
        EXPECT_EQ(got.AliasesFile, c.Expected.AliasesFile);
        EXPECT_EQ(got.DatabaseFile, c.Expected.DatabaseFile);
        EXPECT_EQ(got.ChartFile, c.Expected.ChartFile);
    }
}

// The program as a process: these answers come before any window, so they need no display
// at all, and the process ends by itself.
TEST(ProgramProcess, AnswersHelpVersionAndBadOptionsWithoutAWindow)
{
    // Out and Err are parts of the expected output, not the whole of it. They are not treated
    // alike when empty: an empty Out is not checked, an empty Err demands that standard error is
    // empty.
    struct TCase {
        QStringList Arguments;
        int ExitCode;
        const char* Out;
        const char* Err;
    };
    // Bad options end with code 2, answered questions with 0. "--help" stands here twice because
    // each case can look for one piece of text only.
    const TCase cases[] = {
        {{"--help"}, 0, "Usage: crosschart [options] [CHARTFILE]", ""},
        {{"--version"}, 0, "crosschart " CROSSCHART_TEST_VERSION "\n", ""},
        {{"-style", "Fusion", "-reverse", "--version"}, 0, "crosschart " CROSSCHART_TEST_VERSION "\n", ""},
        {{"--help"}, 0, "Qt's own options (-style, -reverse, -platform", ""},
        {{"--bogus"}, 2, "", "crosschart: Unknown option 'bogus'."},
        {{"--database"}, 2, "", "crosschart: Missing value after '--database'."},
        {{"one.cchart", "two.cchart"}, 2, "", "Only one chart file can be opened"},
    };
    const QString program = QDir(qEnvironmentVariable("CROSSCHART_BINARY_DIR"))
                                .filePath(QStringLiteral("bin/crosschart"));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.join(' ').toStdString());
        QProcess process;
        // Starts from the full environment, so that paths the program may need to load its
        // libraries are kept, and then takes out only the display settings.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // No display and no offscreen platform: a window could not even be tried.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        process.setProcessEnvironment(environment);
        process.start(program, c.Arguments);
        // An ASSERT, since the exit status and code mean nothing while the process runs. If the
        // wait times out after 60 seconds, the QProcess destructor kills the program.
        ASSERT_TRUE(process.waitForFinished(60000)) << "the program did not end by itself";
        // The exit code below is valid only after a normal exit; a crash would make it
        // meaningless.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.ExitCode);
        const std::string out = process.readAllStandardOutput().toStdString();
        const std::string err = process.readAllStandardError().toStdString();
        if (*c.Out) {
            EXPECT_THAT(out, HasSubstr(c.Out));
        }
        if (*c.Err)
            EXPECT_THAT(err, HasSubstr(c.Err));
        else
            EXPECT_EQ(err, "");
    }
}

// The start-up in this process, the error box recorded: what the program does between
// its QApplication and its message loop.
class ProgramStartup : public MainWindowTest {
protected:
    // Clears what a start can leave behind in the process, which would otherwise leak into the
    // next test, and then lets the base class free Form1 and the database.
    void TearDown() override
    {
        if (ChartFileForm)
            ChartFileForm->Free();
        Application.OnErrorShown = nullptr;
        SetSampleDatabase(QString());
        MainWindowTest::TearDown();
    }
    // Starts as the program would with these options; true when the start-up failed.
    bool Start(const TProgramOptions& Options)
    {
        // Set here because Start does not pass through CreateMainWindowAndPaint, which hooks the
        // box for the other tests. Only the text is recorded, so ErrorCaptions and
        // WindowShownAtError do not grow.
        Application.OnShowErrorBox = [this](const QString&, const QString& Text) { Errors << Text; };
        // The capture spans just the start, so Stderr holds nothing printed before or after it.
        testing::internal::CaptureStderr();
        const bool failed = StartProgramWindow(Options);
        Stderr = testing::internal::GetCapturedStderr();
        return failed;
    }
    std::string Stderr;
};

TEST_F(ProgramStartup, AFailedStartIsShownAndToldOnStandardErrorAndTheWindowStillOpens)
{
    // Made directly and not through Open, which would build a window before the start under test
    // does.
    Database = std::make_unique<TOrdersDatabase>(StandardOrders());
    QTemporaryDir folder;
    TProgramOptions options;
    // The folder exists but the file does not, so it is opening the database that fails.
    options.DatabaseFile = folder.filePath(QStringLiteral("none.db"));
    EXPECT_TRUE(Start(options));
    EXPECT_FALSE(QApplication::windowIcon().isNull()) << "the window has the program's icon";
    // A QIcon can be non-null and still have no picture to give, so a pixmap is asked for as well.
    EXPECT_FALSE(QApplication::windowIcon().pixmap(32, 32).isNull());
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_THAT(Errors[0].toStdString(), HasSubstr("unable to open database file"));
    // The same text must reach both the box and standard error, where something ending in a colon
    // stands before it.
    EXPECT_THAT(Stderr, HasSubstr(": " + Errors[0].toStdString()));
    ASSERT_NE(Form1, nullptr);
    EXPECT_EQ(Form1->Chart1->SeriesCount(), 0);
    // SQLite creates a missing file when it is opened in the default way; a failed start must not
    // leave an empty database behind.
    EXPECT_FALSE(QFileInfo::exists(options.DatabaseFile));
}

TEST_F(ProgramStartup, DatabaseAndAliasesOptionsChooseWhatTheWindowReads)
{
    // The aliases file of the fixture names a database with these orders; --database
    // names another, which wins.
    Database = std::make_unique<TOrdersDatabase>(StandardOrders());
    // Read before the next line: making a second TOrdersDatabase points the variable at that one's
    // own aliases file.
    const QString aliases = qEnvironmentVariable("CROSSCHART_ALIASES");
    // Destroyed when the test body ends, before TearDown resets Database, so each puts back the
    // value it found, in reverse order.
    TOrdersDatabase other({{QStringLiteral("Post"), QStringLiteral("1995-01-02 00:00:00"), 7}});
    TProgramOptions options;
    options.AliasesFile = aliases;
    options.DatabaseFile = other.File();
    EXPECT_FALSE(Start(options));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
    EXPECT_EQ(Stderr, "");
    ASSERT_NE(Form1, nullptr);
    // The parent series plus one for "Post" makes 2. The fixture's standard orders have three
    // shipping methods and would give 4.
    ASSERT_EQ(Form1->Chart1->SeriesCount(), 2);
    EXPECT_EQ(Form1->Chart1->Series(1)->Title(), QStringLiteral("Post"));
}

// The toolbar's Save, answered with a file name instead of the dialog.
void SaveThroughToolbar(TForm1& Form, const QString& FileName)
{
    // FileName is captured by value because the hook stays on the commander after this function
    // returns.
    Form.ChartCommander1->Dialogs.AskSaveFileName = [FileName](TCustomChart&) { return FileName; };
    Form.ChartCommander1->Click(tcbSave);
}

// Gives the chart as one JSON text. The chart is labelled Chart1 whichever it is, so a report of
// the main window's Chart2 can equal one of the file window's Chart1.
QString ReportOf(const QString& Caption, TCustomChart& Chart)
{
    TSnapshotReport report;
    report.Caption = Caption;
    report.Charts = {{QStringLiteral("Chart1"), DescribeChart(Chart)}};
    return SnapshotToJson(report);
}

TEST_F(ProgramStartup, ASavedChartOpensAgainAsItWasWithoutTheDatabase)
{
    QTemporaryDir folder;
    struct TCase {
        const char* Name;
        bool DrillDown;
    };
    // The cross-tab chart as the start leaves it (the parent series hidden, one series
    // per shipping method, zero and null points), and the drill-down's chart after a hover.
    const TCase cases[] = {{"cross-tab", false}, {"drill-down with nulls", true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case builds a new window and database, since the pass before freed both.
        Open();
        // Series 0 is the parent, 1 is UPS and 2 is DHL, so this hovers over DHL's first bar, the
        // 100 of 1994-12-05.
        if (c.DrillDown)
            MoveTo(BarCentre(2, 0));
        TCustomChart* shown = c.DrillDown ? static_cast<TCustomChart*>(Form1->Chart2) : Form1->Chart1;
        ASSERT_GT(shown->SeriesCount(), 0);
        // Guards the test itself: without a null point in the chart, the comparison below would
        // pass without showing that nulls survive the file.
        bool anyNull = false;
        for (int i = 0; i < shown->SeriesCount(); ++i)
            for (bool null : NullsOf(*shown->Series(i)))
                anyNull = anyNull || null;
        EXPECT_TRUE(anyNull) << "the case shows no null point";
        // Drawn at the chart window's size, so that the bars themselves can be compared.
        shown->SetBounds(0, 0, 569, 359);
        // Drawn again after the resize, so that the report describes bars at the new size.
        Paint();
        // Must be taken now: the chart is freed with Form1 a few lines further on.
        const QString before = ReportOf(QString(), *shown);
        const QString file = folder.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".cchart"));
        // The toolbar covers Chart1; the drill-down's chart is written by calling SaveChartFile
        // directly.
        if (shown == Form1->Chart1)
            SaveThroughToolbar(*Form1, file);
        else
            SaveChartFile(*shown, file);
        Form1->Free();
        Database.reset();  // the orders are gone: the file alone must do

        TProgramOptions options;
        options.ChartFile = file;
        EXPECT_FALSE(Start(options));
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join('\n').toStdString();
        ASSERT_NE(ChartFileForm, nullptr);
        // With no Form1 made, the chart's window has to be the main one.
        EXPECT_EQ(Application.MainForm(), ChartFileForm);
        ChartFileForm->Show();
        Application.ProcessMessages();
        // Painted before it is described, as the saved chart was, so both reports come from a
        // drawn chart.
        ChartFileForm->Window()->repaint();
        EXPECT_EQ(ChartFileForm->Caption(), QString::fromLatin1(c.Name) + QStringLiteral(".cchart - Crosschart"));
        // Checked ahead of the report: at another size the bars would lie elsewhere, and the long
        // JSON difference would hide the cause.
        EXPECT_EQ(ChartFileForm->Chart1->Width(), 569);
        EXPECT_EQ(ChartFileForm->Chart1->Height(), 359);
        EXPECT_EQ(ReportOf(QString(), *ChartFileForm->Chart1).toStdString(), before.toStdString());
        EXPECT_EQ(ChartFileForm->ChartCommander1->Panel(), ChartFileForm->Chart1);

        // LoadChartFile into any chart gives the same series.
        auto* owner = new TComponent(nullptr);
        // The chart belongs to owner, so owner->Free() further down frees both.
        auto* chart = new TChart(owner);
        chart->SetBounds(0, 0, 569, 359);
        LoadChartFile(*chart, file);
        EXPECT_EQ(chart->SeriesCount(), ChartFileForm->Chart1->SeriesCount());
        owner->Free();
        // Freed inside the loop, so the next case does not start with this window still open.
        ChartFileForm->Free();
    }
}

TEST_F(ProgramStartup, AChartFileThatCannotBeReadIsShownWithItsNameAndLeavesNoWindow)
{
    QTemporaryDir folder;
    const QString notAChart = folder.filePath(QStringLiteral("notes.cchart"));
    {
        // The inner block closes the file, so its text is on disk before the start reads it.
        QFile file(notAChart);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("these are notes, not a chart\n");
    }
    struct TCase {
        QString File;
        QString Says;
    };
    // In each case %1 becomes the file's path. The first two texts stop after a colon because the
    // reason that follows is not compared.
    const TCase cases[] = {
        {folder.filePath(QStringLiteral("missing.cchart")), QStringLiteral("Cannot read file %1: ")},
        {notAChart, QStringLiteral("Cannot read file %1: Line 1: ")},
        // A device is refused at once, not read for ever.
        {QStringLiteral("/dev/zero"), QStringLiteral("Cannot read file %1: not a regular file.")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        // Errors gathers over the whole test, so it is emptied to let each case expect exactly
        // one.
        Errors.clear();
        TProgramOptions options;
        options.ChartFile = c.File;
        EXPECT_TRUE(Start(options));
        ASSERT_EQ(Errors.size(), 1);
        EXPECT_THAT(Errors[0].toStdString(), HasSubstr(c.Says.arg(c.File).toStdString()));
        EXPECT_THAT(Stderr, HasSubstr("Cannot read file"));
        // Neither pointer may keep a half-made window: the first is what the tests and TearDown
        // look at, the second is what the application runs on.
        EXPECT_EQ(ChartFileForm, nullptr);
        EXPECT_EQ(Application.MainForm(), nullptr) << "the program would run on without a window";
    }
}

TEST(ChartFiles, ASheetNamedInAChartFileThatNeverEndsIsRefused)
{
    // The text below names its classes, and no start-up runs in this test to register them.
    RegisterProgramClasses();
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("points.csv"));
    // Opening a FIFO for reading blocks until someone opens it for writing, and nobody does here.
    // A reader that did not look at the kind of file first would hang the test; /dev/zero opens at
    // once but never ends.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& sheet : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(sheet.toStdString());
        const QString text = QStringLiteral(
                                 "object ChartFile: TChartFile\n"
                                 "  object Chart1: TChart\n"
                                 "  end\n"
                                 "  object Series1: TBarSeries\n"
                                 "    ParentChart = Chart1\n"
                                 "  end\n"
                                 "  object Source1: TSpreadsheetSource\n"
                                 "    FileName = '%1'\n"
                                 "    Series = Series1\n"
                                 "    Active = True\n"
                                 "  end\n"
                                 "end\n")
                                 .arg(sheet);
        auto* owner = new TComponent(nullptr);
        auto* chart = new TChart(owner);
        try {
            ReadChartFileText(text, *chart);
            // Reached only if nothing was thrown. It records the failure and carries on, so owner
            // is still freed.
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            // std::current_exception() is valid only inside the handler, so the message is taken
            // here.
            EXPECT_THAT(ExceptionMessage(std::current_exception()).toStdString(),
                        HasSubstr("Cannot open file \"" + sheet.toStdString() + "\": not a regular file"));
        }
        // Series1 stands in the text before the source that fails, yet must not remain: a refused
        // file leaves the chart empty, not half filled.
        EXPECT_EQ(chart->SeriesCount(), 0);
        owner->Free();
    }
}

}  // namespace
