// SPDX-License-Identifier: MIT
#include "ChartWidget.h"

#include "platform/chartui/view/ChartView.h"
#include "platform/forms/Application.h"
#include "platform/forms/WidgetPeer.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <exception>
#include <new>

namespace {
// The chart's peer: a widget peer that also drops the kept picture whenever the chart asks
// to be drawn again.
class TChartPeer : public TWidgetPeer {
public:
    TChartPeer(TControl& Control, TChartWidget* Widget) : TWidgetPeer(Control, Widget) {}

    // The picture is marked stale before the base class runs, so a repaint that the base leads to
    // cannot show the old one.
    void Invalidate() override
    {
        if (auto* chartWidget = dynamic_cast<TChartWidget*>(Widget()))
            chartWidget->InvalidatePicture();
        TWidgetPeer::Invalidate();
    }
};

// Buttons are the ones still held: on a release Qt has already taken out the released button, so
// letting go of a lone left button passes no ssLeft.
TShiftState ShiftOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons)
{
    TShiftState shift = 0;
    if (Modifiers & Qt::ShiftModifier)
        shift |= ssShift;
    if (Modifiers & Qt::ControlModifier)
        shift |= ssCtrl;
    if (Modifiers & Qt::AltModifier)
        shift |= ssAlt;
    if (Buttons & Qt::LeftButton)
        shift |= ssLeft;
    if (Buttons & Qt::RightButton)
        shift |= ssRight;
    if (Buttons & Qt::MiddleButton)
        shift |= ssMiddle;
    return shift;
}

// Result is written only when true is returned; callers drop the event on false, so back and
// forward buttons never reach the view.
bool ButtonOf(Qt::MouseButton Button, TMouseButton& Result)
{
    switch (Button) {
    case Qt::LeftButton:
        Result = mbLeft;
        return true;
    case Qt::RightButton:
        Result = mbRight;
        return true;
    case Qt::MiddleButton:
        Result = mbMiddle;
        return true;
    default:
        return false;
    }
}
}  // namespace

void AttachChartWidget(TControl& Control, TChartWidget* Widget)
{
    Control.SetPeer(std::make_unique<TChartPeer>(Control, Widget));
}

TChartWidget::TChartWidget(TChartView& View, QWidget* Parent) : QWidget(Parent), FView(View)
{
    setMouseTracking(true);  // moves without a button held are what the hover reads
    // Qt no longer clears the background, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Focus by click or Tab, so that keys meant for the chart (Copy, Esc) reach it.
    setFocusPolicy(Qt::StrongFocus);
}

void TChartWidget::InvalidatePicture()
{
    if (FHolds > 0)
        FDroppedWhileHeld = true;
    else
        FPictureValid = false;
}

void TChartWidget::HoldPicture()
{
    ++FHolds;
}

void TChartWidget::ReleasePicture(bool Keep)
{
    if (FHolds == 0)
        return;
    --FHolds;
    if (!Keep && FDroppedWhileHeld)
        FPictureValid = false;
    if (FHolds == 0)
        FDroppedWhileHeld = false;
}

void TChartWidget::UpdateOverlay(Qt::CursorShape DragCursor)
{
    if (DragCursor == Qt::ArrowCursor)
        unsetCursor();
    else
        setCursor(DragCursor);
    // Leaves FPictureValid alone, so the coming paint reuses the picture.
    update();
}

QSize TChartWidget::sizeHint() const
{
    return QSize(400, 250);
}

void TChartWidget::paintEvent(QPaintEvent*)
{
    // A picture of another size (the widget was resized) is drawn again; a resize of the
    // same size, which Qt sends a hidden widget before it grabs it, keeps it.
    const qreal ratio = devicePixelRatioF();
    if (!FPictureValid || FPicture.size() != size() * ratio) {
        FPicture = QPixmap(size() * ratio);
        FPicture.setDevicePixelRatio(ratio);
        FPicture.fill(Qt::white);
        try {
            QPainter picture(&FPicture);
            FView.PaintChart(picture, rect());
        } catch (const std::bad_alloc&) {
            // A chart too large to draw in the memory left: the picture stays blank until
            // the chart changes (each repaint failing again would leave the window
            // unusable), and the failure is told once, after this paint.
            FPicture.fill(Qt::white);
            const std::exception_ptr failure = std::current_exception();
            QTimer::singleShot(0, this, [failure] { Application.HandleException(nullptr, failure); });
        }
        FPictureValid = true;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, FPicture);
    FView.PaintOverlay(painter);
    if (FKeyboardFocus && hasFocus()) {
        // A frame along the edge in the desktop's highlight colour; the chart inside stays
        // as it is (a style's focus frame may veil what it surrounds).
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

void TChartWidget::focusInEvent(QFocusEvent* Event)
{
    const Qt::FocusReason reason = Event->reason();
    FKeyboardFocus = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                     reason == Qt::ShortcutFocusReason;
    QWidget::focusInEvent(Event);
    update();
}

void TChartWidget::focusOutEvent(QFocusEvent* Event)
{
    FKeyboardFocus = false;
    QWidget::focusOutEvent(Event);
    update();
}

void TChartWidget::mousePressEvent(QMouseEvent* Event)
{
    TMouseButton button;
    if (!ButtonOf(Event->button(), button))
        return;
    const QPoint p = Event->position().toPoint();
    FView.MouseDown(button, ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TChartWidget::mouseMoveEvent(QMouseEvent* Event)
{
    const QPoint p = Event->position().toPoint();
    FView.MouseMove(ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

void TChartWidget::mouseReleaseEvent(QMouseEvent* Event)
{
    TMouseButton button;
    if (!ButtonOf(Event->button(), button))
        return;
    const QPoint p = Event->position().toPoint();
    FView.MouseUp(button, ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}

// Qt delivers the second press of a double click here instead of to mousePressEvent, so the view
// gets MouseDblClick without a second MouseDown, followed by a MouseUp.
void TChartWidget::mouseDoubleClickEvent(QMouseEvent* Event)
{
    TMouseButton button;
    if (!ButtonOf(Event->button(), button))
        return;
    const QPoint p = Event->position().toPoint();
    FView.MouseDblClick(button, ShiftOf(Event->modifiers(), Event->buttons()), p.x(), p.y());
}
