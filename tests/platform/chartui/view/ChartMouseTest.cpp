// SPDX-License-Identifier: MIT
// The chart's own mouse work driven by real Qt mouse events sent to its widget, and the
// order in which a move reaches the handler, the listeners and the chart itself.
#include "ChartViewFixture.h"

#include "platform/chartui/view/ChartWidget.h"
#include "platform/core/Exception.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Follows Qt's convention: button is the one that caused the event (none for a move), held is the
// state after it, so a press includes its button and a release no longer does.
void Send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack
    // and its effects are visible on return.
    QApplication::sendEvent(w, &event);
}

// Sends one press, two moves (halfway and at the end) and one release. Tests that count moves rely
// on there being exactly two.
void Drag(QWidget* w, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton)
{
    Send(w, QEvent::MouseButtonPress, from, button, button);
    Send(w, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
    Send(w, QEvent::MouseMove, to, Qt::NoButton, button);
    Send(w, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

// Gives each test a flat chart with eight bars that has already been drawn. The pointers refer to
// objects reached through f, so they are used only while f lives.
class ChartMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.Chart->SetView3D(false);
        series = f.AddBars({10, 40, 25, 60, 35, 50, 20, 45});
        series->SetAutoBarSize(true);
        // Has to come before plot is read, since LastLayout() describes the latest drawing.
        f.Render();
        widget = f.Chart->Widget();
        // A copy of the first layout's rectangle: it does not follow later renders or a switch to
        // 3D.
        plot = f.Chart->LastLayout().PlotRect;
    }
    TChartViewFixture f;
    TBarSeries* series = nullptr;
    QWidget* widget = nullptr;
    QRect plot;
};

TEST_F(ChartMouse, LeftDragDownRightZoomsToTheValuesUnderTheRectangle)
{
    // Copied, because the expected limits must come from the axis maps as they were before the
    // zoom, even after the chart is drawn again.
    const TChartLayout before = f.Chart->LastLayout();
    const int widthBefore = series->BarWidth();
    const QPoint from = plot.topLeft() + QPoint(60, 30);
    const QPoint to = from + QPoint(220, 150);
    Drag(widget, from, to);
    EXPECT_TRUE(f.Chart->Zoomed());
    const TChartAxis& bottom = *f.Chart->BottomAxis();
    const TChartAxis& left = *f.Chart->LeftAxis();
    EXPECT_FALSE(bottom.Automatic());
    EXPECT_NEAR(bottom.Minimum(), before.BottomMap.CalcValue(from.x()), 1e-9);
    EXPECT_NEAR(bottom.Maximum(), before.BottomMap.CalcValue(to.x()), 1e-9);
    // Pixels run down while values run up, so the lower edge of the rectangle, to.y(), gives the
    // minimum and from.y() the maximum.
    EXPECT_NEAR(left.Minimum(), before.LeftMap.CalcValue(to.y()), 1e-9);
    EXPECT_NEAR(left.Maximum(), before.LeftMap.CalcValue(from.y()), 1e-9);

    // The axis limits are checked straight after the drag, but bar width and first visible index
    // are compared after drawing with the new range.
    f.Render();
    EXPECT_GT(series->BarWidth(), widthBefore) << "automatic bar size widens with a smaller range";
    EXPECT_GT(series->FirstValueIndex(), 0) << "bars left of the rectangle are out of view";
}

TEST_F(ChartMouse, DragUpOrLeftUndoesTheZoomAndClicksDoNothing)
{
    Drag(widget, plot.topLeft() + QPoint(40, 40), plot.topLeft() + QPoint(200, 200));
    ASSERT_TRUE(f.Chart->Zoomed());
    f.Render();
    struct Case {
        const char* what;
        QPoint delta;
        bool zoomedAfter;
    };
    // The cases share one zoomed chart, so their order matters: the two that must keep the zoom
    // come first, the one that undoes it last.
    const Case cases[] = {
        {"a click", {0, 0}, true},
        {"a short drag", {4, 5}, true},
        {"up and left", {-80, -60}, false},
    };
    for (const Case& c : cases) {
        const QPoint from = plot.center();
        Drag(widget, from, from + c.delta);
        EXPECT_EQ(f.Chart->Zoomed(), c.zoomedAfter) << c.what;
    }
    for (int i = 0; i < f.Chart->AxisCount(); ++i)
        EXPECT_TRUE(f.Chart->Axes(i)->Automatic());
}

TEST_F(ChartMouse, DragsThatStartOutsideThePlotAreNotTheChartsOwn)
{
    // From the title's corner, from the legend, and from below the bottom axis.
    const QPoint starts[] = {{3, 3}, {plot.right() + 30, plot.top() + 20}, {plot.left() + 50, plot.bottom() + 15}};
    for (const QPoint& start : starts) {
        Drag(widget, start, start + QPoint(150, 120));
        EXPECT_FALSE(f.Chart->Zoomed()) << start.x() << "," << start.y();
        EXPECT_TRUE(f.Chart->DragRect().isEmpty());
    }
    // In 3D the box on screen is where a drag starts.
    f.Chart->SetView3D(true);
    // The 3D plot rectangle is available only after a new render; the fixture's plot still
    // describes the flat view.
    f.Render();
    const QPoint inside = f.Chart->LastLayout().PlotRect.topLeft() + QPoint(30, 30);
    Drag(widget, inside, inside + QPoint(120, 100));
    EXPECT_TRUE(f.Chart->Zoomed());
}

TEST_F(ChartMouse, RightDragScrollsTheContentWithThePointer)
{
    const TChartLayout before = f.Chart->LastLayout();
    // Turns pixels into axis units. With a range of 8 over 400 pixels, one pixel is 0.02 units,
    // and a drag of 40 pixels to the right lowers both limits by 0.8, keeping the range's width.
    const double unitsPerPixel = before.BottomMap.Range() / before.BottomMap.LengthPixels();
    Drag(widget, plot.center(), plot.center() + QPoint(40, 0), Qt::RightButton);
    const TChartAxis& bottom = *f.Chart->BottomAxis();
    EXPECT_FALSE(bottom.Automatic());
    EXPECT_NEAR(bottom.Minimum(), before.BottomMap.Minimum() - 40 * unitsPerPixel, 1e-6);
    EXPECT_NEAR(bottom.Maximum(), before.BottomMap.Maximum() - 40 * unitsPerPixel, 1e-6);
    EXPECT_NEAR(f.Chart->LeftAxis()->Minimum(), before.LeftMap.Minimum(), 1e-6) << "no vertical move";
}

// Writes down what it sees, and takes events over when told to.
class TRecordingListener : public IChartEventListener {
public:
    // Keeps references only, so the chart and the log must outlive the listener. The tests remove
    // it from the chart before it goes out of scope.
    explicit TRecordingListener(TChart& AChart, std::vector<std::string>& ALog) : Chart(AChart), Log(ALog) {}
    void ChartEvent(const TChartEvent& AEvent) override
    {
        const auto* mouse = dynamic_cast<const TChartMouseEvent*>(&AEvent);
        // Listeners receive other chart events as well; those are left out of the log.
        if (!mouse)
            return;
        // Indexed by the action's numeric value, so the names must stay in the enum's order.
        static const char* names[] = {"down", "move", "up"};
        // Logged before Handled is set, so events that the listener takes over appear too, with
        // the band as it was when they arrived.
        Log.push_back(std::string("listener ") + names[mouse->Action] + " " + BandText());
        if ((mouse->Action == cmaDown && TakeDowns) || (mouse->Action == cmaMove && TakeMoves))
            mouse->Handled = true;
    }
    // Reduces the drag rectangle to its right edge, which is enough to tell whether the chart has
    // already worked on an event: "none" before a drag starts, the pressed x after the press, the
    // new x after a move.
    std::string BandText() const
    {
        const QRect r = Chart.DragRect();
        return r.isEmpty() ? "none" : std::to_string(r.right());
    }
    TChart& Chart;
    std::vector<std::string>& Log;
    bool TakeDowns = false;
    bool TakeMoves = false;
};

// Each log entry carries the band as it stood at that moment. That is how the log shows the chart
// acting last, not just the handler coming before the listener.
TEST_F(ChartMouse, MoveReachesHandlerThenListenersThenTheChart)
{
    std::vector<std::string> log;
    TRecordingListener listener(*f.Chart, log);
    f.Chart->AddListener(&listener);
    f.Chart->OnMouseMove = [&](TObject* sender, TShiftState, int x, int) {
        EXPECT_EQ(sender, static_cast<TObject*>(f.Chart));
        log.push_back("handler " + std::to_string(x) + " " + listener.BandText());
    };
    const QPoint from = plot.topLeft() + QPoint(20, 20);
    const QPoint to = from + QPoint(100, 100);
    Send(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    const std::string start = std::to_string(from.x());
    const std::vector<std::string> expected = {
        "listener down none",
        "handler " + std::to_string(to.x()) + " " + start,  // the chart has not moved its band yet
        "listener move " + start,
    };
    EXPECT_EQ(log, expected);
    EXPECT_EQ(f.Chart->DragRect().right(), to.x()) << "then the chart does its own work";
    // Ends the drag while the listener is still registered, after the log has been compared.
    Send(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    f.Chart->RemoveListener(&listener);
}

TEST_F(ChartMouse, ListenerThatTakesTheDragSuppressesZoom)
{
    std::vector<std::string> log;
    TRecordingListener listener(*f.Chart, log);
    f.Chart->AddListener(&listener);
    int handlerMoves = 0;
    f.Chart->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++handlerMoves; };

    listener.TakeDowns = true;
    // The chart never starts a drag here, yet both moves still reach OnMouseMove and count towards
    // the total below.
    Drag(widget, plot.topLeft() + QPoint(20, 20), plot.topLeft() + QPoint(200, 200));
    EXPECT_FALSE(f.Chart->Zoomed()) << "the listener took the press";

    listener.TakeDowns = false;
    listener.TakeMoves = true;
    Drag(widget, plot.topLeft() + QPoint(20, 20), plot.topLeft() + QPoint(200, 200));
    EXPECT_FALSE(f.Chart->Zoomed()) << "a listener that takes a move of the drag ends the chart's own drag";
    // Two drags of two moves each.
    EXPECT_EQ(handlerMoves, 4) << "OnMouseMove is raised whoever takes the move";
    f.Chart->RemoveListener(&listener);
}

// The second press of a double-click is a press like any other (the listeners, then the
// chart's own work, which starts its drag), and only then comes OnDblClick, for the left
// button alone.
TEST_F(ChartMouse, DoubleClickComesAfterTheListenersAndTheChartsOwnPressWork)
{
    std::vector<std::string> log;
    TRecordingListener listener(*f.Chart, log);
    f.Chart->AddListener(&listener);
    f.Chart->OnDblClick = [&](TObject* sender, TShiftState, int x, int y) {
        EXPECT_EQ(sender, static_cast<TObject*>(f.Chart));
        log.push_back("dblclick " + std::to_string(x) + "," + std::to_string(y) + " " + listener.BandText());
    };
    const QPoint at = plot.topLeft() + QPoint(40, 30);
    // Each round is Qt's sequence for a double-click, in which the second press arrives as
    // MouseButtonDblClick instead of MouseButtonPress.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        Send(widget, QEvent::MouseButtonPress, at, button, button);
        Send(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
        Send(widget, QEvent::MouseButtonDblClick, at, button, button);
        Send(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    const std::string x = std::to_string(at.x()), y = std::to_string(at.y());
    // On the left button the release still shows x, as listeners hear it before the chart clears
    // the band, and the next "none" shows it was cleared. The x in the dblclick entry proves that
    // the chart's drag had already started. The right button shows no band and adds no dblclick
    // entry.
    const std::vector<std::string> expected = {"listener down none", "listener up " + x,
                                               "listener down none", "dblclick " + x + "," + y + " " + x,
                                               "listener up " + x,   "listener down none",
                                               "listener up none",   "listener down none",
                                               "listener up none"};
    EXPECT_EQ(log, expected);
    // No move was sent, so the drags that the presses started end as plain clicks.
    EXPECT_FALSE(f.Chart->Zoomed());
    f.Chart->RemoveListener(&listener);
}

TEST(ChartMouseHandler, ExceptionInOnMouseMovePropagatesAndSkipsTheRest)
{
    TChartViewFixture f;
    f.AddBars({1, 2});
    f.Render();
    std::vector<std::string> log;
    TRecordingListener listener(*f.Chart, log);
    f.Chart->AddListener(&listener);
    f.Chart->OnMouseMove = [](TObject*, TShiftState, int, int) { throw Exception("boom"); };
    // Calls the chart directly instead of sending an event, because Qt does not support exceptions
    // passing through its event dispatch.
    EXPECT_THROW(f.Chart->MouseMove(0, 10, 10), Exception);
    // The listener comes after the handler, so an exception there must keep the move from reaching
    // it.
    EXPECT_TRUE(log.empty());
    f.Chart->RemoveListener(&listener);
}

}  // namespace
