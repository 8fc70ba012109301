// SPDX-License-Identifier: MIT
// The value-change notification: when it is raised, in which order it reaches whom, and
// the detail-list hooks on the parent's side.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chart/SeriesDetailBase.h"

#include <gtest/gtest.h>

namespace {

// A detail list that records the hooks it receives into a shared log.
class TRecordingDetail : public TSeriesDetailBase {
public:
    TRecordingDetail(TChartSeries* AParent, QStringList* ALog) : TSeriesDetailBase(AParent), Log(ALog) {}
    // Only records and does not call the base class, unlike the deletion hook below.
    void DetailChanged(TChartSeries* ADetail) override { *Log << QStringLiteral("detail:") + ADetail->Name(); }
    void ParentPointsDeleted(int Start, int Quantity) override
    {
        *Log << QStringLiteral("deleted:%1,%2").arg(Start).arg(Quantity);
        // The base class must still run, because it frees the detail series that belong to the
        // deleted points. Logging first keeps this entry ahead of what that work may log.
        TSeriesDetailBase::ParentPointsDeleted(Start, Quantity);
    }
    // Borrowed from the fixture, which frees its components in TearDown while its log still
    // exists.
    QStringList* Log;
};

// Builds a chart with a parent series and one detail series, Child, that is also on the chart. Two
// channels write to one log, "detail:" from the parent's detail list and "chart:" from the chart's
// events, so a test can compare both their counts and their order.
class NotificationTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Must be set before the first call to Parent->Detail(), since the list is created on that
        // call and then kept.
        TChartSeries::DetailFactory = [this](TChartSeries* parent) -> std::unique_ptr<TSeriesDetailBase> {
            return std::make_unique<TRecordingDetail>(parent, &Log);
        };
        Form = new TComponent(nullptr);
        Chart = new TCustomChart(Form);
        Parent = Chart->AddSeries(TBarSeries::StaticClass());
        // Parent owns Child, and Child is also linked to it as a detail series. Ownership, the
        // detail list and the chart's list are three separate relations, each set up by its own
        // call.
        Child = new TBarSeries(Parent);
        Child->SetName(QStringLiteral("Child"));
        Child->SetParentSeries(Parent);
        Parent->Detail().Add(Child);
        Chart->AddSeries(Child);
        Child->Add(1);
        Child->Add(2);
        // Attached after the two points are added, so the chart's events for them are not logged.
        // The detail hook has already logged them, which is why tests clear the log before the
        // change they measure.
        Recorder = std::make_unique<TEventRecorder>(Chart);
        // Lets through data changes of a series only, so other chart events do not disturb the
        // exact comparisons.
        Recorder->Also = [this](const TChartEvent& e) {
            if (auto* s = dynamic_cast<const TSeriesEvent*>(&e); s && s->Event == seDataChanged)
                Log << QStringLiteral("chart:") + s->Series->Name();
        };
    }
    void TearDown() override
    {
        // The recorder was given the chart, so it goes first, while the chart still exists.
        Recorder.reset();
        Form->Free();
        // The factory is static and captures this fixture. Left in place, it would hand later
        // tests a pointer to a log that is gone.
        TChartSeries::DetailFactory = nullptr;
    }

    QStringList Log;
    TComponent* Form = nullptr;
    TCustomChart* Chart = nullptr;
    TChartSeries* Parent = nullptr;
    TChartSeries* Child = nullptr;
    std::unique_ptr<TEventRecorder> Recorder;
};

TEST_F(NotificationTest, RaisedExactlyForValueChangesAndNeverInsideAnUpdate)
{
    struct Case {
        const char* name;
        std::function<void(TChartSeries&)> change;
        int raised;
    };
    const Case cases[] = {
        {"append outside an update", [](TChartSeries& s) { s.Add(3); }, 1},
        {"append a null point", [](TChartSeries& s) { s.AddNull(QStringLiteral("n")); }, 1},
        {"appends inside an update, once at its end",
         [](TChartSeries& s) {
             s.BeginUpdate();
             s.Add(3);
             s.Add(4);
             s.EndUpdate();
         },
         1},
        {"nested updates: only the outermost end",
         [](TChartSeries& s) {
             // The depth runs 1, 2, 1, 0. The point added at depth 1 is still silent, and only the
             // step to 0 raises the notification.
             s.BeginUpdate();
             s.BeginUpdate();
             s.Add(3);
             s.EndUpdate();
             s.Add(4);
             s.EndUpdate();
         },
         1},
        {"an update that is still open",
         [](TChartSeries& s) {
             // Three changes of different kinds stay silent here. The loop after the checks closes
             // the update, so the next case starts with none open.
             s.BeginUpdate();
             s.Add(3);
             s.Delete(0);
             s.Clear();
         },
         0},
        {"an empty update still ends with one",
         [](TChartSeries& s) {
             // Closing the outermost update raises the notification whether or not something
             // changed in between.
             s.BeginUpdate();
             s.EndUpdate();
         },
         1},
        {"delete one point", [](TChartSeries& s) { s.Delete(0); }, 1},
        {"delete a run", [](TChartSeries& s) { s.Delete(0, 2); }, 1},
        {"write through the value list", [](TChartSeries& s) { s.MandatoryValueList()->SetValue(0, 9); }, 1},
        {"raw write", [](TChartSeries& s) { s.MandatoryValueList()->SetValueNoNotify(0, 9); }, 0},
        {"raw write through Values()", [](TChartSeries& s) { s.MandatoryValueList()->Values()[1] = 9; }, 0},
        {"clear", [](TChartSeries& s) { s.Clear(); }, 1},
        {"label write", [](TChartSeries& s) { s.Labels().SetLabel(0, QStringLiteral("L")); }, 0},
        {"null flag", [](TChartSeries& s) { s.SetNull(0); }, 0},
        {"unbalanced EndUpdate", [](TChartSeries& s) { s.EndUpdate(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from the same two points, as earlier ones may have deleted or
        // overwritten them. These writes notify too, so the log is cleared after them.
        Child->Clear();
        Child->Add(1);
        Child->Add(2);
        while (Child->IsUpdating())
            Child->EndUpdate();
        Log.clear();
        c.change(*Child);
        // Both channels must agree, so a change that reaches only the detail list or only the
        // chart fails the case.
        EXPECT_EQ(Log.count(QStringLiteral("detail:Child")), c.raised);
        EXPECT_EQ(Log.count(QStringLiteral("chart:Child")), c.raised);
        while (Child->IsUpdating())
            Child->EndUpdate();
    }
}

TEST_F(NotificationTest, TheDetailHookWaitsForItsConditions)
{
    struct Case {
        const char* name;
        std::function<void(NotificationTest&)> arrange;
    };
    const Case cases[] = {
        {"parent inside an update", [](NotificationTest& t) { t.Parent->BeginUpdate(); }},
        {"no recalc options", [](NotificationTest& t) { t.Child->SetRecalcOptions(0); }},
        {"no parent series", [](NotificationTest& t) { t.Child->SetParentSeries(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        // Cleared after the arrangement, so that only the Add below is counted.
        Log.clear();
        Child->Add(5);
        EXPECT_EQ(Log.count(QStringLiteral("detail:Child")), 0);
        EXPECT_EQ(Log.count(QStringLiteral("chart:Child")), 1);  // the chart still hears of it
        // Undoes all three arrangements whichever one was made, so that each case tests its own
        // condition alone.
        while (Parent->IsUpdating())
            Parent->EndUpdate();
        Child->SetRecalcOptions(DefaultRecalcOptions);
        Child->SetParentSeries(Parent);
    }
}

TEST_F(NotificationTest, FedSeriesReloadBeforeTheDetailListAndTheChartHear)
{
    auto* fed = Chart->AddSeries(TBarSeries::StaticClass());
    fed->SetName(QStringLiteral("Fed"));
    // Child holds two points here, so its third one must bring the fed series to a count of 3.
    fed->SetDataSource(Child);
    Log.clear();
    Child->Add(7);
    EXPECT_EQ(fed->Count(), 3);
    // The whole log is compared: reloading three points gives one entry for Fed, not three, and it
    // comes before both entries for Child.
    EXPECT_EQ(Log, (QStringList{"chart:Fed", "detail:Child", "chart:Child"}));
}

TEST_F(NotificationTest, ClearingTheParentFreesItsDetailListWithTheSeries)
{
    TWatch watch;
    watch.Watch(Child);
    Parent->Add(1);
    Parent->Clear();
    EXPECT_TRUE(watch.Gone(Child));
    EXPECT_FALSE(Chart->SeriesList().Contains(Child));
    EXPECT_EQ(Parent->Detail().Count(), 0);  // a new, empty list
}

TEST_F(NotificationTest, DestroyingTheParentFreesItsDetailSeries)
{
    TWatch watch;
    watch.Watch(Child);
    Parent->Free();
    EXPECT_TRUE(watch.Gone(Child));
    EXPECT_EQ(Chart->SeriesCount(), 0);
}

TEST_F(NotificationTest, DeletingParentPointsFreesTheMatchingDetailSeries)
{
    struct Case {
        const char* name;
        // points is the parent's count and details the length of its detail list. The two may
        // differ: with 5 points and 3 details, deleting 1 to 4 takes only details 1 and 2.
        int points, details, start, quantity;
        std::vector<int> survivors;  // indexes of the original detail series left, in order
    };
    const Case cases[] = {
        {"one point in the middle", 4, 4, 1, 1, {0, 2, 3}},
        {"a run from the start", 4, 4, 0, 2, {2, 3}},
        {"a run longer than the list", 5, 3, 1, 4, {0}},
        {"past the list's end", 5, 2, 3, 2, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the detail list of the round before, and Child in the first round, so each case
        // begins with a new list.
        Parent->Clear();
        std::vector<TChartSeries*> details;
        TWatch watch;
        for (int i = 0; i < c.details; ++i) {
            auto* d = new TBarSeries(Parent);
            d->SetParentSeries(Parent);
            Parent->Detail().Add(d);
            watch.Watch(d);
            details.push_back(d);
        }
        for (int i = 0; i < c.points; ++i)
            Parent->Add(i);
        Log.clear();
        // A single point goes through the overload with one argument, which must send the same
        // hook with a quantity of 1.
        if (c.quantity == 1)
            Parent->Delete(c.start);
        else
            Parent->Delete(c.start, c.quantity);
        // The hook has to be the first entry, ahead of any notification that the deletion raises.
        EXPECT_EQ(Log.front(), QStringLiteral("deleted:%1,%2").arg(c.start).arg(c.quantity));
        EXPECT_EQ(Parent->Count(), c.points - c.quantity);
        // Stops the test on a wrong count, since the loop below indexes the list by the expected
        // survivors.
        ASSERT_EQ(Parent->Detail().Count(), static_cast<int>(c.survivors.size()));
        // Compares identity and order: with survivors 0, 2, 3, slot 1 must hold the original
        // detail 2.
        for (size_t k = 0; k < c.survivors.size(); ++k)
            EXPECT_EQ(Parent->Detail()[static_cast<int>(k)], details[static_cast<size_t>(c.survivors[k])]);
        int gone = 0;
        for (TChartSeries* d : details)
            gone += watch.Gone(d) ? 1 : 0;
        EXPECT_EQ(gone, c.details - static_cast<int>(c.survivors.size()));
    }
}

TEST_F(NotificationTest, ADetailSeriesFreedOnItsOwnLeavesTheListButNotTheParentPoints)
{
    Parent->Add(1);
    Parent->Add(2);
    // The link works one way here: freeing a detail series takes it off the list, while deleting
    // parent points frees detail series.
    Child->Free();
    EXPECT_EQ(Parent->Detail().Count(), 0);
    EXPECT_EQ(Parent->Count(), 2);
    EXPECT_FALSE(Chart->SeriesList().Contains(Child));
}

TEST_F(NotificationTest, DetailIsCreatedOnceThroughTheFactory)
{
    auto* fresh = new TBarSeries(Form);
    // Asking HasDetail() must not create the list; the first Detail() call does.
    EXPECT_FALSE(fresh->HasDetail());
    TSeriesDetailBase& list = fresh->Detail();
    EXPECT_NE(dynamic_cast<TRecordingDetail*>(&list), nullptr);
    EXPECT_EQ(list.Parent(), fresh);
    EXPECT_EQ(list.Count(), 0);
    // A second call returns the same object, so references to the list stay valid between calls.
    EXPECT_EQ(&fresh->Detail(), &list);
}

}  // namespace
