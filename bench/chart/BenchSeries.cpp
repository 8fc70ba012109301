// SPDX-License-Identifier: MIT
// What a cross-tab load costs the series: one label look-up per record and an append per
// new label. Each figure stands beside a plain container doing the same work, measured in
// the same run, so the ratio is what the series adds.
#include "platform/chart/BarSeries.h"

#include <QHash>
#include <QString>

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int Million = 1'000'000;

std::vector<QString> MakeLabels(int n)
{
    std::vector<QString> labels;
    labels.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        labels.push_back(QStringLiteral("day-%1").arg(i));
    return labels;
}

const std::vector<QString>& Labels()
{
    static const std::vector<QString> labels = MakeLabels(Million);
    return labels;
}

std::vector<int> Probes(int n, int range)
{
    std::mt19937 rng(11);
    std::vector<int> probes(static_cast<size_t>(n));
    for (int& p : probes)
        p = static_cast<int>(rng() % static_cast<unsigned>(range));
    return probes;
}

// Appending a million labelled points to a series.
void BM_SeriesAdd(benchmark::State& state)
{
    const auto& labels = Labels();
    for (auto _ : state) {
        TBarSeries series(nullptr);
        for (int i = 0; i < Million; ++i)
            series.Add(i, labels[static_cast<size_t>(i)]);
        benchmark::DoNotOptimize(series.Count());
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_SeriesAdd)->Unit(benchmark::kMillisecond);

// The yardstick: the same values and labels pushed into plain vectors.
void BM_PlainVectorsAdd(benchmark::State& state)
{
    const auto& labels = Labels();
    for (auto _ : state) {
        std::vector<double> x, y;
        std::vector<QString> l;
        std::vector<int> c;
        for (int i = 0; i < Million; ++i) {
            x.push_back(i);
            y.push_back(i);
            l.push_back(labels[static_cast<size_t>(i)]);
            c.push_back(0);
        }
        benchmark::DoNotOptimize(l.size());
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_PlainVectorsAdd)->Unit(benchmark::kMillisecond);

// A million look-ups in a series of a million labelled points (index already built).
void BM_SeriesIndexOfLabel(benchmark::State& state)
{
    const bool caseSensitive = state.range(0) != 0;
    const auto& labels = Labels();
    TBarSeries series(nullptr);
    for (int i = 0; i < Million; ++i)
        series.Add(i, labels[static_cast<size_t>(i)]);
    std::vector<QString> probes;
    for (int p : Probes(Million, Million))
        probes.push_back(caseSensitive ? labels[static_cast<size_t>(p)] : labels[static_cast<size_t>(p)].toUpper());
    benchmark::DoNotOptimize(series.Labels().IndexOfLabel(probes[0], caseSensitive));
    for (auto _ : state) {
        long sum = 0;
        for (const QString& probe : probes)
            sum += series.Labels().IndexOfLabel(probe, caseSensitive);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_SeriesIndexOfLabel)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The yardstick: the same look-ups in a plain hash of label -> first position.
void BM_PlainHashLookup(benchmark::State& state)
{
    const auto& labels = Labels();
    QHash<QString, int> hash;
    hash.reserve(Million);
    for (int i = 0; i < Million; ++i)
        hash.insert(labels[static_cast<size_t>(i)], i);
    std::vector<QString> probes;
    for (int p : Probes(Million, Million))
        probes.push_back(labels[static_cast<size_t>(p)]);
    for (auto _ : state) {
        long sum = 0;
        for (const QString& probe : probes)
            sum += hash.value(probe, -1);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_PlainHashLookup)->Unit(benchmark::kMillisecond);

// The cross-tab pattern: a million records over 10 000 labels, look up, append when new.
void BM_SeriesLookUpOrAdd(benchmark::State& state)
{
    const auto& labels = Labels();
    const std::vector<int> records = Probes(Million, 10'000);
    for (auto _ : state) {
        TBarSeries series(nullptr);
        for (int r : records) {
            const QString& label = labels[static_cast<size_t>(r)];
            const int index = series.Labels().IndexOfLabel(label, true);
            if (index == -1)
                series.Add(1, label);
            else
                series.MandatoryValueList()->Values()[static_cast<size_t>(index)] += 1;
        }
        benchmark::DoNotOptimize(series.Count());
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_SeriesLookUpOrAdd)->Unit(benchmark::kMillisecond);

// The scan the index replaces, on a series of only 10 000 points (a million would take
// minutes): the per-look-up cost grows with the point count.
void BM_LinearScanIndexOf(benchmark::State& state)
{
    const int n = 10'000;
    const auto& labels = Labels();
    TBarSeries series(nullptr);
    for (int i = 0; i < n; ++i)
        series.Add(i, labels[static_cast<size_t>(i)]);
    const std::vector<int> probes = Probes(1000, n);
    for (auto _ : state) {
        long sum = 0;
        for (int p : probes) {
            const QString& probe = labels[static_cast<size_t>(p)];
            for (int i = 0; i < n; ++i)
                if (series.Labels()[i] == probe) {
                    sum += i;
                    break;
                }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LinearScanIndexOf)->Unit(benchmark::kMillisecond);

// A mouse move over a chart of 100 000 drawn bars: one hit test at a random position.
void BM_BarClicked(benchmark::State& state)
{
    const int n = 100'000;
    TBarSeries series(nullptr);
    TBarDrawGeometry geometry;
    geometry.BarWidth = 2;
    geometry.FirstIndex = 0;
    for (int i = 0; i < n; ++i) {
        series.Add(i % 50);
        geometry.Append(i * 3, 100 - i % 50, 100);
    }
    series.SetDrawGeometry(std::move(geometry));
    series.SetDrawnRange(0, n - 1);
    const std::vector<int> xs = Probes(4096, 3 * n);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(series.Clicked(xs[k++ & 4095], 90));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarClicked);

// The same in 3D: each bar's projected outline, bounding boxes ascending like the bars.
void BM_BarClicked3D(benchmark::State& state)
{
    const int n = 100'000;
    TBarSeries series(nullptr);
    TBarDrawGeometry geometry;
    geometry.Is3D = true;
    geometry.BarWidth = 2;
    geometry.FirstIndex = 0;
    for (int i = 0; i < n; ++i) {
        series.Add(i % 50);
        const int x = i * 3, top = 100 - i % 50;
        geometry.Append(x, top, 100,
                        QPolygon({QPoint(x, 100), QPoint(x, top), QPoint(x + 2, top - 2), QPoint(x + 4, top - 2),
                                  QPoint(x + 4, 98), QPoint(x + 2, 100)}));
    }
    series.SetDrawGeometry(std::move(geometry));
    series.SetDrawnRange(0, n - 1);
    const std::vector<int> xs = Probes(4096, 3 * n);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(series.Clicked(xs[k++ & 4095], 90));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BarClicked3D);

// The group series of a cross-tab, built as a load builds them: G series over a million
// points in all, each held in an update, each new label appended to one series and filled
// into the others, all on one label store.
void BM_GroupSeriesLockstep(benchmark::State& state)
{
    const int groups = static_cast<int>(state.range(0));
    const int labelCount = Million / groups;
    const auto& labels = Labels();
    for (auto _ : state) {
        std::vector<std::unique_ptr<TBarSeries>> series;
        for (int g = 0; g < groups; ++g) {
            series.push_back(std::make_unique<TBarSeries>(nullptr));
            if (g > 0)
                series.back()->ShareLabelsOf(*series.front());
            series.back()->BeginUpdate();
        }
        for (int l = 0; l < labelCount; ++l) {
            const QString& label = labels[static_cast<size_t>(l)];
            series[static_cast<size_t>(l % groups)]->Add(l, label);
            for (auto& other : series)
                if (other->Count() <= l)
                    other->AddNull(label);
        }
        for (auto& each : series)
            each->EndUpdate();
        benchmark::DoNotOptimize(series.back()->Count());
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_GroupSeriesLockstep)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// The yardstick: the same matrix as a row of doubles per group and one list of labels.
void BM_PlainMatrixLockstep(benchmark::State& state)
{
    const int groups = static_cast<int>(state.range(0));
    const int labelCount = Million / groups;
    const auto& labels = Labels();
    for (auto _ : state) {
        std::vector<std::vector<double>> rows(static_cast<size_t>(groups));
        std::vector<QString> names;
        for (int l = 0; l < labelCount; ++l) {
            names.push_back(labels[static_cast<size_t>(l)]);
            for (int g = 0; g < groups; ++g)
                rows[static_cast<size_t>(g)].push_back(g == l % groups ? l : 0.0);
        }
        benchmark::DoNotOptimize(rows.back().size());
    }
    state.SetItemsProcessed(state.iterations() * Million);
}
BENCHMARK(BM_PlainMatrixLockstep)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// A copy of a series of a million labelled points (the hover's second chart, a load
// taking over the last one's points): it shares the storage.
void BM_SeriesCopy(benchmark::State& state)
{
    const auto& labels = Labels();
    TBarSeries source(nullptr);
    for (int i = 0; i < Million; ++i)
        source.Add(i * 0.5, labels[static_cast<size_t>(i)]);
    for (auto _ : state) {
        TBarSeries copy(nullptr);
        copy.AssignValues(source);
        benchmark::DoNotOptimize(copy.Count());
    }
}
BENCHMARK(BM_SeriesCopy)->Unit(benchmark::kMicrosecond);

// The yardstick: copying the same values and labels out of plain vectors.
void BM_PlainVectorsCopy(benchmark::State& state)
{
    const auto& labels = Labels();
    std::vector<double> values(Million);
    for (int i = 0; i < Million; ++i)
        values[static_cast<size_t>(i)] = i * 0.5;
    for (auto _ : state) {
        std::vector<double> copiedValues = values;
        std::vector<QString> copiedLabels = labels;
        benchmark::DoNotOptimize(copiedValues.data());
        benchmark::DoNotOptimize(copiedLabels.data());
    }
}
BENCHMARK(BM_PlainVectorsCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
