/*
 * Draws a whole chart through a QPainter in one pass and returns the layout it used. Paint works
 * from the outside in: titles and legend each take space from a rectangle and pass on the rest,
 * and PlanAxes turns the remainder into axis ranges, a plot rectangle, a projection and mappings.
 * FPlans keeps the range and label size of each axis and FLayout the geometry; the walls, grid,
 * series and axes read both, so PlanAxes has to run before them. Horizontal ranges come before
 * vertical ones, because a vertical range takes in just the points within the horizontal one.
 */
#include "ChartPainter.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chartui/BarPainter.h"
#include "platform/chartui/ChartCanvas.h"
#include "platform/core/NumberFormat.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kOuterMargin = 6;   // between the chart's edge and anything drawn
constexpr int kTickLength = 4;    // outer ticks
constexpr int kInnerTickLength = 3;
constexpr int kLabelGap = 3;      // between a tick and its label
constexpr int kPlotPadding = 10;  // on a side without an axis' labels
const QString kAxisValueFormat = QStringLiteral("#,##0.###");

QColor FontColor(const TFont& Font) { return ChartColor(Font.Color(), clBlack); }

bool SeriesIsDrawn(const TChartSeries* Series)
{
    return Series && Series->Active();
}

// A series whose labels are all empty strings counts as having none, so its axis shows numbers
// instead of a row of blank categories.
bool HasAnyLabel(const TChartSeries& Series)
{
    const TLabelsList& labels = Series.Labels();
    for (int i = 0; i < labels.Count(); ++i)
        if (!labels[i].isEmpty())
            return true;
    return false;
}

}  // namespace

// Keeps the chart's series order, which becomes the order of the legend's entries. A series must
// be both active and marked for the legend.
std::vector<const TChartSeries*> LegendSeries(const TCustomChart& Chart)
{
    std::vector<const TChartSeries*> items;
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        const TChartSeries* s = Chart.Series(i);
        if (s->Active() && s->ShowInLegend())
            items.push_back(s);
    }
    return items;
}

QString LegendText(const TChartSeries& Series)
{
    return Series.Title().isEmpty() ? Series.Name() : Series.Title();
}

// Measured for the painter's own device, because a font sized in points has another pixel height
// on a printer than on a screen.
double TChartPainter::LineHeight(const TFont& Font) const
{
    return QFontMetricsF(ChartQFont(Font), FPainter.device()).height();
}

TChartPainter::TChartPainter(TCustomChart& Chart, QPainter& Painter, const QRect& Bounds)
    : FChart(Chart), FPainter(Painter), FBounds(Bounds)
{
}

TChartLayout TChartPainter::Paint()
{
    // A mark-text handler may throw in the middle; the painter is handed back as it came.
    struct TPainterState {
        explicit TPainterState(QPainter& P) : Painter(P) { Painter.save(); }
        ~TPainterState() { Painter.restore(); }
        QPainter& Painter;
    } state(FPainter);
    const bool smooth = FChart.DefaultCanvas() == SmoothCanvasName;
    // Both hints are set either way, so what the caller left on the painter does not show through;
    // the restore at the end brings the caller's hints and clipping back.
    FPainter.setRenderHint(QPainter::Antialiasing, smooth);
    FPainter.setRenderHint(QPainter::TextAntialiasing, smooth);
    FPainter.setClipRect(FBounds);

    FLayout.Bounds = FBounds;
    FLayout.Is3D = FChart.View3D();
    PaintBackground();
    QRect area = FBounds.adjusted(kOuterMargin, kOuterMargin, -kOuterMargin, -kOuterMargin);
    // Titles go first and take the full width; the legend then fits itself between the title and
    // the foot, and the axes get what is left.
    area = PaintTitles(area);
    area = PaintLegend(area);
    // Fills FPlans and FLayout, on which all the painting below depends.
    PlanAxes(area);
    PaintWalls();
    PaintGrid();
    PaintSeries();
    // The axes follow the series, so that their lines, ticks and labels stay visible over bars
    // that reach the plot's edge.
    PaintAxes();
    PaintBoxEdges();
    FLayout.Valid = true;
    return FLayout;
}

// ---- background, titles, legend ----

void TChartPainter::PaintBackground()
{
    const TChartGradient& gradient = *FChart.Gradient();
    if (gradient.Visible()) {
        // The gradient covers the whole chart rectangle, so the plain colour is needed only
        // without one.
        FillGradient(FPainter, QPolygonF(QRectF(FBounds)), gradient);
        return;
    }
    FPainter.fillRect(FBounds, ChartColor(FChart.Color(), clWhite));
}

void TChartPainter::DrawText(const TFont& Font, const QRectF& Rect, int Flags, const QString& Text)
{
    FPainter.setFont(ChartQFont(Font));
    FPainter.setPen(FontColor(Font));
    FPainter.drawText(Rect, Flags, Text);
}

QRect TChartPainter::PaintTitles(QRect Area)
{
    auto alignOf = [](const TChartTitle& Title) {
        switch (Title.Alignment()) {
        case taLeftJustify: return int(Qt::AlignLeft);
        case taRightJustify: return int(Qt::AlignRight);
        default: return int(Qt::AlignHCenter);
        }
    };
    // Each line is placed at the edge of Area and then moves that edge inwards, so the subtitle
    // lands under the title and the caller gets the space left over.
    auto paintLines = [&](const TChartTitle& Title, bool AtTop) {
        if (!Title.Visible())
            return;
        const double height = LineHeight(*Title.Font());
        const QStringList& lines = Title.Text();
        for (int i = 0; i < lines.size(); ++i) {
            // Foot lines are taken from last to first, since each goes to the bottom of the
            // remaining space: of the lines A and B, B is placed lowest and A above it.
            const QString& line = AtTop ? lines[i] : lines[lines.size() - 1 - i];
            // bottom() of a QRect is its last pixel, hence the added 1. An area from 0 to 99 with
            // a line height of 15 puts the line at 85, ending exactly at 100.
            QRectF rect(Area.left(), AtTop ? Area.top() : Area.bottom() + 1 - height, Area.width(), height);
            DrawText(*Title.Font(), rect, alignOf(Title) | Qt::AlignVCenter, line);
            // The height is rounded up, so a line of 14.2 pixels takes 15 and the next one cannot
            // overlap it.
            if (AtTop)
                Area.setTop(Area.top() + static_cast<int>(std::ceil(height)));
            else
                Area.setBottom(Area.bottom() - static_cast<int>(std::ceil(height)));
        }
        // The gap of 4 pixels is added once per title block; a visible title without lines takes
        // no room at all.
        if (!lines.isEmpty()) {
            if (AtTop)
                Area.setTop(Area.top() + 4);
            else
                Area.setBottom(Area.bottom() - 4);
        }
    };
    paintLines(*FChart.Title(), true);
    paintLines(*FChart.SubTitle(), true);
    paintLines(*FChart.Foot(), false);
    return Area;
}

// Measures the entries, places the box on its side of Area and returns the rest. A hidden legend
// or one without entries leaves Area as it was, and that early return also keeps the division by
// the number of items below from meeting zero.
QRect TChartPainter::PaintLegend(QRect Area)
{
    const TChartLegend& legend = *FChart.Legend();
    if (!legend.Visible())
        return Area;
    const std::vector<const TChartSeries*> items = LegendSeries(FChart);
    if (items.empty())
        return Area;

    const QFont font = ChartQFont(*legend.Font());
    const QFontMetrics metrics(font, FPainter.device());
    // A row is at least 16 pixels high, even with a very small font.
    const int lineHeight = std::max(metrics.height(), 12) + 4;
    const int symbolWidth = 16, symbolHeight = std::max(8, metrics.height() - 4);
    const bool horizontal = legend.Alignment() == laTop || legend.Alignment() == laBottom;
    int textWidth = 0;
    std::vector<QString> titles;
    for (const TChartSeries* s : items) {
        titles.push_back(LegendText(*s));
        textWidth = std::max(textWidth, metrics.horizontalAdvance(titles.back()));
    }
    // Titles come from the data (a group text can be any length): the legend keeps to a
    // third of the chart beside the plot, or to an equal share of the width above or below
    // it, and a title that does not fit is elided, so the plot always keeps its room.
    const int itemChrome = 6 + symbolWidth + 6 + 8;
    // Four items above an area 404 pixels wide get (404 - 4) / 4 = 100 each, of which the symbol
    // and gaps take 36 and leave 64 for text. Beside the plot, an area 600 wide allows 200, so 164
    // for text.
    const int itemRoom = horizontal ? (Area.width() - 4) / int(items.size()) : Area.width() / 3;
    // In a very narrow area the text still gets room for one wide letter and the dots, even where
    // the share computed above is smaller or negative.
    const int textRoom = std::max(metrics.horizontalAdvance(QStringLiteral("W...")), itemRoom - itemChrome);
    if (textWidth > textRoom) {
        textWidth = textRoom;
        for (QString& title : titles)
            title = metrics.elidedText(title, Qt::ElideRight, textWidth);
    }
    const int itemWidth = itemChrome + textWidth;
    const int width = horizontal ? std::min(Area.width(), itemWidth * int(items.size()) + 4) : itemWidth + 2;
    const int height = horizontal ? lineHeight + 8 : lineHeight * int(items.size()) + 8;
    // A size of 0 stands for a hidden shadow as well, so the placement below needs no separate
    // case for it.
    const int shadow = legend.Shadow()->Visible() ? legend.Shadow()->Size() : 0;

    QRect box;
    // The shadow falls to the right and below. A left or top legend therefore pushes the plot past
    // its shadow, while a right or bottom legend moves itself inwards so that the shadow stays
    // inside the area.
    switch (legend.Alignment()) {
    case laLeft:
        box = QRect(Area.left(), Area.top() + kPlotPadding, width, height);
        Area.setLeft(box.right() + shadow + 8);
        break;
    case laTop:
        box = QRect(Area.center().x() - width / 2, Area.top(), width, height);
        Area.setTop(box.bottom() + shadow + 6);
        break;
    case laBottom:
        box = QRect(Area.center().x() - width / 2, Area.bottom() - height - shadow, width, height);
        Area.setBottom(box.top() - 6);
        break;
    default:
        box = QRect(Area.right() - width - shadow, Area.top() + kPlotPadding, width, height);
        Area.setRight(box.left() - 8);
        break;
    }

    if (shadow > 0) {
        QColor shade = ChartColor(legend.Shadow()->Color(), clGray);
        // Transparency is a percentage: 0 gives alpha 255 and 50 gives 127. Values outside 0 to
        // 100 are clamped, as alpha has no meaning beyond 0 to 255.
        shade.setAlpha(std::clamp(255 * (100 - legend.Shadow()->Transparency()) / 100, 0, 255));
        FPainter.fillRect(box.translated(shadow, shadow), shade);
    }
    FPainter.setPen(QPen(QColor(0, 0, 0), 1));
    FPainter.setBrush(ChartColor(legend.Color(), clWhite));
    // A pen one pixel wide is centred on its path, so the path is drawn in by half a pixel. A box
    // covering pixels 10 to 29 is outlined from 10.5 to 29.5 and its border stays within the box.
    FPainter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));

    FPainter.setFont(font);
    for (size_t i = 0; i < items.size(); ++i) {
        const int left = horizontal ? box.left() + 2 + int(i) * itemWidth : box.left() + 1;
        const int top = horizontal ? box.top() + 4 : box.top() + 4 + int(i) * lineHeight;
        const QRect symbol(left + 6, top + (lineHeight - symbolHeight) / 2, symbolWidth, symbolHeight);
        FPainter.setPen(QPen(QColor(0, 0, 0), 1));
        FPainter.setBrush(ChartColor(items[i]->SeriesColor(), clGray));
        FPainter.drawRect(QRectF(symbol).adjusted(0.5, 0.5, -0.5, -0.5));
        FPainter.setPen(FontColor(*legend.Font()));
        // right() is the symbol's last pixel, so adding 7 leaves the gap of 6 counted in
        // itemChrome. The extra 4 pixels of width keep rounding from cutting the last letter.
        FPainter.drawText(QRect(symbol.right() + 7, top, textWidth + 4, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                          titles[i]);
    }
    return Area;
}

// ---- axes: ranges, plot rectangle, mappings ----

bool TChartPainter::UsesAxis(const TChartSeries& Series, TAxisSlot Slot) const
{
    // A series set to both axes counts for each of the two, so both get a range and ticks.
    switch (Slot) {
    case axLeft: return Series.VertAxis() == aLeftAxis || Series.VertAxis() == aBothVertAxis;
    case axRight: return Series.VertAxis() == aRightAxis || Series.VertAxis() == aBothVertAxis;
    case axTop: return Series.HorizAxis() == aTopAxis || Series.HorizAxis() == aBothHorizAxis;
    default: return Series.HorizAxis() == aBottomAxis || Series.HorizAxis() == aBothHorizAxis;
    }
}

// Collects the X extent of the drawn series on this axis, then settles the range. An axis counts
// as used even when its series have no points, so it still shows ticks, over 0 to 1 if it is
// automatic. The first series with a non-empty label becomes the source of category labels for the
// whole axis.
void TChartPainter::PlanHorizontalRange(TAxisPlan& Plan, TAxisSlot Slot)
{
    for (int i = 0; i < FChart.SeriesCount(); ++i) {
        const TChartSeries* s = FChart.Series(i);
        if (!SeriesIsDrawn(s) || !UsesAxis(*s, Slot))
            continue;
        Plan.Used = true;
        const bool bars = dynamic_cast<const TBarSeries*>(s) != nullptr;
        Plan.HasBars |= bars;
        // The largest count is taken over the bar series of both horizontal axes. WidenForBars and
        // PaintSeries pass on the same number, so bars are measured and drawn on equal terms.
        if (bars)
            FLargestCount = std::max(FLargestCount, s->Count());
        // minmax_element returns the end iterator for an empty list, which must not be
        // dereferenced.
        if (s->Count() == 0)
            continue;
        const auto& x = s->XValues()->Values();
        const auto [lo, hi] = std::minmax_element(x.begin(), x.end());
        // The first series sets the limits and later ones extend them; HasData may turn true only
        // after both lines, or the unset limits would take part.
        Plan.DataMin = Plan.HasData ? std::min(Plan.DataMin, *lo) : *lo;
        Plan.DataMax = Plan.HasData ? std::max(Plan.DataMax, *hi) : *hi;
        Plan.HasData = true;
        if (!Plan.LabelSource && HasAnyLabel(*s))
            Plan.LabelSource = s;
    }
    // Limits set by the user win over the data, and no margin is added to them.
    if (!Plan.Axis->Automatic()) {
        Plan.Minimum = Plan.Axis->Minimum();
        Plan.Maximum = Plan.Axis->Maximum();
    } else if (Plan.HasData) {
        // Bars stand on their X value, so half a slot of room goes on either side.
        const double margin = Plan.HasBars || Plan.DataMin == Plan.DataMax ? 0.5 : 0;
        // Bars at 0 to 9 give -0.5 to 9.5, while other series over the same values give 0 to 9. A
        // single point at 5 gives 4.5 to 5.5, so the range has a width.
        Plan.Minimum = Plan.DataMin - margin;
        Plan.Maximum = Plan.DataMax + margin;
    } else {
        Plan.Minimum = 0;
        Plan.Maximum = 1;
    }
    // Fixed limits of 5 and 5, or of 5 and 3, become 5 to 6.
    if (!(Plan.Maximum > Plan.Minimum))
        Plan.Maximum = Plan.Minimum + 1;
}

// Collects the Y extent of the points in view, so an axis scales to what is shown. The horizontal
// plans must already have their limits. WidenForBars may widen those later, but only on automatic
// axes, whose range takes in the data already, so the extent found here still holds.
void TChartPainter::PlanVerticalRange(TAxisPlan& Plan, TAxisSlot Slot)
{
    for (int i = 0; i < FChart.SeriesCount(); ++i) {
        const TChartSeries* s = FChart.Series(i);
        if (!SeriesIsDrawn(s) || !UsesAxis(*s, Slot))
            continue;
        Plan.Used = true;
        // A series on both horizontal axes is judged by the bottom one, the same choice
        // HorizMapping makes.
        const TAxisPlan& horiz = FPlans[s->HorizAxis() == aTopAxis ? axTop : axBottom];
        const TIndexRange range = PointsInXRange(*s, horiz.Minimum, horiz.Maximum);
        const auto& x = s->XValues()->Values();
        const auto& y = s->MandatoryValueList()->Values();
        auto include = [&Plan](double v) {
            Plan.DataMin = Plan.HasData ? std::min(Plan.DataMin, v) : v;
            Plan.DataMax = Plan.HasData ? std::max(Plan.DataMax, v) : v;
            Plan.HasData = true;
        };
        bool any = false;
        for (int j = range.First; j <= range.Last; ++j) {
            const size_t k = static_cast<size_t>(j);
            // Unsorted X values can give an index range with outside points in it, so X is tested
            // again. Null points are skipped, or their stored value would stretch the scale.
            if (s->IsNull(j) || x[k] < horiz.Minimum || x[k] > horiz.Maximum)
                continue;
            include(y[k]);
            any = true;
        }
        if (const auto* bar = dynamic_cast<const TBarSeries*>(s)) {
            Plan.HasBars = true;
            // Bars grow from their origin, so it belongs on the scale: values of 50 to 60 with an
            // origin of 0 give an extent of 0 to 60.
            if (bar->UseYOrigin())
                include(bar->YOrigin());
        }
        // Room for marks is needed only if at least one point in view can carry one.
        if (any && s->Marks()->Visible())
            Plan.HasMarks = true;
    }
}

// Turns the collected extent into limits and a step for the given height. It starts again from the
// data or the fixed limits at each call, so PlanAxes can call it first with a provisional height
// and later with the final one.
void TChartPainter::FinishVerticalScale(TAxisPlan& Plan, int Height, int MarksMargin)
{
    // One tick is allowed per two lines of label text: a height of 300 with lines of 15 pixels
    // allows 10. At least 2 are allowed however low the plot is.
    const int maxTicks = std::max(2, Height / std::max(1, int(LineHeight(*Plan.Axis->LabelsFormat()->Font()) * 2)));
    // Fixed limits are kept as they are, without room for marks; only the step is chosen.
    if (!Plan.Axis->Automatic()) {
        Plan.Minimum = Plan.Axis->Minimum();
        Plan.Maximum = Plan.Axis->Maximum();
        if (!(Plan.Maximum > Plan.Minimum))
            Plan.Maximum = Plan.Minimum + 1;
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
        // Solves (Maximum - DataMax) / range * h = m for Maximum. With h 200, m 20, Minimum 0,
        // Maximum 100 and DataMax 95, the gap is 10 pixels, so Maximum becomes 95 * 200 / 180 =
        // 105.56 and the gap 20. The test for more than three margins keeps h - m positive. Step
        // stays as it was chosen for the round limits.
        const double h = Height, m = MarksMargin;
        const double range = Plan.Maximum - Plan.Minimum;
        if (Plan.DataMax > 0 && (Plan.Maximum - Plan.DataMax) / range * h < m)
            Plan.Maximum = (Plan.DataMax * h - Plan.Minimum * m) / (h - m);
        // The range is taken afresh, as Maximum may just have been raised. With h 200, m 20,
        // Maximum 100 and both Minimum and DataMin at -50, Minimum becomes -12000 / 180 = -66.67.
        if (Plan.DataMin < 0 && (Plan.DataMin - Plan.Minimum) / (Plan.Maximum - Plan.Minimum) * h < m)
            Plan.Minimum = (Plan.DataMin * h - Plan.Maximum * m) / (h - m);
    }
}

// Label measurement, grid and ticks all get their values here, so the grid lines meet the ticks.
std::vector<double> TChartPainter::TickValues(const TAxisPlan& Plan) const
{
    return AxisTicks(Plan.Minimum, Plan.Maximum, Plan.Step);
}

// PlanAxes measures this text and PaintAxis draws it, so both must use the same format or the
// reserved width would not match.
QString TChartPainter::TickText(const TAxisPlan&, double Value) const
{
    return FormatFloat(kAxisValueFormat, Value);
}

// Label widths depend on the tick values, those on the plot's height, and the height on the room
// the labels need. The circle is broken by scaling once with the full height, measuring the
// labels, placing the plot and then scaling again with its real height.
void TChartPainter::PlanAxes(const QRect& Area)
{
    const TAxisSlot order[] = {axLeft, axRight, axTop, axBottom};
    // Indexed by slot below, so the order here has to match the values of TAxisSlot.
    TChartAxis* axes[] = {FChart.LeftAxis(), FChart.RightAxis(), FChart.TopAxis(), FChart.BottomAxis()};
    for (TAxisSlot slot : order) {
        // Each plan starts afresh, since the range functions only ever add to what they find.
        FPlans[slot] = TAxisPlan{};
        FPlans[slot].Axis = axes[slot];
        FPlans[slot].Vertical = slot == axLeft || slot == axRight;
        FPlans[slot].OtherSide = slot == axRight || slot == axTop;
    }
    // The vertical plans read the limits of these two, so the order matters.
    PlanHorizontalRange(FPlans[axTop], axTop);
    PlanHorizontalRange(FPlans[axBottom], axBottom);
    PlanVerticalRange(FPlans[axLeft], axLeft);
    PlanVerticalRange(FPlans[axRight], axRight);
    // With no series at all the left and bottom axes still frame an empty plot.

    int marksMargin = 0;
    // The series needing the most room decides for both vertical axes: a callout of 20 with a text
    // line of 13 needs 20 + 13 + 8 = 41 pixels.
    for (int i = 0; i < FChart.SeriesCount(); ++i) {
        const TChartSeries* s = FChart.Series(i);
        if (SeriesIsDrawn(s) && s->Marks()->Visible()) {
            const int callout = s->Marks()->Callout()->Length();
            marksMargin = std::max(marksMargin, callout + int(LineHeight(*s->Marks()->Font())) + 8);
        }
    }

    // A first scale on a provisional height tells how wide the value labels are.
    auto labelExtent = [&](TAxisPlan& plan) {
        // An unused or hidden axis reserves nothing here; its side of the plot gets the plain
        // padding instead.
        if (!plan.Used || !plan.Axis->Visible()) {
            plan.LabelExtent = 0;
            return;
        }
        const QFontMetrics metrics(ChartQFont(*plan.Axis->LabelsFormat()->Font()), FPainter.device());
        int extent = 0;
        // Labels of a vertical axis lie side by side with the plot, so the widest one counts;
        // those of a horizontal axis share one row, so the font height is enough.
        if (plan.Vertical) {
            if (plan.Axis->Labels())
                for (double v : TickValues(plan))
                    extent = std::max(extent, metrics.horizontalAdvance(TickText(plan, v)));
        } else if (plan.Axis->Labels()) {
            extent = metrics.height();
        }
        // Room for the tick and its gap is kept even when the labels are switched off.
        extent += kTickLength + kLabelGap;
        if (!plan.Axis->Title()->Caption().isEmpty())
            extent += QFontMetrics(ChartQFont(*plan.Axis->Title()->Font()), FPainter.device()).height() + 4;
        plan.LabelExtent = extent;
    };
    FinishVerticalScale(FPlans[axLeft], Area.height(), marksMargin);
    FinishVerticalScale(FPlans[axRight], Area.height(), marksMargin);
    for (TAxisSlot slot : order)
        labelExtent(FPlans[slot]);

    // An extent of 40 insets the plot by 42 on that side, and an extent of 0 by the padding of 10.
    QRect plot = Area.adjusted(FPlans[axLeft].LabelExtent ? FPlans[axLeft].LabelExtent + 2 : kPlotPadding,
                               FPlans[axTop].LabelExtent ? FPlans[axTop].LabelExtent + 2 : kPlotPadding,
                               -(FPlans[axRight].LabelExtent ? FPlans[axRight].LabelExtent + 2 : kPlotPadding),
                               -(FPlans[axBottom].LabelExtent ? FPlans[axBottom].LabelExtent + 2 : kPlotPadding));
    // A tiny chart still gets a plot of 10 by 10 pixels, even if that overruns Area, so that the
    // mappings have some length to work with.
    if (plot.width() < 10)
        plot.setWidth(10);
    if (plot.height() < 10)
        plot.setHeight(10);
    // In 3D this makes the front plane smaller than plot, which is why the final scales below read
    // the height from FLayout.PlotRect.
    PlaceFront(plot);
    FinishVerticalScale(FPlans[axLeft], FLayout.PlotRect.height(), marksMargin);
    FinishVerticalScale(FPlans[axRight], FLayout.PlotRect.height(), marksMargin);
    for (TAxisSlot slot : {axTop, axBottom}) {
        TAxisPlan& plan = FPlans[slot];
        // Widening changes the range, so it has to come before the step is derived from it.
        WidenForBars(plan, slot);
        const QFontMetrics metrics(ChartQFont(*plan.Axis->LabelsFormat()->Font()), FPainter.device());
        // A sample number stands in for the width of one label: if it measures 60 pixels, a plot
        // 600 wide allows 10 ticks.
        const int maxTicks = std::max(2, FLayout.PlotRect.width() / std::max(1, metrics.horizontalAdvance("0,000,000")));
        plan.Step = NiceAxisStep(plan.Maximum - plan.Minimum, maxTicks);
        // With bars the step is a whole number of at least 1, so 0.2 becomes 1 and 2.5 becomes 3.
        if (plan.HasBars)
            plan.Step = std::max(1.0, std::round(plan.Step));
    }
    // Comes last, since the mappings copy the limits and pixel edges that the steps above settle.
    MakeMappings();
}

void TChartPainter::WidenForBars(TAxisPlan& Plan, TAxisSlot Slot)
{
    // Half a unit on either side is not always half a group: bar widths round up to even
    // pixels and side-by-side groups of many series grow past their slot. The first and
    // last groups must fit wholly on the plot, or their outer bars would be neither drawn
    // nor hoverable, so the margin comes from the groups' real pixel reach.
    if (!Plan.HasBars || !Plan.HasData || !Plan.Axis->Automatic())
        return;
    const QRect& p = FLayout.PlotRect;
    // The distance between the two pixels the mapping uses as its ends, which is one less than the
    // width.
    const double length = p.right() - p.left();
    const double data = Plan.DataMax - Plan.DataMin;
    // With AutoBarSize the width follows the range, which the margin widens: a few rounds
    // settle it, since widening only ever narrows the bars.
    for (int round = 0; round < 4; ++round) {
        // The bar width may depend on the scale, so the reach is measured on a mapping with the
        // limits of this round.
        const TValueMapping map(Plan.Minimum, Plan.Maximum, p.left(), p.right());
        int reach = 0;
        for (int i = 0; i < FChart.SeriesCount(); ++i) {
            const auto* bar = dynamic_cast<const TBarSeries*>(FChart.Series(i));
            if (bar && SeriesIsDrawn(bar) && UsesAxis(*bar, Slot))
                reach = std::max(reach, BarReachOnAxis(*bar, map, FLargestCount));
        }
        // One pixel more for the rounding of the point's position.
        const double need = reach + 1;
        if (!(length > 2 * need))
            return;  // no margin makes a group this wide fit
        // A margin of m units spans m * length / (data + 2m) pixels; setting this equal to need
        // and solving gives the formula. With length 400, need 30 and data 9 the margin is 270 /
        // 340 = 0.794. A single X value has data 0 and keeps the margin of 0.5.
        const double margin = std::max(0.5, need * data / (length - 2 * need));
        const double current = std::min(Plan.DataMin - Plan.Minimum, Plan.Maximum - Plan.DataMax);
        // The margin already there is enough, so the rounds end; the tiny allowance keeps rounding
        // errors from causing another one.
        if (margin <= current + 1e-12)
            return;
        Plan.Minimum = Plan.DataMin - margin;
        Plan.Maximum = Plan.DataMax + margin;
    }
}

// Decides the front plane, the depth and the projection. A flat chart uses the whole plot with a
// default projection, so the drawing code can project its points in either case.
void TChartPainter::PlaceFront(const QRect& Plot)
{
    FLayout.PlotRect = Plot;
    if (!FLayout.Is3D) {
        FLayout.Depth = 0;
        FLayout.Projection = TProjection3D();
        return;
    }
    const TView3DOptions& o = *FChart.View3DOptions();
    // The depth is a percentage of the plot's shorter side: 15 percent of a plot of 400 by 300 is
    // 45 pixels. It never falls below 1, so the box keeps some depth.
    const double depth = std::max(1.0, FChart.Chart3DPercent() / 100.0 * std::min(Plot.width(), Plot.height()));
    // The front plane gives up room at the top and the right for the box's depth.
    const double angle = (o.Orthogonal() ? o.OrthoAngle() : 45) * M_PI / 180;
    // A depth of 45 at 45 degrees takes 31.8 pixels, rounded to 32, from both the right and the
    // top.
    const int dx = static_cast<int>(std::lround(depth * std::cos(angle)));
    const int dy = static_cast<int>(std::lround(depth * std::sin(angle)));
    QRect front = Plot.adjusted(0, dy, -dx, 0);
    // A steep angle or a large depth could use up the whole plot, so the front keeps at least 10
    // pixels each way.
    if (front.width() < 10)
        front.setWidth(10);
    if (front.height() < 10)
        front.setHeight(10);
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
    // The fit is given the whole of Plot and not just the front plane, because the box with its
    // depth may use the room the front gave up.
    FLayout.Projection.FitInto(QRectF(Plot));
}

void TChartPainter::MakeMappings()
{
    const QRect& p = FLayout.PlotRect;
    // Device Y grows downwards, so a normal vertical axis has its minimum at the bottom pixel.
    // Inverting an axis only swaps the two end pixels, and everything drawn through the mapping
    // follows.
    auto vertical = [&p](const TAxisPlan& plan) {
        return plan.Axis->Inverted() ? TValueMapping(plan.Minimum, plan.Maximum, p.top(), p.bottom())
                                     : TValueMapping(plan.Minimum, plan.Maximum, p.bottom(), p.top());
    };
    auto horizontal = [&p](const TAxisPlan& plan) {
        return plan.Axis->Inverted() ? TValueMapping(plan.Minimum, plan.Maximum, p.right(), p.left())
                                     : TValueMapping(plan.Minimum, plan.Maximum, p.left(), p.right());
    };
    FLayout.LeftMap = vertical(FPlans[axLeft]);
    FLayout.RightMap = vertical(FPlans[axRight]);
    FLayout.TopMap = horizontal(FPlans[axTop]);
    FLayout.BottomMap = horizontal(FPlans[axBottom]);
}

// ---- walls, grid, axes ----

const TValueMapping& TChartPainter::MapOf(TAxisSlot Slot) const
{
    switch (Slot) {
    case axLeft: return FLayout.LeftMap;
    case axRight: return FLayout.RightMap;
    case axTop: return FLayout.TopMap;
    default: return FLayout.BottomMap;
    }
}

// X and Y are pixels on the front plane; Z runs from 0 at the front to FLayout.Depth at the back.
// Both ends are projected before drawing.
void TChartPainter::DrawLine3D(double X0, double Y0, double Z0, double X1, double Y1, double Z1)
{
    const TProjection3D& proj = FLayout.Projection;
    FPainter.drawLine(proj.Project(X0, Y0, Z0), proj.Project(X1, Y1, Z1));
}

void TChartPainter::PaintWalls()
{
    const QRectF p(FLayout.PlotRect);
    const TProjection3D& proj = FLayout.Projection;
    const double d = FLayout.Depth;
    // A wall that is hidden or transparent loses its outline as well as its filling.
    auto fill = [&](const TChartWall& wall, const QPolygonF& face) {
        if (!wall.Visible() || wall.Transparent())
            return;
        FPainter.setPen(ChartQPen(*wall.Pen(), clBlack));
        const TChartGradient* gradient = wall.Brush()->Gradient();
        if (gradient && gradient->Visible())
            FPainter.setBrush(GradientBrush(*gradient, face.boundingRect()));
        else
            FPainter.setBrush(ChartColor(wall.Color(), clWhite));
        FPainter.drawPolygon(face);
    };
    // The corners have to be given in order around the face, or the polygon would cross itself.
    auto quad = [&](TPoint3D a, TPoint3D b, TPoint3D c, TPoint3D e) {
        return QPolygonF({proj.Project(a), proj.Project(b), proj.Project(c), proj.Project(e)});
    };
    const double l = p.left(), r = p.right() + 1, t = p.top(), b = p.bottom() + 1;
    if (!FLayout.Is3D) {
        fill(*FChart.BackWall(), QPolygonF(QRectF(l, t, r - l, b - t)));
        return;
    }
    // Inner faces only: a wall whose inside looks away from the viewer stays undrawn.
    if (proj.Faces({l, t, d}, {0, 0, -1}))
        fill(*FChart.BackWall(), quad({l, t, d}, {r, t, d}, {r, b, d}, {l, b, d}));
    // The second argument is the direction the wall's inside looks: +X for the left wall, -X for
    // the right one and, since Y grows downwards, -Y for the bottom.
    if (proj.Faces({l, t, 0}, {1, 0, 0}))
        fill(*FChart.LeftWall(), quad({l, t, 0}, {l, t, d}, {l, b, d}, {l, b, 0}));
    if (proj.Faces({r, t, 0}, {-1, 0, 0}))
        fill(*FChart.RightWall(), quad({r, t, 0}, {r, t, d}, {r, b, d}, {r, b, 0}));
    if (proj.Faces({l, b, 0}, {0, -1, 0}))
        fill(*FChart.BottomWall(), quad({l, b, 0}, {r, b, 0}, {r, b, d}, {l, b, d}));
}

void TChartPainter::PaintGrid()
{
    const QRect& p = FLayout.PlotRect;
    const double d = FLayout.Depth;
    for (TAxisSlot slot : {axLeft, axRight, axBottom, axTop}) {
        const TAxisPlan& plan = FPlans[slot];
        // An unused axis has no meaningful scale, so it gets no grid even when visible.
        if (!plan.Used || !plan.Axis->Visible() || !plan.Axis->Grid()->Visible())
            continue;
        FPainter.setPen(ChartQPen(*plan.Axis->Grid(), clGray));
        const TValueMapping& map = MapOf(slot);
        // Category axes put their grid lines at the labels they show.
        std::vector<double> positions;
        if (!plan.Vertical && plan.LabelSource) {
            // PaintCategoryLabels asks the same function, which keeps each grid line on a point
            // chosen for a label.
            for (int j : CategoryIndexes(plan, map))
                positions.push_back(map.CalcPosF(plan.LabelSource->XValue(j)));
        } else {
            for (double v : TickValues(plan))
                positions.push_back(map.CalcPosF(v));
        }
        // Lines on or beyond the plot's edge are left out, as the edge itself is drawn by the
        // axes. In 3D a line has two parts: one across the back and one from front to back, along
        // the left side for vertical axes and along the floor for horizontal ones.
        for (double pos : positions) {
            if (plan.Vertical) {
                if (pos <= p.top() || pos >= p.bottom())
                    continue;
                DrawLine3D(p.left(), pos, d, p.right(), pos, d);
                if (FLayout.Is3D)
                    DrawLine3D(p.left(), pos, 0, p.left(), pos, d);
            } else {
                if (pos <= p.left() || pos >= p.right())
                    continue;
                DrawLine3D(pos, p.top(), d, pos, p.bottom(), d);
                if (FLayout.Is3D)
                    DrawLine3D(pos, p.bottom(), 0, pos, p.bottom(), d);
            }
        }
    }
}

void TChartPainter::PaintAxes()
{
    for (TAxisSlot slot : {axLeft, axRight, axTop, axBottom})
        PaintAxis(slot);
}

// Draws the axis line, then ticks and labels, then the title. Positions come from the mapping and
// the room outside the plot from LabelExtent, so what is drawn here must agree with what PlanAxes
// measured.
void TChartPainter::PaintAxis(TAxisSlot Slot)
{
    const TAxisPlan& plan = FPlans[Slot];
    const TChartAxis& axis = *plan.Axis;
    if (!axis.Visible())
        return;
    const QRect& p = FLayout.PlotRect;
    const TProjection3D& proj = FLayout.Projection;
    const TValueMapping& map = MapOf(Slot);
    // The right and top axes sit on the back of the box in 3D, the others on its front.
    const double z = FLayout.Is3D && plan.OtherSide ? FLayout.Depth : 0;
    // right() and bottom() of a QRect are the last pixels inside, so one more gives the outer
    // edge.
    const double edge = Slot == axLeft ? p.left() : Slot == axRight ? p.right() + 1 : Slot == axTop ? p.top() : p.bottom() + 1;

    FPainter.setPen(ChartQPen(*axis.Axis(), clBlack));
    if (plan.Vertical)
        DrawLine3D(edge, p.top(), z, edge, p.bottom() + 1, z);
    else
        DrawLine3D(p.left(), edge, z, p.right() + 1, edge, z);
    // A visible axis that no series uses is just a line; its scale would say nothing.
    if (!plan.Used)
        return;

    const int outward = plan.OtherSide ? 1 : -1;  // left and bottom labels lie left / below
    const QFont labelFont = ChartQFont(*axis.LabelsFormat()->Font());
    const QFontMetrics metrics(labelFont, FPainter.device());
    const std::vector<double> ticks = TickValues(plan);
    for (double v : ticks) {
        const double pos = map.CalcPosF(v);
        // The slack of half a pixel keeps ticks that lie exactly on a limit and are moved slightly
        // by rounding.
        if (plan.Vertical ? (pos < p.top() - 0.5 || pos > p.bottom() + 1.5) : (pos < p.left() - 0.5 || pos > p.right() + 1.5))
            continue;
        // On a horizontal axis with category labels these ticks are skipped, because
        // PaintCategoryLabels draws them at the labelled points.
        if (axis.Ticks()->Visible()) {
            FPainter.setPen(ChartQPen(*axis.Ticks(), clBlack));
            if (plan.Vertical)
                DrawLine3D(edge, pos, z, edge + (plan.OtherSide ? kTickLength : -kTickLength), pos, z);
            else if (!plan.LabelSource)
                DrawLine3D(pos, edge, z, pos, edge + (plan.OtherSide ? -kTickLength : kTickLength), z);
        }
        // Inner ticks point into the plot: with outward at -1 the left axis runs from edge to edge
        // + 3 and the bottom axis to edge - 3.
        if (axis.TicksInner()->Visible()) {
            FPainter.setPen(ChartQPen(*axis.TicksInner(), clGray));
            if (plan.Vertical)
                DrawLine3D(edge, pos, z, edge - outward * kInnerTickLength, pos, z);
            else if (!plan.LabelSource)
                DrawLine3D(pos, edge, z, pos, edge + outward * kInnerTickLength, z);
        }
        if (!axis.Labels())
            continue;
        if (plan.Vertical) {
            const QString text = TickText(plan, v);
            // Only the anchor point is projected. The text is laid out from it in device pixels,
            // so it stays upright and at its full size in a turned view.
            const QPointF at = proj.Project(edge, pos, z);
            const int width = metrics.horizontalAdvance(text);
            // Left labels end 7 pixels before the axis: an anchor at 100 and a text 30 wide start
            // at 63.
            const double left = plan.OtherSide ? at.x() + kTickLength + kLabelGap : at.x() - kTickLength - kLabelGap - width;
            DrawText(*axis.LabelsFormat()->Font(), QRectF(left, at.y() - metrics.height() / 2.0, width + 1, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, text);
        } else if (!plan.LabelSource) {
            const QString text = TickText(plan, v);
            const QPointF at = proj.Project(pos, edge, z);
            const int width = metrics.horizontalAdvance(text);
            const double top = plan.OtherSide ? at.y() - kTickLength - kLabelGap - metrics.height() : at.y() + kTickLength + kLabelGap;
            DrawText(*axis.LabelsFormat()->Font(), QRectF(at.x() - width / 2.0, top, width + 1, metrics.height()),
                     Qt::AlignHCenter | Qt::AlignVCenter, text);
        }
    }
    if (!plan.Vertical && plan.LabelSource && axis.Labels())
        PaintCategoryLabels(plan, map, static_cast<int>(edge));

    const QString& title = axis.Title()->Caption();
    if (!title.isEmpty()) {
        const TFont& font = *axis.Title()->Font();
        const double h = LineHeight(font);
        // The translation and rotation below must not reach what is drawn next.
        FPainter.save();
        if (plan.Vertical) {
            // The title is centred in the outermost strip of the reserved extent. With the plot at
            // 60, an extent of 50 and a line height of 16, x is 18 and the title covers 10 to 26.
            const double x = plan.OtherSide ? p.right() + plan.LabelExtent - h / 2 : p.left() - plan.LabelExtent + h / 2;
            FPainter.translate(x, p.center().y());
            FPainter.rotate(plan.OtherSide ? 90 : -90);
            // After the quarter turn the text runs along the plot's height, so the height serves
            // as the rectangle's width.
            DrawText(font, QRectF(-p.height() / 2.0, -h / 2, p.height(), h), Qt::AlignCenter, title);
        } else {
            const double y = plan.OtherSide ? p.top() - plan.LabelExtent : p.bottom() + plan.LabelExtent - h;
            DrawText(font, QRectF(p.left(), y, p.width(), h), Qt::AlignCenter, title);
        }
        FPainter.restore();
    }
}

// Picks which points of the label source get a label, as indexes into that series. The grid and
// the labels both use it, and it reads FLayout.PlotRect, so the layout has to be finished.
std::vector<int> TChartPainter::CategoryIndexes(const TAxisPlan& Plan, const TValueMapping& Map) const
{
    std::vector<int> shown;
    const TChartSeries& source = *Plan.LabelSource;
    const TIndexRange range = PointsInXRange(source, Map.Minimum(), Map.Maximum());
    if (range.Empty())
        return shown;
    const QFontMetrics metrics(ChartQFont(*Plan.Axis->LabelsFormat()->Font()), FPainter.device());
    // The widest label decides the stride; a sample is enough to measure with 100 000
    // points in view, and the painting's overlap check catches an unusually long label.
    const int count = range.Last - range.First + 1;
    // Up to 399 points are all measured; 1000 points are measured at every fifth.
    const int sampleStep = std::max(1, count / 200);
    int widest = 0;
    for (int j = range.First; j <= range.Last; j += sampleStep)
        widest = std::max(widest, metrics.horizontalAdvance(source.Labels()[j]));
    // Pixels per unit of X; the lower bound on the range avoids a division by zero.
    const double spacing = Map.LengthPixels() / std::max(1e-9, Map.Range());
    const int stride = LabelStride(spacing, widest, 8, count);
    // Multiples of the stride, so that scrolling keeps the same labels in place.
    const QRect& p = FLayout.PlotRect;
    // First is rounded up to a multiple: 7 with a stride of 5 gives (7 + 4) / 5 * 5 = 10, then 15
    // and so on. The stride is both divisor and increment, so it must be at least 1.
    for (int j = ((range.First + stride - 1) / stride) * stride; j <= range.Last; j += stride) {
        const double pos = Map.CalcPosF(source.XValue(j));
        // Points in an unsorted series may lie outside the range although their index is inside
        // it, so the position is checked too.
        if (pos >= p.left() - 0.5 && pos <= p.right() + 1.5)
            shown.push_back(j);
    }
    return shown;
}

void TChartPainter::PaintCategoryLabels(const TAxisPlan& Plan, const TValueMapping& Map, int Y)
{
    const TChartSeries& source = *Plan.LabelSource;
    const TChartAxis& axis = *Plan.Axis;
    const QFontMetrics metrics(ChartQFont(*axis.LabelsFormat()->Font()), FPainter.device());
    const bool other = Plan.OtherSide;
    double lastRight = -1e300;
    FPainter.setFont(ChartQFont(*axis.LabelsFormat()->Font()));
    // The pens are built once, as each pass of the loop switches between tick, inner tick and text
    // colour.
    const QPen textPen(FontColor(*axis.LabelsFormat()->Font()));
    const QPen tickPen = ChartQPen(*axis.Ticks(), clBlack);
    const QPen innerPen = ChartQPen(*axis.TicksInner(), clGray);
    for (int j : CategoryIndexes(Plan, Map)) {
        const QString& text = source.Labels()[j];
        const double pos = Map.CalcPosF(source.XValue(j));
        if (axis.Ticks()->Visible()) {
            FPainter.setPen(tickPen);
            DrawLine3D(pos, Y, 0, pos, Y + (other ? -kTickLength : kTickLength), 0);
        }
        if (axis.TicksInner()->Visible()) {
            FPainter.setPen(innerPen);
            DrawLine3D(pos, Y, 0, pos, Y + (other ? kInnerTickLength : -kInnerTickLength), 0);
        }
        // Tested after the ticks are drawn, so a point with an empty label still gets its tick.
        if (text.isEmpty())
            continue;
        const int width = metrics.horizontalAdvance(text);
        // As in PaintAxis, only the anchor is projected and the text stays level.
        const QPointF at = FLayout.Projection.Project(pos, Y, 0);
        const double left = at.x() - width / 2.0;
        if (left < lastRight + 4)
            continue;
        const double top = other ? at.y() - kTickLength - kLabelGap - metrics.height() : at.y() + kTickLength + kLabelGap;
        FPainter.setPen(textPen);
        FPainter.drawText(QRectF(left, top, width + 1, metrics.height()), Qt::AlignCenter, text);
        lastRight = left + width;
    }
}

void TChartPainter::PaintBoxEdges()
{
    if (!FLayout.Is3D)
        return;
    // The depth axes run along the box's right edges, front to back.
    const QRect& p = FLayout.PlotRect;
    const double d = FLayout.Depth;
    // The depth axis takes the lower right edge and the top depth axis the upper right one; each
    // is drawn as a bare line.
    if (FChart.DepthAxis()->Visible()) {
        FPainter.setPen(ChartQPen(*FChart.DepthAxis()->Axis(), clBlack));
        DrawLine3D(p.right() + 1, p.bottom() + 1, 0, p.right() + 1, p.bottom() + 1, d);
    }
    if (FChart.DepthTopAxis()->Visible()) {
        FPainter.setPen(ChartQPen(*FChart.DepthTopAxis()->Axis(), clBlack));
        DrawLine3D(p.right() + 1, p.top(), 0, p.right() + 1, p.top(), d);
    }
}

// ---- series ----

void TChartPainter::PaintSeries()
{
    // Marks go inside the plot. In 3D that is the projected box, but not left of the value
    // axis as projected, where its labels are.
    const QRect& p = FLayout.PlotRect;
    const QRectF front(p.left(), p.top(), p.width() + 1, p.height() + 1);
    if (FLayout.Is3D) {
        const TProjection3D& proj = FLayout.Projection;
        // The projected box can reach beyond the chart, so it is cut to the chart's rectangle.
        QRectF box = QRectF(proj.BoxOutline(front, 0, FLayout.Depth).boundingRect()).intersected(QRectF(FBounds));
        // In a turned view the vertical edge may slant, so its rightmost end counts and the whole
        // edge stays to the left of the marks.
        const double axisX = std::max(proj.Project(front.left(), front.top(), 0).x(),
                                      proj.Project(front.left(), front.bottom(), 0).x());
        // The inner max moves the left side to the axis; the outer min stops it at the right side,
        // so the width cannot become negative.
        box.setLeft(std::min(std::max(box.left(), axisX), box.right()));
        FLayout.MarksArea = box;
    } else {
        FLayout.MarksArea = front;
    }
    // One painter serves all the bar series, and MarksArea has to be set before it starts, as it
    // works from FLayout.
    TBarPainter bars(FPainter, FLayout);
    for (int i = 0; i < FChart.SeriesCount(); ++i) {
        auto* bar = dynamic_cast<TBarSeries*>(FChart.Series(i));
        if (bar && bar->Active())
            bars.PaintSeries(*bar, FLargestCount);
    }
    // Fetched after the last series, so the list holds the marks of all of them.
    FLayout.Marks = bars.Finish();
}
