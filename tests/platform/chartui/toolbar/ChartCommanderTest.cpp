// SPDX-License-Identifier: MIT
#include "platform/chart/BarSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/toolbar/ChartCommanderWidget.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartView.h"
#include "platform/chartui/view/ChartWidget.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace {

// Tests the chart toolbar by its own calls, by the chart view's mouse entry points and by real Qt
// events. A fixture gives each test a fresh chart and toolbar, binds them with SetPanel and puts
// counters in place of the dialogs. A click picks the mode, a drag on the chart then changes the
// 3D options or the depth, and the results are read back from the chart, the toolbar and the Qt
// widget that mirrors it. The table-driven drag tests call ResetView before each case, since their
// expected numbers are counted from its start values.
const TChartCommanderControl Buttons[] = {tcbNormal, tcbRotate, tcbMove,         tcbZoom, tcbDepth,
                                          tcb3D,     tcbEdit,   tcbPrintPreview, tcbCopy, tcbSave};

// A window with Chart1 and the toolbar bound to it, and dialogs that only count.
class ChartCommanderFixture : public ::testing::Test {
protected:
    // Runs before each test, so the class registration here is repeated many times in one process
    // and has to stand that.
    void SetUp() override
    {
        RegisterChartViewClasses();
        // Owner is the root of everything built here: the chart and the toolbar are created with
        // it as owner, and TearDown frees nothing else.
        Owner = new TComponent(nullptr);
        Chart = new TChart(Owner);
        Chart->SetName("Chart1");
        // The drags in the tests run between 100 and 300 pixels, which stays inside this 569 by
        // 359 area. A smaller chart would put their end points outside it.
        Chart->SetBounds(8, 56, 569, 359);
        Commander = new TChartCommander(Owner);
        Commander->SetName("ChartCommander1");
        // The height of 33 is what the separator check relies on: 2 pixels above, 29 of separator
        // and 2 below.
        Commander->SetBounds(0, 0, 1174, 33);
        // The dialog callbacks capture the fixture itself. That holds because TearDown frees the
        // toolbar before the fixture object is destroyed.
        Commander->Dialogs.EditChart = [this](TCustomChart& c) {
            ++Edits;
            // Flipping instead of setting a fixed value makes the editor's change visible from
            // either state, so a button that isn't refreshed after the dialog shows up in the
            // test.
            c.SetView3D(!c.View3D());  // the editor switched 3D
        };
        Commander->Dialogs.PrintPreview = [this](TCustomAxisPanel&) { ++Prints; };
        Commander->Dialogs.AskSaveFileName = [this](TCustomChart&) {
            ++SaveAsks;
            return QString();
        };
        // Binding comes last, when the chart has its name and bounds and the dialogs are in place.
        Commander->SetPanel(Chart);
    }
    void TearDown() override { FreeAndNil(Owner); }

    // Flat, at rotation 345, elevation 345, zoom 100, no offsets, depth 15.
    void ResetView()
    {
        // A reference to the chart's own options object, so the setters below act on the live
        // view.
        TView3DOptions& o = *Chart->View3DOptions();
        o.SetRotation(345);
        o.SetElevation(345);
        o.SetZoom(100);
        o.SetHorizOffset(0);
        o.SetVertOffset(0);
        // The depth belongs to the chart and not to its 3D options, which is why the drag checks
        // receive it as a separate argument.
        Chart->SetChart3DPercent(15);
        // Leaving 3D off lets a test prove that the drag itself turned it on.
        Chart->SetView3D(false);
    }

    // A drag on the chart through the chart's own mouse entry points.
    void Drag(TMouseButton Button, TShiftState Shift, QPoint From, QPoint To)
    {
        TChartView* view = ChartViewOf(Chart);
        // The view expects the pressed button among the shift flags as well as in the Button
        // argument, so a right drag with Ctrl is held as ssCtrl | ssRight.
        const TShiftState held = Shift | (Button == mbRight ? ssRight : ssLeft);
        view->MouseDown(Button, held, From.x(), From.y());
        // The whole distance arrives in a single move; a drag from (200, 200) by (10, -5) is one
        // step to (210, 195).
        view->MouseMove(held, To.x(), To.y());
        // The release passes Shift without the button's flag, because by then the button is no
        // longer down.
        view->MouseUp(Button, Shift, To.x(), To.y());
    }

    // Owns Chart and Commander; the two pointers below are borrowed and dangle once TearDown has
    // run.
    TComponent* Owner = nullptr;
    TChart* Chart = nullptr;
    TChartCommander* Commander = nullptr;
    // Calls counted by the dialog callbacks. They start at zero in each test, because the
    // framework makes a new fixture object for each one.
    int Edits = 0, Prints = 0, SaveAsks = 0;
};

TEST_F(ChartCommanderFixture, BuildsItsControlsWithHintsAndNormalDown)
{
    // Ten of the 13 items are the kinds listed in Buttons; the rest are the label and the
    // separators. This is an ASSERT because the checks below index the items.
    ASSERT_EQ(Commander->ItemCount(), 13);
    EXPECT_TRUE(Commander->ShowHint());
    EXPECT_FALSE(Commander->ParentShowHint());
    EXPECT_TRUE(Commander->ButtonDown(tcbNormal));
    for (TChartCommanderControl kind : {tcbRotate, tcbMove, tcbZoom, tcbDepth})
        EXPECT_FALSE(Commander->ButtonDown(kind)) << kind;
    EXPECT_EQ(Commander->LabelText(), "Drag Left button to Zoom, Right button to Scroll");

    // The widget mirrors the layout: every button at its place, named by its hint, with a
    // tip that says what it does and the key that does it too.
    TChartCommanderWidget* widget = Commander->Widget();
    ASSERT_NE(widget, nullptr);
    // The buttons with a shortcut. Their tool tip must end with it, as in " (Ctrl+E)", while a
    // button not listed here must show its bare tip.
    const std::map<TChartCommanderControl, QString> keys = {{tcbEdit, "Ctrl+E"},
                                                            {tcbPrintPreview, "Ctrl+P"},
                                                            {tcbCopy, "Ctrl+C"},
                                                            {tcbSave, "Ctrl+S"}};
    for (int i = 0; i < Commander->ItemCount(); ++i) {
        const TChartCommanderItem& item = Commander->Item(i);
        EXPECT_EQ(widget->ItemWidget(i)->geometry(), item.Bounds) << i;
        // The cast gives null for an item that is no tool button, such as the label, so these
        // checks skip it.
        if (auto* button = qobject_cast<QToolButton*>(widget->ItemWidget(i))) {
            EXPECT_EQ(button->accessibleName(), item.Hint);
            EXPECT_GT(item.Tip.size(), item.Hint.size()) << "the tip says no more than the name";
            const auto key = keys.find(item.Kind);
            EXPECT_EQ(button->toolTip(), key == keys.end() ? item.Tip : item.Tip + " (" + key->second + ")");
            EXPECT_TRUE(button->autoRaise());
            // A button in a group, or a toggle with a nonzero group of its own, keeps a checked
            // state; group 0 marks plain push buttons.
            EXPECT_EQ(button->isCheckable(), item.Group != 0);
        }
    }
    EXPECT_EQ(widget->Label()->text(), Commander->LabelText());
    EXPECT_EQ(widget->Label()->geometry().top(), 12);

    // Only the toolbar's width follows a wider window; the separators keep the height.
    Commander->SetWidth(1400);
    // QRect::right() is left + width - 1, so an item reaching the end of a toolbar 1400 wide ends
    // at 1399.
    EXPECT_EQ(Commander->Item(Commander->IndexOfKind(tcbLabel)).Bounds.right(), 1399);
    EXPECT_EQ(Commander->Item(1).Bounds, QRect(33, 2, 2, 29));
}

TEST_F(ChartCommanderFixture, ModeButtonsExcludeOneAnotherAndSetTheLabel)
{
    struct Case {
        TChartCommanderControl Button;
        TChartCommanderMode Mode;
        const char* Label;
    };
    // Normal is already down at the start, so it stands last: its case then proves a real return
    // from another mode.
    const Case cases[] = {
        {tcbRotate, cmRotate, "Drag Chart to Rotate"},
        {tcbMove, cmMove, "Drag Chart to Move"},
        {tcbZoom, cmZoom, "Drag Chart to Zoom"},
        {tcbDepth, cmDepth, "Drag Chart to resize 3D"},
        {tcbNormal, cmNormal, "Drag Left button to Zoom, Right button to Scroll"},
    };
    for (const Case& c : cases) {
        Commander->Click(c.Button);
        EXPECT_EQ(Commander->Mode(), c.Mode);
        EXPECT_EQ(Commander->LabelText(), c.Label);
        // Checking all five buttons after each click catches both a clicked button that stays up
        // and an earlier one that stays down.
        for (TChartCommanderControl other : {tcbNormal, tcbRotate, tcbMove, tcbZoom, tcbDepth})
            EXPECT_EQ(Commander->ButtonDown(other), other == c.Button) << c.Label << " " << other;
        EXPECT_EQ(Commander->Widget()->Label()->text(), c.Label);
    }
}

TEST_F(ChartCommanderFixture, EnabledRulesForNoPanelAPanelAndAChart)
{
    // A bound chart enables all ten buttons; the two steps below take rights away from this full
    // set.
    for (TChartCommanderControl kind : Buttons)
        EXPECT_TRUE(Commander->ButtonEnabled(kind)) << kind;

    auto* panel = new TCustomAxisPanel(Owner);
    Commander->SetPanel(panel);
    // A panel that is no chart has no series depth to drag and can't be saved here, so exactly
    // these two buttons are off.
    for (TChartCommanderControl kind : Buttons)
        EXPECT_EQ(Commander->ButtonEnabled(kind), kind != tcbDepth && kind != tcbSave) << kind;
    Commander->Click(tcbRotate);
    EXPECT_EQ(Commander->LabelText(), "Drag Panel to Rotate");

    Commander->SetPanel(nullptr);
    for (TChartCommanderControl kind : Buttons)
        EXPECT_FALSE(Commander->ButtonEnabled(kind)) << kind;
    // Click is called directly, past the disabled Qt buttons, so the toolbar itself must cope with
    // having no panel. The count staying 0 shows that no editor was opened.
    Commander->Click(tcbEdit);
    Commander->Click(tcb3D);
    EXPECT_EQ(Edits, 0);

    // Freeing the bound panel unbinds it.
    Commander->SetPanel(panel);
    // The toolbar holds a plain reference to a panel it doesn't own, so it has to learn of the
    // panel's end; otherwise Panel() would go on returning a dead pointer.
    panel->Free();
    EXPECT_EQ(Commander->Panel(), nullptr);
    EXPECT_FALSE(Commander->ButtonEnabled(tcbEdit));
    auto* disabled = qobject_cast<QToolButton*>(Commander->Widget()->ItemWidget(Commander->IndexOfKind(tcbEdit)));
    EXPECT_FALSE(disabled->isEnabled());
}

TEST_F(ChartCommanderFixture, The3DButtonFollowsTheChart)
{
    EXPECT_TRUE(Chart->View3D());
    EXPECT_TRUE(Commander->ButtonDown(tcb3D));
    // The change is made on the chart and not by a click, so the button can be right only if the
    // toolbar follows the chart's state.
    Chart->SetView3D(false);
    EXPECT_FALSE(Commander->ButtonDown(tcb3D));
    Commander->Click(tcb3D);
    EXPECT_TRUE(Chart->View3D());
    EXPECT_TRUE(Commander->ButtonDown(tcb3D));
    Commander->Click(tcb3D);
    EXPECT_FALSE(Chart->View3D());
    EXPECT_FALSE(Commander->ButtonDown(tcb3D));

    // After the editor the button shows what the editor left.
    Commander->Click(tcbEdit);
    EXPECT_EQ(Edits, 1);
    EXPECT_TRUE(Chart->View3D());
    EXPECT_TRUE(Commander->ButtonDown(tcb3D));
    auto* button = qobject_cast<QToolButton*>(Commander->Widget()->ItemWidget(Commander->IndexOfKind(tcb3D)));
    // The toolbar's own state was checked above; this checks that the change also reached the Qt
    // button.
    EXPECT_TRUE(button->isChecked());

    Commander->Click(tcbPrintPreview);
    Commander->Click(tcbSave);
    EXPECT_EQ(Prints, 1);
    EXPECT_EQ(SaveAsks, 1);
}

TEST_F(ChartCommanderFixture, DragsChangeTheRight3DValueWithTheModesLabel)
{
    // One drag: the mode clicked, the mouse button and keys held, the distance, and what must come
    // out. Shift, Ctrl or the right button borrow another mode's action, yet the label keeps
    // showing the values of the clicked mode.
    struct Case {
        TChartCommanderControl Mode;
        TMouseButton Button;
        TShiftState Keys;
        QPoint Delta;
        // Compares just the values the drag is about. Angles wrap at 360: Shift in move mode with
        // 20 pixels to the right takes rotation 345 to 365, which reads as 5.
        std::function<void(const TView3DOptions&, int Depth)> Check;
        QString Label;
    };
    // Each case starts from rotation 345, elevation 345, zoom 100, offsets 0, depth 15.
    const std::vector<Case> cases = {
        {tcbRotate,
         mbLeft,
         0,
         {10, -5},
         [](auto& o, int) {
             // Horizontal distance goes to rotation, 345 + 10, and vertical distance to elevation,
             // 345 - 5.
             EXPECT_EQ(o.Rotation(), 355);
             EXPECT_EQ(o.Elevation(), 340);
         },
         QString::fromUtf8("Rotation: 355\u00B0 Elevation: 340\u00B0")},
        {tcbRotate,
         mbLeft,
         ssShift,
         {4, 3},
         [](auto& o, int) {
             EXPECT_EQ(o.HorizOffset(), 4);
             // Shift must replace the rotation, not add to it, so the angle is still the start
             // value.
             EXPECT_EQ(o.Rotation(), 345);
         },
         QString::fromUtf8("Rotation: 345\u00B0 Elevation: 345\u00B0")},
        {tcbRotate,
         mbLeft,
         ssCtrl,
         {0, -20},
         [](auto& o, int) { EXPECT_EQ(o.Zoom(), 120); },
         QString::fromUtf8("Rotation: 345\u00B0 Elevation: 345\u00B0")},
        {tcbRotate,
         mbRight,
         0,
         {-6, 2},
         [](auto& o, int) {
             // Offsets take the distance unchanged, and may be negative.
             EXPECT_EQ(o.HorizOffset(), -6);
             EXPECT_EQ(o.VertOffset(), 2);
         },
         QString::fromUtf8("Rotation: 345\u00B0 Elevation: 345\u00B0")},
        {tcbMove,
         mbLeft,
         0,
         {7, 8},
         [](auto& o, int) {
             EXPECT_EQ(o.HorizOffset(), 7);
             EXPECT_EQ(o.VertOffset(), 8);
         },
         "Horiz.Offset: 7 Vert.Offset: 8"},
        {tcbMove,
         mbLeft,
         ssShift,
         {20, 0},
         [](auto& o, int) { EXPECT_EQ(o.Rotation(), 5); },
         "Horiz.Offset: 0 Vert.Offset: 0"},
        {tcbMove,
         mbLeft,
         ssCtrl,
         {0, 30},
         [](auto& o, int) { EXPECT_EQ(o.Zoom(), 70); },
         "Horiz.Offset: 0 Vert.Offset: 0"},
        {tcbZoom, mbLeft, 0, {0, -10}, [](auto& o, int) { EXPECT_EQ(o.Zoom(), 110); }, "Zoom: 110 %"},
        {tcbZoom,
         mbLeft,
         ssShift,
         {3, 3},
         [](auto& o, int) {
             EXPECT_EQ(o.HorizOffset(), 3);
             // With Shift the 3 pixels of vertical movement must not leak into the zoom.
             EXPECT_EQ(o.Zoom(), 100);
         },
         "Zoom: 100 %"},
        {tcbZoom, mbLeft, ssCtrl, {-45, 0}, [](auto& o, int) { EXPECT_EQ(o.Rotation(), 300); }, "Zoom: 100 %"},
        {tcbZoom, mbRight, 0, {1, 1}, [](auto& o, int) { EXPECT_EQ(o.VertOffset(), 1); }, "Zoom: 100 %"},
        {tcbDepth, mbLeft, 0, {0, -10}, [](auto&, int d) { EXPECT_EQ(d, 25); }, "3D: 25 %"},
        {tcbDepth, mbLeft, ssShift, {0, -5}, [](auto&, int d) { EXPECT_EQ(d, 20); }, "3D: 20 %"},
        {tcbDepth, mbLeft, ssCtrl, {0, 5}, [](auto&, int d) { EXPECT_EQ(d, 10); }, "3D: 10 %"},
        {tcbDepth,
         mbRight,
         0,
         {2, 0},
         [](auto& o, int d) {
             EXPECT_EQ(o.HorizOffset(), 2);
             // The right button moves the view in this mode too, so the depth keeps its start
             // value of 15.
             EXPECT_EQ(d, 15);
         },
         "3D: 15 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label.toStdString());
        // The reference follows the live options, so the check after the drag reads the new
        // values.
        TView3DOptions& o = *Chart->View3DOptions();
        // Without this reset each case would start from what the one before it left, and 3D would
        // already be on.
        ResetView();
        Commander->Click(c.Mode);
        Drag(c.Button, c.Keys, QPoint(200, 200), QPoint(200, 200) + c.Delta);
        c.Check(o, Chart->Chart3DPercent());
        EXPECT_TRUE(Chart->View3D()) << "a drag step turns 3D on";
        EXPECT_TRUE(Commander->ButtonDown(tcb3D));
        EXPECT_EQ(Commander->LabelText(), c.Label);
        // The toolbar must keep the drag for itself; if the chart saw it as well, a left drag
        // would also zoom the axes.
        EXPECT_FALSE(ChartViewOf(Chart)->Zoomed()) << "the chart's own zoom stays out of it";
    }
}

// The same drags as Qt delivers them to the chart's widget.
TEST_F(ChartCommanderFixture, RealMouseEventsOnTheChartWidgetDragThe3DView)
{
    QWidget* widget = ChartViewOf(Chart)->Widget();
    ASSERT_NE(widget, nullptr);
    auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
                         Qt::KeyboardModifiers keys) {
        // Qt wants the position both in the widget's coordinates and on the screen. The button
        // argument is the one that changed, the held set those that are down after the event.
        QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, held, keys);
        // sendEvent delivers at once, so the event may live on the stack and the checks may follow
        // directly.
        QApplication::sendEvent(widget, &event);
    };
    struct Case {
        TChartCommanderControl Mode;
        Qt::MouseButton Button;
        Qt::KeyboardModifiers Keys;
        std::function<void()> Check;
        QString Label;
    };
    // The checks capture this reference, so it has to outlive the table of cases.
    TView3DOptions& o = *Chart->View3DOptions();
    const std::vector<Case> cases = {
        {tcbRotate, Qt::LeftButton, Qt::NoModifier, [&] { EXPECT_EQ(o.Rotation(), 355); },
         QString::fromUtf8("Rotation: 355\u00B0 Elevation: 350\u00B0")},
        {tcbRotate, Qt::LeftButton, Qt::ShiftModifier, [&] { EXPECT_EQ(o.HorizOffset(), 10); },
         QString::fromUtf8("Rotation: 345\u00B0 Elevation: 345\u00B0")},
        {tcbMove, Qt::LeftButton, Qt::ControlModifier, [&] { EXPECT_EQ(o.Zoom(), 95); },
         "Horiz.Offset: 0 Vert.Offset: 0"},
        {tcbZoom, Qt::RightButton, Qt::NoModifier, [&] { EXPECT_EQ(o.VertOffset(), 5); }, "Zoom: 100 %"},
        {tcbDepth, Qt::LeftButton, Qt::NoModifier, [&] { EXPECT_EQ(Chart->Chart3DPercent(), 10); }, "3D: 10 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label.toStdString());
        ResetView();
        Commander->Click(c.Mode);
        send(QEvent::MouseButtonPress, QPoint(100, 100), c.Button, c.Button, c.Keys);
        // A move changes no button, hence NoButton with the pressed one still held. The distance
        // is (10, 5): rotation 345 + 10 = 355, and downward movement lowers zoom to 100 - 5 = 95
        // and depth to 15 - 5 = 10.
        send(QEvent::MouseMove, QPoint(110, 105), Qt::NoButton, c.Button, c.Keys);
        send(QEvent::MouseButtonRelease, QPoint(110, 105), c.Button, Qt::NoButton, c.Keys);
        c.Check();
        EXPECT_TRUE(Chart->View3D());
        EXPECT_EQ(Commander->LabelText(), c.Label);
        EXPECT_FALSE(ChartViewOf(Chart)->Zoomed());
    }
}

TEST_F(ChartCommanderFixture, EscGivesUpADragAndUndoesWhatItChanged)
{
    TChartView* view = ChartViewOf(Chart);
    // The toolbar's drag: the 3D view goes back to where the drag found it, flat again.
    ResetView();
    // Rotate mode, with the view flat at rotation 345, is the state that the cancelled drag has to
    // restore.
    Commander->Click(tcbRotate);
    view->MouseDown(mbLeft, ssLeft, 100, 100);
    view->MouseMove(ssLeft, 110, 105);
    // These asserts make sure the drag really changed something; without them the undo checks
    // could pass on a drag that never began.
    ASSERT_TRUE(Chart->View3D());
    ASSERT_EQ(Chart->View3DOptions()->Rotation(), 355);
    ASSERT_TRUE(Commander->Dragging());
    Commander->CancelDrag();
    EXPECT_FALSE(Commander->Dragging());
    EXPECT_FALSE(Chart->View3D());
    EXPECT_FALSE(Commander->ButtonDown(tcb3D));
    EXPECT_EQ(Chart->View3DOptions()->Rotation(), 345);
    // The label leaves the running values and shows the mode's hint again.
    EXPECT_EQ(Commander->LabelText(), "Drag Chart to Rotate");
    // The mouse button is still down after Esc, so moves and the release keep coming. They must
    // not start the drag anew.
    view->MouseMove(ssLeft, 130, 120);  // the rest of the drag does nothing
    view->MouseUp(mbLeft, 0, 130, 120);
    EXPECT_EQ(Chart->View3DOptions()->Rotation(), 345);

    // The chart's own zoom drag: the rubber band goes and no zoom happens.
    Commander->Click(tcbNormal);
    auto* bars = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
    bars->Add(5, "a");
    bars->Add(7, "b");
    // Draws the chart with its new series before the mouse goes down, so the zoom drag starts over
    // a laid-out plot.
    view->Render();
    view->MouseDown(mbLeft, ssLeft, 100, 100);
    view->MouseMove(ssLeft, 200, 200);
    ASSERT_FALSE(view->DragRect().isEmpty());
    // The same call serves both kinds of drag: in normal mode the toolbar has none of its own, and
    // the chart's rubber band is dropped instead.
    Commander->CancelDrag();
    EXPECT_TRUE(view->DragRect().isEmpty());
    // The release would normally carry out the zoom, so it is sent to prove that the cancelled
    // drag leaves nothing to apply.
    view->MouseUp(mbLeft, 0, 200, 200);
    EXPECT_FALSE(view->Zoomed());

    // Undo zoom is the button-less key of the same toolbar.
    view->ZoomRect(QRect(100, 100, 100, 100));
    ASSERT_TRUE(view->Zoomed());
    Commander->UndoZoom();
    EXPECT_FALSE(view->Zoomed());
}

TEST_F(ChartCommanderFixture, ButtonHintsShowOnlyWhileTheToolbarShowsHints)
{
    QWidget* parent = new QWidget;
    // The parent gives the toolbar's widget a visible window for the time of the test.
    Commander->Widget()->setParent(parent);
    parent->show();
    auto* button = Commander->Widget()->ItemWidget(Commander->IndexOfKind(tcbZoom));
    // A tip already showing "-" is replaced only when the button shows its hint.
    auto ask = [button] {
        // The marker tells a tip that was left alone from one that was shown: with hints off the
        // text stays "-", with hints on the button's tip replaces it.
        QToolTip::showText(button->mapToGlobal(QPoint(5, 5)), "-", button);
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(button, &event);
        return QToolTip::text();
    };
    EXPECT_EQ(ask(), "Zoom the 3D view by dragging");
    Commander->SetShowHint(false);
    EXPECT_EQ(ask(), "-");
    Commander->SetShowHint(true);
    EXPECT_EQ(ask(), "Zoom the 3D view by dragging");
    // Tool tips are shared by the whole application, so a tip left open could be read by a later
    // test.
    QToolTip::hideText();
    // A QWidget deletes its children, so the toolbar's widget must be taken out before the parent
    // goes; the toolbar still uses it until TearDown.
    Commander->Widget()->setParent(nullptr);
    delete parent;
}

TEST_F(ChartCommanderFixture, NormalModeLeavesDragsToTheChart)
{
    auto* s = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
    for (int i = 0; i < 10; ++i)
        s->Add(i * 10);
    // Starts flat, since a toolbar drag would turn 3D on and so give itself away.
    Chart->SetView3D(false);
    ChartViewOf(Chart)->Render();
    // ResetView isn't used here, so the rotation is remembered and compared instead of expecting a
    // fixed angle.
    const int rotation = Chart->View3DOptions()->Rotation();
    Drag(mbLeft, 0, QPoint(100, 100), QPoint(300, 250));
    EXPECT_FALSE(Chart->View3D());
    EXPECT_EQ(Chart->View3DOptions()->Rotation(), rotation);
    // Shows that the drag did arrive at the chart; the unchanged rotation alone would also fit a
    // drag that got lost.
    EXPECT_TRUE(ChartViewOf(Chart)->Zoomed());
    EXPECT_EQ(Commander->LabelText(), "Drag Left button to Zoom, Right button to Scroll");
}

TEST_F(ChartCommanderFixture, PublishedForTheStoredDesign)
{
    // These names must be found through the class's property table, where a plain C++ setter isn't
    // enough. Renaming one means changing this list too.
    for (const char* name : {"Panel", "Align", "ParentShowHint", "ShowHint"})
        EXPECT_NE(Commander->ClassType().FindProperty(name), nullptr) << name;
}

}  // namespace

// A circular series as a later series class would make one.
class TCircledSeries : public TChartSeries {
    // The class adds nothing but its class declaration and a constructor, and no drawing of its
    // own.
    CC_CLASS(TCircledSeries)
public:
    explicit TCircledSeries(TComponent* AOwner) : TChartSeries(AOwner) {}
};
// Names the parent class a second time, so it has to change together with the C++ base above.
CC_DEFINE_CLASS(TCircledSeries, TChartSeries)

namespace {

TEST_F(ChartCommanderFixture, NormalModeNamesThePieDragWhileAnActiveCircularSeriesShows)
{
    // Registered before AddSeries is given the class, and taken back at the end of the test.
    RegisterClass(TCircledSeries::StaticClass());
    auto* pie = static_cast<TChartSeries*>(Chart->AddSeries(TCircledSeries::StaticClass()));
    // Adding the series is enough to change the label; no click comes in between.
    EXPECT_EQ(Commander->LabelText(), "Drag a Pie Slice to Explode it");
    // A hidden circular series has no slice to drag, so the label falls back to the zoom and
    // scroll hint.
    pie->SetActive(false);
    EXPECT_EQ(Commander->LabelText(), "Drag Left button to Zoom, Right button to Scroll");
    pie->SetActive(true);
    // The pie hint belongs to normal mode alone: zoom mode keeps its own text although the series
    // is active again.
    Commander->Click(tcbZoom);
    EXPECT_EQ(Commander->LabelText(), "Drag Chart to Zoom");
    Commander->Click(tcbNormal);
    EXPECT_EQ(Commander->LabelText(), "Drag a Pie Slice to Explode it");
    // Freeing the series must refresh the label as hiding it did, or the hint would name slices
    // that are gone.
    pie->Free();
    EXPECT_EQ(Commander->LabelText(), "Drag Left button to Zoom, Right button to Scroll");
    // The registry outlives the fixture, so the class is removed once its last series is gone. The
    // test uses EXPECT throughout, because a failed ASSERT would return before this line.
    UnRegisterClass(TCircledSeries::StaticClass());
}

}  // namespace
