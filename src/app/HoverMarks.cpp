// SPDX-License-Identifier: MIT
#include "app/HoverMarks.h"

#include "app/Unit1.h"
#include "platform/chart/BarSeries.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartView.h"
#include "platform/chartui/view/ChartWidget.h"

#include <QPainter>
#include <QToolTip>

namespace {

// Where the current bar shows on Chart1, or an empty rectangle.
QRect CurrentBar(const TForm1& Form)
{
    const TChart& chart = *Form.Chart1;
    if (HoverSeriesIndex < 0 || HoverSeriesIndex >= chart.SeriesCount())
        return {};
    const auto* bars = dynamic_cast<const TBarSeries*>(chart.Series(HoverSeriesIndex));
    if (!bars || HoverValueIndex < 0 || HoverValueIndex >= bars->Count())
        return {};
    return bars->ShownBar(HoverValueIndex);
}

void PaintHighlight(const TForm1& Form, QPainter& Painter)
{
    const QRect bar = CurrentBar(Form);
    if (bar.isEmpty())
        return;
    // A frame in the desktop's highlight colour a pixel outside the bar, over a light
    // veil: the bar stays readable, and a one-pixel bar still shows.
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setBrush(QColor(255, 255, 255, 70));
    Painter.setPen(QPen(QColor(0, 120, 215), 2));
    Painter.drawRect(bar.adjusted(-1, -1, 1, 1));
}

}  // namespace

void InstallHoverMarks(TForm1& Form)
{
    if (TChartView* view = ChartViewOf(Form.Chart1))
        view->OnPaintOverlay = [&Form](QPainter& Painter) { PaintHighlight(Form, Painter); };
}

void ShowHoverMarks(TForm1& Form)
{
    TChartView* view = ChartViewOf(Form.Chart1);
    if (!view)
        return;
    view->UpdateOverlay();
    TChartWidget* widget = view->Widget();
    if (!widget || !widget->isVisible())
        return;
    if (HoverSeriesIndex < 0) {
        QToolTip::hideText();
        return;
    }
    const QRect bar = CurrentBar(Form);
    // Just above the bar's top, where the pointer that entered it is not; a bar that does
    // not show (in 3D) gets it at the chart's centre.
    const QPoint at = bar.isEmpty() ? widget->rect().center() : QPoint(bar.center().x(), bar.top() - 4);
    QToolTip::showText(widget->mapToGlobal(at), Form.HoverReport(HoverSeriesIndex, HoverValueIndex), widget);
}
