// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TryFinally.h"
#include "platform/forms/Form.h"

#include <QString>

#include <exception>
#include <functional>

// The program's application object: its forms, its message loop and what happens to an
// exception nobody caught. There is one, `Application`.
class TApplication : public TComponent {
    CC_CLASS(TApplication)
public:
    explicit TApplication(TComponent* AOwner);

    // Checks that the platform is up (a QApplication exists); raises Exception otherwise.
    void Initialize();

    bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
    void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }

    // Makes a form of class T owned by the application, points Reference at it before its
    // design is read and OnCreate runs (the handler may use it), and makes the first form
    // the main form. A form whose design cannot be read is freed and the error passes on.
    template <class T>
    void CreateForm(T*& Reference)
    {
        T* form = new T(this);
        Reference = form;
        TryOrUndo([&] { form->AfterConstruction(); },
                  [&] {
                      Reference = nullptr;
                      form->Free();
                  });
        if (!FMainForm)
            SetMainForm(form);
    }

    TForm* MainForm() const { return FMainForm; }

    // Shows the main form (in its window state, or in StartState when that is not
    // wsNormal), runs the message loop until the main form closes or Terminate is called,
    // then frees the forms. Without a main form it returns at once.
    void Run();
    void Terminate();
    bool Terminated() const { return FTerminated; }
    // Handles the events waiting now, without waiting for more.
    void ProcessMessages();

    // Call inside a catch block: the exception being handled goes to OnException when
    // assigned, else to ShowException; an EAbort is dropped without a word.
    void HandleException(TObject* Sender);
    void HandleException(TObject* Sender, std::exception_ptr Error);
    // The error box: critical icon, OK button, caption Title, text ExceptionMessage(Error).
    void ShowException(std::exception_ptr Error);
    void ShowException(const std::exception& Error);

    // The executable's name by default (see ApplicationTitleFromPath).
    QString Title() const;
    void SetTitle(const QString& Value) { FTitle = Value; }

    // The start-up state a launcher asked for; wsNormal when the platform gives none.
    TWindowState StartState = wsNormal;
    bool ShowMainForm = true;

    std::function<void(TObject* Sender, std::exception_ptr Error)> OnException;
    // Replaces the modal message box (tests, the snapshot tool): gets caption and text.
    std::function<void(const QString& Caption, const QString& Text)> OnShowErrorBox;
    // Told of every error box just before it is shown (however it is shown): the program
    // echoes the text on standard error and remembers that its start-up failed.
    std::function<void(const QString& Caption, const QString& Text)> OnErrorShown;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TForm;
    void SetMainForm(TForm* Form);
    void ShowErrorBox(const QString& Text);
    void MainFormClosed(TForm* Form);

    TForm* FMainForm = nullptr;
    QString FTitle;
    bool FMainFormOnTaskBar = false;
    bool FTerminated = false;
    bool FRunning = false;
};

extern TApplication& Application;

// "/x/MY.PROG.exe" -> "My", "Crosschart.bin" -> "Crosschart": the file name without its
// folder and without everything from the first ".", every character after the first in
// lower case (the first stays as it is: "crosschart" -> "crosschart").
QString ApplicationTitleFromPath(const QString& ExePath);

// The text the error box shows for an exception: the message of the innermost exception
// of its chain (an outer one where the inner message is empty), with "." appended when
// the last character's code is above that of ".".
QString ExceptionMessage(std::exception_ptr Error);
QString ExceptionMessage(const std::exception& Error);
