// SPDX-License-Identifier: MIT
// The window's keys, pressed for real: the toolbar's keys anywhere in the window, Copy and
// Esc on the chart only, F5 reading the orders again.
#include "MainWindowFixture.h"

#include "app/RecordsForm.h"
#include "app/RecordsWindows.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartView.h"
#include "platform/forms/WidgetPeer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QItemSelectionModel>
#include <QMimeData>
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

// What the window shows of the current bar: the caption, Chart2's series and the grid of
// Chart2, the way a hover leaves them.
struct TBarReport {
    QString Caption;
    QStringList Chart2;
    int Rows = 0;
    bool operator==(const TBarReport&) const = default;
};

TEST_F(WindowKeys, ArrowKeysMoveTheCurrentBarAndReportItAsTheHoverDoesAndEnterOpensIt)
{
    OpenActive();
    TForm1& form = Form();
    auto report = [&] {
        TBarReport r{form.Caption(), {}, 0};
        for (int i = 0; i < form.Chart2->SeriesCount(); ++i) {
            const TChartSeries& s = *form.Chart2->Series(i);
            r.Chart2 << s.Title();
            for (int j = 0; j < s.Count(); ++j)
                r.Chart2 << s.Labels()[j] + "=" + QString::number(s.YValues()->Value(j));
        }
        r.Rows = form.ChartGrid2->RowCount();
        return r;
    };
    auto byMouse = [&](int Series, int Value) {
        MoveTo(NoBar());
        MoveTo(BarCentre(Series, Value));
        return report();
    };
    QWidget* chart = Chart1Widget();
    chart->setFocus();
    struct TStep {
        Qt::Key Key;
        int Series;
        int Value;
    };
    const int lastOfUps = form.Chart1->Series(1)->Count() - 1;
    const TStep steps[] = {
        {Qt::Key_Right, 1, 0},  // the first key starts at the first bar shown
        {Qt::Key_Right, 1, 1},       {Qt::Key_Down, 2, 1}, {Qt::Key_Up, 1, 1},   {Qt::Key_Up, 1, 1},
        {Qt::Key_End, 1, lastOfUps}, {Qt::Key_Home, 1, 0}, {Qt::Key_Left, 1, 0}, {Qt::Key_Down, 2, 0},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(QKeySequence(step.Key).toString().toStdString());
        QTest::keyClick(chart, step.Key);
        EXPECT_EQ(HoverSeriesIndex, step.Series);
        EXPECT_EQ(HoverValueIndex, step.Value);
        const TBarReport byKey = report();
        EXPECT_EQ(byKey, byMouse(step.Series, step.Value)) << byKey.Caption.toStdString();
    }

    // Enter opens the records of the bar the keys made current.
    MoveTo(NoBar());
    QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Return);
    ASSERT_EQ(form.RecordsWindows().Windows().size(), 1u);
    EXPECT_EQ(form.RecordsWindows().Windows().back()->Cell().Label, form.Chart1->Series(1)->Labels()[1]);
    form.RecordsWindows().CloseAll();
}

// A chart the keyboard reached shows a focus frame; one the mouse reached does not.
TEST_F(WindowKeys, AChartReachedByTheKeyboardShowsWhereTheFocusIs)
{
    OpenActive();
    QWidget* chart = Chart1Widget();
    chart->setFocus(Qt::MouseFocusReason);
    const QImage clicked = chart->grab().toImage();
    Grid()->setFocus();
    chart->setFocus(Qt::TabFocusReason);
    const QImage tabbed = chart->grab().toImage();
    ASSERT_EQ(clicked.size(), tabbed.size());
    EXPECT_NE(clicked, tabbed);
    // The frame runs along the edge; the chart inside is the same picture.
    EXPECT_EQ(clicked.copy(clicked.rect().adjusted(4, 4, -4, -4)), tabbed.copy(tabbed.rect().adjusted(4, 4, -4, -4)));
    Grid()->setFocus();
    EXPECT_EQ(chart->grab().toImage(), clicked);
}

TEST_F(WindowKeys, AReloadReportsTheBarTheKeysChoseAgain)
{
    OpenActive();
    QWidget* chart = Chart1Widget();
    chart->setFocus();
    // The grid's edit changes the series only: the caption reports what the series holds.
    Form().Chart1->Series(1)->YValues()->SetValue(1, 5);
    QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Right);
    EXPECT_TRUE(Form().Caption().contains(QStringLiteral("Value: 5,"))) << Form().Caption().toStdString();
    QTest::keyClick(chart, Qt::Key_F5);
    Paint();
    EXPECT_EQ(HoverSeriesIndex, 1);
    EXPECT_EQ(HoverValueIndex, 1);
    EXPECT_EQ(Form().Caption(), Form().HoverReport(1, 1));
    EXPECT_FALSE(Form().Caption().contains(QStringLiteral("Value: 5,")));
}

// Ctrl+C on a grid copies the selected cells with the names of their columns, as a
// spreadsheet pastes them, and as CSV.
TEST_F(WindowKeys, CopyOnAGridGivesTheSelectionAsTextWithHeaders)
{
    OpenActive();
    auto* view = qobject_cast<QAbstractItemView*>(Grid());
    ASSERT_NE(view, nullptr);
    QAbstractItemModel* cells = view->model();
    view->setFocus();
    // Two series' columns of the parent's two first points (the groups' totals).
    view->selectionModel()->select(QItemSelection(cells->index(0, 1), cells->index(1, 2)),
                                   QItemSelectionModel::ClearAndSelect);
    QApplication::clipboard()->clear();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().toStdString(), "#\tSeries1 Bar\tUPS Bar\n0\t1559.5\t1234.5\n1\t2100\t250\n");
    EXPECT_EQ(data->data("text/csv").toStdString(), "#,Series1 Bar,UPS Bar\n0,1559.5,1234.5\n1,2100,250\n");
}

TEST_F(WindowKeys, TheKeyboardLeavesEachGrid)
{
    OpenActive();
    MoveTo(BarCentre(1, 0));  // ChartGrid2 lists UPS
    MoveTo(NoBar());
    for (TChartGrid* grid : {Form().ChartGrid1, Form().ChartGrid2}) {
        auto* view = qobject_cast<QAbstractItemView*>(WidgetOf(grid));
        ASSERT_NE(view, nullptr);
        SCOPED_TRACE(grid->Name().toStdString());
        // Ctrl+Tab and Ctrl+Shift+Tab leave from any cell.
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
            view->setFocus();
            ASSERT_TRUE(view->hasFocus());
            QTest::keyClick(view, Qt::Key_Tab, modifiers);
            EXPECT_FALSE(view->hasFocus());
        }
        // Tab goes from cell to cell, and on from the last cell; Shift+Tab back from the first.
        QAbstractItemModel* cells = view->model();
        ASSERT_GE(cells->rowCount() * cells->columnCount(), 2);
        view->setFocus();
        view->setCurrentIndex(cells->index(0, 0));
        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_TRUE(view->hasFocus());
        EXPECT_EQ(view->currentIndex(),
                  cells->index(cells->columnCount() > 1 ? 0 : 1, cells->columnCount() > 1 ? 1 : 0));
        view->setCurrentIndex(cells->index(cells->rowCount() - 1, cells->columnCount() - 1));
        QTest::keyClick(view, Qt::Key_Tab);
        EXPECT_FALSE(view->hasFocus());
        view->setFocus();
        view->setCurrentIndex(cells->index(0, 0));
        QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_FALSE(view->hasFocus());
    }
}

}  // namespace
