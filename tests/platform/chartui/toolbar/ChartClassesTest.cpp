// SPDX-License-Identifier: MIT
// Each public header compiles on its own, and the stored design can name every class.
#include "platform/chart/CustomAxisPanel.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/toolbar/ChartCommanderClasses.h"
#include "platform/core/Stream.h"

#include <gtest/gtest.h>

namespace {

TEST(ChartWidgetClasses, AStoredDesignMakesTheToolbarAndTheGridBound)
{
    // Called twice on purpose: several users may register the classes, and a repeat must do no
    // harm.
    RegisterChartWidgetClasses();
    RegisterChartWidgetClasses();
    for (const char* name : {"TChartCommander", "TChartGrid", "TChart", "TBarSeries"})
        EXPECT_NE(GetClass(name), nullptr) << name;

    // The toolbar and the grid both refer by name to Chart1, the object that encloses them, so the
    // reader has to resolve references to the root itself.
    const QString design =
        "object Chart1: TChart\n"
        "  object ChartCommander1: TChartCommander\n"
        "    Width = 1174\n"
        "    Height = 33\n"
        "    Panel = Chart1\n"
        "    Align = alTop\n"
        "    ParentShowHint = False\n"
        "  end\n"
        "  object ChartGrid1: TChartGrid\n"
        "    Options = [goVertLine, goHorzLine, goEditing]\n"
        "    ShowXValues = cgsYes\n"
        "    Chart = Chart1\n"
        "  end\n"
        "end\n";
    // Created without an owner, so the test must free the root; its children go with it.
    TComponent* root = CreateComponentFromText(design, nullptr);
    ASSERT_NE(root, nullptr);
    auto* commander = dynamic_cast<TChartCommander*>(root->FindComponent("ChartCommander1"));
    auto* grid = dynamic_cast<TChartGrid*>(root->FindComponent("ChartGrid1"));
    ASSERT_NE(commander, nullptr);
    ASSERT_NE(grid, nullptr);
    // Compared as TComponent pointers, since root is known only by that base type.
    EXPECT_EQ(static_cast<TComponent*>(commander->Panel()), root);
    EXPECT_TRUE(commander->ButtonEnabled(tcbSave));
    EXPECT_FALSE(commander->ParentShowHint());
    EXPECT_EQ(commander->Align(), alTop);
    EXPECT_EQ(static_cast<TComponent*>(grid->Chart()), root);
    // The stored set replaces the default options instead of adding to them: goTabs and the others
    // are off, and three options remain.
    EXPECT_EQ(grid->Options(), GridOptionBit(goVertLine) | GridOptionBit(goHorzLine) | GridOptionBit(goEditing));
    // Differs from the default cgsAuto, so the value must have come from the text.
    EXPECT_EQ(grid->ShowXValues(), cgsYes);
    root->Free();
}

}  // namespace
