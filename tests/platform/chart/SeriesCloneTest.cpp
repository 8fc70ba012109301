// SPDX-License-Identifier: MIT
// The series clone and the copy it makes through Assign.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chart/SeriesClone.h"

#include <gtest/gtest.h>

namespace {

// Sets up a source series, S, with settings, points, a handler and links, so that the tests can
// tell what a clone takes over from what it leaves behind. The second chart is there to receive a
// moved clone.
class SeriesCloneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TComponent(nullptr);
        Chart1 = new TCustomChart(Form);
        Chart2 = new TCustomChart(Form);
        Parent = static_cast<TBarSeries*>(Chart1->AddSeries(TBarSeries::StaticClass()));
        // Plain components take the names Series1 and Series3 under the same owner. The clone must
        // find the gap and become Series2, so a name made from a count or from the highest number
        // would fail.
        for (const char* name : {"Series1", "Series3"}) {
            auto* other = new TComponent(Parent);
            other->SetName(QString::fromLatin1(name));
        }
        S = new TBarSeries(Parent);
        S->SetName(QStringLiteral("Detail"));
        Chart1->AddSeries(S);
        S->SetTitle(QStringLiteral("UPS"));
        S->SetActive(false);
        S->SetSeriesColor(clTeal);
        S->Brush()->SetStyle(bsCross);
        S->Pen()->SetWidth(3);
        S->SetShowInLegend(false);
        S->Marks()->SetStyle(smsValue);
        S->Marks()->SetVisible(false);
        S->SetValueFormat(QStringLiteral("0.0"));
        S->SetPercentFormat(QStringLiteral("0 %"));
        S->SetVertAxis(aRightAxis);
        S->SetBarStyle(bsPyramid);
        S->SetMultiBar(mbStacked);
        S->SetYOrigin(5);
        S->SetUseYOrigin(false);
        S->SetBarWidthPercent(40);
        // This flag, the handler, the parent series and the tag are set so that the test can show
        // they are not copied.
        S->SetAutoBarSize(true);
        S->OnGetMarkText = [](TChartSeries*, int, QString& MarkText) { MarkText.clear(); };
        S->SetParentSeries(Parent);
        S->SetTag(42);
        S->Add(1.5, QStringLiteral("d1"), clRed);
        // A null point stands next to a real zero, so a copy that told nulls by their value would
        // mix up points 1 and 2.
        S->AddNull(QStringLiteral("d2"));
        S->Add(0, QStringLiteral("d3"));
    }
    void TearDown() override { Form->Free(); }

    TComponent* Form = nullptr;
    TCustomChart* Chart1 = nullptr;
    TCustomChart* Chart2 = nullptr;
    TBarSeries* Parent = nullptr;
    TBarSeries* S = nullptr;
};

TEST_F(SeriesCloneTest, TakesSettingsAndPointsButNoHandlersAndNoAutoBarSize)
{
    // The clone is appended to the source's chart, so the old count is also the index where it
    // must appear.
    const int before = Chart1->SeriesCount();
    auto* copy = dynamic_cast<TBarSeries*>(CloneChartSeries(S));
    ASSERT_NE(copy, nullptr);
    // The copy gets the source's owner, which decides its lifetime and the set of names it must
    // not clash with.
    EXPECT_EQ(copy->Owner(), Parent);
    EXPECT_EQ(copy->Name(), QStringLiteral("Series2"));
    EXPECT_EQ(copy->ParentChart(), Chart1);
    EXPECT_EQ(Chart1->SeriesCount(), before + 1);
    EXPECT_EQ(Chart1->Series(before), copy);

    EXPECT_EQ(copy->Title(), QStringLiteral("UPS"));
    EXPECT_FALSE(copy->Active());
    EXPECT_EQ(copy->SeriesColor(), clTeal);
    EXPECT_EQ(copy->Brush()->Style(), bsCross);
    EXPECT_EQ(copy->Pen()->Width(), 3);
    EXPECT_FALSE(copy->ShowInLegend());
    EXPECT_EQ(copy->Marks()->Style(), smsValue);
    EXPECT_FALSE(copy->Marks()->Visible());
    EXPECT_EQ(copy->ValueFormat(), QStringLiteral("0.0"));
    EXPECT_EQ(copy->PercentFormat(), QStringLiteral("0 %"));
    EXPECT_EQ(copy->VertAxis(), aRightAxis);
    EXPECT_EQ(copy->BarStyle(), bsPyramid);
    EXPECT_EQ(copy->MultiBar(), mbStacked);
    EXPECT_EQ(copy->YOrigin(), 5);
    EXPECT_FALSE(copy->UseYOrigin());
    EXPECT_EQ(copy->BarWidthPercent(), 40);

    ASSERT_EQ(copy->Count(), 3);
    EXPECT_EQ(copy->YValues()->Values(), S->YValues()->Values());
    EXPECT_EQ(copy->XValues()->Values(), S->XValues()->Values());
    EXPECT_EQ(copy->Labels()[1], QStringLiteral("d2"));
    EXPECT_EQ(copy->ValueColor(0), clRed);
    EXPECT_TRUE(copy->IsNull(1));
    EXPECT_FALSE(copy->IsNull(2));
    // The look-up ignores case, so "D3" finds "d3"; the copied labels must answer searches as well
    // as hold their texts.
    EXPECT_EQ(copy->Labels().IndexOfLabel(QStringLiteral("D3"), false), 2);

    EXPECT_FALSE(copy->AutoBarSize());
    EXPECT_FALSE(static_cast<bool>(copy->OnGetMarkText));
    EXPECT_EQ(copy->ParentSeries(), nullptr);
    EXPECT_EQ(copy->Tag(), 0);
    EXPECT_EQ(copy->FirstValueIndex(), -1);
    // Point 2 holds 0, which the copied format "0.0" turns into "0.0". On the source, the handler
    // would have cleared it.
    EXPECT_EQ(copy->GetMarkText(2), QStringLiteral("0.0"));  // the handler stayed behind
}

TEST_F(SeriesCloneTest, MovingTheCopyLeavesTheFirstChartAsItWas)
{
    // Taken before cloning, because the clone first joins Chart1. Comparing the pointers
    // afterwards checks the order of the series as well as their number.
    std::vector<TChartSeries*> before(Chart1->SeriesList().begin(), Chart1->SeriesList().end());
    TChartSeries* copy = CloneChartSeries(S);
    Chart2->RemoveAllSeries();
    // Adding the copy to another chart also takes it off the first one, with no separate removal.
    Chart2->AddSeries(copy);
    std::vector<TChartSeries*> after(Chart1->SeriesList().begin(), Chart1->SeriesList().end());
    EXPECT_EQ(after, before);
    ASSERT_EQ(Chart2->SeriesCount(), 1);
    EXPECT_EQ(Chart2->Series(0), copy);
    // The copy goes with its owner.
    Parent->Free();
    // Moving to Chart2 did not change the owner: Parent still owns the copy, and freeing Parent
    // removes it from a chart Parent was never on.
    EXPECT_EQ(Chart2->SeriesCount(), 0);
}

TEST(SeriesAssignTest, AssignFormatLeavesTitleActiveAndPoints)
{
    TBarSeries from(nullptr), to(nullptr);
    from.SetTitle(QStringLiteral("A"));
    from.SetActive(false);
    from.SetSeriesColor(clRed);
    from.Add(4);
    from.SetRecalcOptions(rOnClear);
    from.SetAutoBarSize(true);
    from.SetBarWidthPercent(55);
    // Copies the look and the recalc options only. The title, active state and points of the
    // target must keep the values of a new series: empty, true and none.
    to.AssignFormat(from);
    EXPECT_EQ(to.Title(), QString());
    EXPECT_TRUE(to.Active());
    EXPECT_EQ(to.Count(), 0);
    EXPECT_EQ(to.SeriesColor(), clRed);
    EXPECT_EQ(to.RecalcOptions(), static_cast<TSeriesRecalcOptions>(rOnClear));
    EXPECT_EQ(to.BarWidthPercent(), 55);
    // The bar width of 55 is taken over although the automatic size was on in the source, and that
    // flag itself stays off, as in a clone.
    EXPECT_FALSE(to.AutoBarSize());
}

}  // namespace
