// SPDX-License-Identifier: MIT
#include "Form.h"

#include "platform/core/Publish.h"
#include "platform/core/Stream.h"
#include "platform/forms/Application.h"
#include "platform/forms/WidgetPeer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMoveEvent>
#include <QPalette>
#include <QResizeEvent>
#include <QScreen>
#include <QWidget>

// The form's top-level window: it reports what the user does to it back to the model.
class TFormWindow : public QWidget {
public:
    explicit TFormWindow(TForm& Form) : QWidget(nullptr, Qt::Window), FForm(Form) {}

    // Without a menu bar the window is the client area. With one, the client area is a
    // widget of its own below the bar, so that the design's places and sizes stay as they
    // are and the window grows by the bar's height.
    QWidget* ClientArea() const { return FClient ? FClient : const_cast<TFormWindow*>(this); }
    QMenuBar* MenuBar() const { return FMenuBar; }
    // Makes the bar and the client widget on the first call and hands back the same bar
    // afterwards. The size is taken before FMenuBar is set, because ClientSize subtracts the bar's
    // height from then on. With a client area of 400 x 300 and a bar 22 high, the window becomes
    // 400 x 322 and ClientSize gives 400 x 300 again.
    QMenuBar* EnsureMenuBar()
    {
        if (FMenuBar)
            return FMenuBar;
        const QSize client = size();
        FClient = new QWidget(this);
        FClient->setObjectName(QStringLiteral("ClientArea"));
        FMenuBar = new QMenuBar(this);
        // The bar has to stay inside the window, since MenuHeight and LayOut count its height as
        // part of the window.
        FMenuBar->setNativeMenuBar(false);
        // Qt leaves a child hidden when it is added to a window already on screen, so both are
        // shown explicitly.
        FMenuBar->show();
        FClient->show();
        ResizeToClient(client);
        // A hidden window gets its resize event only when it is shown, so the layout can't wait
        // for resizeEvent.
        LayOut();
        return FMenuBar;
    }
    int MenuHeight() const { return FMenuBar ? FMenuBar->sizeHint().height() : 0; }
    void ResizeToClient(const QSize& Client) { resize(Client + QSize(0, MenuHeight())); }
    QSize ClientSize() const { return size() - QSize(0, MenuHeight()); }

protected:
    // Both the user's closing and TForm::Close on a visible window come through here. An ignored
    // event keeps the window open, and WindowClosed runs only after the query has agreed.
    void closeEvent(QCloseEvent* Event) override
    {
        if (!FForm.CanClose()) {
            Event->ignore();
            return;
        }
        Event->accept();
        FForm.WindowClosed();
    }
    void resizeEvent(QResizeEvent* Event) override
    {
        QWidget::resizeEvent(Event);
        LayOut();
        // The model is told the client size, without the menu bar, so its Width and Height keep
        // the meaning they have in the design.
        FForm.WindowGeometryChanged(QRect(pos(), ClientSize()));
    }
    void moveEvent(QMoveEvent* Event) override
    {
        QWidget::moveEvent(Event);
        FForm.WindowGeometryChanged(QRect(pos(), ClientSize()));
    }

private:
    void LayOut()
    {
        if (!FMenuBar)
            return;
        FMenuBar->setGeometry(0, 0, width(), MenuHeight());
        FClient->setGeometry(0, MenuHeight(), width(), ClientSize().height());
    }

    TForm& FForm;
    QWidget* FClient = nullptr;
    QMenuBar* FMenuBar = nullptr;
};

namespace {

// A form's window is top-level: Left/Top place its frame on the desktop and the size is
// that of the client area. Visibility is the form's Show and Hide.
class TFormPeer : public TWidgetPeer {
public:
    TFormPeer(TForm& Form, TFormWindow* Window) : TWidgetPeer(Form, Window) {}

    TFormWindow* Window() const { return static_cast<TFormWindow*>(Widget()); }
    QWidget* ChildHost() const override { return Window() ? Window()->ClientArea() : nullptr; }

    // Size and place are compared first, so bounds that came from the window itself cause no
    // second resize or move. The place is held back until PlaceWindow has run.
    void BoundsChanged(const QRect& Bounds) override
    {
        TFormWindow* w = Window();
        if (!w)
            return;
        if (w->ClientSize() != Bounds.size())
            w->ResizeToClient(Bounds.size());
        if (Placed && w->pos() != Bounds.topLeft())
            w->move(Bounds.topLeft());
    }
    // The window stays top-level, so a change of parent moves nothing.
    void ParentChanged(TControl*) override {}
    void Invalidate() override
    {
        TWidgetPeer::Invalidate();
        OnLook();
    }

    // Set once by PlaceWindow and not reset. Until then no position passes between model and
    // window, in either direction.
    bool Placed = false;
    // Invalidate calls this without a check, and an empty std::function throws, so the form's
    // constructor sets it before installing the peer.
    std::function<void()> OnLook;

protected:
    void ApplyVisible() override
    {
        QWidget* w = Widget();
        if (!w)
            return;
        if (!Control().Visible()) {
            w->hide();
            return;
        }
        switch (static_cast<TForm&>(Control()).WindowState()) {
        case wsMaximized:
            w->showMaximized();
            break;
        case wsMinimized:
            w->showMinimized();
            break;
        case wsNormal:
            w->showNormal();
            break;
        }
    }
};

// The cast relies on the form's constructor having installed a TFormPeer. The result can be null,
// so callers that may run without a peer check it.
TFormPeer* FormPeer(const TForm& Form)
{
    return static_cast<TFormPeer*>(Form.Peer());
}

}  // namespace

CC_DEFINE_CLASS_PROPS(TForm, TControl)

void TForm::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Caption", &TForm::Caption, &TForm::SetCaption, QString());
    Publish(meta, "ClientWidth", &TForm::ClientWidth, &TForm::SetClientWidth, {}, CoreRanges::Extent);
    Publish(meta, "ClientHeight", &TForm::ClientHeight, &TForm::SetClientHeight, {}, CoreRanges::Extent);
    // The names follow the order of the enumerators of TPosition; keep the two lists in step.
    PublishEnum(meta, "Position", &TForm::Position, &TForm::SetPosition,
                {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                 "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"},
                poDefaultPosOnly);
    PublishEnum(meta, "WindowState", &TForm::WindowState, &TForm::SetWindowState,
                {"wsNormal", "wsMinimized", "wsMaximized"}, wsNormal);
    Publish(meta, "PixelsPerInch", &TForm::PixelsPerInch, &TForm::SetPixelsPerInch, 96, CoreRanges::PixelsPerInch);
    Publish(meta, "TextHeight", &TForm::TextHeight, &TForm::SetTextHeight, 13, CoreRanges::FontHeight);
    Publish(meta, "OldCreateOrder", &TForm::OldCreateOrder, &TForm::SetOldCreateOrder, false);
    // A form is hidden until it is shown; Width and Height are the client size again.
    Publish(meta, "Visible", static_cast<bool (TForm::*)() const>(&TForm::Visible), &TForm::SetVisible, false);
    PublishEvent(meta, "OnCreate", &TForm::OnCreate);
    PublishEvent(meta, "OnDestroy", &TForm::OnDestroy);
    PublishEvent(meta, "OnShow", &TForm::OnShow);
}

TForm::TForm(TComponent* AOwner) : TControl(AOwner)
{
    SetVisible(false);
    auto peer = std::make_unique<TFormPeer>(*this, new TFormWindow(*this));
    peer->OnLook = [this] { ApplyLook(); };
    SetPeer(std::move(peer));
    ApplyLook();
}

TForm::~TForm() = default;

// The flag is set before the design is read, so a second call does nothing, even after a read that
// threw. The order matters: design, look, OnCreate, and only then the showing that the design
// asked for.
void TForm::AfterConstruction()
{
    if (FConstructed)
        return;
    FConstructed = true;
    const QString design = DesignText();
    if (!design.isEmpty())
        ReadComponentText(design, *this);
    ApplyLook();
    DoCreate();
    if (FShowWhenCreated) {
        FShowWhenCreated = false;
        Show();
    }
}

// While the design loads, the value is only noted in FShowWhenCreated; AfterConstruction acts on
// it after DoCreate.
void TForm::SetVisible(bool Value)
{
    if (HasState(csLoading)) {
        FShowWhenCreated = Value;
        return;
    }
    TControl::SetVisible(Value);
}

void TForm::DoCreate()
{
    if (!OnCreate)
        return;
    try {
        OnCreate(this);
    } catch (...) {
        Application.HandleException(this);
    }
}

// OnDestroy runs ahead of the base class's teardown, and an exception from it is handled here so
// that the teardown still takes place.
void TForm::Destroy()
{
    if (OnDestroy) {
        try {
            OnDestroy(this);
        } catch (...) {
            Application.HandleException(this);
        }
    }
    TControl::Destroy();
}

QWidget* TForm::Window() const
{
    return WidgetOf(this);
}

QMenuBar* TForm::MenuBar()
{
    TFormPeer* peer = FormPeer(*this);
    if (!peer || !peer->Window())
        return nullptr;
    if (QMenuBar* bar = peer->Window()->MenuBar())
        return bar;
    // The bar must exist before the loop, because ChildHost names the client area only once there
    // is one.
    QMenuBar* bar = peer->Window()->EnsureMenuBar();
    // The children move into the client area below the bar, where the design put them.
    for (int i = 0; i < ControlCount(); ++i)
        if (IControlPeer* child = Controls(i)->Peer())
            child->ParentChanged(this);
    return bar;
}

void TForm::SetCaption(const QString& Value)
{
    if (FCaption == Value)
        return;
    FCaption = Value;
    ApplyLook();
}

// Only stored: PlaceWindow reads it at the first showing, and a later change doesn't move the
// window.
void TForm::SetPosition(TPosition Value)
{
    FPosition = Value;
}

void TForm::SetWindowState(TWindowState Value)
{
    if (FWindowState == Value)
        return;
    FWindowState = Value;
    // A hidden form keeps the state until ApplyVisible picks it up at the next showing.
    if (Visible())
        FormPeer(*this)->VisibleChanged(true);
}

void TForm::SetPixelsPerInch(int Value)
{
    FPixelsPerInch = CoreRanges::PixelsPerInch.Clamp(Value);
}

void TForm::SetTextHeight(int Value)
{
    FTextHeight = CoreRanges::FontHeight.Clamp(Value);
}

void TForm::SetOldCreateOrder(bool Value)
{
    FOldCreateOrder = Value;
}

void TForm::ApplyLook()
{
    QWidget* w = Window();
    if (!w)
        return;
    if (w->windowTitle() != FCaption)
        w->setWindowTitle(FCaption);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, ColorToQColor(Color()));
    w->setPalette(palette);
    w->setAutoFillBackground(true);
    w->setFont(Font()->ToQFont());
}

// Runs its course once per form; later calls return at the Placed check, so a window shown again
// stays where the user left it.
void TForm::PlaceWindow()
{
    TFormPeer* peer = FormPeer(*this);
    QWidget* w = Window();
    if (!w || peer->Placed)
        return;
    // Set for every position, also where the window manager chooses the place, so that later moves
    // reach the model's Left and Top.
    peer->Placed = true;
    peer->Window()->ResizeToClient(QSize(Width(), Height()));
    QPoint place = BoundsRect().topLeft();
    // Centres the client size, without frame or menu bar. For an area of 1920 x 1080 at the
    // origin, center() is (959, 539), so a form of 800 x 600 goes to (559, 239).
    auto centreOn = [&](const QRect& area) { place = area.center() - QPoint(Width() / 2, Height() / 2); };
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect screenArea = screen ? screen->availableGeometry() : QRect(0, 0, Width(), Height());
    switch (FPosition) {
    case poDesigned:
    case poDefaultSizeOnly:
        break;
    case poDefault:
    case poDefaultPosOnly:
        return;  // the window manager places it
    case poScreenCenter:
    case poDesktopCenter:
        centreOn(screenArea);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        const auto* other = FPosition == poOwnerFormCenter ? dynamic_cast<TForm*>(Owner()) : Application.MainForm();
        // The screen is used instead when the owner is no form, when there is no main form, when
        // the other form is this one, or when its window is hidden.
        if (other && other != this && other->Window() && other->Window()->isVisible())
            centreOn(other->Window()->frameGeometry());
        else
            centreOn(screenArea);
        break;
    }
    }
    w->move(place);
    // Writes the computed place back, so the model agrees with the window.
    SetBounds(place.x(), place.y(), Width(), Height());
}

// The window is placed before it becomes visible, so it doesn't jump. A form already visible is
// only raised, without OnShow. An exception from OnShow passes to the caller.
void TForm::Show()
{
    ApplyLook();
    PlaceWindow();
    if (Visible()) {
        if (QWidget* w = Window()) {
            w->raise();
            w->activateWindow();
        }
        return;
    }
    SetVisible(true);
    if (OnShow)
        OnShow(this);
}

void TForm::Hide()
{
    SetVisible(false);
}

void TForm::Close()
{
    QWidget* w = Window();
    // A hidden window has nothing to close on screen, so the same query and notification are run
    // directly.
    if (w && w->isVisible())
        w->close();  // through closeEvent, as when the user closes it
    else if (CanClose())
        WindowClosed();
}

// Without a handler the answer is yes. A handler that throws counts as no, and the window stays
// open.
bool TForm::CanClose()
{
    if (!OnCloseQuery)
        return true;
    try {
        return OnCloseQuery(this);
    } catch (...) {
        Application.HandleException(this);
        return false;
    }
}

// The main form's closing is reported last, so OnClose has run, even if it threw, before the
// application reacts.
void TForm::WindowClosed()
{
    SetVisible(false);
    if (OnClose) {
        try {
            OnClose(this);
        } catch (...) {
            Application.HandleException(this);
        }
    }
    if (Application.MainForm() == this)
        Application.MainFormClosed(this);
}

void TForm::WindowGeometryChanged(const QRect& ClientRect)
{
    const TFormPeer* peer = FormPeer(*this);
    // Before the window is placed its position is Qt's, not the design's.
    const QPoint place = peer && peer->Placed ? ClientRect.topLeft() : BoundsRect().topLeft();
    SetBounds(place.x(), place.y(), ClientRect.width(), ClientRect.height());
}
