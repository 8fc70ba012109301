// SPDX-License-Identifier: MIT
// Cross-tab load against its two yardsticks, on the same generated file in the same process.
//
//   bench_crosstab                  1 million orders, with and without the program's filter
//   bench_crosstab --large          also 10 million (or CROSSCHART_BENCH_LARGE=1)
//   bench_crosstab --rows=N         this size only (repeatable)
//   bench_crosstab --peak-memory --rows=N
//                                   one filtered and one unfiltered load, then the peak
//                                   resident size; run once per size to compare sizes
//   bench_crosstab --threads=1,2,4  the load on each number of threads, sliced whatever the
//                                   table's size (otherwise CROSSCHART_THREADS, else the
//                                   machine's default, and the default size threshold)
//   bench_crosstab --shape=text,view,skewed
//                                   the orders keyed by a text, behind a view, or by a key
//                                   with nine orders in ten in its last tenth (default:
//                                   keyed by OrderNo); the plain loop follows each one's order
//   bench_crosstab --file=PATH      an orders file of any shape (thousands of groups, tens
//                                   of thousands of dates): one load, the start-up's attach
//                                   (two loads), the plain loop and the dense matrix loop,
//                                   unfiltered, best of three
//   bench_crosstab --walk-only=PATH[,filtered][,N]
//                                   N loads of PATH on one thread and nothing else, for a
//                                   profiler: their median and range
//   bench_crosstab --shapes         dense shapes (methods x dates, one order per cell, and
//                                   others): the start-up's attach beside the plain loop
//                                   that builds the same dense matrix, and the attach's
//                                   peak memory per point (in a process of its own);
//                                   --large adds 3,000 x 8,500
//
// After the runs it prints each load's time as a ratio of the plain loop and of GROUP BY.
#include "CrossTabLoad.h"
#include "OrderShapes.h"
#include "OrdersFixture.h"
#include "ReferenceQueries.h"

#include "platform/data/SlicedScan.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>

#include <sys/resource.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSaleDates = 3300;
constexpr std::uint32_t kSeed = 7;

struct TCase {
    std::int64_t Rows;
    bool Filtered;
    TOrderShape Shape = TOrderShape::Keyed;
    std::string Tag() const
    {
        return std::to_string(Rows) + (Filtered ? "/filtered" : "/all") +
               (Shape == TOrderShape::Keyed ? "" : std::string("/") + ShapeName(Shape));
    }
};

// Best time of each measured thing per case, for the ratio table at the end.
std::map<std::string, std::map<std::string, double>>& BestSeconds()
{
    static std::map<std::string, std::map<std::string, double>> best;
    return best;
}

void Record(const std::string& What, const TCase& Case, double Seconds)
{
    auto& slot = BestSeconds()[Case.Tag()];
    auto it = slot.find(What);
    if (it == slot.end() || Seconds < it->second)
        slot[What] = Seconds;
}

TReferenceFilter ProgramFilter(bool Filtered)
{
    // The program's cut-off, 1 December 1994, as the stored date text compares.
    return Filtered ? TReferenceFilter{true, "1994-12-01 00:00:00"} : TReferenceFilter{};
}

template <class Body>
void Measure(benchmark::State& State, const std::string& What, const TCase& Case, Body&& Run)
{
    std::int64_t rows = 0;
    for (auto _ : State) {
        const auto start = std::chrono::steady_clock::now();
        rows = Run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        State.SetIterationTime(took.count());
        Record(What, Case, took.count());
    }
    State.counters["answer"] = static_cast<double>(rows);
}

// The numbers of threads to load on; empty: the default.
std::vector<int>& ThreadCounts()
{
    static std::vector<int> counts;
    return counts;
}

// A number of threads given: sliced at any size, so that the size below which one thread
// is better shows.
void UseThreads(int Threads)
{
    TScanSlicing slicing = DefaultScanSlicing();
    if (Threads > 0) {
        slicing.Threads = Threads;
        slicing.ThreadCost = 0;
        slicing.MinRecords = 0;
    }
    SetScanSlicing(slicing);
}

void RegisterCase(const TCase& Case, const TOrdersFixture& Fixture)
{
    const std::string file = Fixture.File();
    auto reg = [&](const std::string& What, auto Run) {
        benchmark::RegisterBenchmark(("crosstab/" + What + "/" + Case.Tag()).c_str(),
                                     [=](benchmark::State& State) { Measure(State, What, Case, Run); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    };
    reg("engine-group-by", [=] { return RunEngineGroupBy(file, ProgramFilter(Case.Filtered)).Rows; });
    reg("step-and-sum",
        [=] { return RunStepAndSum(file, ProgramFilter(Case.Filtered), WalkOrderSql(Case.Shape)).Rows; });
    // Timed from inside: the load before it is the set-up, not the measure.
    if (Case.Shape == TOrderShape::Keyed)
        benchmark::RegisterBenchmark(("crosstab/cell-records/" + Case.Tag()).c_str(),
                                     [=](benchmark::State& State) {
                                         int records = 0;
                                         for (auto _ : State) {
                                             const TCellRecordsResult result = RunCellRecords(file, Case.Filtered);
                                             State.SetIterationTime(result.Seconds);
                                             Record("cell-records", Case, result.Seconds);
                                             records = result.Records;
                                         }
                                         State.counters["answer"] = records;
                                     })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    std::vector<int> threads = ThreadCounts();
    if (threads.empty())
        threads.push_back(0);
    for (int t : threads) {
        const std::string what = t > 0 ? "load/t" + std::to_string(t) : "load";
        reg(what, [=] {
            UseThreads(t);
            const TCrossTabLoadResult result = RunCrossTabLoad(file, Case.Filtered);
            Record("opening" + what.substr(4), Case, result.OpenSeconds);
            return static_cast<std::int64_t>(result.Labels);
        });
    }
}

// The load must give what the plain loop gives, or its time means nothing.
bool SameAnswers(const TOrdersFixture& Fixture, TOrderShape Shape)
{
    bool same = true;
    for (bool filtered : {true, false}) {
        const TReferenceResult reference = RunStepAndSum(Fixture.File(), ProgramFilter(filtered), WalkOrderSql(Shape));
        const TCrossTabLoadResult load = RunCrossTabLoad(Fixture.File(), filtered);
        const bool ok = std::abs(load.Total - reference.Total) <= 1e-6 * std::abs(reference.Total) &&
                        static_cast<std::int64_t>(load.Groups) * load.Labels >= reference.Cells;
        std::printf("check %s: %s (load total %.2f over %d x %d, reference %.2f over %lld cells)\n",
                    filtered ? "filtered" : "all", ok ? "same" : "DIFFERENT", load.Total, load.Groups, load.Labels,
                    reference.Total, static_cast<long long>(reference.Cells));
        same = same && ok;
    }
    return same;
}

long PeakResidentKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void PrintRatios()
{
    std::printf("\n%-22s %-8s %12s %12s %12s %10s %10s %10s %14s\n", "case", "threads", "group-by s", "step-sum s",
                "load s", "load/(b)", "load/(a)", "opening s", "rest/(b)");
    for (const auto& [tag, times] : BestSeconds()) {
        auto get = [&](const std::string& what) {
            auto it = times.find(what);
            return it == times.end() ? std::numeric_limits<double>::quiet_NaN() : it->second;
        };
        const double a = get("engine-group-by"), b = get("step-and-sum");
        for (const auto& [what, load] : times) {
            if (what.rfind("load", 0) != 0)
                continue;
            const std::string threads = what.size() > 4 ? what.substr(6) : "default";
            const double open = get("opening" + what.substr(4));
            // The opening finds the table's first record under the filter, which the plain
            // loop does not: the rest is the walk and what the cross-tab builds.
            std::printf("%-22s %-8s %12.3f %12.3f %12.3f %10.2f %10.2f %10.3f %14.2f\n", tag.c_str(), threads.c_str(),
                        a, b, load, load / b, load / a, open, (load - open) / b);
        }
        const double cell = get("cell-records");
        if (!std::isnan(cell))
            std::printf("%-22s a bar's records window: %.3f s, %.2fx step-and-sum\n", tag.c_str(), cell, cell / b);
    }
}

double SecondsOf(const std::function<void()>& Run)
{
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        Run();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

int RunOnFile(const std::string& File)
{
    TCrossTabLoadResult shape;
    const double load = SecondsOf([&] { shape = RunCrossTabLoad(File, false); });
    const double attach = SecondsOf([&] { RunCrossTabAttach(File, false); });
    const double plain = SecondsOf([&] { RunStepAndSum(File, ProgramFilter(false)); });
    const double dense = SecondsOf([&] { RunDenseMatrix(File); });
    std::printf(
        "%s: %d groups x %d labels\n  load %.3f s, attach %.3f s, step-and-sum %.3f s, load/(b) %.2f, dense "
        "matrix %.3f s, attach/(c) %.2f\n",
        File.c_str(), shape.Groups, shape.Labels, load, attach, plain, load / plain, dense, attach / dense);
    return 0;
}

long ResidentKilobytesNow()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Loads on one thread and nothing else, for a profiler: --walk-only=PATH[,filtered][,N].
int WalkOnly(const std::string& Option)
{
    const QStringList parts = QString::fromStdString(Option).split(QLatin1Char(','));
    const bool filtered = parts.contains(QStringLiteral("filtered"));
    const int runs = parts.size() > 1 && parts.back().toInt() > 0 ? parts.back().toInt() : 10;
    TScanSlicing one = DefaultScanSlicing();
    one.Threads = 1;
    SetScanSlicing(one);
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        RunCrossTabLoad(parts.front().toStdString(), filtered);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("%d loads on one thread%s: median %.3f s, %.3f to %.3f s\n", runs, filtered ? ", filtered" : "",
                seconds[seconds.size() / 2], seconds.front(), seconds.back());
    return 0;
}

// In a process of its own: one start-up attach, then what it added to the resident set at
// its peak.
int AttachPeak(const std::string& File)
{
    const long before = ResidentKilobytesNow();
    const TCrossTabLoadResult shape = RunCrossTabAttach(File, false);
    std::printf("%d %d %ld %ld\n", shape.Groups, shape.Labels, PeakResidentKilobytes(), before);
    return 0;
}

struct TShape {
    const char* Name;
    std::int64_t Rows;
    int Methods;  // 0: the generator's five, in uneven shares
    int Dates;
};

// The peak an attach adds, per point, measured by this program in a child process.
double PeakBytesPerPoint(const std::string& File, const char* Self)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(Self), {QStringLiteral("--attach-peak=") + QString::fromStdString(File)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::numeric_limits<double>::quiet_NaN();
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return std::numeric_limits<double>::quiet_NaN();
    const double points = fields[0].toDouble() * fields[1].toDouble();
    return points > 0 ? (fields[2].toDouble() - fields[3].toDouble()) * 1024.0 / points : 0.0;
}

int RunShapes(bool Large, const char* Self)
{
    std::vector<TShape> shapes = {
        {"the sample's shape, 1 M orders", 1'000'000, 0, kSaleDates},
        {"1,000 x 1,000", 1'000'000, 1000, 1000},
        {"2,000 x 1,500", 3'000'000, 2000, 1500},
        {"16,000 x 1", 160'000, 16000, 1},
        {"200,000 orders over 3,000 dates", 200'000, 0, 3000},
        {"200,000 orders over 40,000 dates", 200'000, 0, 40000},
    };
    if (Large)
        shapes.push_back({"3,000 x 8,500", 25'500'000, 3000, 8500});
    std::printf(
        "| shape | groups x labels | attach (two loads) | attach on one thread | (c) dense matrix loop | "
        "attach / (c) | on one thread / (c) | peak per point |\n|---|---|---|---|---|---|---|---|\n");
    for (const TShape& shape : shapes) {
        QStringList options;
        if (shape.Methods > 0)
            options << QStringLiteral("--methods") << QString::number(shape.Methods);
        TOrdersFixture fixture(shape.Rows, shape.Dates, kSeed, options);
        const std::string& file = fixture.File();
        const int runs = shape.Rows > 10'000'000 ? 1 : 3;
        const auto best = [runs](const std::function<void()>& Run) {
            double seconds = std::numeric_limits<double>::infinity();
            for (int i = 0; i < runs; ++i) {
                const auto start = std::chrono::steady_clock::now();
                Run();
                seconds = std::min(seconds,
                                   std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            }
            return seconds;
        };
        TReferenceResult dense;
        TCrossTabLoadResult built;
        const double plain = best([&] { dense = RunDenseMatrix(file); });
        UseThreads(0);
        const double attach = best([&] { built = RunCrossTabAttach(file, false); });
        TScanSlicing one = DefaultScanSlicing();
        one.Threads = 1;
        SetScanSlicing(one);
        const double attachOne = best([&] { RunCrossTabAttach(file, false); });
        UseThreads(0);
        const double perPoint = PeakBytesPerPoint(file, Self);
        const bool same = std::abs(built.Total - dense.Total) <= 1e-6 * std::max(1.0, std::abs(dense.Total)) &&
                          static_cast<std::int64_t>(built.Groups) * built.Labels == dense.Cells;
        std::printf("| %s | %d x %d%s | %.3f s | %.3f s | %.3f s | %.2f | %.2f | %.1f bytes |\n", shape.Name,
                    built.Groups, built.Labels, same ? "" : " (DIFFERENT from the loop)", attach, attachOne, plain,
                    attach / plain, attachOne / plain, perPoint);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The program's filter text reads day first here: the cut-off is 1 December 1994.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    std::vector<std::int64_t> sizes;
    bool peakMemory = false;
    bool shapes = false;
    std::vector<TOrderShape> orderShapes;
    bool large = qEnvironmentVariableIntValue("CROSSCHART_BENCH_LARGE") != 0;
    std::vector<char*> passOn{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0)
            large = true;
        else if (std::strcmp(argv[i], "--peak-memory") == 0)
            peakMemory = true;
        else if (std::strncmp(argv[i], "--rows=", 7) == 0)
            sizes.push_back(std::stoll(argv[i] + 7));
        else if (std::strncmp(argv[i], "--threads=", 10) == 0)
            for (const QString& t : QString::fromUtf8(argv[i] + 10).split(QLatin1Char(',')))
                ThreadCounts().push_back(std::max(1, t.toInt()));
        else if (std::strncmp(argv[i], "--file=", 7) == 0)
            return RunOnFile(argv[i] + 7);
        else if (std::strncmp(argv[i], "--walk-only=", 12) == 0)
            return WalkOnly(argv[i] + 12);
        else if (std::strncmp(argv[i], "--attach-peak=", 14) == 0)
            return AttachPeak(argv[i] + 14);
        else if (std::strncmp(argv[i], "--shape=", 8) == 0)
            for (const QString& name : QString::fromUtf8(argv[i] + 8).split(QLatin1Char(','))) {
                TOrderShape shape;
                if (!ShapeOfName(name.toStdString(), shape)) {
                    std::fprintf(stderr, "unknown shape %s\n", qPrintable(name));
                    return 2;
                }
                orderShapes.push_back(shape);
            }
        else if (std::strcmp(argv[i], "--shapes") == 0)
            shapes = true;
        else
            passOn.push_back(argv[i]);
    }
    if (shapes)
        return RunShapes(large, argv[0]);
    if (sizes.empty()) {
        sizes.push_back(1'000'000);
        if (large)
            sizes.push_back(10'000'000);
    }

    if (peakMemory) {
        // The generator runs in a process of its own, so only the loads count here.
        for (std::int64_t rows : sizes) {
            TOrdersFixture fixture(rows, kSaleDates, kSeed);
            const long before = PeakResidentKilobytes();
            RunCrossTabLoad(fixture.File(), true);
            RunCrossTabLoad(fixture.File(), false);
            std::printf("rows %lld: peak resident %ld kB (before the loads %ld kB)\n", static_cast<long long>(rows),
                        PeakResidentKilobytes(), before);
        }
        return 0;
    }

    std::vector<std::unique_ptr<TOrdersFixture>> fixtures;
    bool same = true;
    if (orderShapes.empty())
        orderShapes.push_back(TOrderShape::Keyed);
    for (std::int64_t rows : sizes)
        for (TOrderShape shape : orderShapes) {
            fixtures.push_back(std::make_unique<TOrdersFixture>(rows, kSaleDates, kSeed));
            ReshapeOrders(fixtures.back()->File(), shape, rows);
            same = SameAnswers(*fixtures.back(), shape) && same;
            for (bool filtered : {true, false})
                RegisterCase(TCase{rows, filtered, shape}, *fixtures.back());
        }

    int passCount = static_cast<int>(passOn.size());
    benchmark::Initialize(&passCount, passOn.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return same ? 0 : 1;
}
