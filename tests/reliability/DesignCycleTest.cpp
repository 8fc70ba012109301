// SPDX-License-Identifier: MIT
// A stored design or chart file that nests a component inside itself (a nested block that
// names a component already read, around the block that holds it) must be refused with a
// message, not hang the program on a cyclic parent chain. Found by the stored design fuzz
// target.
#include "platform/chart/ChartClasses.h"
#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/Component.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"

#include <gtest/gtest.h>

namespace {

TEST(DesignCycle, ADesignThatNestsAComponentInItselfIsRefused)
{
    RegisterChartViewClasses();
    auto* owner = new TComponent(nullptr);
    EXPECT_THROW(CreateComponentFromText(QStringLiteral("object C: TChart\n"
                                                        "  object A: TChart\n"
                                                        "    object C: TChart\n"
                                                        "      object A: TChart\n"
                                                        "      end\n"
                                                        "    end\n"
                                                        "  end\n"
                                                        "end\n"),
                                         owner),
                 EReadError);
    EXPECT_EQ(owner->ComponentCount(), 0);
    owner->Free();
}

TEST(DesignCycle, AChartFileThatNestsAChartInItselfLeavesTheChart)
{
    auto* owner = new TComponent(nullptr);
    auto* chart = new TChart(owner);
    const QString before = ChartFileText(*chart);
    EXPECT_THROW(ReadChartFileText(QStringLiteral("object ChartFile: TChartFile\n"
                                                  "  object A: TChart\n"
                                                  "    object B: TChart\n"
                                                  "      object A: TChart\n"
                                                  "      end\n"
                                                  "    end\n"
                                                  "  end\n"
                                                  "end\n"),
                                   *chart),
                 Exception);
    EXPECT_EQ(ChartFileText(*chart), before);
    owner->Free();
}

}  // namespace
