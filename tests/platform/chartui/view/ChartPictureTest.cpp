// SPDX-License-Identifier: MIT
// The picture a chart's widget keeps between paints: what passes through the chart without
// changing its series leaves it alone, and what lies over it is drawn without it.
#include "ChartViewFixture.h"

#include "platform/chart/SeriesClone.h"
#include "platform/chartui/view/ChartWidget.h"
#include "platform/core/Exception.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks when a chart's widget may reuse the picture it last painted, by comparing the chart's
// draw count before and after a paint. The fixture fills one chart with two bar series and paints
// it on construction, so a picture is already kept when a test starts. The tests then run work
// through PassSeriesThrough or put an overlay on top, paint again and read the count. A second,
// empty chart is there to receive series.
struct TPictureChart {
    TPictureChart()
    {
        f.Chart->SetView3D(false);
        First = f.AddBars({10, 40, 25}, QStringLiteral("first"));
        Second = f.AddBars({30, 20, 50}, QStringLiteral("second"));
        // Shares the owner with the first chart, so the fixture's destructor frees both.
        Other = new TChart(f.Owner);
        Paint();
    }
    // A paint of the widget, as the event loop makes it.
    void Paint() const { (void)f.Chart->Widget()->grab(); }
    int Draws() const { return f.Chart->DrawCount(); }

    TChartViewFixture f;
    TBarSeries* First = nullptr;
    TBarSeries* Second = nullptr;
    TChart* Other = nullptr;
};

TEST(ChartPicture, KeptOnlyWhenTheSeriesAreAsTheyWere)
{
    const struct {
        const char* What;
        std::function<void(TPictureChart&)> Work;
        bool Kept;
    } cases[] = {
        {"a copy made in the chart and moved to another",
         [](TPictureChart& t) { t.Other->AddSeries(CloneChartSeries(t.First)); }, true},
        {"two series swapped and swapped back",
         [](TPictureChart& t) {
             // The order differs between the two calls, but only the state at the end of the work
             // counts.
             t.f.Chart->ExchangeSeries(0, 1);
             t.f.Chart->ExchangeSeries(0, 1);
         },
         true},
        {"a copy left in the chart", [](TPictureChart& t) { CloneChartSeries(t.First); }, false},
        {"a series moved out", [](TPictureChart& t) { t.Other->AddSeries(t.Second); }, false},
        {"two series swapped", [](TPictureChart& t) { t.f.Chart->ExchangeSeries(0, 1); }, false},
    };
    for (const auto& c : cases) {
        // A new pair of charts for each case, as the work moves or reorders series.
        TPictureChart t;
        const int before = t.Draws();
        t.f.Chart->PassSeriesThrough([&] { c.Work(t); });
        t.Paint();
        // An unchanged count means that the paint took the kept picture.
        EXPECT_EQ(t.Draws() == before, c.Kept) << c.What;
        // Whatever happened, the hold is over: the next change draws the chart again.
        const int after = t.Draws();
        t.First->SetTitle(QStringLiteral("renamed"));
        t.Paint();
        EXPECT_EQ(t.Draws(), after + 1) << c.What;
    }
}

TEST(ChartPicture, WorkThatFailsDrawsTheChartAgain)
{
    TPictureChart t;
    const int before = t.Draws();
    EXPECT_THROW(t.f.Chart->PassSeriesThrough([&] {
        // The first case above shows that this same work keeps the picture when it completes, so
        // the throw alone makes the difference.
        t.Other->AddSeries(CloneChartSeries(t.First));
        throw Exception(QStringLiteral("stopped half way"));
    }),
                 Exception);
    t.Paint();
    EXPECT_EQ(t.Draws(), before + 1) << "a failure may have left anything behind";
}

TEST(ChartPicture, TheOverlayIsDrawnOverTheKeptPicture)
{
    TPictureChart t;
    const QPoint at = t.f.Chart->LastLayout().PlotRect.center();
    const QImage plain = t.f.Chart->Widget()->grab().toImage();
    int overlays = 0;
    t.f.Chart->OnPaintOverlay = [&](QPainter& Painter) {
        ++overlays;
        Painter.fillRect(QRect(at, QSize(3, 3)), Qt::magenta);
    };
    // Read after the plain grab, so only a draw caused by the overlay could raise it.
    const int before = t.Draws();
    t.f.Chart->UpdateOverlay();
    const QImage marked = t.f.Chart->Widget()->grab().toImage();
    EXPECT_EQ(t.Draws(), before) << "the chart itself is not drawn again";
    EXPECT_GE(overlays, 1);
    EXPECT_EQ(QColor(marked.pixel(at)), QColor(Qt::magenta));
    // The handler refers to locals that go out of scope before the chart does, so it must not stay
    // set.
    t.f.Chart->OnPaintOverlay = nullptr;
    const QImage cleared = t.f.Chart->Widget()->grab().toImage();
    EXPECT_TRUE(cleared == plain) << "without the overlay the picture is as before";
}

}  // namespace
