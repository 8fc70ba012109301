// SPDX-License-Identifier: MIT
// The drawing's own rules: bar widths and placement side by side, what counts as side by
// side, the origin, registration by name.
#include "ChartViewFixture.h"

#include "platform/chartui/view/ChartLayout.h"
#include "platform/chartui/view/ChartWidget.h"
#include "platform/core/MetaClass.h"
#include "platform/forms/Application.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <limits>
#include <new>

namespace {

// The expected width is computed by CalcBarWidth from the axis mapping of the last drawing, so
// what is checked is the inputs the drawing gives to the rule: 10 points, the longer of the two
// active series, and 2 bars side by side.
TEST(ChartDrawing, BarWidthFollowsTheRuleWithTheDrawnAxis)
{
    struct Case {
        const char* what;
        bool autoSize;
        int percent;
        bool zoom;
    };
    const Case cases[] = {
        {"by point count", false, 70, false},
        {"by axis range", true, 70, false},
        {"by axis range, zoomed", true, 70, true},
        {"by point count, zoomed", false, 50, true},
    };
    for (const Case& c : cases) {
        TChartViewFixture f;
        f.Chart->SetView3D(false);
        // Twelve points are more than either active series has, so a drawing that counted this
        // series would work with 12 points and 3 bars, not 10 and 2.
        TBarSeries* hidden = f.AddBars({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
        hidden->SetActive(false);
        TBarSeries* a = f.AddBars({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        TBarSeries* b = f.AddBars({3, 1, 4, 1, 5, 9, 2, 6});
        for (TBarSeries* s : {a, b}) {
            s->SetAutoBarSize(c.autoSize);
            s->SetBarWidthPercent(c.percent);
        }
        // The range has to be set before Render, because the mapping read below is the one that
        // drawing recorded.
        if (c.zoom)
            f.Chart->BottomAxis()->SetMinMax(2, 6);
        f.Render();
        const TValueMapping& x = f.Chart->LastLayout().BottomMap;
        // The inactive series takes no place side by side and does not count its points.
        const int expected = CalcBarWidth(c.autoSize, x.LengthPixels(), x.Minimum(), x.Maximum(), 10, c.percent, 2);
        EXPECT_EQ(a->BarWidth(), expected) << c.what;
        EXPECT_EQ(b->BarWidth(), expected) << c.what;
        // Only points that both series have drawn can be compared: b ends at index 7, so the bars
        // of a at 8 and 9 have no partner.
        for (int j = a->FirstValueIndex(); j <= std::min(a->LastValueIndex(), b->LastValueIndex()); ++j) {
            // CalcXPos gives a bar's left edge, so the right edge of a and the left edge of b fall
            // on the same pixel column.
            EXPECT_EQ(a->CalcXPos(j) + a->BarWidth(), b->CalcXPos(j)) << c.what << ": side by side at " << j;
            // The pair is centred on the point's X value.
            EXPECT_NEAR((a->CalcXPos(j) + b->CalcXPos(j) + b->BarWidth()) / 2.0, x.CalcPos(j), 1.0) << c.what;
        }
        if (c.zoom) {
            // The limits are inclusive and one-sided: points 0, 1 and 7 to 9 must stay out of the
            // drawn range, while a point at the edge of the zoom may be left out too.
            EXPECT_GE(a->FirstValueIndex(), 2);
            EXPECT_LE(a->LastValueIndex(), 6);
        }
    }
}

TEST(ChartDrawing, BarsStandOnTheOriginOrTheAxisMinimum)
{
    // Pixel rows count downwards, so a larger value has a smaller position. The comparisons below
    // read the other way round from the values.
    TChartViewFixture f;
    f.Chart->SetView3D(false);
    TBarSeries* s = f.AddBars({-20, 30, 50});
    f.Render();
    const TValueMapping& y = f.Chart->LastLayout().LeftMap;
    // The two zeros differ: GetOriginPos takes a point's index, CalcPos takes a value on the axis.
    EXPECT_EQ(s->GetOriginPos(0), y.CalcPos(0));
    EXPECT_GT(s->CalcYPos(0), s->GetOriginPos(0)) << "a negative bar hangs below the origin";
    EXPECT_LT(s->CalcYPos(2), s->CalcYPos(1));

    s->SetYOrigin(10);
    f.Render();
    // The mapping is read again from the layout after each Render, since a new origin can change
    // the axis range.
    EXPECT_EQ(s->GetOriginPos(1), f.Chart->LastLayout().LeftMap.CalcPos(10));

    s->SetUseYOrigin(false);
    f.Render();
    // The smallest value is -20, so without an origin even a positive bar such as point 1 starts
    // at the lower edge of the plot.
    EXPECT_EQ(s->GetOriginPos(1), f.Chart->LastLayout().PlotRect.bottom()) << "from the axis minimum";
}

TEST(ChartDrawing, ValueAxisEnclosesTheDataWithReadableTicks)
{
    TChartViewFixture f;
    f.Chart->SetView3D(false);
    TBarSeries* s = f.AddBars({123, 4567, 2890});
    // Marks need room above the bars and widen the axis for it. Without them the upper limit below
    // measures only the rounding up to readable ticks.
    s->Marks()->SetVisible(false);
    f.Render();
    const TValueMapping& y = f.Chart->LastLayout().LeftMap;
    // The smallest value is 123, yet the axis starts at 0, where the bars stand.
    EXPECT_EQ(y.Minimum(), 0);
    EXPECT_GE(y.Maximum(), 4567);
    // The limit is 5708.75: an axis ending at 5000 passes, one ending at 6000 wastes too much of
    // the plot.
    EXPECT_LT(y.Maximum(), 4567 * 1.25);
    for (int j = 0; j < 3; ++j) {
        EXPECT_GE(s->CalcYPos(j), f.Chart->LastLayout().PlotRect.top());
        EXPECT_LE(s->CalcYPos(j), f.Chart->LastLayout().PlotRect.bottom());
    }
}

TEST(ChartDrawing, TwoDimensionalDrawingWhenView3DIsOff)
{
    TChartViewFixture f;
    f.AddBars({1, 2, 3});
    f.Chart->SetView3D(false);
    f.Render();
    // The flat state shows in three places, the layout, its projection and the series' recorded
    // geometry, and they have to agree after one drawing.
    EXPECT_FALSE(f.Chart->LastLayout().Is3D);
    EXPECT_TRUE(f.Chart->LastLayout().Projection.IsFlat());
    EXPECT_FALSE(static_cast<TBarSeries*>(f.Chart->Series(0))->DrawGeometry().Is3D);
    // The same chart is switched over, so this drawing must replace what the flat one recorded.
    f.Chart->SetView3D(true);
    f.Render();
    EXPECT_TRUE(f.Chart->LastLayout().Is3D);
    EXPECT_GT(f.Chart->LastLayout().Depth, 0);
}

TEST(ChartDrawing, OddContentStillDrawsAndRecordsSaneGeometry)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<double> values;
        int nulls;  // null points appended after the values
        QSize size;
        bool view3D;
    };
    const Case cases[] = {
        {"no points", {}, 0, {600, 400}, false},
        {"one point", {42}, 0, {600, 400}, false},
        {"only nulls", {}, 4, {600, 400}, false},
        {"only negative", {-5, -20, -1}, 0, {600, 400}, false},
        {"all zero", {0, 0, 0}, 0, {600, 400}, true},
        {"huge and tiny", {1e15, 1e-12, 3e14}, 0, {600, 400}, false},
        {"not finite", {1, inf, -inf, 2}, 0, {600, 400}, false},
        {"tiny chart", {1, 2, 3}, 0, {40, 30}, true},
        {"chart without size", {1, 2, 3}, 0, {0, 0}, false},
    };
    for (const Case& c : cases) {
        TChartViewFixture f(c.size.width(), c.size.height());
        f.Chart->SetView3D(c.view3D);
        TBarSeries* s = f.AddBars(c.values);
        // Nulls count as points, so the "only nulls" case still goes through the geometry checks
        // and not through the branch for an empty series.
        for (int i = 0; i < c.nulls; ++i)
            s->AddNull();
        const QImage image = f.Render();
        // A QImage with no width or height is null, so the chart without size passes only if
        // Render still gives a picture with pixels in it.
        EXPECT_FALSE(image.isNull()) << c.what;
        const TChartLayout& layout = f.Chart->LastLayout();
        EXPECT_TRUE(layout.Valid) << c.what;
        const TBarDrawGeometry& g = s->DrawGeometry();
        // The recorded arrays start at the first drawn point, so k is a place in the arrays and
        // not a point's index. With nothing drawn the loop is skipped.
        for (int k = 0; k < g.Size(); ++k) {
            const auto i = size_t(k);
            // Both ends of each bar must lie within the plot's rows, also for infinite values and
            // for 1e-12 beside 1e15.
            EXPECT_GE(g.YPos[i], layout.PlotRect.top()) << c.what;
            EXPECT_LE(g.YPos[i], layout.PlotRect.bottom()) << c.what;
            EXPECT_GE(g.OriginPos[i], layout.PlotRect.top()) << c.what;
            EXPECT_LE(g.OriginPos[i], layout.PlotRect.bottom()) << c.what;
        }
        // With no points, -1 stands for "no first point" and for "no bar hit", even in the middle
        // of the plot.
        if (s->Count() == 0) {
            EXPECT_EQ(s->FirstValueIndex(), -1) << c.what;
            EXPECT_EQ(s->Clicked(layout.PlotRect.center().x(), layout.PlotRect.center().y()), -1) << c.what;
        }
    }
}

TEST(ChartDrawing, LegendListsTheShownSeriesOnly)
{
    TChartViewFixture f;
    TBarSeries* hidden = f.AddBars({1}, "hidden parent");
    TBarSeries* ups = f.AddBars({2}, "UPS");
    TBarSeries* untitled = f.AddBars({3});
    TBarSeries* unlisted = f.AddBars({4}, "not in the legend");
    hidden->SetActive(false);
    unlisted->SetShowInLegend(false);
    // The vectors are compared element by element, so the order in which the series were added
    // counts as well.
    const std::vector<const TChartSeries*> expected = {ups, untitled};
    EXPECT_EQ(LegendSeries(*f.Chart), expected);
    EXPECT_EQ(LegendText(*ups), "UPS");
    // A series without a title is listed under its name.
    EXPECT_EQ(LegendText(*untitled), untitled->Name());

    // The legend takes room from the plot while it has lines, and none without.
    f.Render();
    const int withLegend = f.Chart->LastLayout().PlotRect.width();
    // The unlisted series stays active, so the chart still has a bar to draw while the legend has
    // no line left.
    ups->SetActive(false);
    untitled->SetActive(false);
    f.Render();
    // More than 40 pixels must come free, so a small shift from other axis labels cannot pass for
    // the legend's room.
    EXPECT_GT(f.Chart->LastLayout().PlotRect.width(), withLegend + 40);
    // Now there is a line to list again, and only the legend's own visibility keeps it from taking
    // room.
    ups->SetActive(true);
    f.Chart->Legend()->SetVisible(false);
    f.Render();
    EXPECT_GT(f.Chart->LastLayout().PlotRect.width(), withLegend + 40);
}

// Thousands of series: the legend holds the rows that fit the chart's height, and a title
// on a row past them takes no room from the plot.
TEST(ChartDrawing, LegendLaysOutOnlyTheRowsThatFit)
{
    TChartViewFixture f(600, 400);
    f.Chart->SetView3D(false);
    std::vector<TBarSeries*> series;
    // 300 rows in 400 pixels would leave less than two pixels a row, so most of the titles cannot
    // be in view.
    for (int s = 0; s < 300; ++s)
        series.push_back(f.AddBars({1}, QStringLiteral("M%1").arg(s)));
    f.Render();
    // A copy of the rectangle, since the next drawing replaces the layout it comes from.
    const QRect shortTitles = f.Chart->LastLayout().PlotRect;
    series.back()->SetTitle(QStringLiteral("a very long title of a method far down the list, on no row in view"));
    f.Render();
    EXPECT_EQ(f.Chart->LastLayout().PlotRect, shortTitles);
    // On the first row the same title does take its room.
    series.front()->SetTitle(series.back()->Title());
    f.Render();
    EXPECT_LT(f.Chart->LastLayout().PlotRect.width(), shortTitles.width() - 40);
}

TEST(ChartDrawing, TitleAndFootTakeTheirLinesFromThePlot)
{
    TChartViewFixture f;
    f.Chart->SetView3D(false);
    f.AddBars({1, 2, 3});
    f.Render();
    const QRect plain = f.Chart->LastLayout().PlotRect;  // the default title "TChart", no foot
    struct Case {
        const char* what;
        QStringList title;
        bool titleVisible;
        QStringList foot;
        int topShift;     // sign of the change of the plot's top
        int bottomShift;  // sign of the change of the plot's bottom
    };
    const Case cases[] = {
        {"two title lines", {"Sales", "by method"}, true, {}, +1, 0},
        {"hidden title", {"TChart"}, false, {}, -1, 0},
        {"no title text", {}, true, {}, -1, 0},
        {"a foot line", {"TChart"}, true, {"Source: orders"}, 0, -1},
    };
    // Only the direction of a shift is compared, as its size depends on the font: (v > 0) - (v <
    // 0) turns -7 into -1, 0 into 0 and 12 into +1. Rows count downwards, so another title line
    // gives +1 at the top and a foot gives -1 at the bottom.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    // The chart is shared by the cases, so each sets title, visibility and foot, and nothing
    // carries over from the case before.
    for (const Case& c : cases) {
        f.Chart->Title()->SetText(c.title);
        f.Chart->Title()->SetVisible(c.titleVisible);
        f.Chart->Foot()->SetText(c.foot);
        f.Render();
        const QRect plot = f.Chart->LastLayout().PlotRect;
        EXPECT_EQ(sign(plot.top() - plain.top()), c.topShift) << c.what;
        EXPECT_EQ(sign(plot.bottom() - plain.bottom()), c.bottomShift) << c.what;
    }
}

TEST(ChartDrawing, ScreenPaintRecordsTheGeometryHoveringReads)
{
    TChartViewFixture f(600, 400);
    f.Chart->SetView3D(false);
    TBarSeries* s = f.AddBars({10, 30, 20});
    QWidget* widget = f.Chart->Widget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->size(), QSize(600, 400)) << "the widget follows the control's size";
    widget->grab();  // a real paint event
    ASSERT_EQ(s->LastValueIndex(), 2);
    const int screenX = s->CalcXPos(1);

    // An export at another size records its own geometry...
    f.Chart->Render(QSize(1200, 800));
    EXPECT_NE(s->CalcXPos(1), screenX);
    // ...and the screen draws again on its next paint, so hovering answers for it.
    widget->grab();
    EXPECT_EQ(s->CalcXPos(1), screenX);

    // A change of the chart shows on the next paint.
    s->SetActive(false);
    TBarSeries* other = f.AddBars({5, 5, 5, 5});
    widget->grab();
    EXPECT_EQ(other->LastValueIndex(), 3);
}

// Memory that runs out while the screen is painted (here a mark's text that cannot be
// made): the chart stays blank instead of failing again on every repaint, the failure
// is told once, after the paint, and the next change of the chart draws it again.
TEST(ChartDrawing, APaintThatRunsOutOfMemoryLeavesItBlankAndSaysSoOnce)
{
    TChartViewFixture f(300, 200);
    f.Chart->SetView3D(false);
    TBarSeries* s = f.AddBars({10, 30, 20});
    s->Marks()->SetVisible(true);
    bool shortOfMemory = false;
    // Counts the mark texts asked for, which shows how often the chart was really drawn: 3 for the
    // first paint, 1 more for the paint that fails at its first mark, none for the blank repaint,
    // and 3 more after recovery, so 3, 4, 4, 7.
    int asked = 0;
    s->OnGetMarkText = [&](TChartSeries*, int, QString&) {
        ++asked;
        if (shortOfMemory)
            throw std::bad_alloc();
    };
    QWidget* widget = f.Chart->Widget();
    ASSERT_NE(widget, nullptr);
    // On screen, as the program's charts are.
    widget->show();
    widget->grab();
    ASSERT_EQ(asked, 3);

    QStringList told;
    // The handler is global and captures the local list, so it is taken off again before the first
    // ASSERT that could leave the test.
    Application.OnException = [&](TObject*, std::exception_ptr Error) { told << ExceptionMessage(Error); };
    shortOfMemory = true;
    s->Repaint();
    widget->grab();
    widget->grab();
    // The failure is told from the event loop and not inside the paint, so events have to run
    // before the messages are counted.
    QCoreApplication::processEvents();
    Application.OnException = nullptr;
    ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("There was not enough memory for this"))) << told[0].toStdString();
    EXPECT_EQ(asked, 4) << "the second paint showed the blank picture";

    shortOfMemory = false;
    s->Repaint();
    widget->grab();
    EXPECT_EQ(asked, 7);
    EXPECT_EQ(s->LastValueIndex(), 2);
}

TEST(ChartDrawing, ChartsAreRegisteredByName)
{
    // Registration comes first, because GetClass below looks the names up.
    RegisterChartViewClasses();
    // The charts are made with this owner and are not freed one by one; freeing the owner ends the
    // test.
    TComponent* owner = new TComponent(nullptr);
    for (const char* name : {"TChart", "TDBChart"}) {
        const TMetaClass* cls = GetClass(name);
        ASSERT_NE(cls, nullptr) << name;
        TObject* made = cls->CreateInstance(owner);
        auto* chart = dynamic_cast<TCustomChart*>(made);
        ASSERT_NE(chart, nullptr) << name;
        EXPECT_NE(ChartViewOf(chart), nullptr) << name << " comes with its view";
        EXPECT_EQ(chart->Title()->Text(), QStringList{"TChart"});
    }
    // Components are numbered from 0 in the order they were made, so 1 is the "TDBChart".
    EXPECT_NE(dynamic_cast<TCustomDBChart*>(static_cast<TObject*>(owner->Components(1))), nullptr);
    owner->Free();
}

}  // namespace
