// SPDX-License-Identifier: MIT
// Time from process start to the first complete main window, measured on the snapshot tool
// (which builds the window exactly as the program does, paints it once and writes it out),
// beside the plain sqlite3_step loop of the cross-tab benchmark over the same file and rows.
//
//   bench_app_startup              the sample database and 1 million generated orders
//   bench_app_startup --rows=N     a generated database of N orders instead of 1 million
//   bench_app_startup --runs=N     best of N runs (default 3)
//   bench_app_startup --threads=1,2,4
//                                  only the generated database's start on each number of
//                                  threads (CROSSCHART_THREADS; 0: the default), beside the
//                                  plain loop
//   bench_app_startup --threads=... --shape=text|view|skewed
//                                  the same with the orders keyed by a text, behind a view
//                                  or by a skewed key (the plain loop in the same order)
//   bench_app_startup --groups     only the table by number of groups (below)
//
// The window runs under a day-first locale so its cut-off is 1 December 1994, the same as
// the loop's. After the whole-process figures, the same window is built inside this
// process to split the start into its parts: one cross-tab load (walk, build, recompute),
// one grid rebuild and one paint of the window.
//
// Then start-up by number of groups: 40 000 orders over 30 sale dates shipped by 20, 200
// and 2 000 methods, and 16 000 methods over one date, each beside the 20-method time (a
// table of many groups costs more series, events, grid columns and legend rows, never
// more rows).
#include "OrderShapes.h"
#include "OrdersFixture.h"
#include "ReferenceQueries.h"

#include "app/ProgramStart.h"
#include "app/Unit1.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/data/Table.h"
#include "platform/forms/Application.h"
#include "platform/forms/QtApplication.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>
#include <limits>
#include <string>

namespace {

constexpr int kSaleDates = 3300;
constexpr std::uint32_t kSeed = 7;

struct TStartup {
    double Seconds = std::numeric_limits<double>::infinity();
    QString Phases;  // the tool's own --timings lines of the best run
};

QString WriteAliases(const QTemporaryDir& Folder, const QString& DatabaseFile);

// Threads: CROSSCHART_THREADS for the program, 0 to leave the variable as it is.
TStartup TimeSnapshot(const QString& DatabaseFile, int Runs, int Threads = 0)
{
    QTemporaryDir Folder;
    const QString Aliases = WriteAliases(Folder, DatabaseFile);

    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert(QStringLiteral("CROSSCHART_ALIASES"), Aliases);
    Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    Environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_GB.UTF-8"));
    if (Threads > 0)
        Environment.insert(QStringLiteral("CROSSCHART_THREADS"), QString::number(Threads));

    TStartup Best;
    for (int Run = 0; Run < Runs; ++Run) {
        QProcess Tool;
        Tool.setProcessEnvironment(Environment);
        QElapsedTimer Timer;
        Timer.start();
        Tool.start(QStringLiteral(CROSSCHART_SNAPSHOT),
                   {QStringLiteral("--png"), Folder.filePath(QStringLiteral("window.png")),
                    QStringLiteral("--timings")});
        if (!Tool.waitForFinished(-1) || Tool.exitStatus() != QProcess::NormalExit || Tool.exitCode() != 0)
            throw std::runtime_error("the snapshot tool failed: " + Tool.readAllStandardError().toStdString());
        const double Seconds = static_cast<double>(Timer.nsecsElapsed()) / 1e9;
        if (Seconds < Best.Seconds) {
            Best.Seconds = Seconds;
            Best.Phases = QString::fromUtf8(Tool.readAllStandardError()).trimmed();
        }
    }
    return Best;
}

double TimeStepAndSum(const std::string& DatabaseFile, int Runs, TReferenceResult& Result,
                      TOrderShape Shape = TOrderShape::Keyed)
{
    const TReferenceFilter Filter{true, "1994-12-01 00:00:00"};
    double Best = std::numeric_limits<double>::infinity();
    for (int Run = 0; Run < Runs; ++Run) {
        QElapsedTimer Timer;
        Timer.start();
        Result = RunStepAndSum(DatabaseFile, Filter, WalkOrderSql(Shape));
        Best = std::min(Best, static_cast<double>(Timer.nsecsElapsed()) / 1e9);
    }
    return Best;
}

QString WriteAliases(const QTemporaryDir& Folder, const QString& DatabaseFile)
{
    const QString Aliases = Folder.filePath(QStringLiteral("aliases.ini"));
    QFile File(Aliases);
    if (!File.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error("cannot write the aliases file");
    File.write("[SALESDEMO]\ndriver=sqlite\ndatabase=");
    File.write(QFileInfo(DatabaseFile).absoluteFilePath().toUtf8());
    File.write("\n");
    return Aliases;
}

double Milliseconds(const QElapsedTimer& Timer)
{
    return static_cast<double>(Timer.nsecsElapsed()) / 1e6;
}

// The start split into its parts, measured on a window built in this process.
void ReportParts(const std::string& DatabaseFile)
{
    QTemporaryDir Folder;
    qputenv("CROSSCHART_ALIASES", WriteAliases(Folder, QString::fromStdString(DatabaseFile)).toUtf8());
    const QLocale Saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    Application.OnShowErrorBox = [](const QString&, const QString& Text) {
        throw std::runtime_error("the window reported: " + Text.toStdString());
    };

    QElapsedTimer Timer;
    Timer.start();
    CreateMainWindow();
    const double Create = Milliseconds(Timer);
    const int StartWalks = OrdersCrossTab->RecordWalks();

    Form1->Show();
    Application.ProcessMessages();
    Timer.restart();
    Form1->Window()->grab();
    const double FirstPaint = Milliseconds(Timer);

    // A reload with nothing changed (rebuilt from the last walk, as the attach's second
    // load is), the grids rebuilding as the chart tells them; then one that walks.
    Timer.restart();
    OrdersCrossTab->Refresh();
    const double Load = Milliseconds(Timer);
    Timer.restart();
    OrdersTable->Close();
    OrdersTable->Open();  // a reopened table is walked again: the link reloads
    const double Walk = Milliseconds(Timer);

    Timer.restart();
    Form1->ChartGrid1->RecalcCells();
    Application.ProcessMessages();
    const double Grid = Milliseconds(Timer);

    Timer.restart();
    Form1->Window()->grab();
    const double Paint = Milliseconds(Timer);

    std::printf(
        "    in process: window with FormCreate %.1f ms (%d walk of the table), a reload rebuilt from the last "
        "walk %.1f ms, the table reopened and walked %.1f ms, one grid rebuild %.1f ms, first paint %.1f ms, a later paint %.1f ms\n",
        Create, StartWalks, Load, Walk, Grid, FirstPaint, Paint);
    std::fflush(stdout);

    Form1->Free();
    Application.OnShowErrorBox = nullptr;
    QLocale::setDefault(Saved);
    qunsetenv("CROSSCHART_ALIASES");
}

void Report(const char* Name, const std::string& DatabaseFile, int Runs)
{
    const TStartup Startup = TimeSnapshot(QString::fromStdString(DatabaseFile), Runs);
    TReferenceResult Reference;
    const double Loop = TimeStepAndSum(DatabaseFile, Runs, Reference);
    std::printf("%-22s start to first window %8.3f s | plain loop %8.3f s (%lld rows, %lld cells) | ratio %6.2fx\n",
                Name, Startup.Seconds, Loop, static_cast<long long>(Reference.Rows),
                static_cast<long long>(Reference.Cells), Startup.Seconds / Loop);
    for (const QString& Line : Startup.Phases.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!Line.startsWith(QLatin1String("QStandardPaths")))
            std::printf("    snapshot tool: %s\n", qPrintable(Line));
    std::fflush(stdout);
    ReportParts(DatabaseFile);
}

void ReportThreads(const std::string& DatabaseFile, int Runs, const QList<int>& Threads, TOrderShape Shape)
{
    TReferenceResult Reference;
    const double Loop = TimeStepAndSum(DatabaseFile, Runs, Reference, Shape);
    std::printf("plain loop %8.3f s (%lld rows, %lld cells)\n", Loop, static_cast<long long>(Reference.Rows),
                static_cast<long long>(Reference.Cells));
    for (int Count : Threads) {
        const TStartup Startup = TimeSnapshot(QString::fromStdString(DatabaseFile), Runs, Count);
        std::printf("%7s threads: start to first window %8.3f s | ratio to the plain loop %6.2fx\n",
                    Count > 0 ? std::to_string(Count).c_str() : "default", Startup.Seconds, Startup.Seconds / Loop);
        std::fflush(stdout);
    }
}

struct TGroupsCase {
    int Methods;
    int Dates;
};

void ReportGroups(int Runs)
{
    const TGroupsCase Cases[] = {{20, 30}, {200, 30}, {2000, 30}, {16000, 1}};
    double Base = 0;
    for (const TGroupsCase& Case : Cases) {
        const TOrdersFixture Orders(40000, Case.Dates, kSeed,
                                    {QStringLiteral("--first-date"), QStringLiteral("1995-01-02"),
                                     QStringLiteral("--methods"), QString::number(Case.Methods)});
        // The large cases take long until every cost follows its work: one run of them.
        const TStartup Startup = TimeSnapshot(QString::fromStdString(Orders.File()), Case.Methods >= 2000 ? 1 : Runs);
        if (Base == 0)
            Base = Startup.Seconds;
        std::printf(
            "40 000 orders, %5d methods over %2d dates: start to first window %8.3f s | %6.2fx the "
            "20-method time\n",
            Case.Methods, Case.Dates, Startup.Seconds, Startup.Seconds / Base);
        for (const QString& Line : Startup.Phases.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (!Line.startsWith(QLatin1String("QStandardPaths")))
                std::printf("    snapshot tool: %s\n", qPrintable(Line));
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TQtApplication App(argc, argv);
    long long Rows = 1000000;
    int Runs = 3;
    bool GroupsOnly = false;
    QList<int> Threads;
    TOrderShape Shape = TOrderShape::Keyed;
    for (const QString& Argument : App.arguments().mid(1)) {
        if (Argument == QLatin1String("--groups"))
            GroupsOnly = true;
        else if (Argument.startsWith(QLatin1String("--rows=")))
            Rows = Argument.mid(7).toLongLong();
        else if (Argument.startsWith(QLatin1String("--runs=")))
            Runs = std::max(1, Argument.mid(7).toInt());
        else if (Argument.startsWith(QLatin1String("--shape=")) && ShapeOfName(Argument.mid(8).toStdString(), Shape))
            continue;
        else if (Argument.startsWith(QLatin1String("--threads=")))
            for (const QString& Count : Argument.mid(10).split(QLatin1Char(',')))
                Threads << std::max(0, Count.toInt());
        else {
            std::fprintf(stderr,
                         "usage: bench_app_startup [--rows=N] [--runs=N] [--groups] [--threads=N,...] "
                         "[--shape=text|view|skewed]\n");
            return 2;
        }
    }
    try {
        if (!Threads.isEmpty()) {
            const TOrdersFixture Generated(Rows, kSaleDates, kSeed);
            ReshapeOrders(Generated.File(), Shape, Rows);
            ReportThreads(Generated.File(), Runs, Threads, Shape);
            return 0;
        }
        if (!GroupsOnly) {
            const QString Sample = QDir(QFileInfo(QStringLiteral(CROSSCHART_SNAPSHOT)).absolutePath())
                                       .filePath(QStringLiteral("../share/crosschart/salesdemo.db"));
            Report("sample database", QDir::cleanPath(Sample).toStdString(), Runs);
            const TOrdersFixture Generated(Rows, kSaleDates, kSeed);
            const std::string Name = std::to_string(Rows) + " orders";
            Report(Name.c_str(), Generated.File(), Runs);
        }
        ReportGroups(Runs);
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "bench_app_startup: %s\n", Error.what());
        return 1;
    }
    return 0;
}
