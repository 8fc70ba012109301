// The window's keys, pressed for real: the toolbar's keys anywhere in the window, Copy and
// Esc on the chart only, F5 reading the orders again.
#include "MainWindowFixture.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartView.h"
#include "platform/forms/WidgetPeer.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTest>

namespace {

class WindowKeys : public MainWindowTest {
protected:
    // Opens the window and makes it the active one, as key presses and focus need. The dialogs are
    // replaced by counters first, so a key can be checked without a dialog waiting for an answer.
    void OpenActive()
    {
        Open();
        TChartCommander& commander = *Form().ChartCommander1;
        commander.Dialogs.PrintPreview = [this](TCustomAxisPanel&) { ++Prints; };
        commander.Dialogs.EditChart = [this](TCustomChart&) { ++Edits; };
        commander.Dialogs.AskSaveFileName = [this](TCustomChart&) {
            ++SaveAsks;
            return QString();
        };
        QWidget* window = Form().Window();
        window->activateWindow();
        QApplication::setActiveWindow(window);
        // ASSERT leaves only this helper. The calling test carries on, though it is marked as
        // failed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    QWidget* Grid() const { return WidgetOf(Form().ChartGrid1); }
    // Button is the one that changed and Held those down afterwards: a press is Left and Left, a
    // drag is NoButton and Left, a release is Left and NoButton. sendEvent returns after the event
    // is handled, so results can be checked at once.
    void Mouse(QEvent::Type Type, QPoint At, Qt::MouseButton Button, Qt::MouseButtons Held) const
    {
        QMouseEvent event(Type, QPointF(At), QPointF(Chart1Widget()->mapToGlobal(At)), Button, Held, Qt::NoModifier);
        QApplication::sendEvent(Chart1Widget(), &event);
    }

    int Prints = 0, Edits = 0, SaveAsks = 0;
};

TEST_F(WindowKeys, ToolbarKeysWorkAnywhereInTheWindowAndCopyOnlyOnTheChart)
{
    OpenActive();
    Grid()->setFocus();
    QTest::keyClick(Grid(), Qt::Key_P, Qt::ControlModifier);
    QTest::keyClick(Grid(), Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(Grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Prints, 1);
    EXPECT_EQ(Edits, 1);
    EXPECT_EQ(SaveAsks, 1);

    // Ctrl+C is the grid's own while the grid has focus; on the chart it copies the chart.
    QApplication::clipboard()->clear();
    QTest::keyClick(Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
    Chart1Widget()->setFocus();
    QTest::keyClick(Chart1Widget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());

    // Ctrl+0 undoes a zoom.
    TChartView& view = *ChartViewOf(Form().Chart1);
    view.ZoomRect(QRect(100, 100, 150, 100));
    ASSERT_TRUE(view.Zoomed());
    QTest::keyClick(Grid(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(view.Zoomed());
}

TEST_F(WindowKeys, EscGivesUpTheZoomDragInProgress)
{
    OpenActive();
    TChartView& view = *ChartViewOf(Form().Chart1);
    Mouse(QEvent::MouseButtonPress, QPoint(150, 100), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, QPoint(300, 250), Qt::NoButton, Qt::LeftButton);
    // Makes sure a drag is really under way. Otherwise the empty rectangle after Esc would prove
    // nothing.
    ASSERT_FALSE(view.DragRect().isEmpty());
    ASSERT_EQ(QApplication::focusWidget(), Chart1Widget()) << "pressing on the chart gives it focus";
    QTest::keyClick(Chart1Widget(), Qt::Key_Escape);
    EXPECT_TRUE(view.DragRect().isEmpty());
    // The button is still down after Esc. Letting it go must not finish the zoom that was given
    // up.
    Mouse(QEvent::MouseButtonRelease, QPoint(300, 250), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(view.Zoomed());
}

TEST_F(WindowKeys, F5ReadsTheOrdersAgain)
{
    OpenActive();
    TChartSeries& ups = *Form().Chart1->Series(1);
    ASSERT_EQ(ups.Title(), QStringLiteral("UPS"));
    ASSERT_EQ(ups.YValues()->Value(0), 1234.5);
    // An edit in the grid changes the series only; F5 brings back what the orders say.
    ups.YValues()->SetValue(0, 5);
    QTest::keyClick(Grid(), Qt::Key_F5);
    ASSERT_GT(Form().Chart1->SeriesCount(), 1);
    // Looks the series up again instead of using ups, which need not outlive the reload.
    EXPECT_EQ(Form().Chart1->Series(1)->Title(), QStringLiteral("UPS"));
    EXPECT_EQ(Form().Chart1->Series(1)->YValues()->Value(0), 1234.5);
}

}  // namespace
