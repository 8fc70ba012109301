// SPDX-License-Identifier: MIT
#include "ChartPainter_p.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chartui/view/BarPainter_p.h"
#include "platform/chartui/view/PainterTools_p.h"
#include "platform/core/TryFinally.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Draws one chart in layers, working from a layout that is planned once, before the first stroke.
// Paint computes that plan into FLayout, and the later steps read their rectangles, axis slots,
// value mappings and projection from it, so none of them can run before it. Lines given in box
// coordinates (x, y and a depth from 0 at the front to Depth at the back) go through DrawLine3D to
// become screen lines. The steps also share one painter, whose pen, brush and font stay as the
// last step left them, so each sets what it needs before drawing. The bars are handed to
// TBarPainter, which returns the marks that complete the layout.
QColor FontColor(const TFont& Font)
{
    return ChartColor(Font.Color(), clBlack);
}
}  // namespace

// The painter must already be active on a device, because the text metrics are taken from that
// device here. Chart and painter are held by reference and must outlive this object.
TChartPainter::TChartPainter(TCustomChart& Chart, QPainter& Painter, const QRect& Bounds)
    : FChart(Chart), FPainter(Painter), FBounds(Bounds), FMetrics(Painter.device())
{}

TChartLayout TChartPainter::Paint()
{
    // A mark-text handler may throw in the middle; the painter is handed back as it came.
    FPainter.save();
    return TryFinally(
        [this] {
            const bool smooth = FChart.DefaultCanvas() == SmoothCanvasName;
            FPainter.setRenderHint(QPainter::Antialiasing, smooth);
            FPainter.setRenderHint(QPainter::TextAntialiasing, smooth);
            FPainter.setClipRect(FBounds);

            FLayout = PlanChartLayout(FChart, FBounds, FMetrics);
            // From here on each step paints over the earlier ones: the grid lies on the walls, the
            // bars cover both, and the axis lines and labels come after the bars so that these
            // cannot hide them.
            PaintBackground();
            PaintTitles();
            PaintLegend();
            PaintWalls();
            PaintGrid();
            PaintSeries();
            PaintAxes();
            PaintBoxEdges();
            // The plan is moved out to the caller, which leaves FLayout spent: one TChartPainter
            // serves one Paint.
            return std::move(FLayout);
        },
        [this] { FPainter.restore(); });
}

// ---- background, titles, legend ----

void TChartPainter::PaintBackground()
{
    const TChartGradient& gradient = *FChart.Gradient();
    if (gradient.Visible()) {
        FillGradient(FPainter, QPolygonF(QRectF(FBounds)), gradient);
        return;
    }
    FPainter.fillRect(FBounds, ChartColor(FChart.Color(), clWhite));
}

// Leaves its font and pen set on the painter. PaintAxisTitle undoes that with its own save and
// restore; the other callers leave it to the next step to choose its own.
void TChartPainter::DrawText(const TFont& Font, const QRectF& Rect, int Flags, const QString& Text)
{
    FPainter.setFont(ChartQFont(Font));
    FPainter.setPen(FontColor(Font));
    FPainter.drawText(Rect, Flags, Text);
}

void TChartPainter::PaintTitles()
{
    for (const TTitleLine& line : FLayout.Titles)
        DrawText(*line.Font, line.Rect, line.Flags, line.Text);
}

void TChartPainter::PaintLegend()
{
    if (!FLayout.Legend.Visible)
        return;
    PaintLegendBox();
    PaintLegendItems();
}

void TChartPainter::PaintLegendBox()
{
    const TChartLegend& legend = *FChart.Legend();
    const QRect& box = FLayout.Legend.Box;
    const int shadow = FLayout.Legend.Shadow;
    if (shadow > 0) {
        QColor shade = ChartColor(legend.Shadow()->Color(), clGray);
        // Transparency counts as a percentage: 0 gives alpha 255, 70 gives 255 * 30 / 100 = 76,
        // and 100 gives 0. The clamp keeps values outside 0 to 100 within what a colour accepts.
        shade.setAlpha(std::clamp(255 * (100 - legend.Shadow()->Transparency()) / 100, 0, 255));
        // Filled before the box, which then covers everything but the strip that sticks out by the
        // shadow size at the right and bottom.
        FPainter.fillRect(box.translated(shadow, shadow), shade);
    }
    FPainter.setPen(QPen(QColor(0, 0, 0), 1));
    FPainter.setBrush(ChartColor(legend.Color(), clWhite));
    // The half-pixel inset keeps the one-pixel outline inside the box. A box from x 10 with width
    // 50 gets its lines centred on 10.5 and 59.5, so they fill pixel columns 10 and 59 exactly.
    FPainter.drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
}

void TChartPainter::PaintLegendItems()
{
    const TFont& font = *FChart.Legend()->Font();
    FPainter.setFont(ChartQFont(font));
    for (const TLegendItem& item : FLayout.Legend.Items) {
        // A series the legend hid keeps its entry, drawn hollow and grey: a click shows it.
        const bool hidden = !item.Series->Active();
        FPainter.setPen(QPen(hidden ? QColor(150, 150, 150) : QColor(0, 0, 0), 1));
        if (hidden)
            FPainter.setBrush(Qt::NoBrush);
        else
            FPainter.setBrush(ChartColor(item.Series->SeriesColor(), clGray));
        FPainter.drawRect(QRectF(item.Symbol).adjusted(0.5, 0.5, -0.5, -0.5));
        FPainter.setPen(hidden ? QColor(150, 150, 150) : FontColor(font));
        FPainter.drawText(item.TextRect, Qt::AlignLeft | Qt::AlignVCenter, item.Text);
    }
}

// ---- walls, grid, axes ----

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
    auto fill = [&](const TChartWall& wall, const QPolygonF& face) {
        if (!wall.Visible() || wall.Transparent())
            return;
        FPainter.setPen(ChartQPen(*wall.Pen(), clBlack));
        // A visible gradient takes the place of the wall's plain colour. It is spread over the
        // bounding rectangle of this face as projected, not over the whole chart.
        const TChartGradient* gradient = wall.Brush()->Gradient();
        if (gradient && gradient->Visible())
            FPainter.setBrush(GradientBrush(*gradient, face.boundingRect()));
        else
            FPainter.setBrush(ChartColor(wall.Color(), clWhite));
        FPainter.drawPolygon(face);
    };
    auto quad = [&](TPoint3D a, TPoint3D b, TPoint3D c, TPoint3D e) {
        return QPolygonF({proj.Project(a), proj.Project(b), proj.Project(c), proj.Project(e)});
    };
    // QRect's right() and bottom() name the last pixel inside, so the far edges need one more: a
    // plot from x 10 with width 100 has right() 109, and its wall ends at 110. PaintAxis places
    // the right and bottom axis lines on the same edges.
    const double l = p.left(), r = p.right() + 1, t = p.top(), b = p.bottom() + 1;
    if (!FLayout.Is3D) {
        // Without depth only the back wall is seen, as a plain rectangle; the side and bottom
        // walls would have no area.
        fill(*FChart.BackWall(), QPolygonF(QRectF(l, t, r - l, b - t)));
        return;
    }
    // Inner faces only: a wall whose inside looks away from the viewer stays undrawn.
    if (proj.Faces({l, t, d}, {0, 0, -1}))
        fill(*FChart.BackWall(), quad({l, t, d}, {r, t, d}, {r, b, d}, {l, b, d}));
    // The second argument is the direction the wall's inner side looks: the left wall looks
    // towards growing x, the right one towards falling x, and the bottom one upwards, which is
    // negative since y grows downwards.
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
        const TAxisLayout& plan = FLayout.Axes[slot];
        if (!plan.Used || !plan.Axis->Visible() || !plan.Axis->Grid()->Visible())
            continue;
        FPainter.setPen(ChartQPen(*plan.Axis->Grid(), clGray));
        const TValueMapping& map = FLayout.MappingOf(slot);
        // Category axes put their grid lines at the labels they show.
        std::vector<double> positions;
        // The same choice is made in PaintAxis and PaintCategoryLabels, so the grid lines and the
        // category labels share their positions.
        if (!plan.Vertical && plan.LabelSource) {
            for (int j : plan.CategoryIndexes)
                positions.push_back(map.CalcPosF(plan.LabelSource->XValue(j)));
        } else {
            for (double v : plan.TickValues())
                positions.push_back(map.CalcPosF(v));
        }
        for (double pos : positions) {
            if (plan.Vertical) {
                // Lines on or beyond the plot's border are left out, so the grid does not double
                // the edges. With top() at 20, a line at 20 is skipped and one at 21 is drawn.
                if (pos <= p.top() || pos >= p.bottom())
                    continue;
                DrawLine3D(p.left(), pos, d, p.right(), pos, d);
                // In 3D the line on the back wall continues to the front, along the left wall for
                // a vertical axis and along the floor for a horizontal one.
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

void TChartPainter::PaintAxis(TAxisSlot Slot)
{
    const TAxisLayout& plan = FLayout.Axes[Slot];
    if (!plan.Axis->Visible())
        return;
    const QRect& p = FLayout.PlotRect;
    // The right and top axes sit on the back of the box in 3D, the others on its front.
    const double z = FLayout.Is3D && plan.OtherSide ? FLayout.Depth : 0;
    const double edge = Slot == axLeft    ? p.left()
                        : Slot == axRight ? p.right() + 1
                        : Slot == axTop   ? p.top()
                                          : p.bottom() + 1;
    PaintAxisLine(plan, edge, z);
    // An unused axis still shows its line, but has no ticks, labels or title.
    if (!plan.Used)
        return;
    const TValueMapping& map = FLayout.MappingOf(Slot);
    PaintValueTicks(plan, map, edge, z);
    // For a category axis PaintValueTicks has drawn nothing, since its two helpers return early,
    // and this call does both ticks and labels. Edge is a whole number for a horizontal axis, so
    // the cast loses nothing.
    if (!plan.Vertical && plan.LabelSource && plan.Axis->Labels())
        PaintCategoryLabels(plan, map, static_cast<int>(edge));
    PaintAxisTitle(plan);
}

void TChartPainter::PaintAxisLine(const TAxisLayout& Plan, double Edge, double Z)
{
    const QRect& p = FLayout.PlotRect;
    FPainter.setPen(ChartQPen(*Plan.Axis->Axis(), clBlack));
    if (Plan.Vertical)
        DrawLine3D(Edge, p.top(), Z, Edge, p.bottom() + 1, Z);
    else
        DrawLine3D(p.left(), Edge, Z, p.right() + 1, Edge, Z);
}

void TChartPainter::PaintValueTicks(const TAxisLayout& Plan, const TValueMapping& Map, double Edge, double Z)
{
    const QRect& p = FLayout.PlotRect;
    const QFontMetrics metrics = FMetrics.Metrics(*Plan.Axis->LabelsFormat()->Font());
    for (double v : Plan.TickValues()) {
        const double pos = Map.CalcPosF(v);
        // Unlike the grid, ticks at the very ends are kept, with half a pixel of slack for
        // rounding in the mapping. With bottom() at 219 the axis ends at 220, so a tick computed
        // at 220.3 is drawn and one at 220.6 is not.
        if (Plan.Vertical ? (pos < p.top() - 0.5 || pos > p.bottom() + 1.5)
                          : (pos < p.left() - 0.5 || pos > p.right() + 1.5))
            continue;
        PaintTickMarks(Plan, pos, Edge, Z);
        if (Plan.Axis->Labels())
            PaintTickLabel(Plan, metrics, v, pos, Edge, Z);
    }
}

void TChartPainter::PaintTickMarks(const TAxisLayout& Plan, double Pos, double Edge, double Z)
{
    // A category axis ticks at its labels instead.
    if (!Plan.Vertical && Plan.LabelSource)
        return;
    const TChartAxis& axis = *Plan.Axis;
    const int outward = Plan.OtherSide ? 1 : -1;  // left and bottom labels lie left / below
    if (axis.Ticks()->Visible()) {
        FPainter.setPen(ChartQPen(*axis.Ticks(), clBlack));
        if (Plan.Vertical)
            DrawLine3D(Edge, Pos, Z, Edge + (Plan.OtherSide ? kAxisTickLength : -kAxisTickLength), Pos, Z);
        else
            DrawLine3D(Pos, Edge, Z, Pos, Edge + (Plan.OtherSide ? -kAxisTickLength : kAxisTickLength), Z);
    }
    if (axis.TicksInner()->Visible()) {
        FPainter.setPen(ChartQPen(*axis.TicksInner(), clGray));
        // Inner ticks point into the plot. On a right axis outward is 1 and x falls; on a left
        // axis it is -1 and x grows. The horizontal case below flips the sign because y grows
        // downwards: from a top axis the tick runs down, from a bottom axis up.
        if (Plan.Vertical)
            DrawLine3D(Edge, Pos, Z, Edge - outward * kAxisInnerTickLength, Pos, Z);
        else
            DrawLine3D(Pos, Edge, Z, Pos, Edge + outward * kAxisInnerTickLength, Z);
    }
}

void TChartPainter::PaintTickLabel(const TAxisLayout& Plan, const QFontMetrics& Metrics, double Value, double Pos,
                                   double Edge, double Z)
{
    if (!Plan.Vertical && Plan.LabelSource)
        return;
    const TFont& font = *Plan.Axis->LabelsFormat()->Font();
    const QString text = AxisTickText(Value);
    const int width = Metrics.horizontalAdvance(text);
    const int outer = kAxisTickLength + kAxisLabelGap;
    if (Plan.Vertical) {
        // Only the anchor on the axis is projected. The offsets are added afterwards in screen
        // pixels, so the text keeps its size and its distance from the axis when the box is
        // turned.
        const QPointF at = FLayout.Projection.Project(Edge, Pos, Z);
        // A label on the left ends outer pixels before the axis: with the anchor at x 100, a width
        // of 30 and an outer of 6 it starts at 64 and ends at 94.
        const double left = Plan.OtherSide ? at.x() + outer : at.x() - outer - width;
        DrawText(font, QRectF(left, at.y() - Metrics.height() / 2.0, width + 1, Metrics.height()),
                 Qt::AlignRight | Qt::AlignVCenter, text);
    } else {
        const QPointF at = FLayout.Projection.Project(Pos, Edge, Z);
        const double top = Plan.OtherSide ? at.y() - outer - Metrics.height() : at.y() + outer;
        DrawText(font, QRectF(at.x() - width / 2.0, top, width + 1, Metrics.height()),
                 Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
}

void TChartPainter::PaintAxisTitle(const TAxisLayout& Plan)
{
    const QString& title = Plan.Axis->Title()->Caption();
    if (title.isEmpty())
        return;
    const QRect& p = FLayout.PlotRect;
    const TFont& font = *Plan.Axis->Title()->Font();
    const double h = FMetrics.LineHeight(font);
    // The move and rotation below would otherwise carry over into whatever is painted next, so
    // they are undone even when drawing throws.
    FPainter.save();
    TryFinally(
        [&] {
            if (Plan.Vertical) {
                // The title fills the outermost line height of the space reserved for labels. With
                // left() 60, LabelExtent 40 and h 12 its centre is at 26, so it covers 20 to 32
                // and ends exactly 40 pixels from the plot.
                const double x = Plan.OtherSide ? p.right() + Plan.LabelExtent - h / 2
                                                : p.left() - Plan.LabelExtent + h / 2;
                // Once the origin is at the title's centre and the axes are turned, text runs
                // along the plot's height. That is why the rectangle is centred on zero and takes
                // p.height() as its width. A left title reads upwards, a right one downwards.
                FPainter.translate(x, p.center().y());
                FPainter.rotate(Plan.OtherSide ? 90 : -90);
                DrawText(font, QRectF(-p.height() / 2.0, -h / 2, p.height(), h), Qt::AlignCenter, title);
            } else {
                const double y = Plan.OtherSide ? p.top() - Plan.LabelExtent : p.bottom() + Plan.LabelExtent - h;
                DrawText(font, QRectF(p.left(), y, p.width(), h), Qt::AlignCenter, title);
            }
        },
        [this] { FPainter.restore(); });
}

void TChartPainter::PaintCategoryLabels(const TAxisLayout& Plan, const TValueMapping& Map, int Y)
{
    const TChartSeries& source = *Plan.LabelSource;
    const TChartAxis& axis = *Plan.Axis;
    const QFontMetrics metrics = FMetrics.Metrics(*axis.LabelsFormat()->Font());
    const bool other = Plan.OtherSide;
    // Far enough left that the first label passes the overlap test, wherever it falls.
    double lastRight = -1e300;
    FPainter.setFont(ChartQFont(*axis.LabelsFormat()->Font()));
    const QPen textPen(FontColor(*axis.LabelsFormat()->Font()));
    const QPen tickPen = ChartQPen(*axis.Ticks(), clBlack);
    const QPen innerPen = ChartQPen(*axis.TicksInner(), clGray);
    for (int j : Plan.CategoryIndexes) {
        const QString& text = source.Labels()[j];
        const double pos = Map.CalcPosF(source.XValue(j));
        if (axis.Ticks()->Visible()) {
            // The pens are set anew in each round, because the ticks and the text share the
            // painter's single pen.
            FPainter.setPen(tickPen);
            DrawLine3D(pos, Y, 0, pos, Y + (other ? -kAxisTickLength : kAxisTickLength), 0);
        }
        if (axis.TicksInner()->Visible()) {
            FPainter.setPen(innerPen);
            DrawLine3D(pos, Y, 0, pos, Y + (other ? kAxisInnerTickLength : -kAxisInnerTickLength), 0);
        }
        // A category with an empty label keeps its tick marks and takes up no room in the overlap
        // test.
        if (text.isEmpty())
            continue;
        const int width = metrics.horizontalAdvance(text);
        const QPointF at = FLayout.Projection.Project(pos, Y, 0);
        const double left = at.x() - width / 2.0;
        if (left < lastRight + 4)
            continue;
        const double top = other ? at.y() - kAxisTickLength - kAxisLabelGap - metrics.height()
                                 : at.y() + kAxisTickLength + kAxisLabelGap;
        FPainter.setPen(textPen);
        FPainter.drawText(QRectF(left, top, width + 1, metrics.height()), Qt::AlignCenter, text);
        // Moves on only when a label was drawn, so a skipped one does not block its neighbour. If
        // the last label ended at 100, one starting at 103 is dropped and one at 104 is drawn.
        // This relies on CategoryIndexes running from left to right.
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
    // One bar painter serves the whole loop, so Finish must come after the last series. The marks
    // it returns go into the layout before Paint hands that out.
    TBarPainter bars(FPainter, FLayout);
    for (int i = 0; i < FChart.SeriesCount(); ++i) {
        // Series of another type, and inactive ones, are passed over and leave nothing in the
        // plot.
        auto* bar = dynamic_cast<TBarSeries*>(FChart.Series(i));
        if (bar && bar->Active())
            bars.PaintSeries(*bar, FLayout.LargestPointCount);
    }
    FLayout.Marks = bars.Finish();
}
