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
//   bench_crosstab --file=PATH      an orders file of any shape (thousands of groups, tens
//                                   of thousands of dates): one load, the start-up's attach
//                                   (two loads) and the plain loop, unfiltered, best of three
//
// After the runs it prints each load's time as a ratio of the plain loop and of GROUP BY.
#include "CrossTabLoad.h"
#include "OrdersFixture.h"
#include "ReferenceQueries.h"

#include "platform/data/SlicedScan.h"

#include <QCoreApplication>
#include <QLocale>

#include <sys/resource.h>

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
    std::string Tag() const { return std::to_string(Rows) + (Filtered ? "/filtered" : "/all"); }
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
        slicing.RecordsPerThread = 1;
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
    reg("step-and-sum", [=] { return RunStepAndSum(file, ProgramFilter(Case.Filtered)).Rows; });
    // Timed from inside: the load before it is the set-up, not the measure.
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
bool SameAnswers(const TOrdersFixture& Fixture)
{
    bool same = true;
    for (bool filtered : {true, false}) {
        const TReferenceResult reference = RunStepAndSum(Fixture.File(), ProgramFilter(filtered));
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
    std::printf("%s: %d groups x %d labels\n  load %.3f s, attach %.3f s, step-and-sum %.3f s, load/(b) %.2f\n",
                File.c_str(), shape.Groups, shape.Labels, load, attach, plain, load / plain);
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
        else
            passOn.push_back(argv[i]);
    }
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
    for (std::int64_t rows : sizes) {
        fixtures.push_back(std::make_unique<TOrdersFixture>(rows, kSaleDates, kSeed));
        same = SameAnswers(*fixtures.back()) && same;
        for (bool filtered : {true, false})
            RegisterCase(TCase{rows, filtered}, *fixtures.back());
    }

    int passCount = static_cast<int>(passOn.size());
    benchmark::Initialize(&passCount, passOn.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return same ? 0 : 1;
}
