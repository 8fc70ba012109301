// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartEvents.h"
#include "platform/chartui/view/ChartLayout.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <functional>

class QPainter;
class QWidget;
class TCustomChart;
class TChartWidget;  // a QWidget, complete in ChartWidget.h

// The on-screen and on-paper side of a chart model: drawing into any paint device, the
// widget that shows it, and the chart's own mouse work. TChart and TDBChart are a chart
// model and this view in one object; code that holds only a TCustomChart finds the view
// with ChartViewOf.
//
// Every drawing, on screen or into an image, records the geometry of the bars it drew
// into their series (for Clicked) and sets their drawn range.
class TChartView {
public:
    explicit TChartView(TCustomChart& Chart);
    virtual ~TChartView();
    TChartView(const TChartView&) = delete;
    TChartView& operator=(const TChartView&) = delete;

    TCustomChart& ChartModel() const { return FChart; }

    // Draws the whole chart into Rect of the painter's device (an image, a printer, an
    // SVG). The series then hold this drawing's geometry; the widget draws itself again on
    // its next paint, so hovering answers for the screen once more.
    void Draw(QPainter& Painter, const QRect& Rect);
    // The chart drawn into a new image of that size (the chart's own size when empty).
    QImage Render(QSize Size = QSize());

    // The widget that shows the chart: a child of the parent control's widget once the
    // chart has a parent; tests may show it directly.
    TChartWidget* Widget() const;

    // The layout of the last drawing (Valid false before the first).
    const TChartLayout& LastLayout() const { return FLayout; }
    // How many times the chart was drawn since it was made (tests and benchmarks count).
    int DrawCount() const { return FDrawCount; }

    // ---- the picture on screen and what lies over it ----
    // Runs Work, which may put series into the chart and take them out again (the series
    // clone attaches a copy to its source's chart before the copy moves on to another).
    // When the chart lists the same series in the same order afterwards, the picture on
    // screen stays and only what lies over it is drawn again; otherwise, or when Work
    // throws, the chart is drawn anew. Work must change nothing else of the chart's look.
    void PassSeriesThrough(const std::function<void()>& Work);
    // Drawn over the picture on every paint of the widget, after the rubber band of a zoom
    // drag: marks that follow the pointer (a highlight of the hovered bar) belong here, so
    // that showing them costs no drawing of the chart.
    std::function<void(QPainter& Painter)> OnPaintOverlay;
    // Paints what lies over the picture again, from the picture kept.
    void UpdateOverlay();

    // ---- mouse ----
    // The widget calls these with client positions; tests may call them as well. A move
    // first raises the chart's OnMouseMove, then reaches the listeners as a
    // TChartMouseEvent (a listener that sets Handled takes the event over), and only then
    // does the chart's own work. Down and up go to the listeners first, then to the
    // chart's own work.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void MouseMove(TShiftState Shift, int X, int Y);
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    // The second press of a double-click: first a press like any other, then the chart's
    // OnDblClick for the left button.
    void MouseDblClick(TMouseButton Button, TShiftState Shift, int X, int Y);

    // The chart's own zoom and scroll, as a drag does them.
    // Zooms the value axes to the values under the pixel rectangle.
    void ZoomRect(const QRect& Rect);
    // Back to automatic axes.
    void UndoZoom();
    bool Zoomed() const;
    // Moves the value axes by a drag of DX, DY pixels (content follows the pointer).
    void ScrollBy(int DX, int DY);

    // Drags shorter than this (in both directions) do not zoom.
    static constexpr int MinimumZoomPixels = 8;
    bool AllowZoom = true;
    bool AllowScroll = true;

    // The rubber band of a left drag in progress, or an empty rectangle.
    QRect DragRect() const;
    // Gives up the zoom or scroll drag in progress (Esc): a zoom does not happen.
    void CancelDrag();

private:
    friend class TChartWidget;  // a QWidget, complete in ChartWidget.h
    // The drawing itself; the widget paints its own picture through it.
    void PaintChart(QPainter& Painter, const QRect& Rect);

    enum TDragKind { dkNone, dkZoom, dkScroll };
    bool OwnMouse(TChartMouseAction Action, TMouseButton Button, TShiftState Shift, int X, int Y);
    void OwnMouseDown(TMouseButton Button, int X, int Y);
    void OwnMouseMove(int X, int Y);
    void OwnMouseUp(int X, int Y);
    // Where a drag of the chart's own may start: the plot, or in 3D the box on screen.
    QRectF DragArea() const;
    void RepaintOverlay();
    // The widget's paint draws this over its picture.
    void PaintOverlay(QPainter& Painter) const;

    TCustomChart& FChart;
    // Qt may delete the widget first, with its parent's widget.
    QPointer<TChartWidget> FWidget;
    TChartLayout FLayout;
    int FDrawCount = 0;
    TDragKind FDrag = dkNone;
    QPoint FDragStart;
    QPoint FDragNow;
};

// The view of a chart, or null for a chart model without one.
TChartView* ChartViewOf(TCustomChart* Chart);
