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
#include "platform/chart/BarSeries.h"
#include "platform/chartui/Chart.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kSeries = 5;
constexpr int kPoints = 20000;
const QSize kSize(800, 500);

struct TBenchChart {
    TBenchChart(bool View3D)
    {
        Owner = new TComponent(nullptr);
        Chart = new TChart(Owner);
        Chart->SetBounds(0, 0, kSize.width(), kSize.height());
        Chart->SetView3D(View3D);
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
        Image = QImage(kSize, QImage::Format_ARGB32_Premultiplied);
    }
    ~TBenchChart() { Owner->Free(); }
    void Paint()
    {
        QPainter painter(&Image);
        Chart->Draw(painter, QRect(QPoint(0, 0), kSize));
    }
    TComponent* Owner;
    TChart* Chart;
    QImage Image;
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

void BM_MouseMove(benchmark::State& state)
{
    TBenchChart chart(state.range(0) != 0);
    chart.Paint();
    const QRect plot = chart.Chart->LastLayout().PlotRect;
    TChart* c = chart.Chart;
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
        // Over the plot, away from the bars' tops, so the search runs through the series.
        const int x = plot.left() + (step++ * 37) % plot.width();
        c->MouseMove(0, x, plot.top() + 3);
    }
    benchmark::DoNotOptimize(found);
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
