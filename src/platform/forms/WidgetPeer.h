// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Control.h"

#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;

// Puts a control on screen: the control stays the model of its place, size, visibility and
// parent, and this peer mirrors it on a QWidget. The widget's parent is the parent
// control's widget; a control whose parent has no widget keeps its widget hidden, so no
// stray top-level window appears. Invalidate repaints the widget and refreshes its tooltip
// (the Hint, shown only while the control's EffectiveShowHint holds).
//
// The peer owns the widget: it is deleted with the peer (that is, with the control),
// unless Qt deleted it first along with a parent widget.
//
//   auto* view = new TChartWidget(*this);
//   AttachWidgetPeer(*this, view);        // in the control's constructor
class TWidgetPeer : public IControlPeer {
public:
    TWidgetPeer(TControl& Control, QWidget* Widget);
    ~TWidgetPeer() override;

    QWidget* Widget() const { return FWidget.data(); }
    TControl& Control() const { return FControl; }

    void BoundsChanged(const QRect& Bounds) override;
    void VisibleChanged(bool Visible) override;
    void ParentChanged(TControl* Parent) override;
    void Invalidate() override;

    // The widget the children's widgets go into: the control's own widget, unless the
    // control keeps its client area apart (a form with a menu bar).
    virtual QWidget* ChildHost() const { return Widget(); }

protected:
    // Shows or hides the widget: visible while the control is and a parent widget holds it.
    virtual void ApplyVisible();
    void ApplyToolTip();

private:
    class THintFilter;

    TControl& FControl;
    QPointer<QWidget> FWidget;
    QObject* FHintFilter = nullptr;
    QRect FBounds;
    bool FVisible = true;
};

// Gives Control a TWidgetPeer over Widget (taking ownership of it) and returns Widget.
QWidget* AttachWidgetPeer(TControl& Control, QWidget* Widget);

// The widget that shows Control on screen, or null when it has no widget peer.
QWidget* WidgetOf(const TControl* Control);
// The widget that Control's children show in (see TWidgetPeer::ChildHost), or null.
QWidget* ChildHostOf(const TControl* Control);
