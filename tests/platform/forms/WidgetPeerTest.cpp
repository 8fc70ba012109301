// SPDX-License-Identifier: MIT
#include "TestControls.h"
#include "common/QtPrinters.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// Checks that a control's widget follows the control in place, parent, visibility, alignment,
// tooltip and lifetime. Each test of the fixture starts with a shown Parent of 400 by 300 and a
// Child that has no parent yet, both created under Owner. The tests change the control and read
// the effect from the QWidget that WidgetOf returns.
class WidgetPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Owner = new TComponent(nullptr);
        Parent = new TTestPanel(Owner);
        Parent->SetBounds(0, 0, 400, 300);
        WidgetOf(Parent)->show();
        Child = new TTestPanel(Owner);
    }
    void TearDown() override { Owner->Free(); }

    TComponent* Owner = nullptr;
    TTestPanel* Parent = nullptr;
    TTestPanel* Child = nullptr;
};

TEST_F(WidgetPeerTest, MirrorsPlaceParentAndVisibility)
{
    QWidget* w = WidgetOf(Child);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isVisible()) << "no parent widget: no stray window";
    Child->SetBounds(8, 56, 120, 80);
    Child->SetParent(Parent);
    EXPECT_EQ(w->parentWidget(), WidgetOf(Parent));
    EXPECT_EQ(w->geometry(), QRect(8, 56, 120, 80));
    EXPECT_TRUE(w->isVisible());
    Child->SetLeft(20);
    EXPECT_EQ(w->geometry(), QRect(20, 56, 120, 80));
    Child->SetVisible(false);
    EXPECT_FALSE(w->isVisible());
    Child->SetVisible(true);
    EXPECT_TRUE(w->isVisible());
    // A widget without a parent would be a window of its own, so it has to hide although the
    // control was last set visible.
    Child->SetParent(nullptr);
    EXPECT_EQ(w->parentWidget(), nullptr);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(WidgetPeerTest, AlignedChildFollowsItsParent)
{
    Child->SetHeight(33);
    Child->SetAlign(alTop);
    Child->SetParent(Parent);
    EXPECT_EQ(WidgetOf(Child)->geometry(), QRect(0, 0, 400, 33));
    // alTop keeps the child's height of 33 and takes the width from the parent, so 400 becomes 700
    // without touching the child.
    Parent->SetWidth(700);
    EXPECT_EQ(WidgetOf(Child)->geometry(), QRect(0, 0, 700, 33));
}

TEST_F(WidgetPeerTest, ChildrenFindAParentThatGoesOnScreenLater)
{
    auto* plain = new TControl(Owner);  // a parent without a widget yet
    Child->SetParent(plain);
    EXPECT_EQ(WidgetOf(Child)->parentWidget(), nullptr);
    auto* host = new QWidget;
    // Attaching the widget late must also take in the widgets of children that joined earlier.
    AttachWidgetPeer(*plain, host);
    EXPECT_EQ(WidgetOf(Child)->parentWidget(), host);
}

TEST_F(WidgetPeerTest, TooltipShowsTheHintOnlyWhileHintsAreOn)
{
    Child->SetParent(Parent);
    Child->SetHint("Zoom");
    QWidget* w = WidgetOf(Child);
    // Stands in for a hover: the parent's setting is looked up on this event, so it is sent again
    // after each change there.
    auto askForTip = [w] {
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), w->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(w, &help);
    };
    EXPECT_EQ(w->toolTip(), "") << "the parent shows no hints";
    Parent->SetShowHint(true);
    askForTip();
    EXPECT_EQ(w->toolTip(), "Zoom") << "taken from the parent when the tip is asked for";
    Parent->SetShowHint(false);
    askForTip();
    EXPECT_EQ(w->toolTip(), "");
    Child->SetShowHint(true);  // its own setting now, whatever the parent says
    EXPECT_FALSE(Child->ParentShowHint());
    // No event is sent first: the child's own setting reaches the widget at once.
    EXPECT_EQ(w->toolTip(), "Zoom");
}

TEST_F(WidgetPeerTest, TheWidgetGoesWithItsControlEvenAfterQtTookIt)
{
    Child->SetParent(Parent);
    // QPointer turns null when its widget is destroyed, so the deletion can be checked without
    // reading a dangling pointer.
    QPointer<QWidget> w = WidgetOf(Child);
    Child->Free();
    EXPECT_TRUE(w.isNull());

    auto* other = new TTestPanel(Owner);
    other->SetParent(Parent);
    QPointer<QWidget> taken = WidgetOf(other);
    delete WidgetOf(Parent);  // Qt deletes the children with it
    EXPECT_TRUE(taken.isNull());
    EXPECT_EQ(WidgetOf(other), nullptr);
    other->SetBounds(1, 2, 3, 4);  // the model goes on without a widget
    // The widget is already gone, so freeing the control must not delete it again.
    other->Free();
}

TEST(WidgetOfTest, IsNullWithoutAWidgetPeer)
{
    EXPECT_EQ(WidgetOf(nullptr), nullptr);
    auto* plain = new TControl(nullptr);
    EXPECT_EQ(WidgetOf(plain), nullptr);
    plain->Free();
}

}  // namespace
