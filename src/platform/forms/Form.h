// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Control.h"

#include <QString>

#include <functional>

class QMenuBar;
class QWidget;

enum TPosition {
    poDesigned,         // the designed place and size
    poDefault,          // the window manager places and sizes it
    poDefaultPosOnly,   // the designed size, placed by the window manager
    poDefaultSizeOnly,  // the designed place
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter,
};

enum TWindowState { wsNormal, wsMinimized, wsMaximized };

// A window of the program. Its look, its place and the components on it come from its
// stored design (DesignText, read by the streaming reader into the new instance); the
// components are its children, placed by Left/Top in the client area. Left/Top are the
// window's place on the desktop, ClientWidth/ClientHeight the size of its client area
// (Width/Height are the same here: the frame belongs to the window manager).
//
// Forms are made by Application.CreateForm, or by anyone with `new` followed by
// AfterConstruction, which reads the design and then runs OnCreate: the handler sees
// every designed component in place, and the window is not shown yet.
class TForm : public TControl {
    CC_CLASS(TForm)
public:
    explicit TForm(TComponent* AOwner);
    ~TForm() override;

    // Reads the stored design (once) and raises OnCreate. An exception that leaves
    // OnCreate goes to Application.HandleException and the form stays usable; one from
    // reading the design passes on (the form is then incomplete).
    void AfterConstruction();

    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value);
    int ClientWidth() const override { return Width(); }
    int ClientHeight() const override { return Height(); }
    void SetClientWidth(int Value) { SetWidth(Value); }
    void SetClientHeight(int Value) { SetHeight(Value); }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition Value);
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    int PixelsPerInch() const { return FPixelsPerInch; }
    void SetPixelsPerInch(int Value);
    int TextHeight() const { return FTextHeight; }
    void SetTextHeight(int Value);
    bool OldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value);

    // A design that says Visible = True shows the window once OnCreate has run, not while
    // the design is being read.
    void SetVisible(bool Value);

    // Shows the window (placing it by Position the first time) and brings it forward.
    void Show();
    void Hide();
    // Closes the window; closing the main form ends the application's message loop.
    void Close();

    // The top-level window.
    QWidget* Window() const;
    // The window's menu bar, made on first use. It sits above the client area, which keeps
    // its designed size and places: the window grows by the bar's height.
    QMenuBar* MenuBar();

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    // Asked before the window closes, by the user or by Close: false keeps it open.
    std::function<bool(TObject* Sender)> OnCloseQuery;
    // The window was closed, by the user or by Close.
    TNotifyEvent OnClose;

    static void DefineProperties(TMetaClass& meta);

protected:
    // The stored design of this form class; none for a plain form.
    virtual QString DesignText() const { return {}; }
    virtual void DoCreate();
    void Destroy() override;

private:
    friend class TFormWindow;
    // Whether OnCloseQuery lets the window close.
    bool CanClose();
    // The window went away on screen (the user closed it).
    void WindowClosed();
    // The user moved or resized the window: the model follows.
    void WindowGeometryChanged(const QRect& ClientRect);
    void ApplyLook();
    void PlaceWindow();

    QString FCaption;
    TPosition FPosition = poDefaultPosOnly;
    TWindowState FWindowState = wsNormal;
    int FPixelsPerInch = 96;
    int FTextHeight = 13;
    bool FOldCreateOrder = false;
    bool FConstructed = false;
    bool FShowWhenCreated = false;
};
