// SPDX-License-Identifier: MIT
#include "app/MainMenu.h"

#include "app/ChartFileWindow.h"
#include "app/Translations.h"
#include "app/Unit1.h"
#include "platform/chartui/file/ChartExport.h"
#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/toolbar/ChartCommanderWidget.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/TryFinally.h"
#include "platform/forms/Application.h"
#include "platform/forms/Form.h"
#include "platform/forms/ProgramSettings.h"
#include "platform/forms/WidgetPeer.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Builds the menu bar of the main window and of chart file windows, and carries out its commands.
// Some entries are the toolbar's own actions, others are made by Add and call a method here, which
// asks through a replaceable function in Dialogs. FChartFile ties them together: once SetChartFile
// has named a file, Save from menu or toolbar writes it without asking. The form's chart and
// toolbar must exist before a menu is installed, as the constructor uses both.
const QString ChartFileFilter = QCoreApplication::translate("MainMenu", "Chart files (*.cchart);;All files (*)");
const QString MenuObjectName = QStringLiteral("MainMenu");

// The format is read only after ChartSaveFormatOf has returned true, as it starts out
// uninitialised.
bool IsChartFile(const QString& FileName)
{
    TChartSaveFormat format;
    return ChartSaveFormatOf(FileName, format) && format == csfChartFile;
}

// The key a Linux desktop uses for the command first (what the menu shows), then the
// platform's own bindings for it: some platform themes bind no key to Save As or Quit.
QKeySequence::StandardKey NoStandardKey = QKeySequence::UnknownKey;
// Conventional stays first and is not repeated when the platform binds the same key: Ctrl+O for
// Open appears once, followed by any other bindings. NoStandardKey leaves Conventional alone.
QList<QKeySequence> KeysFor(QKeySequence::StandardKey Standard, const QKeySequence& Conventional)
{
    QList<QKeySequence> keys;
    if (!Conventional.isEmpty())
        keys << Conventional;
    if (Standard != NoStandardKey)
        for (const QKeySequence& key : QKeySequence::keyBindings(Standard))
            if (!keys.contains(key))
                keys << key;
    return keys;
}

// Takes its own copy, because remove changes the string in place: "&Open Chart..." becomes "Open
// Chart...".
QString WithoutMnemonic(QString Text)
{
    return Text.remove(u'&');
}

void ShowManualDialog(QWidget* Parent)
{
    QDialog dialog(Parent);
    dialog.setWindowTitle(QCoreApplication::translate("MainMenu", "Crosschart Manual"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextBrowser(&dialog);
    text->setHtml(ProgramManualHtml());
    text->setOpenExternalLinks(true);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // A Close button has the reject role, so it is the rejected signal that ends exec.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(560, 520);
    dialog.exec();
}

void ShowAboutBox(QWidget* Parent)
{
    QMessageBox::about(Parent, QCoreApplication::translate("MainMenu", "About Crosschart"),
                       QStringLiteral("<h3>Crosschart %1</h3>"
                                      "<p>Amounts paid per sale date and shipping method, with a drill-down on "
                                      "hover.</p><p>Under the MIT licence.</p>")
                           .arg(QStringLiteral(CROSSCHART_VERSION)));
}

// A window of its own for a chart file opened from the menu; it goes when it is closed.
void OpenChartWindow(const QString& FileName)
{
    // Application owns the form, so a failure in the steps below must free it, or a window never
    // shown would stay until the program ends.
    auto* form = new TChartFileForm(&Application);
    TryOrUndo(
        [&] {
            form->AfterConstruction();
            // The menu comes before the file, because OpenChartFile looks for the menu on the form
            // to give it the file's name.
            InstallChartFileMenu(*form);
            form->OpenChartFile(FileName);
        },
        [&] { form->Free(); });
    // Freeing the form inside its own OnClose would destroy it while it is still running, so a
    // zero timer puts that off to the event loop. The timer's context object belongs to the
    // OnClose closure: if the form goes earlier by another way, the context goes too and the
    // pending Free is dropped.
    auto later = std::make_shared<QObject>();
    form->OnClose = [form, later](TObject*) { QTimer::singleShot(0, later.get(), [form] { form->Free(); }); };
    form->Show();
}

}  // namespace

// Each entry can be replaced or left empty. The commands test before calling, so an empty question
// counts as cancelled and an empty display does nothing.
TMainMenuDialogs DefaultMainMenuDialogs()
{
    TMainMenuDialogs d;
    d.AskOpenFileName = [](QWidget* Parent) {
        return QFileDialog::getOpenFileName(Parent, QCoreApplication::translate("MainMenu", "Open Chart"),
                                            RememberedSaveFolder(), ChartFileFilter);
    };
    d.AskChartFileName = [](TChart& Chart) {
        const QString name = QFileDialog::getSaveFileName(WidgetOf(&Chart),
                                                          QCoreApplication::translate("MainMenu", "Save Chart As"),
                                                          ProposedSaveFileName(Chart), ChartFileFilter);
        // A cancelled dialog returns an empty name, which must not overwrite the remembered
        // folder.
        if (!name.isEmpty())
            RememberSaveFolder(QFileInfo(name).absolutePath());
        return name;
    };
    d.AskExportFileName = [](TChart& Chart) { return AskChartSaveFileName(Chart); };
    d.Print = [](TChart& Chart) { AskAndPrintPanel(Chart); };
    d.ShowManual = ShowManualDialog;
    d.ShowAbout = ShowAboutBox;
    return d;
}

// The menu is a child of the form's window and is deleted with it. Orders may be null, and is read
// only during construction.
TMainMenu::TMainMenu(TForm& Form, TChart& Chart, TChartCommander& Commander, const TMainMenuOrders* Orders)
    : QObject(Form.Window()), FForm(Form), FChart(Chart), FCommander(Commander)
{
    setObjectName(MenuObjectName);
    QMenuBar* bar = Form.MenuBar();
    TChartCommanderWidget* toolbar = Commander.Widget();

    // The toolbar's Save asks only while the window has no chart file: once it has one,
    // Save writes it, as the menu's Save does (they are one action).
    Commander.Dialogs.AskSaveFileName = [this, ask = Commander.Dialogs.AskSaveFileName](TCustomChart& Chart) {
        if (!FChartFile.isEmpty())
            return FChartFile;
        const QString name = ask ? ask(Chart) : QString();
        if (IsChartFile(name))
            SetChartFile(name);
        return name;
    };

    QMenu* file = bar->addMenu(QCoreApplication::translate("MainMenu", "&File"));
    Add(file, QCoreApplication::translate("MainMenu", "&Open Chart..."),
        KeysFor(QKeySequence::Open, Qt::CTRL | Qt::Key_O), [this] { OpenChart(); });
    FRecent = file->addMenu(QCoreApplication::translate("MainMenu", "Open &Recent"));
    // Rebuilt at each opening, since another window may have opened or saved a chart in the
    // meantime.
    connect(FRecent, &QMenu::aboutToShow, this, [this] { FillRecent(); });
    FillRecent();
    file->addSeparator();
    Show(file, toolbar->ButtonAction(tcbSave), QCoreApplication::translate("MainMenu", "&Save"));
    Add(file, QCoreApplication::translate("MainMenu", "Save &As..."),
        KeysFor(QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { SaveAs(); });
    Add(file, QCoreApplication::translate("MainMenu", "&Export..."), {}, [this] { Export(); });
    file->addSeparator();
    Add(file, QCoreApplication::translate("MainMenu", "&Print..."), {}, [this] { Print(); });
    Show(file, toolbar->ButtonAction(tcbPrintPreview), QCoreApplication::translate("MainMenu", "Print Pre&view"));
    file->addSeparator();
    Add(file, QCoreApplication::translate("MainMenu", "&Close"), KeysFor(QKeySequence::Close, Qt::CTRL | Qt::Key_W),
        [this] { FForm.Close(); });
    Add(file, QCoreApplication::translate("MainMenu", "&Quit"), KeysFor(QKeySequence::Quit, Qt::CTRL | Qt::Key_Q),
        [this] { Quit(); });

    QMenu* edit = bar->addMenu(QCoreApplication::translate("MainMenu", "&Edit"));
    Show(edit, toolbar->ButtonAction(tcbCopy), QCoreApplication::translate("MainMenu", "&Copy"));
    Show(edit, toolbar->ButtonAction(tcbEdit), QCoreApplication::translate("MainMenu", "Chart &Editor..."));

    QMenu* view = bar->addMenu(QCoreApplication::translate("MainMenu", "&View"));
    if (Orders)
        Show(view, toolbar->RefreshAction(), QCoreApplication::translate("MainMenu", "&Refresh"));
    Show(view, toolbar->UndoZoomAction(), QCoreApplication::translate("MainMenu", "Reset &Zoom"));
    // The entry presses the toolbar's 3D button instead of changing the chart itself. Its check
    // mark is taken from that button each time the menu opens, so a click on the toolbar shows
    // here too.
    QAction* view3D = Add(view, QCoreApplication::translate("MainMenu", "&3D"), {},
                          [this] { FCommander.Click(tcb3D); });
    view3D->setCheckable(true);
    connect(view, &QMenu::aboutToShow, view3D, [this, view3D] { view3D->setChecked(FCommander.ButtonDown(tcb3D)); });
    // The switch needs both functions, one to read the state and one to set it. They are copied
    // into the connections, because Orders points to a local variable of InstallMainMenu.
    if (Orders && Orders->Following && Orders->SetFollowing) {
        // The switch's own state says which way it went: its text is translated.
        QAction* follow = Add(view, QCoreApplication::translate("MainMenu", "&Follow Changes"), {}, [] {});
        connect(follow, &QAction::triggered, this, [set = Orders->SetFollowing](bool On) { set(On); });
        follow->setCheckable(true);
        follow->setChecked(Orders->Following());
        connect(view, &QMenu::aboutToShow, follow, [follow, get = Orders->Following] { follow->setChecked(get()); });
    }

    QMenu* help = bar->addMenu(QCoreApplication::translate("MainMenu", "&Help"));
    Add(help, QCoreApplication::translate("MainMenu", "Crosschart &Manual"),
        KeysFor(QKeySequence::HelpContents, Qt::Key_F1), [this] { ShowManual(); });
    help->addSeparator();
    Add(help, QCoreApplication::translate("MainMenu", "&About Crosschart"), {}, [this] { ShowAbout(); });
    Add(help, QCoreApplication::translate("MainMenu", "About &Qt"), {}, [] { QApplication::aboutQt(); });
}

QAction* TMainMenu::Add(QMenu* Menu, const QString& Text, const QList<QKeySequence>& Keys, std::function<void()> Do)
{
    auto* action = new QAction(Text, Menu);
    action->setShortcuts(Keys);
    // The menu bar's actions are the window's: their keys work wherever its focus is.
    action->setShortcutContext(Qt::WindowShortcut);
    // Qt does not support exceptions leaving a slot, so whatever Do raises is caught here and
    // handed to the application's handler.
    connect(action, &QAction::triggered, this, [this, Do = std::move(Do)] {
        try {
            Do();
        } catch (...) {
            Application.HandleException(&FForm);
        }
    });
    Menu->addAction(action);
    FForm.Window()->addAction(action);
    return action;
}

QAction* TMainMenu::Show(QMenu* Menu, QAction* Shared, const QString& Text)
{
    // The toolbar's action itself, with the menu's wording: its key stays one key.
    Shared->setText(Text);
    Menu->addAction(Shared);
    return Shared;
}

// Compares the text as shown, so Text has to be in the current language and without the ampersand.
// Submenus are searched as well; the first match wins, and null means none.
QAction* TMainMenu::FindAction(const QString& Text) const
{
    for (QMenu* menu : FForm.Window()->findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (WithoutMnemonic(action->text()) == Text)
                return action;
    return nullptr;
}

void TMainMenu::SetChartFile(const QString& FileName)
{
    FChartFile = FileName;
    RememberRecentChartFile(FileName);
    // The main window keeps its own caption; only the other windows are named after their file.
    if (&FForm != Application.MainForm())
        FForm.SetCaption(QFileInfo(FileName).fileName() + QStringLiteral(" - Crosschart"));
}

void TMainMenu::FillRecent()
{
    // Clearing also deletes the entries this menu owns, and their connections go with them.
    FRecent->clear();
    const QStringList files = RecentChartFiles();
    for (int i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        QAction* open = FRecent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(file).fileName()));
        open->setToolTip(file);
        // The name is captured by value, as the list it came from is gone by the time the entry is
        // chosen. These entries do not pass through Add, so they need their own catch.
        connect(open, &QAction::triggered, this, [this, file] {
            try {
                OpenChart(file);
            } catch (...) {
                Application.HandleException(&FForm);
            }
        });
    }
    FRecent->addSeparator();
    QAction* clear = FRecent->addAction(QCoreApplication::translate("MainMenu", "&Clear Menu"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [] { ForgetRecentChartFiles(); });
    FRecent->setEnabled(true);
}

void TMainMenu::OpenChart()
{
    const QString name = Dialogs.AskOpenFileName ? Dialogs.AskOpenFileName(FForm.Window()) : QString();
    if (!name.isEmpty())
        OpenChart(name);
}

void TMainMenu::OpenChart(const QString& FileName)
{
    // Raises when the file cannot be loaded, so that neither the recent files nor the remembered
    // folder change for it.
    OpenChartWindow(FileName);
    RememberRecentChartFile(FileName);
    RememberSaveFolder(QFileInfo(FileName).absolutePath());
}

void TMainMenu::Save()
{
    // Goes through the toolbar's button, so the question set up in the constructor decides: the
    // window's chart file if there is one, otherwise a name from the user.
    FCommander.Click(tcbSave);
}

void TMainMenu::SaveTo(const QString& FileName)
{
    SaveChartToFile(FChart, FileName);
    // Only a chart file becomes the one Save writes. Exporting a picture leaves FChartFile as it
    // was, and a failed save raises before this point.
    if (IsChartFile(FileName))
        SetChartFile(FileName);
}

void TMainMenu::SaveAs()
{
    const QString name = Dialogs.AskChartFileName ? Dialogs.AskChartFileName(FChart) : QString();
    if (!name.isEmpty())
        SaveTo(name);
}

void TMainMenu::Export()
{
    const QString name = Dialogs.AskExportFileName ? Dialogs.AskExportFileName(FChart) : QString();
    if (!name.isEmpty())
        SaveTo(name);
}

void TMainMenu::Print()
{
    if (Dialogs.Print)
        Dialogs.Print(FChart);
}

void TMainMenu::Quit()
{
    // Through the main window's own close, as when the user closes it: that ends the
    // message loop, and the forms go with the application.
    if (TForm* main = Application.MainForm())
        main->Close();
    else
        Application.Terminate();
}

void TMainMenu::ShowManual()
{
    if (Dialogs.ShowManual)
        Dialogs.ShowManual(FForm.Window());
}

void TMainMenu::ShowAbout()
{
    if (Dialogs.ShowAbout)
        Dialogs.ShowAbout(FForm.Window());
}

TMainMenu* InstallMainMenu(TForm1& Form)
{
    TMainMenuOrders orders;
    // These functions hold Form by reference and are kept in the menu's connections, so Form must
    // outlive the menu.
    orders.Following = [&Form] { return Form.FollowingChanges(); };
    orders.SetFollowing = [&Form](bool On) { Form.SetFollowingChanges(On); };
    return new TMainMenu(Form, *Form.Chart1, *Form.ChartCommander1, &orders);
}

TMainMenu* InstallChartFileMenu(TChartFileForm& Form)
{
    // Without orders the View menu has neither Refresh nor Follow Changes, as such a window reads
    // no database.
    return new TMainMenu(Form, *Form.Chart1, *Form.ChartCommander1);
}

TMainMenu* MainMenuOf(const TForm& Form)
{
    QWidget* window = Form.Window();
    // The cast relies on the object name: no other direct child of the window may be called
    // MenuObjectName. A form without a window, or one whose menu is not installed, gives null.
    return window ? static_cast<TMainMenu*>(window->findChild<QObject*>(MenuObjectName, Qt::FindDirectChildrenOnly))
                  : nullptr;
}
