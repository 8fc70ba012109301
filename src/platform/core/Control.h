// SPDX-License-Identifier: MIT
#pragma once

#include "Color.h"
#include "Component.h"
#include "Font.h"

#include <QRect>
#include <QString>

#include <memory>
#include <vector>

class TControl;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// The on-screen side of a control. The control is the model (its place, size, parent and
// look as a design gives them); a peer, made by the layer that owns the widgets, mirrors it
// on screen. A control without a peer is complete as a model, which is how tests drive it.
class IControlPeer {
public:
    virtual ~IControlPeer() = default;
    virtual void BoundsChanged(const QRect& Bounds) = 0;
    virtual void VisibleChanged(bool Visible) = 0;
    virtual void ParentChanged(TControl* Parent) = 0;
    // Anything else that changes the look (colour, font, hint, a repaint request).
    virtual void Invalidate() = 0;
};

// A visual component: place and size in its parent's client area (pixels at 96 per inch),
// alignment, visibility, tab order, hints, colour and font. Children are the controls whose
// Parent it is; a parent lays out its aligned children whenever its own size changes.
class TControl : public TComponent {
    CC_CLASS(TControl)
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    int Left() const { return FBounds.left(); }
    int Top() const { return FBounds.top(); }
    int Width() const { return FBounds.width(); }
    int Height() const { return FBounds.height(); }
    void SetLeft(int Value);
    void SetTop(int Value);
    void SetWidth(int Value);
    void SetHeight(int Value);
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
    QRect BoundsRect() const { return FBounds; }
    // The client area; for most controls the whole control, origin at 0, 0.
    virtual int ClientWidth() const { return Width(); }
    virtual int ClientHeight() const { return Height(); }

    TAlign Align() const { return FAlign; }
    void SetAlign(TAlign Value);
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value);
    int TabOrder() const { return FTabOrder; }
    void SetTabOrder(int Value);

    const QString& Hint() const { return FHint; }
    void SetHint(const QString& Value);
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool Value);
    bool ParentShowHint() const { return FParentShowHint; }
    void SetParentShowHint(bool Value);
    // Whether hints show, taking ParentShowHint into account.
    bool EffectiveShowHint() const;
    // Whether ShowHint and ParentShowHint are written with a design: each where a freshly
    // made control of the class would read back otherwise.
    bool ShowHintStored() const { return FShowHint != FShowHintByDefault; }
    bool ParentShowHintStored() const;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFont* Font() const { return FFont.get(); }

    TControl* Parent() const { return FParent; }
    void SetParent(TControl* AParent);
    int ControlCount() const { return static_cast<int>(FControls.size()); }
    TControl* Controls(int Index) const { return FControls.at(static_cast<size_t>(Index)); }

    IControlPeer* Peer() const { return FPeer.get(); }
    void SetPeer(std::unique_ptr<IControlPeer> APeer);
    // Asks the peer to redraw; nothing happens without one.
    void Invalidate();

    // Lays out the aligned children in the client area (alTop from the top down, ...).
    void Realign();

    TComponent* GetParentComponent() const override { return FParent; }
    // A control nested in a control's block becomes its child; anything else is ignored.
    void SetParentComponent(TComponent* Value) override;
    // The child controls owned by Root; for the root also its owned components that have
    // no parent component (data sets, sources).
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

    static void DefineProperties(TMetaClass& meta);

protected:
    // A class whose controls start with other hint settings says so here, in its
    // constructor, so that designs store what differs from them.
    void SetHintDefaults(bool ShowHint, bool ParentShowHint);

    void Destroy() override;
    // Called after the bounds changed (and the peer was told); the base realigns children.
    virtual void Resized();

private:
    void ApplyBounds(const QRect& Bounds);

    QRect FBounds;
    TAlign FAlign = alNone;
    bool FVisible = true;
    int FTabOrder = -1;
    QString FHint;
    bool FShowHint = false;
    bool FShowHintByDefault = false;
    bool FParentShowHintByDefault = true;
    bool FParentShowHint = true;
    TColor FColor = clBtnFace;
    std::unique_ptr<TFont> FFont;
    TControl* FParent = nullptr;
    std::vector<TControl*> FControls;
    std::unique_ptr<IControlPeer> FPeer;
    bool FAligning = false;
};
