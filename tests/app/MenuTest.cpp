// SPDX-License-Identifier: MIT
// The menu bar of the main window: its menus with their standard keys, pressed for real,
// and what they do to files, windows and settings.
#include "MainWindowFixture.h"

#include "app/ChartFileWindow.h"
#include "app/MainMenu.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/view/Chart.h"
#include "platform/forms/Application.h"
#include "platform/forms/ProgramSettings.h"
#include "platform/forms/WidgetPeer.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gmock/gmock.h>

namespace {

// Presses the main window's menu keys and triggers its actions while recording lambdas stand in
// for the dialogs. SetUp redirects the settings folder before a test opens anything, and
// OpenWithMenu then builds the window, swaps the dialogs and waits until the window is active.
// Tests steer the file dialogs through Answer and read the counters to see what was asked.
// TearDown frees the extra chart windows before the base class frees the main one.
class MainMenu : public MainWindowTest {
protected:
    void SetUp() override
    {
        FOldConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.filePath(QStringLiteral("config"))));
    }
    void TearDown() override
    {
        // OpenedChartWindows returns a list of its own, so freeing forms does not disturb the
        // loop.
        for (TChartFileForm* form : OpenedChartWindows())
            form->Free();
        MainWindowTest::TearDown();
        // Put back only after the windows are gone, so whatever they might still save lands in
        // Dir.
        qputenv("XDG_CONFIG_HOME", FOldConfig);
    }
    void OpenWithMenu()
    {
        Open();
        Menu = MainMenuOf(Form());
        ASSERT_NE(Menu, nullptr);
        // Answer is read when the dialog is asked for, not now, so a test can change it between
        // key presses. An empty Answer plays a cancelled dialog. Opening and saving share the Asks
        // counter.
        Menu->Dialogs.AskOpenFileName = [this](QWidget*) {
            ++Asks;
            return Answer;
        };
        Menu->Dialogs.AskChartFileName = [this](TChart&) {
            ++Asks;
            return Answer;
        };
        Menu->Dialogs.ShowManual = [this](QWidget*) { ++Manuals; };
        // This hook sits on the toolbar's commander, not on the menu, so Edits counts what reaches
        // the toolbar's editor.
        Form().ChartCommander1->Dialogs.EditChart = [this](TCustomChart&) { ++Edits; };
        QWidget* window = Form().Window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // Qt delivers window shortcuts only in the active window; without this wait the first key
        // press could be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    // The menu bar's menus by title, and each menu's items as "text\tkey".
    QStringList MenuText() const
    {
        QStringList lines;
        for (QAction* top : Form().MenuBar()->actions()) {
            lines << top->text();
            // An item without a key still gets its tab, so Export reads "  &Export...\t".
            // Separators are left out.
            for (QAction* item : top->menu()->actions())
                if (!item->isSeparator())
                    lines << QStringLiteral("  %1\t%2").arg(item->text(), item->shortcut().toString());
        }
        return lines;
    }
    std::vector<TChartFileForm*> OpenedChartWindows() const
    {
        std::vector<TChartFileForm*> forms;
        // Chart windows are found among the components of Application, picked out by their type.
        for (int i = 0; i < Application.ComponentCount(); ++i)
            if (auto* form = dynamic_cast<TChartFileForm*>(Application.Components(i)))
                forms.push_back(form);
        return forms;
    }
    void Press(int Key, Qt::KeyboardModifiers Modifiers = Qt::ControlModifier) const
    {
        QTest::keyClick(Form().Window(), static_cast<Qt::Key>(Key), Modifiers);
    }

    QTemporaryDir Dir;
    TMainMenu* Menu = nullptr;
    QString Answer;
    int Asks = 0, Manuals = 0, Edits = 0;

private:
    QByteArray FOldConfig;
};

TEST_F(MainMenu, HasTheConventionalMenusWithTheirStandardKeys)
{
    OpenWithMenu();
    const QStringList expected = {
        "&File",
        "  &Open Chart...\tCtrl+O",
        "  Open &Recent\t",
        "  &Save\tCtrl+S",
        "  Save &As...\tCtrl+Shift+S",
        "  &Export...\t",
        "  &Print...\t",
        "  Print Pre&view\tCtrl+P",
        "  &Close\tCtrl+W",
        "  &Quit\tCtrl+Q",
        "&Edit",
        "  &Copy\tCtrl+C",
        "  Chart &Editor...\tCtrl+E",
        "&View",
        "  &Refresh\tF5",
        "  Reset &Zoom\tCtrl+0",
        "  &3D\t",
        "  &Follow Changes\t",
        "&Help",
        "  Crosschart &Manual\tF1",
        "  &About Crosschart\t",
        "  About &Qt\t",
    };
    // Compared as one text with a line per item, so a failure shows which lines differ instead of
    // two whole lists.
    EXPECT_EQ(MenuText().join(u'\n').toStdString(), expected.join(u'\n').toStdString());
}

TEST_F(MainMenu, SaveAsWritesAChartFileThatSaveThenWritesAgainAndOpenRecentOpens)
{
    OpenWithMenu();
    Answer = Dir.filePath(QStringLiteral("orders.cchart"));
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // Exactly one question: the name given here is the one that Save must reuse below.
    EXPECT_EQ(Asks, 1);
    ASSERT_TRUE(QFileInfo(Answer).isFile());
    EXPECT_EQ(Menu->ChartFile(), Answer);
    EXPECT_EQ(RecentChartFiles(), QStringList{Answer});

    // Save, from the menu or the toolbar's key, writes that file again without asking.
    QFile(Answer).resize(0);
    Press(Qt::Key_S);
    EXPECT_EQ(Asks, 1);
    // The file was cut to 0 bytes just before the key press, so any size above 0 proves that it
    // was written again.
    EXPECT_GT(QFileInfo(Answer).size(), 0);

    // The recent file opens in a window of its own with the saved series.
    QMenu* recent = Menu->FindAction(QStringLiteral("Open Recent"))->menu();
    // The submenu is never shown on screen here, so the signal that opening it would send is sent
    // by hand before its items are read.
    emit recent->aboutToShow();
    ASSERT_GE(recent->actions().size(), 1);
    EXPECT_EQ(recent->actions().front()->text(), QStringLiteral("&1 orders.cchart"));
    recent->actions().front()->trigger();
    const std::vector<TChartFileForm*> windows = OpenedChartWindows();
    ASSERT_EQ(windows.size(), 1u);
    // The main window is still open with the same series, so it serves as the expected value.
    EXPECT_EQ(windows[0]->Chart1->SeriesCount(), Form().Chart1->SeriesCount());
    EXPECT_EQ(windows[0]->Caption(), QStringLiteral("orders.cchart - Crosschart"));
    ASSERT_NE(MainMenuOf(*windows[0]), nullptr) << "a chart window has the menu too";
    EXPECT_EQ(MainMenuOf(*windows[0])->ChartFile(), Answer);
}

TEST_F(MainMenu, KeysOpenDialogsAndAChartThatCannotBeReadLeavesNoWindow)
{
    OpenWithMenu();
    Answer.clear();
    Press(Qt::Key_O);
    EXPECT_EQ(Asks, 1) << "Ctrl+O asks for a chart file";
    EXPECT_TRUE(OpenedChartWindows().empty()) << "a cancelled dialog opens nothing";

    Answer = Dir.filePath(QStringLiteral("missing.cchart"));
    // No file was made under this name, so the dialog succeeds and the reading fails.
    Press(Qt::Key_O);
    // An ASSERT, because the next line reads Errors[0].
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_THAT(Errors[0].toStdString(), testing::HasSubstr("Cannot read file " + Answer.toStdString()));
    EXPECT_TRUE(OpenedChartWindows().empty());

    // Press adds Ctrl unless told otherwise, and F1 must come without it.
    Press(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(Manuals, 1);
    Press(Qt::Key_E);
    // Had the menu and the toolbar each an action with Ctrl+E, Qt would find the key ambiguous and
    // trigger neither, leaving Edits at 0.
    EXPECT_EQ(Edits, 1) << "the menu's Chart Editor is the toolbar's: one key, one action";
}

TEST_F(MainMenu, ViewSwitches3DAndFollowingAndQuitClosesTheWindow)
{
    OpenWithMenu();
    QAction* view3D = Menu->FindAction(QStringLiteral("3D"));
    ASSERT_NE(view3D, nullptr);
    EXPECT_FALSE(Form().Chart1->View3D());
    view3D->trigger();
    EXPECT_TRUE(Form().Chart1->View3D());

    QAction* follow = Menu->FindAction(QStringLiteral("Follow Changes"));
    ASSERT_NE(follow, nullptr);
    // The check mark and the form's own state are two things; both must start out on.
    EXPECT_TRUE(follow->isChecked());
    EXPECT_TRUE(Form().FollowingChanges());
    follow->trigger();
    EXPECT_FALSE(Form().FollowingChanges());
    // The second trigger shows that the action toggles and does not merely switch off.
    follow->trigger();
    EXPECT_TRUE(Form().FollowingChanges());

    Press(Qt::Key_Q);
    // The form still exists after quitting, only hidden; TearDown frees it.
    EXPECT_FALSE(Form().Window()->isVisible());
}

}  // namespace
