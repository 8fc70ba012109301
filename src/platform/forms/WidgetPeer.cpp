// SPDX-License-Identifier: MIT
#include "WidgetPeer.h"

#include <QEvent>
#include <QWidget>

// Refreshes the tooltip right before Qt shows it: a parent's ShowHint may have changed
// since the control last repainted, and EffectiveShowHint follows the parent chain.
class TWidgetPeer::THintFilter : public QObject {
public:
    explicit THintFilter(TWidgetPeer& Peer) : FPeer(Peer) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::ToolTip)
            FPeer.ApplyToolTip();
        // The event is passed on, so Qt still shows the tooltip, now with the text just set.
        return QObject::eventFilter(Watched, Event);
    }

private:
    TWidgetPeer& FPeer;
};

// Bounds and visibility are only recorded here; the widget receives them in BoundsChanged,
// VisibleChanged or ParentChanged.
TWidgetPeer::TWidgetPeer(TControl& Control, QWidget* Widget)
    : FControl(Control), FWidget(Widget), FBounds(Control.BoundsRect()), FVisible(Control.Visible())
{
    if (FWidget) {
        FHintFilter = new THintFilter(*this);
        FHintFilter->setParent(FWidget);
        FWidget->installEventFilter(FHintFilter);
        ApplyToolTip();
    }
}

TWidgetPeer::~TWidgetPeer()
{
    // The filter is a child of the widget and goes with it.
    delete FWidget.data();
}

void TWidgetPeer::BoundsChanged(const QRect& Bounds)
{
    // Kept apart from the widget because ParentChanged needs the bounds again after a reparenting.
    FBounds = Bounds;
    if (FWidget)
        FWidget->setGeometry(Bounds);
}

void TWidgetPeer::VisibleChanged(bool Visible)
{
    FVisible = Visible;
    ApplyVisible();
}

void TWidgetPeer::ParentChanged(TControl* Parent)
{
    if (!FWidget)
        return;
    QWidget* parentWidget = ChildHostOf(Parent);
    if (FWidget->parentWidget() != parentWidget) {
        FWidget->setParent(parentWidget);
        // Reparenting resets both place and visibility in Qt.
        FWidget->setGeometry(FBounds);
    }
    // Needed even when the parent widget is the same: the EffectiveShowHint behind the tooltip
    // follows the chain of parent controls, which may have changed.
    ApplyVisible();
    ApplyToolTip();
}

void TWidgetPeer::Invalidate()
{
    if (!FWidget)
        return;
    ApplyToolTip();
    FWidget->update();
}

void TWidgetPeer::ApplyVisible()
{
    // FVisible keeps the control's wish while the widget has no parent. With FVisible true and no
    // parent widget the widget is hidden; when ParentChanged later gives it one, the same call
    // shows it.
    if (FWidget)
        FWidget->setVisible(FVisible && FWidget->parentWidget() != nullptr);
}

void TWidgetPeer::ApplyToolTip()
{
    if (!FWidget)
        return;
    const QString tip = FControl.EffectiveShowHint() ? FControl.Hint() : QString();
    // Invalidate comes through here on each repaint request, so an unchanged text is not set
    // again.
    if (FWidget->toolTip() != tip)
        FWidget->setToolTip(tip);
}

QWidget* AttachWidgetPeer(TControl& Control, QWidget* Widget)
{
    Control.SetPeer(std::make_unique<TWidgetPeer>(Control, Widget));
    return Widget;
}

QWidget* ChildHostOf(const TControl* Control)
{
    if (!Control)
        return nullptr;
    // The cast gives null both for a control without a peer and for a peer of another kind, so
    // either case yields no host.
    auto* peer = dynamic_cast<TWidgetPeer*>(Control->Peer());
    return peer ? peer->ChildHost() : nullptr;
}

QWidget* WidgetOf(const TControl* Control)
{
    if (!Control)
        return nullptr;
    auto* peer = dynamic_cast<TWidgetPeer*>(Control->Peer());
    return peer ? peer->Widget() : nullptr;
}
