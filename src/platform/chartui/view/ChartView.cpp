// SPDX-License-Identifier: MIT
#include "ChartView.h"

#include "platform/chart/CustomChart.h"
#include "platform/chartui/view/ChartPainter_p.h"
#include "platform/chartui/view/ChartWidget.h"
#include "platform/core/TryFinally.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

// Joins a chart model to its widget and turns mouse input into zooming and scrolling. Each drawing
// goes through PaintChart, which keeps the resulting layout in FLayout; legend clicks, drag
// starts, zoom and scroll are then worked out against that last layout and do nothing until one is
// valid. Mouse events are offered to the chart's listeners before the view acts on them. FDrag and
// its two points carry a drag from press to release: a zoom only moves a rubber band until the
// button comes up, while a scroll changes the axes at each step.
TChartView::TChartView(TCustomChart& Chart) : FChart(Chart)
{
    auto* widget = new TChartWidget(*this);
    FWidget = widget;
    AttachChartWidget(FChart, widget);
}

TChartView::~TChartView()
{
    // The widget goes while the view it paints is still whole.
    FChart.SetPeer(nullptr);
    FWidget = nullptr;
}

TChartWidget* TChartView::Widget() const
{
    return FWidget.data();
}

void TChartView::Draw(QPainter& Painter, const QRect& Rect)
{
    PaintChart(Painter, Rect);
    // The series now hold the geometry of this drawing; the screen draws again so that
    // hovering answers for what is on screen.
    if (FWidget) {
        // Dropping the kept picture comes first; update() only schedules a paint, which then has
        // to draw the chart anew.
        FWidget->InvalidatePicture();
        FWidget->update();
    }
}

void TChartView::PaintChart(QPainter& Painter, const QRect& Rect)
{
    ++FDrawCount;
    TChartPainter painter(FChart, Painter, Rect);
    // Assigned only once the drawing has finished: if Paint throws, the layout of the previous
    // drawing stays in place.
    FLayout = painter.Paint();
}

void TChartView::PassSeriesThrough(const std::function<void()>& Work)
{
    // Work may cause the widget to be deleted. This pointer then turns null, and the final step
    // tests it again before releasing the picture.
    const QPointer<TChartWidget> widget = FWidget;
    if (!widget) {
        Work();
        return;
    }
    const TCustomSeriesList& list = FChart.SeriesList();
    // A copy, because list refers to the chart's live list, which Work may change.
    const std::vector<TChartSeries*> before(list.begin(), list.end());
    widget->HoldPicture();
    bool same = false;
    TryFinally(
        [&] {
            Work();
            // Compares length, order and identity: A, B against B, A or against A, B, C is not the
            // same. Only the pointers are compared, so a series that Work deleted is not touched.
            // If Work throws, this line is not reached and same stays false.
            same = std::equal(before.begin(), before.end(), list.begin(), list.end());
        },
        [&] {
            if (widget)
                widget->ReleasePicture(same);
        });
}

void TChartView::UpdateOverlay()
{
    if (FWidget)
        FWidget->update();
}

void TChartView::PaintOverlay(QPainter& Painter) const
{
    const QRect band = DragRect();
    if (!band.isEmpty()) {
        Painter.setPen(QPen(QColor(40, 40, 40), 1, Qt::DashLine));
        Painter.setBrush(QColor(60, 110, 200, 40));
        Painter.drawRect(band);
    }
    if (OnPaintOverlay) {
        Painter.save();
        TryFinally([&] { OnPaintOverlay(Painter); }, [&] { Painter.restore(); });
    }
}

QImage TChartView::Render(QSize Size)
{
    // A size with either side at zero or below counts as empty. The fallback is at least 1 by 1,
    // since QPainter cannot paint on a null image.
    if (Size.isEmpty())
        Size = QSize(std::max(1, FChart.Width()), std::max(1, FChart.Height()));
    QImage image(Size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is filled before the chart is drawn over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    Draw(painter, QRect(QPoint(0, 0), Size));
    return image;
}

// ---- mouse ----

bool TChartView::OwnMouse(TChartMouseAction Action, TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TChartMouseEvent event(Action, Button, Shift, X, Y);
    FChart.Broadcast(event);
    return !event.Handled;
}

void TChartView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OwnMouse(cmaDown, Button, Shift, X, Y))
        OwnMouseDown(Button, X, Y);
}

void TChartView::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FChart.OnMouseMove)
        FChart.OnMouseMove(&FChart, Shift, X, Y);
    // A move carries no button of its own, so one is derived from those held, right before middle.
    // With left and right both down it is mbRight; with none down it is still mbLeft.
    const TMouseButton button = (Shift & ssRight) ? mbRight : (Shift & ssMiddle) ? mbMiddle : mbLeft;
    // A listener that takes a move in the middle of the chart's drag takes the drag over.
    if (OwnMouse(cmaMove, button, Shift, X, Y))
        OwnMouseMove(X, Y);
    else
        CancelDrag();
}

void TChartView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OwnMouse(cmaUp, Button, Shift, X, Y))
        OwnMouseUp(X, Y);
    else
        CancelDrag();
}

void TChartView::MouseDblClick(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && FChart.OnDblClick)
        FChart.OnDblClick(&FChart, Shift, X, Y);
}

void TChartView::CancelDrag()
{
    if (FDrag == dkNone)
        return;
    // Steps of a scroll already made stay, since they have changed the axes; a zoom has changed
    // nothing yet.
    FDrag = dkNone;
    RepaintOverlay();
}

void TChartView::OwnMouseDown(TMouseButton Button, int X, int Y)
{
    FDrag = dkNone;
    // A click on a legend entry shows or hides its series.
    if (Button == mbLeft && FLayout.Valid && FLayout.Legend.Visible)
        for (const TLegendItem& item : FLayout.Legend.Items)
            if (item.Symbol.united(item.TextRect).contains(X, Y)) {
                FChart.ToggleByLegend(const_cast<TChartSeries*>(item.Series));
                // The click is used up here: no drag starts, even where the legend lies over the
                // plot.
                return;
            }
    if (!FLayout.Valid || !DragArea().contains(QPointF(X, Y)))
        return;
    if (Button == mbLeft && AllowZoom)
        FDrag = dkZoom;
    else if (Button == mbRight && AllowScroll)
        FDrag = dkScroll;
    FDragStart = FDragNow = QPoint(X, Y);
    RepaintOverlay();
}

void TChartView::OwnMouseMove(int X, int Y)
{
    if (FDrag == dkZoom) {
        FDragNow = QPoint(X, Y);
        RepaintOverlay();
    } else if (FDrag == dkScroll) {
        const QPoint now(X, Y);
        const QPoint delta = now - FDragNow;
        // Each step counts from the previous one, not from the press: moves from 100 to 105 and
        // then 112 scroll by 5 and by 7.
        FDragNow = now;
        if (!delta.isNull())
            ScrollBy(delta.x(), delta.y());
    }
}

void TChartView::OwnMouseUp(int X, int Y)
{
    // The kind is kept and FDrag cleared first, so the final RepaintOverlay finds no rubber band
    // to show.
    const TDragKind drag = FDrag;
    FDrag = dkNone;
    if (drag != dkZoom)
        return;
    // With a limit of 8, a drag of 40, 30 zooms and one of 40, -9 undoes the zoom. One of 40, 5
    // does neither, because zooming needs both directions beyond the limit; exactly 8 is not
    // enough.
    const int dx = X - FDragStart.x();
    const int dy = Y - FDragStart.y();
    // Down and to the right zooms; any drag back up or to the left undoes the zoom.
    if (dx < -MinimumZoomPixels || dy < -MinimumZoomPixels)
        UndoZoom();
    else if (dx > MinimumZoomPixels && dy > MinimumZoomPixels)
        ZoomRect(QRect(FDragStart, QPoint(X, Y)));
    RepaintOverlay();
}

QRectF TChartView::DragArea() const
{
    if (!FLayout.Is3D)
        return QRectF(FLayout.PlotRect).adjusted(0, 0, 1, 1);
    return FLayout.Projection.BoxBounds(QRectF(FLayout.PlotRect), 0, FLayout.Depth);
}

QRect TChartView::DragRect() const
{
    if (FDrag != dkZoom)
        return QRect();
    return QRect(FDragStart, FDragNow).normalized();
}

void TChartView::RepaintOverlay()
{
    if (FWidget)
        FWidget->UpdateOverlay(FDrag == dkZoom     ? Qt::CrossCursor
                               : FDrag == dkScroll ? Qt::ClosedHandCursor
                                                   : Qt::ArrowCursor);
}

// ---- zoom and scroll ----

void TChartView::ZoomRect(const QRect& Rect)
{
    if (!FLayout.Valid)
        return;
    const QRect r = Rect.normalized();
    for (TChartAxis* axis : {FChart.LeftAxis(), FChart.RightAxis(), FChart.TopAxis(), FChart.BottomAxis()}) {
        const TValueMapping* map = FLayout.MappingOf(FChart, axis);
        const bool horizontal = axis == FChart.TopAxis() || axis == FChart.BottomAxis();
        // Screen y grows downwards, so the lower value of a vertical axis normally lies at the
        // rectangle's bottom. Taking the smaller and larger of the two below keeps the range in
        // order on an axis that runs the other way as well.
        const double a = map->CalcValue(horizontal ? r.left() : r.bottom());
        const double b = map->CalcValue(horizontal ? r.right() : r.top());
        axis->SetMinMax(std::min(a, b), std::max(a, b));
    }
}

void TChartView::UndoZoom()
{
    // This also takes back what ScrollBy did, since scrolling sets axis ranges in the same way.
    for (int i = 0; i < FChart.AxisCount(); ++i)
        FChart.Axes(i)->SetAutomatic(true);
}

bool TChartView::Zoomed() const
{
    for (int i = 0; i < FChart.AxisCount(); ++i)
        if (!FChart.Axes(i)->Automatic())
            return true;
    return false;
}

void TChartView::ScrollBy(int DX, int DY)
{
    if (!FLayout.Valid)
        return;
    for (TChartAxis* axis : {FChart.LeftAxis(), FChart.RightAxis(), FChart.TopAxis(), FChart.BottomAxis()}) {
        const TValueMapping* map = FLayout.MappingOf(FChart, axis);
        const bool horizontal = axis == FChart.TopAxis() || axis == FChart.BottomAxis();
        // The shift is the value distance the drag covers, negated. On an axis showing 0 to 100
        // over 200 pixels, starting at its left end, a drag of 20 to the right gives 0 - 10 = -10,
        // and the range becomes -10 to 90.
        const int delta = horizontal ? DX : DY;
        // The content follows the pointer, so the axis range moves the other way.
        const double shift = map->CalcValue(map->StartPixel()) - map->CalcValue(map->StartPixel() + delta);
        // Steps of one drag come faster than repaints: go on from the range last set.
        const double lo = axis->Automatic() ? map->Minimum() : axis->Minimum();
        // The scale comes from the last drawing, the range from the axis itself. On that same
        // axis, two steps of 10 pixels before a repaint give -5 to 95 and then -10 to 90; starting
        // from the drawn 0 to 100 both times would lose the first step.
        const double hi = axis->Automatic() ? map->Maximum() : axis->Maximum();
        axis->SetMinMax(lo + shift, hi + shift);
    }
}

TChartView* ChartViewOf(TCustomChart* Chart)
{
    // A cast across to a sibling base: it succeeds when the object is both a chart model and a
    // view, and gives null otherwise, also for a null Chart.
    return dynamic_cast<TChartView*>(Chart);
}
