// SPDX-License-Identifier: MIT
// A chart's series list, its listeners and its change notices.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartException.h"
#include "platform/chart/CustomChart.h"

#include <gtest/gtest.h>

namespace {

// Drives two charts that share one owner and checks their series lists together with the events
// each change sends. Recorders from the support header listen to a chart and keep the event names
// in order, so most tests make a change and compare the whole list. Ownership and membership are
// separate throughout: the form owns the series, a chart only lists them, and so a series can
// change charts or outlive one.
class ChartSeriesListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TComponent(nullptr);
        Chart1 = new TCustomChart(Form);
        Chart1->SetName(QStringLiteral("Chart1"));
        Chart2 = new TCustomChart(Form);
        Chart2->SetName(QStringLiteral("Chart2"));
    }
    // Freeing the form is enough, since it owns both charts and also the series that AddSeries
    // creates.
    void TearDown() override { Form->Free(); }
    TComponent* Form = nullptr;
    TCustomChart* Chart1 = nullptr;
    TCustomChart* Chart2 = nullptr;
};

TEST_F(ChartSeriesListTest, AddSeriesByClassOwnsThroughTheChartsOwnerWithTheSmallestFreeName)
{
    // Any component of the same owner can block a name, not just a series. With Series2 taken, the
    // first series gets Series1 and the second skips to Series3.
    auto* taken = new TComponent(Form);
    taken->SetName(QStringLiteral("Series2"));
    TChartSeries* a = Chart1->AddSeries(TBarSeries::StaticClass());
    TChartSeries* b = Chart1->AddSeries(TBarSeries::StaticClass());
    EXPECT_NE(dynamic_cast<TBarSeries*>(a), nullptr);
    EXPECT_EQ(a->Owner(), Form);
    EXPECT_EQ(a->Name(), QStringLiteral("Series1"));
    EXPECT_EQ(b->Name(), QStringLiteral("Series3"));
    ASSERT_EQ(Chart1->SeriesCount(), 2);
    EXPECT_EQ(Chart1->Series(0), a);
    EXPECT_EQ(Chart1->Series(1), b);
    EXPECT_EQ(a->ParentChart(), Chart1);
    // A class that is not a series is refused with an exception, and the list keeps its two
    // entries.
    EXPECT_THROW(Chart1->AddSeries(TCustomChart::StaticClass()), ChartException);
    EXPECT_EQ(Chart1->SeriesCount(), 2);
}

TEST_F(ChartSeriesListTest, AddSeriesMovesASeriesOutOfItsChart)
{
    TEventRecorder from(Chart1), to(Chart2);
    TChartSeries* a = Chart1->AddSeries(TBarSeries::StaticClass());
    TChartSeries* b = Chart1->AddSeries(TBarSeries::StaticClass());
    TChartSeries* c = Chart2->AddSeries(TBarSeries::StaticClass());
    // Creating the three series was recorded too; clearing both lists leaves only the events of
    // the move.
    from.Events.clear();
    to.Events.clear();
    // The series joins at the end of the new chart's list. The old chart reports the removal in
    // two steps.
    Chart2->AddSeries(a);
    EXPECT_EQ(a->ParentChart(), Chart2);
    ASSERT_EQ(Chart1->SeriesCount(), 1);
    EXPECT_EQ(Chart1->Series(0), b);
    ASSERT_EQ(Chart2->SeriesCount(), 2);
    EXPECT_EQ(Chart2->Series(0), c);
    EXPECT_EQ(Chart2->Series(1), a);
    EXPECT_EQ(from.Events, (QStringList{"seRemove:Series1", "seAfterRemove:Series1"}));
    // True means the series was still in the chart's list when seRemove arrived, so a listener can
    // still look up its position at that moment.
    EXPECT_EQ(from.ListedOnRemove, std::vector<bool>{true});
    EXPECT_EQ(to.Events, (QStringList{"seAdd:Series1"}));
}

TEST_F(ChartSeriesListTest, RemoveAllSeriesLeavesEverySeriesAliveFirstToLast)
{
    TEventRecorder events(Chart1);
    TWatch watch;
    std::vector<TChartSeries*> all;
    for (int i = 0; i < 3; ++i) {
        all.push_back(Chart1->AddSeries(TBarSeries::StaticClass()));
        watch.Watch(all.back());
    }
    events.Events.clear();
    Chart1->RemoveAllSeries();
    EXPECT_EQ(Chart1->SeriesCount(), 0);
    // Removed is not freed: the series lose their chart but stay with the form, which frees them
    // in TearDown.
    for (TChartSeries* s : all) {
        EXPECT_FALSE(watch.Gone(s));
        EXPECT_EQ(s->ParentChart(), nullptr);
    }
    // The filter text does not occur in "seAfterRemove:", so only the first of the two removal
    // events is compared, in list order.
    EXPECT_EQ(events.Events.filter(QStringLiteral("seRemove:")),
              (QStringList{"seRemove:Series1", "seRemove:Series2", "seRemove:Series3"}));
    EXPECT_EQ(events.ListedOnRemove, (std::vector<bool>{true, true, true}));
}

TEST_F(ChartSeriesListTest, FreeingASeriesTakesItOutOfItsChartAfterSeRemove)
{
    TEventRecorder events(Chart1);
    TChartSeries* a = Chart1->AddSeries(TBarSeries::StaticClass());
    // No explicit removal is needed: freeing a series also takes it off its chart, and listeners
    // are told while it is still listed.
    a->Free();
    EXPECT_EQ(Chart1->SeriesCount(), 0);
    EXPECT_EQ(events.ListedOnRemove, std::vector<bool>{true});
}

TEST_F(ChartSeriesListTest, FreeingTheChartLeavesItsSeriesAliveWithoutChart)
{
    TChartSeries* a = Chart1->AddSeries(TBarSeries::StaticClass());
    Chart1->Free();
    // The chart is gone and has left its owner, so the pointer is cleared to keep later code from
    // using it.
    Chart1 = nullptr;
    EXPECT_EQ(a->ParentChart(), nullptr);
    a->Add(1);  // no chart to tell, nothing dangling
}

TEST_F(ChartSeriesListTest, SeriesSettingsAreAnnouncedOnlyWhenTheyChange)
{
    TChartSeries* a = Chart1->AddSeries(TBarSeries::StaticClass());
    // Attached after the first series was added, so no seAdd for Series1 is expected. Each setter
    // then runs twice with the same value and must report once.
    TEventRecorder events(Chart1);
    a->SetTitle(QStringLiteral("UPS"));
    a->SetTitle(QStringLiteral("UPS"));
    a->SetActive(false);
    a->SetActive(false);
    a->SetSeriesColor(RGBColor(1, 2, 3));
    a->SetSeriesColor(RGBColor(1, 2, 3));
    Chart1->AddSeries(TBarSeries::StaticClass());
    // An exchange of two series sends a single event, which names Series2.
    Chart1->ExchangeSeries(0, 1);
    EXPECT_EQ(events.Events, (QStringList{"seChangeTitle:Series1", "seChangeActive:Series1", "seChangeColor:Series1",
                                          "seAdd:Series2", "seSwap:Series2"}));
}

TEST_F(ChartSeriesListTest, ListenersAreKeptOnceAndSilencedByDoNotBroadcast)
{
    // Built without a chart so that it does not register itself; the test can then add it twice by
    // hand and see it kept once.
    TEventRecorder events;
    events.Chart = Chart1;
    Chart1->AddListener(&events);
    Chart1->AddListener(&events);
    EXPECT_EQ(Chart1->ListenerCount(), 1);
    Chart1->SetView3D(false);
    Chart1->SetView3D(false);
    EXPECT_EQ(events.Events, QStringList{"ccView3D"});
    // Changes made under this flag take effect but are not reported, and nothing is made up for
    // when it is cleared: the count stays at 1.
    Chart1->DoNotBroadcast = true;
    Chart1->SetView3D(true);
    Chart1->AddSeries(TBarSeries::StaticClass());
    Chart1->DoNotBroadcast = false;
    EXPECT_EQ(events.Events.size(), 1);
    Chart1->RemoveListener(&events);
    EXPECT_EQ(Chart1->ListenerCount(), 0);
    Chart1->SetView3D(false);
    EXPECT_EQ(events.Events.size(), 1);
}

TEST_F(ChartSeriesListTest, AListenerMayRemoveItselfWhileBeingTold)
{
    TEventRecorder first(Chart1), second(Chart1);
    // The listener list shrinks while the chart is going through it. The second listener must
    // still hear this same event, and the first must hear none after it.
    first.Also = [&](const TChartEvent&) { Chart1->RemoveListener(&first); };
    Chart1->SetView3D(false);
    EXPECT_EQ(first.Events.size(), 1);
    EXPECT_EQ(second.Events.size(), 1);
    Chart1->SetView3D(true);
    EXPECT_EQ(first.Events.size(), 1);
    EXPECT_EQ(second.Events.size(), 2);
}

TEST_F(ChartSeriesListTest, NestedSettingChangesReachTheListeners)
{
    TEventRecorder events(Chart1);
    // Six changes deep inside the chart must each reach the listener once, in order. Anything
    // under an axis, even a label font, arrives as ccAxes; wall, legend and title parts arrive as
    // ccSettings.
    Chart1->View3DOptions()->SetRotation(10);
    Chart1->LeftAxis()->Grid()->SetColor(clRed);
    Chart1->BackWall()->Brush()->Gradient()->SetVisible(true);
    Chart1->Legend()->Shadow()->SetTransparency(0);
    Chart1->Title()->Font()->SetName(QStringLiteral("Verdana"));
    Chart1->BottomAxis()->LabelsFormat()->Font()->SetName(QStringLiteral("Verdana"));
    EXPECT_EQ(events.Events,
              (QStringList{"ccView3DOptions", "ccAxes", "ccSettings", "ccSettings", "ccSettings", "ccAxes"}));
}

TEST(ChartTitleTest, CaptionReplacesTheLinesOrClearsThem)
{
    TCustomChart chart(nullptr);
    EXPECT_EQ(chart.Title()->Text(), QStringList{"TChart"});
    EXPECT_TRUE(chart.Foot()->Text().isEmpty());
    struct Case {
        QString caption;
        QStringList lines;
    };
    // Every kind of line break splits the caption, and \r\n counts as one break, so the third
    // caption gives three lines with no empty one between them.
    const Case cases[] = {
        {"UPS", {"UPS"}},
        {"first\nsecond", {"first", "second"}},
        {"a\r\nb\rc", {"a", "b", "c"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        chart.Title()->SetCaption(c.caption);
        EXPECT_EQ(chart.Title()->Text(), c.lines) << c.caption.toStdString();
    }
}

}  // namespace
