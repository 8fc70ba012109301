// SPDX-License-Identifier: MIT
#include "Control.h"

#include "Exception.h"
#include "Publish.h"

#include <algorithm>

// Holds the state a visual control keeps, such as bounds, alignment, visibility and hints, and
// lays out its children. Setters store a value and then pass the change to the on-screen peer, if
// there is one, so a control works the same without a peer. Changes of size, alignment, visibility
// or parent lead to Realign, which hands out the client area and sets child bounds through
// ApplyBounds; a child that is resized lays out its own children in turn. The parent chain is
// separate from ownership: parents only place their children, owners free them.
CC_DEFINE_CLASS_PROPS(TControl, TComponent)

void TControl::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Left", &TControl::Left, &TControl::SetLeft, {}, CoreRanges::Position);
    Publish(meta, "Top", &TControl::Top, &TControl::SetTop, {}, CoreRanges::Position);
    Publish(meta, "Width", &TControl::Width, &TControl::SetWidth, {}, CoreRanges::Extent);
    Publish(meta, "Height", &TControl::Height, &TControl::SetHeight, {}, CoreRanges::Extent);
    PublishEnum(meta, "Align", &TControl::Align, &TControl::SetAlign,
                {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"}, alNone);
    Publish(meta, "Visible", &TControl::Visible, &TControl::SetVisible, true);
    Publish(meta, "TabOrder", &TControl::TabOrder, &TControl::SetTabOrder, -1, CoreRanges::TabOrder);
    Publish(meta, "Hint", &TControl::Hint, &TControl::SetHint, QString());
    Publish(meta, "ShowHint", &TControl::ShowHint, &TControl::SetShowHint, false);
    Publish(meta, "ParentShowHint", &TControl::ParentShowHint, &TControl::SetParentShowHint, true);
    meta.SetStored(QStringLiteral("ShowHint"),
                   [](const TObject& o) { return static_cast<const TControl&>(o).ShowHintStored(); });
    meta.SetStored(QStringLiteral("ParentShowHint"),
                   [](const TObject& o) { return static_cast<const TControl&>(o).ParentShowHintStored(); });
    Publish(meta, "Color", &TControl::Color, &TControl::SetColor, clBtnFace);
    PublishObject(meta, "Font", &TControl::Font);
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner), FFont(std::make_unique<TFont>())
{
    FFont->OnChange = [this] { Invalidate(); };
}

TControl::~TControl() = default;

// The loop ends because SetParent(nullptr) takes each child out of FControls. The base call comes
// last, as it frees the owned components and leaves the owner.
void TControl::Destroy()
{
    // Children leave first so none keeps a parent that is going away; they stay alive, as
    // their owner (not their parent) frees them.
    while (!FControls.empty())
        FControls.back()->SetParent(nullptr);
    SetParent(nullptr);
    TComponent::Destroy();
}

void TControl::ApplyBounds(const QRect& Bounds)
{
    if (Bounds == FBounds)
        return;
    // Compared before FBounds is overwritten; a mere move does not lay out the children again.
    const bool resized = Bounds.size() != FBounds.size();
    FBounds = Bounds;
    if (FPeer)
        FPeer->BoundsChanged(FBounds);
    if (resized)
        Resized();
    // An aligned control cannot keep bounds that its parent's layout decides, so the parent lays
    // out again: an alTop child set from height 20 to 30 keeps the 30 but gets its position and
    // width back. While the parent is itself aligning, the call comes from that layout and must
    // not start another.
    if (FParent && FAlign != alNone && !FParent->FAligning)
        FParent->Realign();
}

void TControl::SetLeft(int Value)
{
    SetBounds(Value, Top(), Width(), Height());
}
void TControl::SetTop(int Value)
{
    SetBounds(Left(), Value, Width(), Height());
}
void TControl::SetWidth(int Value)
{
    SetBounds(Left(), Top(), Value, Height());
}
void TControl::SetHeight(int Value)
{
    SetBounds(Left(), Top(), Width(), Value);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // The coordinate setters all end here, so stored designs and program code get the same limits.
    // Realign goes straight to ApplyBounds and is not clamped.
    ApplyBounds(QRect(CoreRanges::Position.Clamp(ALeft), CoreRanges::Position.Clamp(ATop),
                      CoreRanges::Extent.Clamp(AWidth), CoreRanges::Extent.Clamp(AHeight)));
}

void TControl::SetAlign(TAlign Value)
{
    if (FAlign == Value)
        return;
    // Going back to alNone leaves the control where the last layout put it; earlier bounds are not
    // restored.
    FAlign = Value;
    if (FParent)
        FParent->Realign();
}

void TControl::SetVisible(bool Value)
{
    if (FVisible == Value)
        return;
    FVisible = Value;
    if (FPeer)
        FPeer->VisibleChanged(FVisible);
    if (FParent)
        FParent->Realign();
}

void TControl::SetTabOrder(int Value)
{
    FTabOrder = CoreRanges::TabOrder.Clamp(Value);
}

void TControl::SetHint(const QString& Value)
{
    if (FHint == Value)
        return;
    FHint = Value;
    Invalidate();
}

void TControl::SetShowHint(bool Value)
{
    if (FShowHint == Value)
        return;
    FShowHint = Value;
    // A changed ShowHint is the control's own choice, so it stops following the parent.
    FParentShowHint = false;
    Invalidate();
}

void TControl::SetParentShowHint(bool Value)
{
    if (FParentShowHint == Value)
        return;
    FParentShowHint = Value;
    Invalidate();
}

void TControl::SetHintDefaults(bool ShowHint, bool ParentShowHint)
{
    FShowHint = FShowHintByDefault = ShowHint;
    FParentShowHint = FParentShowHintByDefault = ParentShowHint;
}

bool TControl::ParentShowHintStored() const
{
    // ShowHint is read first, and reading it clears ParentShowHint: what matters is the
    // value a reader holds after it.
    const bool afterShowHint = ShowHintStored() ? false : FParentShowHintByDefault;
    // With a default of true, for example, a stored ShowHint leaves a reader with false, so true
    // has to be written and false does not.
    return FParentShowHint != afterShowHint;
}

// Climbs to the first control that does not follow its parent, or to the top of the chain, and
// takes the value there.
bool TControl::EffectiveShowHint() const
{
    if (FParentShowHint && FParent)
        return FParent->EffectiveShowHint();
    return FShowHint;
}

void TControl::SetColor(TColor Value)
{
    if (FColor == Value)
        return;
    FColor = Value;
    Invalidate();
}

void TControl::SetParent(TControl* AParent)
{
    if (FParent == AParent)
        return;
    // A stored design or chart file can name a control inside itself; a cycle in the parent
    // chain would hang every walk up to the window, so it is refused before anything changes.
    for (const TControl* p = AParent; p; p = p->FParent)
        if (p == this)
            throw EComponentError(QStringLiteral("Control %1 cannot be placed inside itself")
                                      .arg(Name().isEmpty() ? ClassName() : Name()));
    if (FParent) {
        auto& siblings = FParent->FControls;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        // The old parent closes the gap once this control has left its list.
        FParent->Realign();
    }
    FParent = AParent;
    if (FParent) {
        FParent->FControls.push_back(this);
        // Only a negative tab order is filled in, with the position in the new parent: the third
        // child gets 2. An order already set survives a change of parent.
        if (FTabOrder < 0)
            FTabOrder = static_cast<int>(FParent->FControls.size()) - 1;
    }
    if (FPeer)
        FPeer->ParentChanged(FParent);
    // Comes after ParentChanged, so the peer already sits in its new parent when the layout sends
    // it bounds.
    if (FParent)
        FParent->Realign();
}

void TControl::SetParentComponent(TComponent* Value)
{
    // A parent that is not a control is ignored, and the control stays where it was.
    if (auto* parent = dynamic_cast<TControl*>(Value))
        SetParent(parent);
}

void TControl::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root)
{
    // For the root, components without a parent come first. Child controls follow in the order of
    // FControls, which layout and default tab order also depend on; those with another owner are
    // left out.
    if (this == Root)
        for (int i = 0; i < ComponentCount(); ++i)
            if (!Components(i)->HasParent())
                Proc(Components(i));
    for (TControl* c : FControls)
        if (c->Owner() == Root)
            Proc(c);
}

void TControl::SetPeer(std::unique_ptr<IControlPeer> APeer)
{
    FPeer = std::move(APeer);
    if (FPeer) {
        // Setters report only changes, so a new peer has to be given the current state in full.
        FPeer->ParentChanged(FParent);
        FPeer->BoundsChanged(FBounds);
        FPeer->VisibleChanged(FVisible);
    }
    // Children that went on screen before their parent did now find its widget.
    for (TControl* c : FControls)
        if (c->FPeer)
            c->FPeer->ParentChanged(this);
}

void TControl::Invalidate()
{
    if (FPeer)
        FPeer->Invalidate();
}

void TControl::Resized()
{
    Realign();
}

void TControl::Realign()
{
    if (FAligning)
        return;
    // ApplyBounds on a child would otherwise call back into this layout. The flag belongs to this
    // control alone, so a resized child can still align its own children.
    FAligning = true;
    QRect client(0, 0, ClientWidth(), ClientHeight());
    // The order of passes decides who gets the corners: top and bottom take the full width, left
    // and right the height that remains, alClient the rest. In a 200 x 100 area, a top child 20
    // high and a left child 50 wide leave alClient 150 x 80 at (50, 20). Within a pass, children
    // stack in FControls order.
    for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
        for (TControl* c : FControls) {
            // Hidden children take no space, which is why SetVisible makes the parent realign.
            if (c->FAlign != pass || !c->FVisible)
                continue;
            QRect r = c->FBounds;
            switch (pass) {
            case alTop:
                r = QRect(client.left(), client.top(), client.width(), r.height());
                client.setTop(client.top() + r.height());
                break;
            case alBottom:
                // QRect's bottom() is the last row inside, hence the + 1: in a 100 high area
                // bottom() is 99, and a child 10 high starts at 90. The right edge works the same
                // way.
                r = QRect(client.left(), client.bottom() + 1 - r.height(), client.width(), r.height());
                client.setBottom(client.bottom() - r.height());
                break;
            case alLeft:
                r = QRect(client.left(), client.top(), r.width(), client.height());
                client.setLeft(client.left() + r.width());
                break;
            case alRight:
                r = QRect(client.right() + 1 - r.width(), client.top(), r.width(), client.height());
                client.setRight(client.right() - r.width());
                break;
            default:
                // The area is not reduced here, so several alClient children get the same
                // rectangle.
                r = client;
                break;
            }
            c->ApplyBounds(r);
        }
    }
    FAligning = false;
}
