// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>
#include <QWidget>

class TChartView;
class TControl;

// The widget of a chart: paints the chart and hands Qt's mouse events to the view. The
// picture is kept between paints, so the rubber band of a zoom drag does not redraw every
// bar; anything that changes the chart invalidates it through the chart's peer.
class TChartWidget : public QWidget {
public:
    explicit TChartWidget(TChartView& View, QWidget* Parent = nullptr);

    TChartView& View() const { return FView; }

    // Drop the kept picture: the next paint draws the chart again.
    void InvalidatePicture();
    // Between the two, a dropped picture is only noted; ReleasePicture(true) keeps it all
    // the same, ReleasePicture(false) drops it if anything asked to. They nest.
    void HoldPicture();
    void ReleasePicture(bool Keep);
    // Repaint only what lies over the picture (the rubber band), with the pointer shape of
    // the drag in progress (Qt::ArrowCursor when none).
    void UpdateOverlay(Qt::CursorShape DragCursor = Qt::ArrowCursor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void focusInEvent(QFocusEvent* Event) override;
    void focusOutEvent(QFocusEvent* Event) override;

private:
    TChartView& FView;
    QPixmap FPicture;
    bool FPictureValid = false;
    // The keyboard brought the focus here (Tab, a shortcut): a frame shows where it is. A
    // click gives focus too, but the pointer already says where the user is.
    bool FKeyboardFocus = false;
    int FHolds = 0;
    bool FDroppedWhileHeld = false;
};

// Makes Widget the on-screen peer of the chart control Control: the widget follows the
// control's place, parent and visibility, and every invalidation of the chart drops the
// kept picture.
void AttachChartWidget(TControl& Control, TChartWidget* Widget);
