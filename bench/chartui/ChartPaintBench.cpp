// SPDX-License-Identifier: MIT
// Figures for the chart view: a chart of 5 bar series with 20 000 points each.
//
//   Paint/2D, Paint/3D      one whole drawing into an 800 x 500 image
//   PaintZoomed             the same chart zoomed to 200 points
//   ReferenceFillRects      the yardstick: one QPainter::fillRect per point into the same
//                           image, the least a drawing of every bar could cost
//   ClickedScan             Clicked of every series at 200 positions across the plot
//   MouseMove               one mouse move with the hover's hit search (OnMouseMove asks
//                           each series in turn, as the program does), listeners included
//   ReferenceLinearHit      the yardstick: testing every recorded rectangle for one position
//
// And a chart of many series, as a cross-tab of thousands of shipping methods leaves it
// (2 000 series of 100 points, 16 000 series of 20; legend shown, marks on):
//   PaintManySeries         one whole flat drawing
//   MouseMoveManySeries     one mouse move over the plot that hits no bar, so the hover asks
//                           every series
//   ReferenceFillManyRects  the yardstick: one fillRect per bar of that chart
//
// And one series of 300 000 points in the window's chart size (the hover's copy in Chart2):
//   PaintLongSeries             one whole flat drawing
//   ReferenceTallestPerColumn   the yardstick: one pass over the values keeping each pixel
//                               column's tallest, then one fillRect per column
#include "platform/chart/BarSeries.h"
#include "platform/chartui/view/Chart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSeries = 5;
constexpr int kPoints = 20000;
const QSize kSize(800, 500);

// A chart off screen with the image it is drawn into; the benchmarks add its series.
struct TPaintedChart {
    explicit TPaintedChart(bool View3D)
    {
        Owner = new TComponent(nullptr);
        Chart = new TChart(Owner);
        Chart->SetBounds(0, 0, kSize.width(), kSize.height());
        Chart->SetView3D(View3D);
        Image = QImage(kSize, QImage::Format_ARGB32_Premultiplied);
    }
    ~TPaintedChart() { Owner->Free(); }
    TPaintedChart(const TPaintedChart&) = delete;
    TPaintedChart& operator=(const TPaintedChart&) = delete;
    void Paint()
    {
        QPainter painter(&Image);
        Chart->Draw(painter, QRect(QPoint(0, 0), kSize));
    }
    TComponent* Owner;
    TChart* Chart;
    QImage Image;
};

// A few long series of named bars with value marks.
struct TBenchChart : TPaintedChart {
    explicit TBenchChart(bool View3D) : TPaintedChart(View3D)
    {
        for (int s = 0; s < kSeries; ++s) {
            auto* series = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
            series->SetTitle(QString("Series %1").arg(s));
            series->Marks()->SetStyle(smsValue);
            series->SetAutoBarSize(true);
            series->BeginUpdate();
            for (int j = 0; j < kPoints; ++j)
                series->Add(100 + 80 * std::sin(j * 0.013 + s), QString("L%1").arg(j));
            series->EndUpdate();
        }
    }
};

void BM_Paint(benchmark::State& state)
{
    TBenchChart chart(state.range(0) != 0);
    for (auto _ : state) {
        chart.Paint();
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "3D" : "2D");
    state.SetItemsProcessed(state.iterations() * kSeries * kPoints);
}
BENCHMARK(BM_Paint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PaintZoomed(benchmark::State& state)
{
    TBenchChart chart(false);
    chart.Chart->BottomAxis()->SetMinMax(10000, 10200);
    for (auto _ : state) {
        chart.Paint();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PaintZoomed)->Unit(benchmark::kMillisecond);

void BM_ReferenceFillRects(benchmark::State& state)
{
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int s = 0; s < kSeries; ++s)
            for (int j = 0; j < kPoints; ++j) {
                const int x = 40 + j * 720 / kPoints;
                const int h = 100 + int(80 * std::sin(j * 0.013 + s));
                painter.fillRect(QRect(x, 450 - h, 1, h), QColor(68, 102, 163));
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSeries * kPoints);
}
BENCHMARK(BM_ReferenceFillRects)->Unit(benchmark::kMillisecond);

void BM_ClickedScan(benchmark::State& state)
{
    TBenchChart chart(state.range(0) != 0);
    chart.Paint();
    const QRect plot = chart.Chart->LastLayout().PlotRect;
    int hits = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const int x = plot.left() + i * plot.width() / 200;
            for (int s = 0; s < kSeries; ++s)
                hits += chart.Chart->Series(s)->Clicked(x, plot.bottom() - 5) >= 0;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.SetLabel(state.range(0) ? "3D" : "2D");
    state.SetItemsProcessed(state.iterations() * 200 * kSeries);
}
BENCHMARK(BM_ClickedScan)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Mouse moves along a row of the plot, each asking every series in turn as the program's
// hover does, until one answers.
void RunMouseMoves(benchmark::State& state, TChart* c, int RowBelowTop)
{
    const QRect plot = c->LastLayout().PlotRect;
    int found = 0;
    c->OnMouseMove = [c, &found](TObject*, TShiftState, int X, int Y) {
        for (int i = 0; i < c->SeriesCount(); ++i)
            if (c->Series(i)->Clicked(X, Y) >= 0) {
                ++found;
                break;
            }
    };
    int step = 0;
    for (auto _ : state) {
        const int x = plot.left() + (step++ * 37) % plot.width();
        c->MouseMove(0, x, plot.top() + RowBelowTop);
    }
    benchmark::DoNotOptimize(found);
}

void BM_MouseMove(benchmark::State& state)
{
    TBenchChart chart(state.range(0) != 0);
    chart.Paint();
    // Over the plot, away from the bars' tops, so the search runs through the series.
    RunMouseMoves(state, chart.Chart, 3);
    state.SetLabel(state.range(0) ? "3D" : "2D");
}
BENCHMARK(BM_MouseMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReferenceLinearHit(benchmark::State& state)
{
    TBenchChart chart(false);
    chart.Paint();
    const QRect plot = chart.Chart->LastLayout().PlotRect;
    int step = 0, found = 0;
    for (auto _ : state) {
        const int x = plot.left() + (step++ * 37) % plot.width();
        const int y = plot.top() + 3;
        for (int s = 0; s < kSeries; ++s) {
            const auto& g = static_cast<TBarSeries*>(chart.Chart->Series(s))->DrawGeometry();
            for (int k = 0; k < g.Size(); ++k) {
                const auto i = static_cast<size_t>(k);
                if (x >= g.XPos[i] && x <= g.XPos[i] + g.BarWidth && y >= std::min(g.YPos[i], g.OriginPos[i]) &&
                    y <= std::max(g.YPos[i], g.OriginPos[i])) {
                    ++found;
                    break;
                }
            }
        }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_ReferenceLinearHit)->Unit(benchmark::kMicrosecond);

// Series by points: the same few hundred thousand bars spread over thousands of series.
int PointsForSeries(int Series)
{
    return Series >= 16000 ? 20 : 100;
}

struct TManySeriesChart : TPaintedChart {
    explicit TManySeriesChart(int SeriesCount) : TPaintedChart(false)
    {
        const int points = PointsForSeries(SeriesCount);
        for (int s = 0; s < SeriesCount; ++s) {
            // Unnamed, as the cross-tab makes its group series (a name is looked up among
            // the owner's components).
            auto* series = new TBarSeries(Owner);
            series->SetParentChart(Chart);
            series->SetTitle(QString("M%1").arg(s, 5, 10, QLatin1Char('0')));
            series->Marks()->SetStyle(smsValue);
            series->SetAutoBarSize(true);
            series->BeginUpdate();
            for (int j = 0; j < points; ++j)
                series->Add(100 + 80 * std::sin(j * 0.013 + s), QString("1/%1/1995").arg(j + 1));
            series->EndUpdate();
        }
    }
};

void BM_PaintManySeries(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    TManySeriesChart chart(count);
    for (auto _ : state) {
        chart.Paint();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count * PointsForSeries(count));
}
BENCHMARK(BM_PaintManySeries)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_MouseMoveManySeries(benchmark::State& state)
{
    TManySeriesChart chart(static_cast<int>(state.range(0)));
    chart.Paint();
    RunMouseMoves(state, chart.Chart, 1);
}
BENCHMARK(BM_MouseMoveManySeries)->Arg(2000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_ReferenceFillManyRects(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int points = PointsForSeries(count);
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int s = 0; s < count; ++s)
            for (int j = 0; j < points; ++j) {
                const int x = 40 + (j * count + s) * 720 / (count * points);
                const int h = 100 + int(80 * std::sin(j * 0.013 + s));
                painter.fillRect(QRect(x, 450 - h, 1, h), QColor(68, 102, 163));
            }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count * points);
}
BENCHMARK(BM_ReferenceFillManyRects)->Arg(2000)->Arg(16000)->Unit(benchmark::kMillisecond);

// One series as long as a detail series of 300 000 sale dates, in the window's chart size,
// as the hover's copy shows it in Chart2.
constexpr int kLongSeries = 300000;

void BM_PaintLongSeries(benchmark::State& state)
{
    TComponent owner(nullptr);
    auto* chart = new TChart(&owner);
    chart->SetBounds(0, 0, 569, 359);
    chart->SetView3D(false);
    auto* series = static_cast<TBarSeries*>(chart->AddSeries(TBarSeries::StaticClass()));
    series->Marks()->SetStyle(smsValue);
    series->BeginUpdate();
    for (int j = 0; j < kLongSeries; ++j)
        series->Add(100 + 80 * std::sin(j * 0.0013) + 20 * std::sin(j * 0.7), QString("L%1").arg(j));
    series->EndUpdate();
    QImage image(QSize(569, 359), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        chart->Draw(painter, image.rect());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLongSeries);
}
BENCHMARK(BM_PaintLongSeries)->Unit(benchmark::kMillisecond);

// The yardstick: a plain pass over the same values that finds each pixel column's tallest
// bar and fills one rectangle per column, the least a drawing of them could cost.
void BM_ReferenceTallestPerColumn(benchmark::State& state)
{
    std::vector<double> values(kLongSeries);
    for (int j = 0; j < kLongSeries; ++j)
        values[static_cast<size_t>(j)] = 100 + 80 * std::sin(j * 0.0013) + 20 * std::sin(j * 0.7);
    QImage image(QSize(569, 359), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::vector<double> tallest(500, 0);
        for (int j = 0; j < kLongSeries; ++j) {
            double& t = tallest[static_cast<size_t>(j) * 500 / kLongSeries];
            t = std::max(t, values[static_cast<size_t>(j)]);
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int c = 0; c < 500; ++c)
            painter.fillRect(QRectF(40 + c, 320 - tallest[static_cast<size_t>(c)], 1, tallest[static_cast<size_t>(c)]),
                             QColor(68, 102, 163));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLongSeries);
}
BENCHMARK(BM_ReferenceTallestPerColumn)->Unit(benchmark::kMillisecond);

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
    benchmark::Shutdown();
    return 0;
}
