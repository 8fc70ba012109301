// SPDX-License-Identifier: MIT
// The chart's layout planned without painting: the plot rectangle from the bounds and the
// room the titles, legend and axis labels take, tick steps, label room from the device's
// font metrics, the 3D box, and the mappings the hit test reads.
#include "ChartViewFixture.h"

#include "platform/chartui/view/ChartLayout.h"
#include "platform/chartui/view/PainterTools_p.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A device of the given logical DPI to measure text on, as a printer or a screen would be.
QImage DeviceOfDpi(int Dpi)
{
    QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
    // An inch is 0.0254 metres and QImage keeps whole dots per metre: 96 dpi gives 3779.5, rounded
    // to 3780.
    const int dotsPerMeter = static_cast<int>(std::lround(Dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

// A flat chart with no titles and no legend, so only the axes take room.
void PlainFlatChart(TChart& Chart)
{
    // The left and bottom axes keep their settings, so a test that uses this still has their
    // labels to reckon with.
    Chart.SetView3D(false);
    Chart.Title()->SetVisible(false);
    Chart.SubTitle()->SetVisible(false);
    Chart.Foot()->SetVisible(false);
    Chart.Legend()->SetVisible(false);
}

// Measures the same tick texts the axis shows, so the result can be compared with the plan to the
// pixel. An axis without ticks gives 0.
int WidestTickLabel(const TAxisLayout& Axis, const QFontMetrics& Metrics)
{
    int widest = 0;
    for (double v : Axis.TickValues())
        widest = std::max(widest, Metrics.horizontalAdvance(AxisTickText(v)));
    return widest;
}

bool IsNiceStep(double Step)
{
    // Step must be above zero for the logarithm. The 1e-9 keeps a power of ten whose logarithm
    // comes out a hair too small from falling to the power below. For 0.05 the power is 0.01 and
    // the mantissa 5.
    const double power = std::pow(10.0, std::floor(std::log10(Step) + 1e-9));
    const double mantissa = Step / power;
    return std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9;
}

// The nice step just below Step: 5 -> 2, 2 -> 1, 1 -> 0.5.
double NextSmallerNiceStep(double Step)
{
    const double power = std::pow(10.0, std::floor(std::log10(Step) + 1e-9));
    // Rounding makes the mantissa exact for the comparisons below, which holds only for a step
    // that is already nice; the caller asserts that first. 20 gives 10, 50 gives 20 and 100 gives
    // 50.
    const double mantissa = std::round(Step / power);
    return mantissa == 5 ? 2 * power : mantissa == 2 ? power : power / 2;
}

// The expected rectangle is built up again from the margins, paddings and measured texts, one edge
// at a time, and compared whole at the end. Each case changes the edges of the parts it shows and
// leaves the others at the plain padding.
TEST(ChartLayoutPlan, PlotRectangleLeavesTheRoomOfBoundsMarginsAxesTitlesAndLegend)
{
    struct Case {
        const char* what;
        QRect bounds;
        bool axesShown;
        int titleLines;
        bool legend;
    };
    const Case cases[] = {
        {"no axes shown", QRect(0, 0, 600, 400), false, 0, false},
        {"no axes, bounds off the origin", QRect(40, 25, 300, 200), false, 0, false},
        {"left and bottom axes", QRect(0, 0, 600, 400), true, 0, false},
        {"two title lines", QRect(0, 0, 600, 400), false, 2, false},
        {"legend on the right", QRect(0, 0, 600, 400), false, 0, true},
    };
    const TDeviceMetrics metrics;
    for (const Case& c : cases) {
        TChartViewFixture f;
        PlainFlatChart(*f.Chart);
        f.AddBars({3, 8, 5}, "UPS");
        // All four axes are switched together, although the series is drawn against the left and
        // bottom ones only. The right and top axes are there to show that they take no room.
        for (TChartAxis* axis : {f.Chart->LeftAxis(), f.Chart->BottomAxis(), f.Chart->RightAxis(), f.Chart->TopAxis()})
            axis->SetVisible(c.axesShown);
        if (c.titleLines > 0) {
            f.Chart->Title()->SetVisible(true);
            f.Chart->Title()->SetText(c.titleLines == 1 ? QStringList{"One"} : QStringList{"One", "Two"});
        }
        f.Chart->Legend()->SetVisible(c.legend);
        const TChartLayout layout = PlanChartLayout(*f.Chart, c.bounds, metrics);
        ASSERT_TRUE(layout.Valid) << c.what;
        EXPECT_EQ(layout.Bounds, c.bounds) << c.what;

        const QRect inner = c.bounds.adjusted(kChartOuterMargin, kChartOuterMargin, -kChartOuterMargin,
                                              -kChartOuterMargin);
        // The starting point with nothing shown: the outer margin and then the plot's padding on
        // every side.
        int left = inner.left() + kPlotPadding, top = inner.top() + kPlotPadding;
        int right = inner.right() - kPlotPadding, bottom = inner.bottom() - kPlotPadding;
        if (c.axesShown) {
            const TAxisLayout& l = layout.Axes[axLeft];
            const TAxisLayout& b = layout.Axes[axBottom];
            const QFontMetrics lm = metrics.Metrics(*l.Axis->LabelsFormat()->Font());
            const QFontMetrics bm = metrics.Metrics(*b.Axis->LabelsFormat()->Font());
            const int labelRoom = kAxisTickLength + kAxisLabelGap;
            EXPECT_EQ(l.LabelExtent, WidestTickLabel(l, lm) + labelRoom) << c.what;
            EXPECT_EQ(b.LabelExtent, bm.height() + labelRoom) << c.what;
            // Axes no series is drawn against take no room, shown or not.
            EXPECT_EQ(layout.Axes[axRight].LabelExtent, 0) << c.what;
            EXPECT_EQ(layout.Axes[axTop].LabelExtent, 0) << c.what;
            // An axis takes the place of the padding on its side: the edge is counted from the
            // inner margin again, with the label room and 2 pixels more.
            left = inner.left() + l.LabelExtent + 2;
            bottom = inner.bottom() - b.LabelExtent - 2;
        }
        if (c.titleLines > 0) {
            const double line = metrics.LineHeight(*f.Chart->Title()->Font());
            ASSERT_EQ(int(layout.Titles.size()), c.titleLines) << c.what;
            EXPECT_EQ(layout.Titles[0].Rect.top(), inner.top()) << c.what;
            // Each line is rounded up before they are added, and 4 pixels follow the block. With a
            // line height of 15.3, two lines take 2 * 16 + 4 = 36 pixels.
            top += c.titleLines * int(std::ceil(line)) + 4;
        }
        if (c.legend) {
            ASSERT_TRUE(layout.Legend.Visible) << c.what;
            ASSERT_EQ(layout.Legend.Items.size(), 1u) << c.what;
            EXPECT_EQ(layout.Legend.Items[0].Text, "UPS") << c.what;
            // The shadow falls outside the box, so it is the shadow, not the box, that reaches the
            // inner margin.
            EXPECT_EQ(layout.Legend.Box.right() + layout.Legend.Shadow + 1, inner.right()) << c.what;
            EXPECT_TRUE(layout.Legend.Box.contains(layout.Legend.Items[0].Symbol)) << c.what;
            // Going left from the legend come a gap of 8 pixels and then the plot's usual padding.
            right = layout.Legend.Box.left() - 8 - kPlotPadding;
        } else {
            EXPECT_FALSE(layout.Legend.Visible) << c.what;
        }
        // Built from two corner points, because right and bottom are the last column and row
        // inside the rectangle, as QRect's right() and bottom() give them.
        EXPECT_EQ(layout.PlotRect, QRect(QPoint(left, top), QPoint(right, bottom))) << c.what;
    }
}

TEST(ChartLayoutPlan, CrampedBoundsStillGiveAPlotOfTenPixels)
{
    TChartViewFixture f;
    PlainFlatChart(*f.Chart);
    f.AddBars({1, 2});
    // The second rectangle is a single pixel, so a plot of ten pixels has to reach past the
    // bounds: the minimum size goes before staying inside.
    for (const QRect& bounds : {QRect(0, 0, 30, 30), QRect(10, 10, 1, 1)}) {
        const TChartLayout layout = PlanChartLayout(*f.Chart, bounds, TDeviceMetrics());
        EXPECT_GE(layout.PlotRect.width(), 10);
        EXPECT_GE(layout.PlotRect.height(), 10);
    }
}

TEST(ChartLayoutPlan, TickStepsAreTheSmallestNiceStepThatFitsTheRange)
{
    struct Range {
        double minimum, maximum;
        bool automatic;
    };
    // Ranges marked false are fixed on the axis, the others are left for the plan to find from the
    // data. 1e5 to 1e5 is data with no extent at all, which must still give an axis with a usable
    // step.
    const Range ranges[] = {
        {0, 100, false}, {0, 1, false}, {-50, 50, false}, {0, 1e6, false},    {0.001, 0.002, false},
        {3, 42, true},   {-7, 7, true}, {1e5, 1e5, true}, {-3e4, -1e4, true},
    };
    const TDeviceMetrics metrics;
    for (const Range& r : ranges) {
        TChartViewFixture f;
        PlainFlatChart(*f.Chart);
        TBarSeries* bars = f.AddBars({});
        bars->Add(r.minimum);
        bars->Add(r.maximum);
        // The bars then stand on the axis minimum and not on 0, so data far from zero keeps a
        // range of its own.
        bars->SetUseYOrigin(false);
        bars->Marks()->SetVisible(false);  // marks widen the range past whole steps
        if (!r.automatic)
            f.Chart->LeftAxis()->SetMinMax(r.minimum, r.maximum);
        const TChartLayout layout = PlanChartLayout(*f.Chart, QRect(0, 0, 600, 400), metrics);
        const TAxisLayout& axis = layout.Axes[axLeft];
        const std::string what = std::to_string(r.minimum) + ".." + std::to_string(r.maximum);
        ASSERT_TRUE(IsNiceStep(axis.Step)) << what << ": step " << axis.Step;
        // The labels are two lines apart at least, and a finer nice step would crowd them.
        const int maxTicks = std::max(2,
                                      layout.PlotRect.height() /
                                          std::max(1, int(metrics.LineHeight(*axis.Axis->LabelsFormat()->Font()) * 2)));
        // The most steps that fit is the plot's height over two label lines, and at least 2. With
        // 360 pixels and lines of 15, that is 360 / 30 = 12.
        const double range = axis.Maximum - axis.Minimum;
        EXPECT_LE(range / axis.Step, maxTicks + 1e-9) << what;
        // Together with the check above this pins the step down. For 0 to 100 and at most 12
        // steps, 10 gives 10 steps and fits, while the next finer step, 5, would give 20.
        EXPECT_GT(range / NextSmallerNiceStep(axis.Step), maxTicks - 1e-9) << what;
        if (r.automatic) {
            // An automatic axis covers the data and starts on a whole step.
            EXPECT_LE(axis.Minimum, r.minimum) << what;
            EXPECT_GE(axis.Maximum, r.maximum) << what;
            // Compared in units of the step, so the same tolerance serves a step of thousands and
            // one far below 1.
            EXPECT_NEAR(axis.Minimum / axis.Step, std::round(axis.Minimum / axis.Step), 1e-6) << what;
        } else {
            // A fixed range is taken exactly as it was set, with no rounding to whole steps.
            EXPECT_EQ(axis.Minimum, r.minimum) << what;
            EXPECT_EQ(axis.Maximum, r.maximum) << what;
        }
        const std::vector<double> ticks = axis.TickValues();
        ASSERT_FALSE(ticks.empty()) << what;
        // The tolerance grows with the range, since the rounding error of a tick does too: 1e-12
        // for a range of 0.001, 1e-3 for one of 1e6.
        EXPECT_GE(ticks.front(), axis.Minimum - 1e-9 * range) << what;
        EXPECT_LE(ticks.back(), axis.Maximum + 1e-9 * range) << what;
    }
}

TEST(ChartLayoutPlan, MarksKeepRoomAboveTheTallestBar)
{
    TChartViewFixture f;
    PlainFlatChart(*f.Chart);
    TBarSeries* bars = f.AddBars({10, 40, 100, 70});
    const TDeviceMetrics metrics;
    // A mark needs the length of its callout, one line of text and 8 pixels.
    const int room = bars->Marks()->Callout()->Length() + int(metrics.LineHeight(*bars->Marks()->Font())) + 8;
    for (bool marks : {false, true}) {
        // Both states are checked, because the room must come from the marks: without them the
        // tallest bar has to reach higher than this room allows.
        bars->Marks()->SetVisible(marks);
        const TChartLayout layout = PlanChartLayout(*f.Chart, QRect(0, 0, 600, 400), metrics);
        // The pixel rows between the plot's top and the top of the bar for 100, the largest value.
        // The comparisons allow one row for rounding to whole pixels.
        const int above = layout.LeftMap.CalcPos(100) - layout.PlotRect.top();
        if (marks)
            EXPECT_GE(above, room - 1);
        else
            EXPECT_LT(above, room - 1);
    }
}

TEST(ChartLayoutPlan, LabelRoomFollowsTheDeviceFontMetrics)
{
    struct Case {
        int dpi;
        int points;
    };
    // Chart fonts are sized in pixels, so the device's DPI does not change them; what
    // counts is that the plan measures with the device's metrics, whichever it is.
    const Case cases[] = {{96, 8}, {96, 16}, {192, 8}, {300, 24}};
    for (const Case& c : cases) {
        TChartViewFixture f;
        PlainFlatChart(*f.Chart);
        f.AddBars({1200, 56000, 340});
        f.Chart->LeftAxis()->LabelsFormat()->Font()->SetSize(c.points);
        f.Chart->BottomAxis()->LabelsFormat()->Font()->SetSize(c.points);
        const QImage device = DeviceOfDpi(c.dpi);
        const TDeviceMetrics metrics(&device);
        // Large enough that labels of 24 points still leave the plot well above its minimum size.
        const QRect bounds(0, 0, 1600, 1200);
        const TChartLayout layout = PlanChartLayout(*f.Chart, bounds, metrics);
        const TAxisLayout& left = layout.Axes[axLeft];
        const TAxisLayout& bottom = layout.Axes[axBottom];
        // Measured with Qt directly on the device and not through TDeviceMetrics, so the check
        // does not rest on the class that the plan itself measures with.
        const QFontMetrics lm(ChartQFont(*left.Axis->LabelsFormat()->Font()), &device);
        const QFontMetrics bm(ChartQFont(*bottom.Axis->LabelsFormat()->Font()), &device);
        const std::string what = std::to_string(c.dpi) + " dpi, " + std::to_string(c.points) + " pt";
        EXPECT_EQ(left.LabelExtent, WidestTickLabel(left, lm) + kAxisTickLength + kAxisLabelGap) << what;
        EXPECT_EQ(bottom.LabelExtent, bm.height() + kAxisTickLength + kAxisLabelGap) << what;
        // The label room must also reach the plot: its edge moves in by the whole label extent,
        // past the outer margin and 2 pixels.
        EXPECT_EQ(layout.PlotRect.left(), bounds.left() + kChartOuterMargin + left.LabelExtent + 2) << what;
        EXPECT_EQ(layout.PlotRect.bottom(), bounds.bottom() - kChartOuterMargin - bottom.LabelExtent - 2) << what;
    }
    // A larger font takes more room beside the plot.
    auto leftExtent = [](int Dpi, int Points) {
        // A chart of its own for each call, so the font size set for one measurement does not
        // reach the other.
        TChartViewFixture f;
        PlainFlatChart(*f.Chart);
        f.AddBars({1200, 56000, 340});
        f.Chart->LeftAxis()->LabelsFormat()->Font()->SetSize(Points);
        const QImage device = DeviceOfDpi(Dpi);
        return PlanChartLayout(*f.Chart, QRect(0, 0, 1600, 1200), TDeviceMetrics(&device)).Axes[axLeft].LabelExtent;
    };
    EXPECT_GT(leftExtent(96, 16), leftExtent(96, 8));
}

TEST(ChartLayoutPlan, ThreeDBoxTakesItsDepthFromTheFlatPlot)
{
    struct Case {
        int percent;
        int orthoAngle;
    };
    const Case cases[] = {{15, 45}, {30, 45}, {15, 60}, {50, 30}, {40, 80}};
    const TDeviceMetrics metrics;
    const QRect bounds(0, 0, 600, 400);
    for (const Case& c : cases) {
        TChartViewFixture f;
        PlainFlatChart(*f.Chart);
        f.AddBars({4, 9, 2, 7});
        f.Chart->SetChart3DPercent(c.percent);
        f.Chart->View3DOptions()->SetOrthogonal(true);
        f.Chart->View3DOptions()->SetOrthoAngle(c.orthoAngle);
        // Planned while the chart is still flat, since the expected depth and front face below are
        // worked out from this rectangle. The same chart is then turned to 3D, so nothing else
        // differs between the two plans.
        const TChartLayout flat = PlanChartLayout(*f.Chart, bounds, metrics);
        f.Chart->SetView3D(true);
        const TChartLayout deep = PlanChartLayout(*f.Chart, bounds, metrics);
        const std::string what = std::to_string(c.percent) + "%, " + std::to_string(c.orthoAngle) + " degrees";

        EXPECT_EQ(flat.Depth, 0) << what;
        const QRect p = flat.PlotRect;
        // The depth is a percentage of the plot's shorter side and at least 1: 15 percent of a
        // flat plot of 560 by 340 is 51.
        const double depth = std::max(1.0, c.percent / 100.0 * std::min(p.width(), p.height()));
        EXPECT_DOUBLE_EQ(deep.Depth, depth) << what;
        const double angle = c.orthoAngle * M_PI / 180;
        // The depth is drawn slanting at the given angle: 51 at 45 degrees goes 36 pixels across
        // and 36 up.
        const int dx = int(std::lround(depth * std::cos(angle)));
        const int dy = int(std::lround(depth * std::sin(angle)));
        // The front face gives up those columns on its right and those rows at its top, and the
        // back face moves into them. Left and bottom stay where the flat plot has them.
        QRect front = p.adjusted(0, dy, -dx, 0);
        // The ten pixel minimum applies to the front face as well, however deep the box is.
        front.setWidth(std::max(10, front.width()));
        front.setHeight(std::max(10, front.height()));
        EXPECT_EQ(deep.PlotRect, front) << what;
        // The whole box, depth included, is fitted into the flat plot's room.
        const QRectF box = deep.Projection.BoxBounds(QRectF(deep.PlotRect), 0, deep.Depth);
        // The slack of a pixel or two covers rounding, and the inclusive right and bottom of the
        // integer rectangle.
        EXPECT_TRUE(QRectF(p).adjusted(-1, -1, 2, 2).contains(box)) << what;
        EXPECT_TRUE(deep.MarksArea.isValid()) << what;
    }
}

TEST(ChartLayoutPlan, MappingsSpanThePlotAndInvertWithTheirAxis)
{
    const TDeviceMetrics metrics;
    for (bool inverted : {false, true}) {
        TChartViewFixture f;
        PlainFlatChart(*f.Chart);
        f.AddBars({5, 15, 10});
        f.Chart->LeftAxis()->SetInverted(inverted);
        f.Chart->BottomAxis()->SetInverted(inverted);
        const TChartLayout layout = PlanChartLayout(*f.Chart, QRect(0, 0, 500, 300), metrics);
        const QRect& p = layout.PlotRect;
        const TAxisLayout& left = layout.Axes[axLeft];
        const TAxisLayout& bottom = layout.Axes[axBottom];
        // Rows count downwards, so a left axis that is not inverted has its minimum at the bottom
        // of the plot. Minimum and maximum fall exactly on the plot's outer pixels.
        EXPECT_EQ(layout.LeftMap.CalcPos(left.Minimum), inverted ? p.top() : p.bottom()) << inverted;
        EXPECT_EQ(layout.LeftMap.CalcPos(left.Maximum), inverted ? p.bottom() : p.top()) << inverted;
        EXPECT_EQ(layout.BottomMap.CalcPos(bottom.Minimum), inverted ? p.right() : p.left()) << inverted;
        EXPECT_EQ(layout.BottomMap.CalcPos(bottom.Maximum), inverted ? p.left() : p.right()) << inverted;
        // The addresses are compared: the layout hands out its own mapping, not a copy.
        EXPECT_EQ(layout.MappingOf(*f.Chart, f.Chart->LeftAxis()), &layout.LeftMap);
        // The depth axis has no mapping of values to pixels, so a caller has to expect a null
        // pointer.
        EXPECT_EQ(layout.MappingOf(*f.Chart, f.Chart->DepthAxis()), nullptr);
    }
}

// What the view keeps of a drawing, and so what the hit test and the mouse work read, is
// the plan for the device drawn on, and a bar is hit where the plan maps its point.
TEST(ChartLayoutPlan, TheDrawingAndItsHitTestFollowThePlan)
{
    for (bool view3D : {false, true}) {
        TChartViewFixture f(600, 400);
        f.Chart->SetView3D(view3D);
        TBarSeries* a = f.AddBars({4, 9, 2, 7, 5}, "A");
        f.AddBars({3, 6, 8, 1, 4}, "B");
        const QImage image = f.Render();
        // Planned for the rectangle of the drawn image and with that image's metrics, because
        // label widths, and with them the plot, depend on the device.
        const TChartLayout planned = PlanChartLayout(*f.Chart, image.rect(), TDeviceMetrics(&image));
        const TChartLayout& drawn = f.Chart->LastLayout();
        const char* what = view3D ? "3D" : "flat";
        ASSERT_TRUE(drawn.Valid) << what;
        EXPECT_EQ(drawn.PlotRect, planned.PlotRect) << what;
        EXPECT_EQ(drawn.Depth, planned.Depth) << what;
        EXPECT_EQ(drawn.MarksArea, planned.MarksArea) << what;
        EXPECT_EQ(drawn.Legend.Box, planned.Legend.Box) << what;
        // Pointers to members, so one loop body compares the same mapping in both layouts.
        for (auto maps : {&TChartLayout::LeftMap, &TChartLayout::BottomMap}) {
            const TValueMapping& d = drawn.*maps;
            const TValueMapping& p = planned.*maps;
            EXPECT_EQ(d.Minimum(), p.Minimum()) << what;
            EXPECT_EQ(d.Maximum(), p.Maximum()) << what;
            EXPECT_EQ(d.StartPixel(), p.StartPixel()) << what;
            EXPECT_EQ(d.EndPixel(), p.EndPixel()) << what;
        }
        // The aiming below uses flat pixel positions, which the projection moves in 3D.
        if (view3D)
            continue;
        for (int j = 0; j < a->Count(); ++j) {
            // Series A's bar is the left one of each side-by-side pair; aim inside it, half
            // way up its value.
            const int x = planned.BottomMap.CalcPos(a->XValue(j)) - a->BarWidth() / 2;
            // Halfway between the value and 0, where the bars stand, so the aim stays clear of the
            // top and bottom edges.
            const int y = (planned.LeftMap.CalcPos(a->YValue(j)) + planned.LeftMap.CalcPos(0)) / 2;
            EXPECT_EQ(HitSearch(*f.Chart, x, y), (THit{0, j})) << "point " << j;
        }
    }
}

}  // namespace
