// SPDX-License-Identifier: MIT
#include "Application.h"

#include "platform/core/Exception.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <new>

CC_DEFINE_CLASS(TApplication, TComponent)

// Made on first use and never destroyed: forms and widgets must be gone before the
// QApplication is, which Run sees to; a static destructor would run after it.
TApplication& Application = *new TApplication(nullptr);

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

void TApplication::Initialize()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw Exception(QStringLiteral("The application needs a QApplication before Initialize"));
}

void TApplication::SetMainForm(TForm* Form)
{
    FMainForm = Form;
    // A form owned elsewhere can be freed while it is the main form; asking for its notification
    // lets Notification clear FMainForm instead of leaving it dangling.
    if (Form && Form->Owner() != this)
        FreeNotification(Form);
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::Run()
{
    if (!FMainForm) {
        // A Terminate made earlier is used up here too, so it does not carry over into a later
        // Run.
        FTerminated = false;
        return;
    }
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    const bool quitOnLastWindow = app ? app->quitOnLastWindowClosed() : true;
    // Closing an error box must not end the loop; only the main form does.
    if (app)
        app->setQuitOnLastWindowClosed(false);
    FRunning = true;
    if (ShowMainForm && !FTerminated) {
        if (StartState != wsNormal)
            FMainForm->SetWindowState(StartState);
        FMainForm->Show();
    }
    while (!FTerminated && app) {
        try {
            QCoreApplication::exec();
            // Reached when exec returns normally, so whatever ended Qt's loop ends this one as
            // well; an exception skips the line and exec is entered again.
            FTerminated = true;
        } catch (...) {
            // An exception through the whole dispatch (no TQtApplication to stop it
            // earlier): shown like any other, then the loop goes on.
            HandleException(this);
        }
    }
    FRunning = false;
    FTerminated = false;
    if (app)
        app->setQuitOnLastWindowClosed(quitOnLastWindow);
    // The last component goes first, and the count is read anew each time because freeing one may
    // take others with it.
    while (ComponentCount() > 0)
        Components(ComponentCount() - 1)->Free();
}

void TApplication::Terminate()
{
    // Before Run this only leaves the flag, and Run then neither shows the form nor enters the
    // loop; exit is needed just to stop a running loop.
    FTerminated = true;
    if (FRunning)
        QCoreApplication::exit(0);
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

void TApplication::MainFormClosed(TForm*)
{
    Terminate();
}

void TApplication::HandleException(TObject* Sender)
{
    HandleException(Sender, std::current_exception());
}

void TApplication::HandleException(TObject* Sender, std::exception_ptr Error)
{
    if (!Error)
        return;
    try {
        std::rethrow_exception(Error);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    // Showing the error must not raise another one into an event handler.
    try {
        if (OnException)
            OnException(Sender, Error);
        else
            ShowException(Error);
    } catch (...) {
        std::fprintf(stderr, "%s\n", qPrintable(ExceptionMessage(std::current_exception())));
    }
}

void TApplication::ShowException(std::exception_ptr Error)
{
    ShowErrorBox(ExceptionMessage(Error));
}

void TApplication::ShowException(const std::exception& Error)
{
    ShowErrorBox(ExceptionMessage(Error));
}

void TApplication::ShowErrorBox(const QString& Text)
{
    const QString caption = Title();
    if (OnErrorShown)
        OnErrorShown(caption, Text);
    if (OnShowErrorBox) {
        OnShowErrorBox(caption, Text);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(Text));
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, Text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

QString TApplication::Title() const
{
    if (!FTitle.isEmpty() || !QCoreApplication::instance())
        return FTitle;
    return ApplicationTitleFromPath(QCoreApplication::applicationFilePath());
}

QString ApplicationTitleFromPath(const QString& ExePath)
{
    // lastIndexOf gives -1 where a separator is missing, so a bare file name is kept from index 0.
    // For /x/MY.PROG.exe the cut starts at 3, the first dot of the rest is at 2, and MY becomes
    // My.
    QString name = ExePath.mid(std::max(ExePath.lastIndexOf(u'/'), ExePath.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

namespace {
// One step of an exception chain: its message, and the exception it wraps.
std::exception_ptr ChainStep(const std::exception& Error, QString& Text)
{
    if (const auto* e = dynamic_cast<const Exception*>(&Error)) {
        Text = e->Message();
        return e->InnerException();
    }
    // The library's "std::bad_alloc" says nothing a user can act on.
    if (dynamic_cast<const std::bad_alloc*>(&Error)) {
        Text = QStringLiteral(
            "There was not enough memory for this: close other windows or programs, or read fewer "
            "records, and try again");
        return nullptr;
    }
    Text = QString::fromLocal8Bit(Error.what());
    return nullptr;
}

QString WithFinalDot(QString Message)
{
    // Character codes are compared: a text ending in a letter or digit gets a dot, while one
    // ending in ")" (41) or "." (46) stays as it is.
    if (!Message.isEmpty() && Message.back().unicode() > u'.')
        Message += u'.';
    return Message;
}

// The chain is walked outward-in; the deepest message that says something wins.
QString InnermostMessage(QString Message, std::exception_ptr Inner)
{
    for (int depth = 0; Inner && depth < 64; ++depth) {
        QString text;
        try {
            std::rethrow_exception(Inner);
        } catch (const std::exception& e) {
            // Inner is replaced while e is still in use; the exception being handled stays alive
            // until the catch block ends.
            Inner = ChainStep(e, text);
        } catch (...) {
            text = QStringLiteral("Unknown exception");
            Inner = nullptr;
        }
        if (!text.isEmpty())
            Message = text;
    }
    return WithFinalDot(Message);
}
}  // namespace

QString ExceptionMessage(const std::exception& Error)
{
    QString text;
    const std::exception_ptr inner = ChainStep(Error, text);
    return InnermostMessage(text, inner);
}

QString ExceptionMessage(std::exception_ptr Error)
{
    return InnermostMessage(QString(), Error);
}
