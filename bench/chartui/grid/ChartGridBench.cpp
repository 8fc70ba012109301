// SPDX-License-Identifier: MIT
// Figures for the data grid over a chart of 100 000 points (one bar series with a label
// on every point, plus four series of 100 points, as a cross-tab leaves them).
//
//   Rebuild                the grid laid out again, as after every series change
//   ScrollPaint            one scroll step: the viewport moved 30 rows and painted
//   ScrollToEnd            a jump from the first to the last rows, painted
//   VisibleTexts           the texts of one screen of cells, as the view asks them
//   AppendBound/1          10 000 points appended one by one (each a data change) to a
//                          chart with a grid bound, then the event loop; /0 without grid
//   ReferencePass          the yardstick: one plain pass summing the 100 000 values
//   ReferenceFormat        the yardstick: formatting one screen of values directly
//
// And over a dense cross-tab of 1 000 series x 1 000 points:
//   RebuildCrossTab        one series changed (a point written), the grid laid out again
//   ReferenceCrossTabPass  the yardstick: one plain pass over the million values
#include "platform/chart/BarSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/grid/ChartGridModel.h"
#include "platform/chartui/grid/ChartGridView.h"
#include "platform/core/NumberFormat.h"

#include <QApplication>
#include <QPixmap>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kPoints = 100000;
constexpr int kScreenRows = 30;

// A chart and a grid at the designed size; the benchmarks fill the chart, then Show.
struct TGridOverChart {
    TGridOverChart()
    {
        Owner = new TComponent(nullptr);
        Chart = new TCustomChart(Owner);
        Grid = new TChartGrid(Owner);
        Grid->SetBounds(0, 0, 569, 265);
    }
    ~TGridOverChart() { Owner->Free(); }
    TGridOverChart(const TGridOverChart&) = delete;
    TGridOverChart& operator=(const TGridOverChart&) = delete;
    // Binds the grid to the filled chart and shows it laid out.
    void Show()
    {
        Grid->SetChart(Chart);
        View = Grid->View();
        View->resize(569, 265);
        View->show();
        QApplication::processEvents();
    }

    TComponent* Owner;
    TCustomChart* Chart;
    TChartGrid* Grid;
    TChartGridView* View = nullptr;
};

struct TBenchGrid : TGridOverChart {
    TBenchGrid()
    {
        Big = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
        Big->SetTitle("All days");
        Big->BeginUpdate();
        for (int i = 0; i < kPoints; ++i)
            Big->Add(1000 + 900 * std::sin(i * 0.01), QString("L%1").arg(i));
        Big->EndUpdate();
        for (int s = 0; s < 4; ++s) {
            auto* small = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
            small->SetTitle(QString("Group %1").arg(s));
            for (int i = 0; i < 100; ++i)
                small->Add(i * 1.5);
        }
        Show();
    }

    void Paint() { benchmark::DoNotOptimize(View->viewport()->grab()); }

    TBarSeries* Big;
};

// Made on first use and freed before the application object goes.
std::unique_ptr<TBenchGrid> GBench;

TBenchGrid& Bench()
{
    if (!GBench)
        GBench = std::make_unique<TBenchGrid>();
    return *GBench;
}

void BM_Rebuild(benchmark::State& state)
{
    TBenchGrid& b = Bench();
    for (auto _ : state) {
        b.Grid->RecalcCells();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);

void BM_ScrollPaint(benchmark::State& state)
{
    TBenchGrid& b = Bench();
    QScrollBar* bar = b.View->verticalScrollBar();
    int position = 0;
    for (auto _ : state) {
        position = (position + kScreenRows) % bar->maximum();
        bar->setValue(position);
        b.Paint();
    }
}
BENCHMARK(BM_ScrollPaint)->Unit(benchmark::kMillisecond);

void BM_ScrollToEnd(benchmark::State& state)
{
    TBenchGrid& b = Bench();
    QScrollBar* bar = b.View->verticalScrollBar();
    bool end = false;
    for (auto _ : state) {
        end = !end;
        bar->setValue(end ? bar->maximum() : 0);
        b.Paint();
    }
}
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);

void BM_VisibleTexts(benchmark::State& state)
{
    TBenchGrid& b = Bench();
    TChartGridModel* model = b.Grid->Model();
    int first = 0;
    for (auto _ : state) {
        first = (first + kScreenRows) % (kPoints - kScreenRows);
        for (int r = first; r < first + kScreenRows; ++r)
            for (int c = 0; c < model->columnCount(); ++c)
                benchmark::DoNotOptimize(model->data(model->index(r, c)));
    }
}
BENCHMARK(BM_VisibleTexts)->Unit(benchmark::kMicrosecond);

void BM_AppendBound(benchmark::State& state)
{
    const bool bound = state.range(0) != 0;
    for (auto _ : state) {
        auto* owner = new TComponent(nullptr);
        auto* chart = new TCustomChart(owner);
        if (bound)
            (new TChartGrid(owner))->SetChart(chart);
        auto* series = static_cast<TBarSeries*>(chart->AddSeries(TBarSeries::StaticClass()));
        for (int i = 0; i < 10000; ++i)
            series->Add(i);
        QApplication::processEvents();
        owner->Free();
    }
}
BENCHMARK(BM_AppendBound)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A grid over a dense cross-tab: 1 000 series of 1 000 points (a million cells), shown.
constexpr int kCrossSeries = 1000;
constexpr int kCrossPoints = 1000;

struct TCrossTabGrid : TGridOverChart {
    TCrossTabGrid()
    {
        for (int s = 0; s < kCrossSeries; ++s) {
            auto* series = new TBarSeries(Owner);  // unnamed, as the cross-tab makes them
            series->SetParentChart(Chart);
            series->SetTitle(QString("M%1").arg(s, 5, 10, QLatin1Char('0')));
            series->BeginUpdate();
            for (int j = 0; j < kCrossPoints; ++j)
                series->Add(100 + (s * 31 + j * 17) % 900, QString("D%1").arg(j));
            series->EndUpdate();
        }
        Show();
    }
};

// The grid laid out again after one of its thousand series changed (a point written), as
// a grid edit or a reload of one group does.
void BM_RebuildCrossTab(benchmark::State& state)
{
    TCrossTabGrid grid;
    TChartSeries* changed = grid.Chart->Series(kCrossSeries / 2);
    double value = 0;
    for (auto _ : state) {
        changed->YValues()->SetValue(0, value += 1);
        benchmark::DoNotOptimize(grid.Grid->Layout().ColCount());
    }
    state.SetItemsProcessed(state.iterations() * kCrossSeries * kCrossPoints);
}
BENCHMARK(BM_RebuildCrossTab)->Unit(benchmark::kMillisecond);

// The yardstick: one plain pass over the million values of that chart.
void BM_ReferenceCrossTabPass(benchmark::State& state)
{
    std::vector<std::vector<double>> values(kCrossSeries, std::vector<double>(kCrossPoints, 1.5));
    for (auto _ : state) {
        double sum = 0;
        for (const auto& series : values)
            for (double v : series)
                sum += v;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReferenceCrossTabPass)->Unit(benchmark::kMillisecond);

void BM_ReferencePass(benchmark::State& state)
{
    TBenchGrid& b = Bench();
    for (auto _ : state) {
        double sum = 0;
        for (double v : b.Big->YValues()->Values())
            sum += v;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReferencePass)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFormat(benchmark::State& state)
{
    TBenchGrid& b = Bench();
    const int columns = b.Grid->Model()->columnCount();
    int first = 0;
    for (auto _ : state) {
        first = (first + kScreenRows) % (kPoints - kScreenRows);
        for (int r = first; r < first + kScreenRows; ++r)
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(FormatFloat("#,##0.###", b.Big->YValue(r)));
    }
}
BENCHMARK(BM_ReferenceFormat)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    GBench.reset();
    benchmark::Shutdown();
    return 0;
}
