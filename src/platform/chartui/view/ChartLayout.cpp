// SPDX-License-Identifier: MIT
#include "ChartLayout.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chartui/view/BarGeometry.h"
#include "platform/chartui/view/PainterTools_p.h"
#include "platform/core/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {
// LabelExtent measures the very texts this format yields, so a format that gives longer labels
// also widens the room kept beside the vertical axes.
const QString kAxisValueFormat = QStringLiteral("#,##0.###");

// Accepts null, so loops can pass whatever Series(i) returns. An inactive series takes no part in
// ranges, marks margin or bar widths.
bool SeriesIsDrawn(const TChartSeries* Series)
{
    return Series && Series->Active();
}

// Stops at the first label that is not empty. A series whose labels are all empty gives false, and
// so does not become an axis' LabelSource.
bool HasAnyLabel(const TChartSeries& Series)
{
    const TLabelsList& labels = Series.Labels();
    for (int i = 0; i < labels.Count(); ++i)
        if (!labels[i].isEmpty())
            return true;
    return false;
}

// A series on both axes of a direction counts for each of them, so it widens both ranges. The
// default case stands for axBottom.
bool UsesAxis(const TChartSeries& Series, TAxisSlot Slot)
{
    switch (Slot) {
    case axLeft:
        return Series.VertAxis() == aLeftAxis || Series.VertAxis() == aBothVertAxis;
    case axRight:
        return Series.VertAxis() == aRightAxis || Series.VertAxis() == aBothVertAxis;
    case axTop:
        return Series.HorizAxis() == aTopAxis || Series.HorizAxis() == aBothHorizAxis;
    default:
        return Series.HorizAxis() == aBottomAxis || Series.HorizAxis() == aBothHorizAxis;
    }
}

// A rectangle no smaller than 10 pixels either way, so a cramped chart still has a plot.
QRect AtLeastTenPixels(QRect Rect)
{
    // setWidth and setHeight keep the top left corner, so a cramped or even negative rectangle
    // grows to the right and downwards, possibly beyond the area it was cut from.
    if (Rect.width() < 10)
        Rect.setWidth(10);
    if (Rect.height() < 10)
        Rect.setHeight(10);
    return Rect;
}

// The sizes one legend item is made of, from the legend's font.
struct TLegendMeasure {
    int LineHeight = 0;
    int SymbolWidth = 16;
    int SymbolHeight = 0;
    int ItemChrome = 0;     // symbol, gaps and frame around the text
    int NarrowestText = 0;  // the least room a text keeps: "W..."
};

// One layout in the making: each step reads what the steps before it placed.
class TChartLayoutPlanner {
public:
    TChartLayoutPlanner(const TCustomChart& Chart, const QRect& Bounds, const TDeviceMetrics& Metrics)
        : FChart(Chart), FMetrics(Metrics)
    {
        // Only the bounds and the 3D flag are known at the start; the remaining parts of the
        // layout are filled in by the steps of Plan.
        FLayout.Bounds = Bounds;
        FLayout.Is3D = Chart.View3D();
    }

    // Runs the steps in their fixed order: titles cut their strips off the area first, the legend
    // takes its box from what is left, and the axes share the rest. The marks area comes last
    // because it reads the final plot rectangle and projection. The result is moved out, so a
    // planner can be used for one plan only.
    TChartLayout Plan()
    {
        QRect area = FLayout.Bounds.adjusted(kChartOuterMargin, kChartOuterMargin, -kChartOuterMargin,
                                             -kChartOuterMargin);
        area = PlanTitles(area);
        area = PlanLegend(area);
        PlanAxes(area);
        PlanMarksArea();
        FLayout.Valid = true;
        return std::move(FLayout);
    }

private:
    // ---- titles ----
    QRect PlanTitles(QRect Area);
    // Area is both input and output: each line placed shrinks it, so the next title block starts
    // where this one ended.
    void PlanTitleLines(const TChartTitle& Title, bool AtTop, QRect& Area);

    // ---- legend ----
    QRect PlanLegend(QRect Area);
    TLegendMeasure MeasureLegend(const QFontMetrics& Metrics) const;
    // The legend texts, elided where they do not fit their share of the area; returns the
    // width the texts take.
    int PlanLegendTexts(std::vector<TLegendItem>& Items, const QFontMetrics& Metrics, const TLegendMeasure& Measure,
                        bool Horizontal, const QRect& Area) const;
    // Puts the legend's box on its side of the area; returns what is left of the area.
    QRect PlaceLegendBox(QRect Area, TLegendAlignment Alignment, const QSize& Size, int Shadow);
    void PlaceLegendItems(const TLegendMeasure& Measure, bool Horizontal, int TextWidth, int ItemWidth);

    // ---- axes ----
    void PlanAxes(const QRect& Area);
    void StartAxes();
    void PlanHorizontalRange(TAxisSlot Slot);
    void PlanVerticalRange(TAxisSlot Slot);
    int MarksMargin() const;
    void FinishVerticalScale(TAxisLayout& Axis, int Height, int MarksMargin) const;
    int LabelExtent(const TAxisLayout& Axis) const;
    QRect PlotRectIn(const QRect& Area) const;
    void PlaceFront(const QRect& Plot);
    void FinishHorizontalScale(TAxisSlot Slot);
    void WidenForBars(TAxisSlot Slot);
    void MakeMappings();
    void PlanCategoryLabels(TAxisSlot Slot);

    // ---- marks ----
    void PlanMarksArea();

    // Both references must outlive the planner, which copies neither the chart nor the metrics.
    const TCustomChart& FChart;
    const TDeviceMetrics& FMetrics;
    TChartLayout FLayout;
};

// ---- titles ----

QRect TChartLayoutPlanner::PlanTitles(QRect Area)
{
    // The title comes before the subtitle because both stack downwards from the top in the order
    // of these calls.
    PlanTitleLines(*FChart.Title(), true, Area);
    PlanTitleLines(*FChart.SubTitle(), true, Area);
    PlanTitleLines(*FChart.Foot(), false, Area);
    return Area;
}

void TChartLayoutPlanner::PlanTitleLines(const TChartTitle& Title, bool AtTop, QRect& Area)
{
    if (!Title.Visible())
        return;
    int align = Qt::AlignHCenter;
    if (Title.Alignment() == taLeftJustify)
        align = Qt::AlignLeft;
    else if (Title.Alignment() == taRightJustify)
        align = Qt::AlignRight;
    const double height = FMetrics.LineHeight(*Title.Font());
    const QStringList& lines = Title.Text();
    for (int i = 0; i < lines.size(); ++i) {
        // Foot lines are stacked from the bottom up, so they are taken last to first. With the
        // lines "a" and "b", "b" goes to the bottom edge and "a" above it, which keeps the reading
        // order.
        const QString& line = AtTop ? lines[i] : lines[lines.size() - 1 - i];
        // QRect::bottom() is the last pixel row inside the rectangle, so the edge below it is
        // bottom() + 1; without the 1 a foot line would sit a pixel too high.
        const QRectF rect(Area.left(), AtTop ? Area.top() : Area.bottom() + 1 - height, Area.width(), height);
        FLayout.Titles.push_back(TTitleLine{Title.Font(), rect, align | Qt::AlignVCenter, line});
        // The area shrinks by the height rounded up while the line keeps its exact height: a line
        // of 15.4 pixels takes 16, so neighbouring lines do not overlap.
        if (AtTop)
            Area.setTop(Area.top() + static_cast<int>(std::ceil(height)));
        else
            Area.setBottom(Area.bottom() - static_cast<int>(std::ceil(height)));
    }
    // One gap of 4 pixels follows the whole block, not each line. A visible title without any
    // lines takes no room at all.
    if (!lines.isEmpty()) {
        if (AtTop)
            Area.setTop(Area.top() + 4);
        else
            Area.setBottom(Area.bottom() - 4);
    }
}

// ---- legend ----

TLegendMeasure TChartLayoutPlanner::MeasureLegend(const QFontMetrics& Metrics) const
{
    TLegendMeasure m;
    // Small fonts still get a usable row: a text height of 10 gives a line of 16 and a symbol 8
    // high, while a height of 15 gives 19 and 11.
    m.LineHeight = std::max(Metrics.height(), 12) + 4;
    m.SymbolHeight = std::max(8, Metrics.height() - 4);
    // This sum must agree with the offsets in PlaceLegendItems: 6 before the symbol, 16 for the
    // symbol, 6 up to the text and 8 after it, 36 in all.
    m.ItemChrome = 6 + m.SymbolWidth + 6 + 8;
    m.NarrowestText = Metrics.horizontalAdvance(QStringLiteral("W..."));
    return m;
}

// Picks the series, cuts the list to what fits, measures and elides the texts, then places the box
// and the items in it. A hidden or empty legend returns the area unchanged and leaves
// Legend.Visible false.
QRect TChartLayoutPlanner::PlanLegend(QRect Area)
{
    const TChartLegend& legend = *FChart.Legend();
    if (!legend.Visible())
        return Area;
    std::vector<const TChartSeries*> series = LegendSeries(FChart);
    if (series.empty())
        return Area;

    const QFontMetrics metrics = FMetrics.Metrics(*legend.Font());
    const TLegendMeasure measure = MeasureLegend(metrics);
    const bool horizontal = legend.Alignment() == laTop || legend.Alignment() == laBottom;
    // Only the items that fit are laid out and drawn: with thousands of series the rest
    // would fall outside the chart anyway, and measuring every title grew with them.
    const int fit = horizontal ? (Area.width() - 4) / (measure.ItemChrome + measure.NarrowestText)
                               : (Area.height() - kPlotPadding - 8) / measure.LineHeight;
    // At least one item is kept even when the area is too small for any, or negative in size.
    // PlanLegendTexts divides by the number of items, so the list must not become empty. In a row
    // 404 pixels wide, with 36 of chrome and 24 of narrowest text, 400 / 60 lets 6 items stay.
    if (int(series.size()) > std::max(1, fit))
        series.resize(static_cast<size_t>(std::max(1, fit)));
    std::vector<TLegendItem>& items = FLayout.Legend.Items;
    for (const TChartSeries* s : series)
        items.push_back(TLegendItem{s, QRect(), QRect(), LegendText(*s)});
    const int textWidth = PlanLegendTexts(items, metrics, measure, horizontal, Area);

    const int count = int(items.size());
    const int itemWidth = measure.ItemChrome + textWidth;
    // The extra 4 pixels in a row, or 2 in a column, are the side borders that PlaceLegendItems
    // skips with its 2 and 1; the 8 in the height is 4 above and 4 below the items.
    const int width = horizontal ? std::min(Area.width(), itemWidth * count + 4) : itemWidth + 2;
    const int height = horizontal ? measure.LineHeight + 8 : measure.LineHeight * count + 8;
    const int shadow = legend.Shadow()->Visible() ? legend.Shadow()->Size() : 0;

    Area = PlaceLegendBox(Area, legend.Alignment(), QSize(width, height), shadow);
    FLayout.Legend.Visible = true;
    FLayout.Legend.Shadow = shadow;
    PlaceLegendItems(measure, horizontal, textWidth, itemWidth);
    return Area;
}

// All items share one text width, that of the widest title, so that symbols and texts line up.
// Items must not be empty, as a horizontal legend divides by their number.
int TChartLayoutPlanner::PlanLegendTexts(std::vector<TLegendItem>& Items, const QFontMetrics& Metrics,
                                         const TLegendMeasure& Measure, bool Horizontal, const QRect& Area) const
{
    int textWidth = 0;
    for (const TLegendItem& item : Items)
        textWidth = std::max(textWidth, Metrics.horizontalAdvance(item.Text));
    // Titles come from the data (a group text can be any length): the legend keeps to a
    // third of the chart beside the plot, or to an equal share of the width above or below
    // it, and a title that does not fit is elided, so the plot always keeps its room.
    const int itemRoom = Horizontal ? (Area.width() - 4) / int(Items.size()) : Area.width() / 3;
    // Beside the plot, an area 600 wide gives an item 200, less 36 of chrome leaves 164 for the
    // text. The narrowest text wins over this share, so a very narrow chart can have a legend
    // wider than a third.
    const int textRoom = std::max(Measure.NarrowestText, itemRoom - Measure.ItemChrome);
    if (textWidth > textRoom) {
        // The limit becomes the common width, and elidedText returns titles that already fit
        // unchanged.
        textWidth = textRoom;
        for (TLegendItem& item : Items)
            item.Text = Metrics.elidedText(item.Text, Qt::ElideRight, textWidth);
    }
    return textWidth;
}

// The area loses the box, its shadow and a gap, so the plot starts clear of all three. The default
// case puts the legend on the right.
QRect TChartLayoutPlanner::PlaceLegendBox(QRect Area, TLegendAlignment Alignment, const QSize& Size, int Shadow)
{
    const int width = Size.width(), height = Size.height();
    QRect& box = FLayout.Legend.Box;
    switch (Alignment) {
    case laLeft:
        box = QRect(Area.left(), Area.top() + kPlotPadding, width, height);
        Area.setLeft(box.right() + Shadow + 8);
        break;
    case laTop:
        box = QRect(Area.center().x() - width / 2, Area.top(), width, height);
        Area.setTop(box.bottom() + Shadow + 6);
        break;
    case laBottom:
        box = QRect(Area.center().x() - width / 2, Area.bottom() - height - Shadow, width, height);
        Area.setBottom(box.top() - 6);
        break;
    default:
        // The shadow falls to the right, so the box moves left by its size. With a right edge of
        // 500, a width of 100 and a shadow of 3, the box covers 397 to 496, the shadow ends at 499
        // and the area now ends at 389.
        box = QRect(Area.right() - width - Shadow, Area.top() + kPlotPadding, width, height);
        Area.setRight(box.left() - 8);
        break;
    }
    return Area;
}

// Reads the box set by PlaceLegendBox, so it has to run after it. A row advances by ItemWidth, a
// column by LineHeight.
void TChartLayoutPlanner::PlaceLegendItems(const TLegendMeasure& Measure, bool Horizontal, int TextWidth, int ItemWidth)
{
    const QRect& box = FLayout.Legend.Box;
    std::vector<TLegendItem>& items = FLayout.Legend.Items;
    for (size_t i = 0; i < items.size(); ++i) {
        const int left = Horizontal ? box.left() + 2 + int(i) * ItemWidth : box.left() + 1;
        const int top = Horizontal ? box.top() + 4 : box.top() + 4 + int(i) * Measure.LineHeight;
        items[i].Symbol = QRect(left + 6, top + (Measure.LineHeight - Measure.SymbolHeight) / 2, Measure.SymbolWidth,
                                Measure.SymbolHeight);
        // QRect::right() is the symbol's last pixel, so adding 7 leaves a gap of 6: a symbol
        // covering 16 to 31 has its text start at 38. Four of the 8 trailing pixels go to the text
        // rectangle as slack.
        items[i].TextRect = QRect(items[i].Symbol.right() + 7, top, TextWidth + 4, Measure.LineHeight);
    }
}

// ---- axes: ranges, plot rectangle, mappings ----

void TChartLayoutPlanner::PlanAxes(const QRect& Area)
{
    // The horizontal ranges must come before the vertical ones, since a vertical axis scales only
    // to the points whose X value is in view.
    StartAxes();
    PlanHorizontalRange(axTop);
    PlanHorizontalRange(axBottom);
    PlanVerticalRange(axLeft);
    PlanVerticalRange(axRight);
    // With no series at all the left and bottom axes still frame an empty plot.

    // A first scale on a provisional height tells how wide the value labels are.
    const int marksMargin = MarksMargin();
    std::array<TAxisLayout, 4>& axes = FLayout.Axes;
    // Label widths depend on the tick values, the ticks on the height, and the height on the room
    // other labels take. This pass breaks the circle with the full height of the area; the later
    // pass with the real plot height sets the final scale, while the label extents stay as
    // measured here.
    FinishVerticalScale(axes[axLeft], Area.height(), marksMargin);
    FinishVerticalScale(axes[axRight], Area.height(), marksMargin);
    for (TAxisLayout& axis : axes)
        axis.LabelExtent = LabelExtent(axis);

    PlaceFront(PlotRectIn(Area));
    // Calling this a second time adds nothing up, because each call starts again from the data
    // limits or the axis' fixed limits.
    FinishVerticalScale(axes[axLeft], FLayout.PlotRect.height(), marksMargin);
    FinishVerticalScale(axes[axRight], FLayout.PlotRect.height(), marksMargin);
    FinishHorizontalScale(axTop);
    FinishHorizontalScale(axBottom);
    // The mappings copy the ranges, so all four scales must be final here; the category labels
    // then look up their positions through them.
    MakeMappings();
    PlanCategoryLabels(axTop);
    PlanCategoryLabels(axBottom);
}

void TChartLayoutPlanner::StartAxes()
{
    // This order must match TAxisSlot, because the slot is the index into the array.
    const TChartAxis* axes[] = {FChart.LeftAxis(), FChart.RightAxis(), FChart.TopAxis(), FChart.BottomAxis()};
    for (TAxisSlot slot : {axLeft, axRight, axTop, axBottom}) {
        TAxisLayout& axis = FLayout.Axes[slot];
        axis = TAxisLayout{};
        axis.Axis = axes[slot];
        axis.Vertical = slot == axLeft || slot == axRight;
        axis.OtherSide = slot == axRight || slot == axTop;
    }
}

// Gathers the X limits of all drawn series on this axis, also noting whether bars stand on it and
// which series supplies category labels, then turns the limits into a first visible range.
// WidenForBars may extend that range once the plot width is known.
void TChartLayoutPlanner::PlanHorizontalRange(TAxisSlot Slot)
{
    TAxisLayout& plan = FLayout.Axes[Slot];
    for (int i = 0; i < FChart.SeriesCount(); ++i) {
        const TChartSeries* s = FChart.Series(i);
        if (!SeriesIsDrawn(s) || !UsesAxis(*s, Slot))
            continue;
        // Set before the check for points, so an axis whose series are all empty still counts as
        // used and is given label room.
        plan.Used = true;
        const bool bars = dynamic_cast<const TBarSeries*>(s) != nullptr;
        plan.HasBars |= bars;
        if (bars)
            FLayout.LargestPointCount = std::max(FLayout.LargestPointCount, s->Count());
        if (s->Count() == 0)
            continue;
        const auto& x = s->XValues()->Values();
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        // HasData tells whether DataMin and DataMax hold anything yet; without it their initial 0
        // would be drawn into every range, and data from 50 to 60 would start at 0.
        plan.DataMin = plan.HasData ? std::min(plan.DataMin, *lo) : *lo;
        plan.DataMax = plan.HasData ? std::max(plan.DataMax, *hi) : *hi;
        plan.HasData = true;
        // The first series in chart order that has both points and a label wins; labels of later
        // series do not replace it.
        if (!plan.LabelSource && HasAnyLabel(*s))
            plan.LabelSource = s;
    }
    if (!plan.Axis->Automatic()) {
        plan.Minimum = plan.Axis->Minimum();
        plan.Maximum = plan.Axis->Maximum();
    } else if (plan.HasData) {
        // Bars stand on their X value, so half a slot of room goes on either side.
        const double margin = plan.HasBars || plan.DataMin == plan.DataMax ? 0.5 : 0;
        // Bars at 0 to 4 give a range of -0.5 to 4.5, and a single point at 3 gives 2.5 to 3.5.
        // Without bars, several points reach the plot's edges exactly.
        plan.Minimum = plan.DataMin - margin;
        plan.Maximum = plan.DataMax + margin;
    } else {
        plan.Minimum = 0;
        plan.Maximum = 1;
    }
    // Equal or reversed fixed limits become a range of one unit, 5 to 5 turning into 5 to 6,
    // because later steps divide by the range.
    if (!(plan.Maximum > plan.Minimum))
        plan.Maximum = plan.Minimum + 1;
}

// Collects the Y limits of the points in horizontal view, which lets the value scale follow
// scrolling and zooming in X. Only the limits and flags are set here; FinishVerticalScale makes
// Minimum, Maximum and Step from them.
void TChartLayoutPlanner::PlanVerticalRange(TAxisSlot Slot)
{
    TAxisLayout& plan = FLayout.Axes[Slot];
    auto include = [&plan](double v) {
        plan.DataMin = plan.HasData ? std::min(plan.DataMin, v) : v;
        plan.DataMax = plan.HasData ? std::max(plan.DataMax, v) : v;
        plan.HasData = true;
    };
    for (int i = 0; i < FChart.SeriesCount(); ++i) {
        const TChartSeries* s = FChart.Series(i);
        if (!SeriesIsDrawn(s) || !UsesAxis(*s, Slot))
            continue;
        plan.Used = true;
        // A series on both horizontal axes is judged by the bottom one, the same choice
        // HorizMapping makes.
        const TAxisLayout& horiz = FLayout.Axes[s->HorizAxis() == aTopAxis ? axTop : axBottom];
        const TIndexRange range = PointsInXRange(*s, horiz.Minimum, horiz.Maximum);
        const auto& x = s->XValues()->Values();
        const auto& y = s->MandatoryValueList()->Values();
        bool any = false;
        for (int j = range.First; j <= range.Last; ++j) {
            const size_t k = static_cast<size_t>(j);
            // With unsorted X values the index range can enclose points outside the view, so each
            // point is tested again. Null points do not stretch the scale.
            if (s->IsNull(j) || x[k] < horiz.Minimum || x[k] > horiz.Maximum)
                continue;
            include(y[k]);
            any = true;
        }
        if (const auto* bar = dynamic_cast<const TBarSeries*>(s)) {
            // The origin is included even when no bar is in view. Bars from 90 to 100 with an
            // origin of 0 thus give limits of 0 to 100, so the foot of the bars is on the plot.
            plan.HasBars = true;
            if (bar->UseYOrigin())
                include(bar->YOrigin());
        }
        // Marks ask for extra room only if this series has a point in view to carry one.
        if (any && s->Marks()->Visible())
            plan.HasMarks = true;
    }
}

// The largest need of any drawn series with marks: a callout of 10 and a line height of 15.4 give
// 10 + 15 + 8 = 33 pixels. Both vertical axes get the same margin, but FinishVerticalScale applies
// it only where HasMarks is set.
int TChartLayoutPlanner::MarksMargin() const
{
    int margin = 0;
    for (int i = 0; i < FChart.SeriesCount(); ++i) {
        const TChartSeries* s = FChart.Series(i);
        if (SeriesIsDrawn(s) && s->Marks()->Visible()) {
            const int callout = s->Marks()->Callout()->Length();
            margin = std::max(margin, callout + int(FMetrics.LineHeight(*s->Marks()->Font())) + 8);
        }
    }
    return margin;
}

// Turns the collected limits into the visible range and the tick step for a plot of this height.
// It reads DataMin and DataMax without changing them, which is what allows PlanAxes to call it
// twice.
void TChartLayoutPlanner::FinishVerticalScale(TAxisLayout& Plan, int Height, int MarksMargin) const
{
    const double labelHeight = FMetrics.LineHeight(*Plan.Axis->LabelsFormat()->Font());
    // Allows one tick per two label heights: 300 pixels with labels 15 high give 10. The inner
    // maximum avoids a division by zero, the outer one keeps at least 2.
    const int maxTicks = std::max(2, Height / std::max(1, int(labelHeight * 2)));
    if (!Plan.Axis->Automatic()) {
        Plan.Minimum = Plan.Axis->Minimum();
        Plan.Maximum = Plan.Axis->Maximum();
        if (!(Plan.Maximum > Plan.Minimum))
            Plan.Maximum = Plan.Minimum + 1;
        // A fixed axis keeps its own limits; only the step is computed, and no room for marks is
        // added.
        Plan.Step = NiceAxisStep(Plan.Maximum - Plan.Minimum, maxTicks);
        return;
    }
    const TAxisLimits limits = Plan.HasData ? NiceAxisLimits(Plan.DataMin, Plan.DataMax, maxTicks)
                                            : NiceAxisLimits(0, 1, maxTicks);
    Plan.Minimum = limits.Minimum;
    Plan.Maximum = limits.Maximum;
    Plan.Step = limits.Step;
    // Marks sit above the tallest bar (below the deepest one): keep room for them inside
    // the plot so that no mark is cut by the title.
    if (Plan.HasMarks && Height > 3 * MarksMargin) {
        // Height being more than three margins keeps h - m positive, and leaves most of a low plot
        // to the data instead of the marks.
        const double h = Height, m = MarksMargin;
        const double range = Plan.Maximum - Plan.Minimum;
        // Solves (Maximum - DataMax) / (Maximum - Minimum) * h = m for Maximum. With a height of
        // 300, a margin of 30, a Minimum of 0 and both maxima at 100, the new Maximum is 30000 /
        // 270 = 111.1, which puts the tallest bar 30 pixels below the top. Step is not changed, so
        // the axis may now end between two ticks.
        if (Plan.DataMax > 0 && (Plan.Maximum - Plan.DataMax) / range * h < m)
            Plan.Maximum = (Plan.DataMax * h - Plan.Minimum * m) / (h - m);
        // The mirror case for negative data, computed with the Maximum as just raised. With limits
        // of -50 and 100, the same height and margin, Minimum becomes -18000 / 270 = -66.7.
        if (Plan.DataMin < 0 && (Plan.DataMin - Plan.Minimum) / (Plan.Maximum - Plan.Minimum) * h < m)
            Plan.Minimum = (Plan.DataMin * h - Plan.Maximum * m) / (h - m);
    }
}

// An unused or hidden axis takes 0, which PlotRectIn reads as a side that needs only plain
// padding. Vertical axes are measured by their widest tick text, so their scale must already have
// been set; horizontal ones need just one line's height.
int TChartLayoutPlanner::LabelExtent(const TAxisLayout& Plan) const
{
    if (!Plan.Used || !Plan.Axis->Visible())
        return 0;
    const QFontMetrics metrics = FMetrics.Metrics(*Plan.Axis->LabelsFormat()->Font());
    int extent = 0;
    if (Plan.Vertical) {
        if (Plan.Axis->Labels())
            for (double v : Plan.TickValues())
                extent = std::max(extent, metrics.horizontalAdvance(AxisTickText(v)));
    } else if (Plan.Axis->Labels()) {
        extent = metrics.height();
    }
    // Tick and gap are counted even when labels are off. A font height of 15 gives 15 + 4 + 3 = 22
    // pixels, and a caption in a font of the same height adds 19 more.
    extent += kAxisTickLength + kAxisLabelGap;
    if (!Plan.Axis->Title()->Caption().isEmpty())
        extent += FMetrics.Metrics(*Plan.Axis->Title()->Font()).height() + 4;
    return extent;
}

QRect TChartLayoutPlanner::PlotRectIn(const QRect& Area) const
{
    auto room = [this](TAxisSlot Slot) {
        const int extent = FLayout.Axes[Slot].LabelExtent;
        return extent ? extent + 2 : kPlotPadding;
    };
    return AtLeastTenPixels(Area.adjusted(room(axLeft), room(axTop), -room(axRight), -room(axBottom)));
}

// Sets PlotRect, Depth and Projection together. A flat chart uses the whole rectangle; a 3D one
// shrinks the front plane so that the box's depth fits beside it.
void TChartLayoutPlanner::PlaceFront(const QRect& Plot)
{
    FLayout.PlotRect = Plot;
    if (!FLayout.Is3D) {
        FLayout.Depth = 0;
        FLayout.Projection = TProjection3D();
        return;
    }
    const TView3DOptions& o = *FChart.View3DOptions();
    const double depth = std::max(1.0, FChart.Chart3DPercent() / 100.0 * std::min(Plot.width(), Plot.height()));
    // The front plane gives up room at the top and the right for the box's depth.
    const double angle = (o.Orthogonal() ? o.OrthoAngle() : 45) * M_PI / 180;
    // A plot of 400 by 300 at 15 percent has a depth of 45. At 45 degrees dx and dy are both 32,
    // so the front plane starts 32 pixels lower and ends 32 pixels further left.
    const int dx = static_cast<int>(std::lround(depth * std::cos(angle)));
    const int dy = static_cast<int>(std::lround(depth * std::sin(angle)));
    const QRect front = AtLeastTenPixels(Plot.adjusted(0, dy, -dx, 0));
    FLayout.PlotRect = front;
    FLayout.Depth = depth;
    TViewSettings3D settings;
    settings.Rotation = o.Rotation();
    settings.Elevation = o.Elevation();
    settings.Zoom = o.Zoom();
    settings.HorizOffset = o.HorizOffset();
    settings.VertOffset = o.VertOffset();
    settings.Perspective = o.Perspective();
    settings.Orthogonal = o.Orthogonal();
    settings.OrthoAngle = o.OrthoAngle();
    FLayout.Projection = TProjection3D(QRectF(front), depth, settings);
    // The projection is built on the smaller front plane but fitted into the full plot rectangle,
    // which includes the strips given up for the depth.
    FLayout.Projection.FitInto(QRectF(Plot));
}

void TChartLayoutPlanner::FinishHorizontalScale(TAxisSlot Slot)
{
    TAxisLayout& plan = FLayout.Axes[Slot];
    // Must come before the step is computed, since it can change Minimum and Maximum.
    WidenForBars(Slot);
    const QFontMetrics metrics = FMetrics.Metrics(*plan.Axis->LabelsFormat()->Font());
    const int maxTicks = std::max(2, FLayout.PlotRect.width() / std::max(1, metrics.horizontalAdvance("0,000,000")));
    plan.Step = NiceAxisStep(plan.Maximum - plan.Minimum, maxTicks);
    // Bars get a whole step of at least 1, so that ticks do not fall between neighbouring whole
    // positions: 0.2 becomes 1 and 2.5 becomes 3.
    if (plan.HasBars)
        plan.Step = std::max(1.0, std::round(plan.Step));
}

void TChartLayoutPlanner::WidenForBars(TAxisSlot Slot)
{
    // Half a unit on either side is not always half a group: bar widths round up to even
    // pixels and side-by-side groups of many series grow past their slot. The first and
    // last groups must fit wholly on the plot, or their outer bars would be neither drawn
    // nor hoverable, so the margin comes from the groups' real pixel reach.
    TAxisLayout& plan = FLayout.Axes[Slot];
    if (!plan.HasBars || !plan.HasData || !plan.Axis->Automatic())
        return;
    const QRect& p = FLayout.PlotRect;
    const double length = p.right() - p.left();
    const double data = plan.DataMax - plan.DataMin;
    // With AutoBarSize the width follows the range, which the margin widens: a few rounds
    // settle it, since widening only ever narrows the bars.
    const TSideBySidePlaces places(&FChart);
    for (int round = 0; round < 4; ++round) {
        // Rebuilt in each round, because the widened range changes how many pixels one X unit
        // takes and with it the reach of the bars.
        const TValueMapping map(plan.Minimum, plan.Maximum, p.left(), p.right());
        int reach = 0;
        for (int i = 0; i < FChart.SeriesCount(); ++i) {
            const auto* bar = dynamic_cast<const TBarSeries*>(FChart.Series(i));
            if (bar && SeriesIsDrawn(bar) && UsesAxis(*bar, Slot))
                reach = std::max(reach, BarReachOnAxis(*bar, map, FLayout.LargestPointCount, places));
        }
        // One pixel more for the rounding of the point's position.
        const double need = reach + 1;
        // This also keeps the divisor in the margin below positive.
        if (!(length > 2 * need))
            return;  // no margin makes a group this wide fit
        // Solves margin / (data + 2 * margin) = need / length. With a length of 500, data spanning
        // 9 and a need of 50, the margin is 450 / 400 = 1.125: the range is then 11.25, a unit
        // takes 44.4 pixels and the margin exactly 50. A single X position has a span of 0 and
        // falls back to 0.5.
        const double margin = std::max(0.5, need * data / (length - 2 * need));
        const double current = std::min(plan.DataMin - plan.Minimum, plan.Maximum - plan.DataMax);
        // The present margin is enough, so the range has settled. The tiny tolerance stops
        // rounding noise from causing another round.
        if (margin <= current + 1e-12)
            return;
        // Measured from the data limits and not from the previous range, so the margins of
        // successive rounds do not add up.
        plan.Minimum = plan.DataMin - margin;
        plan.Maximum = plan.DataMax + margin;
    }
}

// Pixel rows grow downwards, so a normal vertical axis maps its Minimum to the bottom of the plot.
// An inverted axis swaps the two pixel ends and keeps its value range as it is.
void TChartLayoutPlanner::MakeMappings()
{
    const QRect& p = FLayout.PlotRect;
    auto vertical = [&p](const TAxisLayout& plan) {
        return plan.Axis->Inverted() ? TValueMapping(plan.Minimum, plan.Maximum, p.top(), p.bottom())
                                     : TValueMapping(plan.Minimum, plan.Maximum, p.bottom(), p.top());
    };
    auto horizontal = [&p](const TAxisLayout& plan) {
        return plan.Axis->Inverted() ? TValueMapping(plan.Minimum, plan.Maximum, p.right(), p.left())
                                     : TValueMapping(plan.Minimum, plan.Maximum, p.left(), p.right());
    };
    FLayout.LeftMap = vertical(FLayout.Axes[axLeft]);
    FLayout.RightMap = vertical(FLayout.Axes[axRight]);
    FLayout.TopMap = horizontal(FLayout.Axes[axTop]);
    FLayout.BottomMap = horizontal(FLayout.Axes[axBottom]);
}

// Chooses which points of LabelSource get a label, working from the mapping of the slot, so
// MakeMappings must have run. Without a label source CategoryIndexes stays empty.
void TChartLayoutPlanner::PlanCategoryLabels(TAxisSlot Slot)
{
    TAxisLayout& plan = FLayout.Axes[Slot];
    // Only a shown axis draws labels, or grid lines at them.
    if (!plan.LabelSource || !plan.Used || !plan.Axis->Visible())
        return;
    const TValueMapping& map = FLayout.MappingOf(Slot);
    const TChartSeries& source = *plan.LabelSource;
    const TIndexRange range = PointsInXRange(source, map.Minimum(), map.Maximum());
    if (range.Empty())
        return;
    const QFontMetrics metrics = FMetrics.Metrics(*plan.Axis->LabelsFormat()->Font());
    // The widest label decides the stride; a sample is enough to measure with 100 000
    // points in view, and the painting's overlap check catches an unusually long label.
    const int count = range.Last - range.First + 1;
    // Up to 399 points are all measured; 1000 points are measured at every fifth, so the cost
    // stays at a few hundred texts.
    const int sampleStep = std::max(1, count / 200);
    int widest = 0;
    for (int j = range.First; j <= range.Last; j += sampleStep)
        widest = std::max(widest, metrics.horizontalAdvance(source.Labels()[j]));
    const double spacing = map.LengthPixels() / std::max(1e-9, map.Range());
    const int stride = LabelStride(spacing, widest, 8, count);
    // Multiples of the stride, so that scrolling keeps the same labels in place.
    const QRect& p = FLayout.PlotRect;
    // Rounds First up to a multiple of the stride: a First of 7 with a stride of 5 gives (7 + 4) /
    // 5 = 2, so labels start at point 10. The stride must be at least 1, as it is both divisor and
    // increment.
    for (int j = ((range.First + stride - 1) / stride) * stride; j <= range.Last; j += stride) {
        const double pos = map.CalcPosF(source.XValue(j));
        // Drops points of an unsorted series that lie in the index range but outside the view,
        // with a little tolerance for rounding at the edges.
        if (pos >= p.left() - 0.5 && pos <= p.right() + 1.5)
            plan.CategoryIndexes.push_back(j);
    }
}

// ---- marks ----

void TChartLayoutPlanner::PlanMarksArea()
{
    // Marks go inside the plot. In 3D that is the projected box, but not left of the value
    // axis as projected, where its labels are.
    const QRect& p = FLayout.PlotRect;
    const QRectF front(p.left(), p.top(), p.width() + 1, p.height() + 1);
    if (!FLayout.Is3D) {
        FLayout.MarksArea = front;
        return;
    }
    const TProjection3D& proj = FLayout.Projection;
    // Clipped to the chart's bounds, since the projected box can reach past them.
    QRectF box = QRectF(proj.BoxOutline(front, 0, FLayout.Depth).boundingRect()).intersected(QRectF(FLayout.Bounds));
    // The front plane's left edge can lean once projected, so the end further to the right sets
    // the limit for marks.
    const double axisX = std::max(proj.Project(front.left(), front.top(), 0).x(),
                                  proj.Project(front.left(), front.bottom(), 0).x());
    // The inner maximum only moves the left side inwards; the outer minimum stops it at the right
    // side, so the width cannot become negative.
    box.setLeft(std::min(std::max(box.left(), axisX), box.right()));
    FLayout.MarksArea = box;
}

}  // namespace

QFontMetrics TDeviceMetrics::Metrics(const TFont& Font) const
{
    return QFontMetrics(ChartQFont(Font), FDevice);
}

QFontMetricsF TDeviceMetrics::MetricsF(const TFont& Font) const
{
    return QFontMetricsF(ChartQFont(Font), FDevice);
}

double TDeviceMetrics::LineHeight(const TFont& Font) const
{
    return MetricsF(Font).height();
}

std::vector<double> TAxisLayout::TickValues() const
{
    // Reflects the current range and step, so the result changes when FinishVerticalScale runs
    // again.
    return AxisTicks(Minimum, Maximum, Step);
}

QString AxisTickText(double Value)
{
    return FormatFloat(kAxisValueFormat, Value);
}

TChartLayout PlanChartLayout(const TCustomChart& Chart, const QRect& Bounds, const TDeviceMetrics& Metrics)
{
    // The layout holds pointers to the chart's series, axes and fonts, not copies, so it must not
    // be used after any of these has been destroyed.
    return TChartLayoutPlanner(Chart, Bounds, Metrics).Plan();
}

std::vector<const TChartSeries*> LegendSeries(const TCustomChart& Chart)
{
    std::vector<const TChartSeries*> items;
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        const TChartSeries* s = Chart.Series(i);
        // Unlike SeriesIsDrawn this keeps an inactive series that the chart reports as hidden by
        // the legend, so its item stays in the list while it is not drawn.
        if ((s->Active() || Chart.HiddenByLegend(s)) && s->ShowInLegend())
            items.push_back(s);
    }
    return items;
}

QString LegendText(const TChartSeries& Series)
{
    return Series.Title().isEmpty() ? Series.Name() : Series.Title();
}

const TValueMapping& TChartLayout::HorizMapping(const TChartSeries& Series) const
{
    // A series on both horizontal axes is mapped by the bottom one.
    return Series.HorizAxis() == aTopAxis ? TopMap : BottomMap;
}

const TValueMapping& TChartLayout::VertMapping(const TChartSeries& Series) const
{
    // Only a series set to the right axis alone uses RightMap; one on both vertical axes is mapped
    // by the left.
    return Series.VertAxis() == aRightAxis ? RightMap : LeftMap;
}

const TValueMapping* TChartLayout::MappingOf(const TCustomAxisPanel& Chart, const TChartAxis* Axis) const
{
    // Axes are matched by identity, so an axis belonging to another chart gives null as well.
    if (Axis == Chart.LeftAxis())
        return &LeftMap;
    if (Axis == Chart.RightAxis())
        return &RightMap;
    if (Axis == Chart.TopAxis())
        return &TopMap;
    if (Axis == Chart.BottomAxis())
        return &BottomMap;
    return nullptr;
}

const TValueMapping& TChartLayout::MappingOf(TAxisSlot Slot) const
{
    switch (Slot) {
    case axLeft:
        return LeftMap;
    case axRight:
        return RightMap;
    case axTop:
        return TopMap;
    default:
        return BottomMap;
    }
}

TIndexRange PointsInXRange(const TChartSeries& Series, double XMinimum, double XMaximum)
{
    return PointsInXRange(Series, XMinimum, XMaximum, Series.XValues()->Ascending());
}

// Passing true for values that do not ascend breaks the condition bisection relies on, and the
// result is then meaningless.
TIndexRange PointsInXRange(const TChartSeries& Series, double XMinimum, double XMaximum, bool Ascending)
{
    const std::vector<double>& x = Series.XValues()->Values();
    TIndexRange range;
    // The default range of 0 to -1 is the empty one.
    if (x.empty() || XMaximum < XMinimum)
        return range;
    if (Ascending) {
        // Both limits are inclusive and duplicates are kept: for 1, 2, 2, 5 the interval 2 to 4
        // gives First 1 and Last 2. The interval 3 to 4 gives First 3 and Last 2, which counts as
        // empty.
        range.First = static_cast<int>(std::lower_bound(x.begin(), x.end(), XMinimum) - x.begin());
        range.Last = static_cast<int>(std::upper_bound(x.begin(), x.end(), XMaximum) - x.begin()) - 1;
        return range;
    }
    // Starting past the end lets the minimum below find the first match; with no match Last stays
    // -1 and the range is empty. For 5, 1, 9, 2 and the interval 1 to 5 the result is 0 to 3,
    // which encloses the 9, so callers must test each point's X value themselves.
    range.First = static_cast<int>(x.size());
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        if (x[static_cast<size_t>(i)] >= XMinimum && x[static_cast<size_t>(i)] <= XMaximum) {
            range.First = std::min(range.First, i);
            range.Last = i;
        }
    }
    return range;
}
