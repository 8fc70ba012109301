// SPDX-License-Identifier: MIT
// The cross-tab source over time: reloads, its listener registration, its setters, the
// data set's events, failures in the middle of a walk, the class queries and registration.
#include "CrossTabFixture.h"

#include "platform/chart/SeriesSourceLink.h"
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "platform/data/DataSource.h"
#include "sources/DBChartDataSource.h"
#include "sources/SeriesSourceClasses.h"

#include <functional>

namespace {

// Fields run group, label, amount. Summed, they give UPS the points d1=10 and d2=7 and DHL a zero
// point at d1 and 5 at d2, so the parent shows 17 and 5. Most expected numbers below come from
// these three rows.
const std::vector<TOrderRow> UpsDhlRows = {{"UPS", "d1", 10}, {"DHL", "d2", 5}, {"UPS", "d2", 7}};

// Leaves only the registrations the caller can't account for. The tests pass 1 for the fixture's
// own Events recorder, so a result of 1 means the source is listed exactly once. A test that adds
// a further listener has to raise OtherListeners to match.
int ListenerRegistrations(const TCustomAxisPanel& Chart, int OtherListeners)
{
    return Chart.ListenerCount() - OtherListeners;
}

// ---------------------------------------------------------------- reloads

using CrossTabReload = TCrossTabFixture;

// Each load has to discard the group series of the one before. Without that the two groups would
// pile up to four components under the parent after the second load.
TEST_F(CrossTabReload, SecondLoadReplacesTheFirstAndListensOnce)
{
    MakeTable(UpsDhlRows);
    Attach();  // two loads already
    ASSERT_EQ(Detail().Count(), 2);
    EXPECT_EQ(Parent->ComponentCount(), 2);  // only the live group series are owned
    EXPECT_EQ(ListenerRegistrations(*Chart, 1), 1);

    // A third load on unchanged rows, asked for directly. The counts must match those taken above:
    // two groups, and three series on the chart with the parent included.
    Source->Refresh();
    EXPECT_EQ(Detail().Count(), 2);
    EXPECT_EQ(Parent->ComponentCount(), 2);
    EXPECT_EQ(Chart->SeriesCount(), 3);
    EXPECT_EQ(ListenerRegistrations(*Chart, 1), 1);
    EXPECT_EQ(Source->ListenedChart(), Chart);
    ExpectCells(*Detail()[0], {{"d1", 10, TPointKind::Value}, {"d2", 7, TPointKind::Value}});
}

// Everything a load shows, as text: the parent's points, then each group series.
QString DescribeLoad(TChartSeries& Parent)
{
    // A null point prints as "null" and not as its stored number, so a filler stays distinct from
    // a real zero. QString::number keeps six significant digits by default, so smaller differences
    // don't show in the text.
    auto points = [](const TChartSeries& s) {
        QStringList texts;
        for (int i = 0; i < s.Count(); ++i)
            texts << s.Labels().Label(i) + u'=' +
                         (s.IsNull(i) ? QStringLiteral("null") : QString::number(s.MandatoryValueList()->Value(i)));
        return texts.join(u' ');
    };
    // For the UPS and DHL rows above the lines read "parent: UPS=17 DHL=5", "UPS: d1=10 d2=7" and
    // "DHL: d1=0 d2=5". Group order and label order are part of the text, so a reload that only
    // reorders them is caught too.
    QStringList lines{QStringLiteral("parent: ") + points(Parent)};
    const TSeriesDetail& detail = DetailOf(Parent);
    for (int i = 0; i < detail.Count(); ++i)
        lines << detail[i]->Title() + QStringLiteral(": ") + points(*detail[i]);
    return lines.join(u'\n');
}

// Compares two routes to the same rows: a reload over existing groups, then a close and activation
// that start from an empty parent. Any group, point or total carried over from the old rows makes
// the two texts differ.
TEST_F(CrossTabReload, AReloadGivesWhatAFreshLoadGives)
{
    // FedEx brings a third group and a third label, so the earlier groups also hold points for a
    // label they have no record for. Those are the points a reload could most easily leave stale.
    const std::vector<TOrderRow> before = {{"UPS", "d1", 10}, {"DHL", "d2", 5}, {"UPS", "d2", 7}, {"FedEx", "d3", 1}};
    struct TCase {
        const char* Name;
        std::vector<TOrderRow> After;
    };
    const TCase cases[] = {
        {"groups swapped their records", {{"DHL", "d1", 10}, {"UPS", "d2", 5}, {"DHL", "d2", 7}, {"FedEx", "d3", 1}}},
        {"a group lost all its records", {{"UPS", "d1", 10}, {"UPS", "d2", 7}, {"FedEx", "d3", 1}}},
        {"amounts changed", {{"UPS", "d1", 11}, {"DHL", "d2", 50}, {"UPS", "d2", 0.5}, {"FedEx", "d3", 2}}},
    };
    for (const TCase& c : cases) {
        // Both triggers are tried: Refresh called on the source, and the data set's own events
        // when the table is reopened.
        for (const bool reopen : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (reopen ? ", the table reopened" : ", the source refreshed"));
            MakeTable(before);
            Attach();
            MakeTable(c.After);
            if (reopen)
                Table->Reopen();
            else
                Source->Refresh();
            // Kept as text because the fresh load below refills the same Parent, after which the
            // reloaded state could no longer be read.
            const QString reloaded = DescribeLoad(*Parent);

            Source->SetActive(false);  // closing empties the parent: what follows is a fresh load
            ASSERT_EQ(Parent->Count(), 0);
            Source->SetActive(true);
            // Converted to std::string so that a mismatch is printed as readable lines.
            EXPECT_EQ(reloaded.toStdString(), DescribeLoad(*Parent).toStdString());
            // Every round attaches a new source, table and parent to the same chart. A parent left
            // behind would still be on the chart when the next round attaches its own.
            FreeAndNil(Source);
            FreeAndNil(Table);
            Parent->Free();
            Parent = nullptr;
        }
    }
}

// A load walks the whole table, which moves the cursor. The test stands on each of the three
// records in turn and expects the same OrderNo after Refresh, with the table's controls enabled
// and both loading and updating states ended.
TEST_F(CrossTabReload, EveryLoadPutsTheCurrentRecordBack)
{
    MakeTable(UpsDhlRows);
    Attach();
    TField* orderNo = Table->FieldByName(QStringLiteral("OrderNo"));
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        Table->First();
        // Step 0 stays on the first record, and step 2 ends on the last.
        for (int i = 0; i < step; ++i)
            Table->Next();
        const QString before = orderNo->AsString();
        Source->Refresh();
        EXPECT_EQ(orderNo->AsString(), before);
        EXPECT_FALSE(Table->ControlsDisabled());
        EXPECT_FALSE(Source->IsLoading());
        EXPECT_FALSE(Parent->IsUpdating());
    }
}

// Adding a group series to the chart raises an event in the middle of the walk, and a listener may
// answer it with another Refresh. That inner call must not start over or drop the groups the outer
// walk is still filling.
TEST_F(CrossTabReload, ALoadStartedInsideAWalkChangesNothing)
{
    MakeTable(UpsDhlRows);
    Attach();
    // A listener that refreshes the source whenever a series joins the chart: the group
    // series of the running walk must survive it.
    struct TRefresher : IChartEventListener {
        TDBCrossTabSource* Source = nullptr;
        int Calls = 0;
        void ChartEvent(const TChartEvent& AEvent) override
        {
            // The listener receives other kinds of chart event as well, so the class is checked
            // before the cast. && evaluates left to right, so the cast is reached only for a
            // series event.
            if (AEvent.InheritsFrom(TSeriesEvent::StaticClass()) &&
                static_cast<const TSeriesEvent&>(AEvent).Event == seAdd) {
                ++Calls;
                Source->Refresh();
            }
        }
    } refresher;
    refresher.Source = Source;
    Chart->AddListener(&refresher);
    Source->Refresh();
    // The refresher is a local object. Left in the chart's list, it would be called after its
    // lifetime ended.
    Chart->RemoveListener(&refresher);

    // Proves that a nested Refresh really took place; with no calls the checks below would pass
    // without testing anything.
    EXPECT_GT(refresher.Calls, 0);
    ASSERT_EQ(Detail().Count(), 2);
    ExpectCells(*Detail()[1], {{"d1", 0, TPointKind::Zero}, {"d2", 5, TPointKind::Value}});
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 17);
}

// ---------------------------------------------------------------- the chart

using CrossTabChart = TCrossTabFixture;

// Parent is taken off the chart but not freed, which is why its detail list and component count
// can still be read. The two groups leave the chart with it and are destroyed, not merely
// detached.
TEST_F(CrossTabChart, RemovingTheSourceSeriesDiscardsTheGroups)
{
    MakeTable(UpsDhlRows);
    Attach();
    ASSERT_EQ(Chart->SeriesCount(), 3);
    Chart->RemoveSeries(Parent);
    EXPECT_EQ(Chart->SeriesCount(), 0);
    EXPECT_EQ(Detail().Count(), 0);
    EXPECT_EQ(Parent->ComponentCount(), 0);
}

// Here the parent itself carries the first group, UPS, and only DHL needs a series of its own,
// hence two series on the chart. Removing the parent frees the DHL series, so the form owns one
// component less, and the parent loses the points and title it had taken from UPS.
TEST_F(CrossTabChart, RemovingTheSourceSeriesOutsideDetailModeFreesTheTaggedSeries)
{
    MakeTable(UpsDhlRows);
    Attach([](TDBCrossTabSource& s) { s.UseDetail = false; }, TAttach::Inactive);
    Source->SetActive(true);
    ASSERT_EQ(Chart->SeriesCount(), 2);
    const int owned = Form->ComponentCount();
    Chart->RemoveSeries(Parent);
    EXPECT_EQ(Chart->SeriesCount(), 0);
    EXPECT_EQ(Form->ComponentCount(), owned - 1);
    EXPECT_EQ(Parent->Count(), 0);
    EXPECT_EQ(Parent->Title(), QString());
}

// Covers both halves of the filter. The first event is a removal but of another series; the second
// concerns the parent but is a title change. Neither may discard the groups.
TEST_F(CrossTabChart, OtherEventsAndOtherSeriesAreIgnored)
{
    MakeTable(UpsDhlRows);
    Attach();
    TChartSeries* other = AddBarSeries();
    Chart->RemoveSeries(other);
    Chart->BroadcastSeriesEvent(seChangeTitle, Parent);
    EXPECT_EQ(Detail().Count(), 2);
}

// Detaching the series must undo the registration as well as deactivate the source, or the chart
// would go on notifying a source that no longer has a series there.
TEST_F(CrossTabChart, WritingSeriesLeavesTheListenerList)
{
    MakeTable(UpsDhlRows);
    Attach();
    ASSERT_EQ(ListenerRegistrations(*Chart, 1), 1);
    Source->SetSeries(nullptr);
    EXPECT_EQ(ListenerRegistrations(*Chart, 1), 0);
    EXPECT_EQ(Source->ListenedChart(), nullptr);
    EXPECT_FALSE(Source->Active());
}

TEST_F(CrossTabChart, AFreedChartIsForgotten)
{
    MakeTable(UpsDhlRows);
    Attach();
    // Taken off while the chart still exists; after the next line there is no list left to remove
    // it from.
    Chart->RemoveListener(&Events);
    FreeAndNil(Chart);
    EXPECT_EQ(Source->ListenedChart(), nullptr);
    Source->Free();  // must not reach the freed chart
    Source = nullptr;
}

// Runs in both modes because the groups are held differently: owned by the parent in detail mode,
// separate tagged series of the chart otherwise. Freeing the parent must clear either kind.
TEST_F(CrossTabChart, FreeingTheSourceSeriesLeavesTheSourceWithoutSeries)
{
    for (bool detail : {true, false}) {
        SCOPED_TRACE(detail);
        MakeTable(UpsDhlRows);
        Attach([&](TDBCrossTabSource& s) { s.UseDetail = detail; });
        // Three series in detail mode and two outside it, where the parent doubles as the first
        // group.
        ASSERT_GT(Chart->SeriesCount(), 1);
        FreeAndNil(Parent);
        EXPECT_EQ(Chart->SeriesCount(), 0);  // detail series go with their parent, tagged ones are freed
        EXPECT_EQ(Source->Series(), nullptr);
        EXPECT_FALSE(Source->Active());
        EXPECT_EQ(ListenerRegistrations(*Chart, 1), 0);
        Table->Close();  // nothing left to drop
        FreeAndNil(Source);
        FreeAndNil(Table);
    }
}

// The link is undone from both ends: the chart forgets its listener and the parent its data
// source, so neither keeps a pointer to the freed object.
TEST_F(CrossTabChart, FreeingTheSourceLeavesTheChartsListenerList)
{
    MakeTable(UpsDhlRows);
    Attach();
    FreeAndNil(Source);
    EXPECT_EQ(ListenerRegistrations(*Chart, 1), 0);
    EXPECT_EQ(Parent->DataSource(), nullptr);
}

// ---------------------------------------------------------------- setters

using CrossTabSetters = TCrossTabFixture;

// Each call repeats the value already in force after Attach. A setter that closed the source
// without comparing first would lose the groups and fail here.
TEST_F(CrossTabSetters, AnEqualValueChangesNothing)
{
    MakeTable(UpsDhlRows);
    Attach();
    Source->SetFormula(gfSum);
    Source->SetCaseSensitive(true);
    Source->SetGroupField(QStringLiteral("ShipVIA"));
    Source->SetLabelField(QStringLiteral("SaleDate"));
    Source->SetValueField(QStringLiteral("AmountPaid"));
    Source->SetDataSet(Table);
    EXPECT_TRUE(Source->Active());
    EXPECT_EQ(Detail().Count(), 2);
    EXPECT_EQ(Parent->Count(), 2);
}

TEST_F(CrossTabSetters, ADifferentValueClosesTheSourceAndLoadsNothing)
{
    // The field names written here all exist in the table, so the source closes because the value
    // differs and not because a field can't be found. Each entry changes one setting only.
    const std::vector<std::pair<const char*, std::function<void(TDBCrossTabSource&)>>> writes = {
        {"Formula", [](TDBCrossTabSource& s) { s.SetFormula(gfCount); }},
        {"CaseSensitive", [](TDBCrossTabSource& s) { s.SetCaseSensitive(false); }},
        {"GroupField", [](TDBCrossTabSource& s) { s.SetGroupField(QStringLiteral("SaleDate")); }},
        {"LabelField", [](TDBCrossTabSource& s) { s.SetLabelField(QStringLiteral("ShipVIA")); }},
        {"ValueField", [](TDBCrossTabSource& s) { s.SetValueField(QStringLiteral("OrderNo")); }},
        {"DataSet", [](TDBCrossTabSource& s) { s.SetDataSet(nullptr); }},
    };
    MakeTable(UpsDhlRows);
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        // The table's rows are stored once, before the loop, while the source, parent and Table
        // objects are freed at the end of each round. Attach therefore has to provide new ones
        // every time.
        Attach();
        write(*Source);
        EXPECT_FALSE(Source->Active());
        EXPECT_EQ(Parent->Count(), 0);
        EXPECT_EQ(Detail().Count(), 0);
        // Only the parent is left. The group series must leave the chart as well as the detail
        // list.
        EXPECT_EQ(Chart->SeriesCount(), 1);
        // Cleanup for the next write.
        FreeAndNil(Source);
        FreeAndNil(Parent);
        FreeAndNil(Table);
    }
}

// Under gfCount each record adds 1 whatever its amount. UPS has one record at d1 and one at d2, so
// its total is 2; DHL has a single record, so its total is 1.
TEST_F(CrossTabSetters, FormulaTakesEffectOnTheNextActivation)
{
    MakeTable(UpsDhlRows);
    Attach();
    Source->SetFormula(gfCount);
    ASSERT_FALSE(Source->Active());
    Source->SetActive(true);
    ASSERT_EQ(Detail().Count(), 2);
    ExpectCells(*Detail()[0], {{"d1", 1, TPointKind::Value}, {"d2", 1, TPointKind::Value}});
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 2);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(1), 1);
}

// The flag covers both ways of losing data: switching the source off and closing the table
// afterwards. Without it, either the groups or the totals would go at the first step.
TEST_F(CrossTabSetters, KeepDataOnCloseKeepsEverything)
{
    MakeTable(UpsDhlRows);
    Attach();
    Source->KeepDataOnClose = true;
    Source->SetActive(false);
    EXPECT_EQ(Detail().Count(), 2);
    EXPECT_EQ(Parent->Count(), 2);
    Table->Close();
    EXPECT_EQ(Detail().Count(), 2);
}

TEST_F(CrossTabSetters, TheDataSetGetsANewLinkEachTime)
{
    MakeTable(UpsDhlRows);
    OpenTable();
    MakeSource();
    TDBChartDataSource* first = Source->Link();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->DataSet(), Table);
    // With no owner, the link isn't destroyed along with some owning component.
    EXPECT_EQ(first->Owner(), nullptr);
    EXPECT_TRUE(first->WasActive());  // bound to an open table
    Source->SetDataSet(nullptr);
    // Asked for afresh through Link(), since the pointer in first may no longer be valid once the
    // data set has been written. Clearing the data set still leaves a link, with its check handler
    // connected.
    ASSERT_NE(Source->Link(), nullptr);
    EXPECT_EQ(Source->Link()->DataSet(), nullptr);
    EXPECT_TRUE(Source->Link()->OnCheckDataSet != nullptr);
}

// The source must drop its pointer when the table is destroyed. Otherwise the activation below
// would read through a dangling data set.
TEST_F(CrossTabSetters, AFreedDataSetIsForgotten)
{
    MakeTable(UpsDhlRows);
    Attach();
    FreeAndNil(Table);
    EXPECT_EQ(Source->DataSet(), nullptr);
    EXPECT_FALSE(Source->Active());
    EXPECT_EQ(Detail().Count(), 0);
    EXPECT_NO_THROW(Source->SetActive(true));  // nothing to read
    EXPECT_EQ(Parent->Count(), 0);
}

// Takes away one requirement at a time: first the series, then the value field, then the open
// table. In each case activation ends quietly with an empty parent.
TEST_F(CrossTabSetters, LoadDoesNothingWithoutWhatItReads)
{
    MakeTable(UpsDhlRows);
    OpenTable();
    MakeSource();
    // No series: activating loads nothing and raises nothing.
    EXPECT_NO_THROW(Source->SetActive(true));
    EXPECT_NO_THROW(Source->Refresh());
    Parent = AddBarSeries();
    // Switched off before the series is attached, because attaching to an active source would load
    // at once, with the value field still set.
    Source->SetActive(false);
    Parent->SetDataSource(Source);
    Source->SetValueField(QString());
    Source->SetActive(true);
    EXPECT_EQ(Parent->Count(), 0);
    // HasDetail comes first, so Detail() is called only when there is a list to count.
    EXPECT_FALSE(Parent->HasDetail() && Parent->Detail().Count() > 0);
    // Restored so that the closed table is the only thing missing in the last check. The new value
    // also closes the source, which is why it has to be activated again.
    Source->SetValueField(QStringLiteral("AmountPaid"));
    Table->Close();
    Source->SetActive(true);
    EXPECT_EQ(Parent->Count(), 0);
}

// ---------------------------------------------------------------- failures in a load

struct TFailureCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits only.
    const char* Name;
    std::vector<TOrderRow> Rows;
    // Stores the amounts in a text column, which can hold a value such as "abc". The test also
    // uses this flag to skip the final repair, as the bad text stays in the table.
    bool TextValues;
    QString LabelField;
    QString Message;       // empty: any message
    bool ConversionError;  // EConvertError, else EDatabaseError
    // Number of group series still in the detail list after the failed load.
    int GroupsLeft;
    // One total for each point the parent keeps; its size is also the expected point count.
    std::vector<double> ParentValues;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in place of the
// object's raw bytes.
void PrintTo(const TFailureCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CrossTabFailure : public TCrossTabFixture, public ::testing::WithParamInterface<TFailureCase> {};

// A failing load has to undo its temporary states on the way out: the loading flag, the disabled
// controls, the parent's update and the moved cursor. The exception still reaches the caller, and
// the source ends inactive so that it can be activated again.
TEST_P(CrossTabFailure, LeavesEveryBracketClosedAndTheSourceInactive)
{
    const TFailureCase& c = GetParam();
    MakeTable(c.Rows, c.TextValues ? TValueColumn::Text : TValueColumn::Number);
    Attach([&](TDBCrossTabSource& s) { s.SetLabelField(c.LabelField); }, TAttach::Inactive);
    Table->First();
    // Standing on the second record makes the restore visible. A cursor left at the first record,
    // or at the third where the text case fails, would give a different OrderNo.
    Table->Next();
    TField* orderNo = Table->FieldByName(QStringLiteral("OrderNo"));
    const QString before = orderNo->AsString();
    const int seAddBefore = Events.Count(seAdd, Parent);

    bool thrown = false;
    // Caught by hand, since both the type and the message are checked. Another exception type
    // passes through and fails the test.
    try {
        Source->SetActive(true);
    } catch (const EConvertError& e) {
        thrown = true;
        EXPECT_TRUE(c.ConversionError) << e.Message().toStdString();
    } catch (const EDatabaseError& e) {
        thrown = true;
        EXPECT_FALSE(c.ConversionError) << e.Message().toStdString();
        if (!c.Message.isEmpty()) {
            EXPECT_EQ(e.Message(), c.Message);
        }
    }
    ASSERT_TRUE(thrown);

    EXPECT_FALSE(Source->Active());
    EXPECT_FALSE(Source->IsLoading());
    EXPECT_EQ(orderNo->AsString(), before);
    EXPECT_FALSE(Table->ControlsDisabled());
    // Even a failed load announces the parent's points, and does so exactly once.
    EXPECT_EQ(Events.Count(seAdd, Parent), seAddBefore + 1);
    EXPECT_FALSE(Parent->IsUpdating());
    EXPECT_FALSE(Parent->Active());
    EXPECT_EQ(Detail().Count(), c.GroupsLeft);
    // An ASSERT, because the loop below uses the parent's count to index ParentValues.
    ASSERT_EQ(Parent->Count(), static_cast<int>(c.ParentValues.size()));
    for (int i = 0; i < Parent->Count(); ++i)
        EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(i), c.ParentValues[static_cast<size_t>(i)]);

    // Mended and switched on again, it loads in full.
    if (c.TextValues)
        return;
    // A valid label field cures the missing-field case, the only one that gets this far. Nothing
    // of the earlier failure may hinder the second activation.
    Source->SetLabelField(QStringLiteral("SaleDate"));
    Source->SetActive(true);
    EXPECT_TRUE(Source->Active());
    EXPECT_EQ(Detail().Count(), 2);
}

// A missing field fails before any group exists, so nothing is left. In the text case UPS gets 10
// and DHL gets 5 before "abc" stops the walk at the third record; FedEx is never reached, which
// leaves two groups with the totals 10 and 5.
const TFailureCase FailureCases[] = {
    {"MissingLabelField", UpsDhlRows, false, "Missing", "Field 'Missing' not found", false, 0, {}},
    // The groups built before the bad record stay, and the parent is computed from them.
    {"TextThatIsNoNumber",
     {{"UPS", "d1", "10"}, {"DHL", "d2", "5"}, {"UPS", "d2", "abc"}, {"FedEx", "d3", "1"}},
     true,
     "SaleDate",
     "",
     true,
     2,
     {10, 5}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CrossTabFailure, ::testing::ValuesIn(FailureCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------- the data set's events

using CrossTabDataSetEvents = TCrossTabFixture;

// Closing the table empties the groups but leaves the source active. That is what lets the later
// Open and Post reload without another SetActive call.
TEST_F(CrossTabDataSetEvents, ClosingDropsReopeningAndPostingReload)
{
    MakeTable(UpsDhlRows);
    Attach();
    ASSERT_EQ(Detail().Count(), 2);

    Table->Close();
    EXPECT_EQ(Detail().Count(), 0);
    EXPECT_EQ(Chart->SeriesCount(), 1);
    EXPECT_TRUE(Source->Active());

    Table->Open();
    ASSERT_EQ(Detail().Count(), 2);
    ExpectCells(*Detail()[0], {{"d1", 10, TPointKind::Value}, {"d2", 7, TPointKind::Value}});

    // The first record is UPS at d1. Raising its amount from 10 to 100 changes that point, and the
    // UPS total becomes 100 + 7 = 107.
    Table->First();
    Table->Edit();
    Table->FieldByName(QStringLiteral("AmountPaid"))->SetAsFloat(100);
    Table->Post();
    ASSERT_EQ(Detail().Count(), 2);
    ExpectCells(*Detail()[0], {{"d1", 100, TPointKind::Value}, {"d2", 7, TPointKind::Value}});
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 107);

    // Cancelling an edit and moving about reload nothing.
    TChartSeries* ups = Detail()[0];
    Table->Edit();
    Table->FieldByName(QStringLiteral("AmountPaid"))->SetAsFloat(1);
    Table->Cancel();
    Table->Next();
    // A reload replaces the group series with new objects, so finding the same pointer shows that
    // none took place.
    EXPECT_EQ(Detail()[0], ups);
}

// The counterpart of the test above: once the source itself is switched off, the table's events no
// longer trigger a load.
TEST_F(CrossTabDataSetEvents, AnInactiveSourceIgnoresReopening)
{
    MakeTable(UpsDhlRows);
    Attach();
    Source->SetActive(false);
    Table->Close();
    Table->Open();
    EXPECT_EQ(Detail().Count(), 0);
    EXPECT_EQ(Parent->Count(), 0);
}

// ---------------------------------------------------------------- class queries

class TDerivedCrossTabSource : public TDBCrossTabSource {
    CC_SOURCE_CLASS(TDerivedCrossTabSource)
public:
    using TDBCrossTabSource::TDBCrossTabSource;
};
// Names TDBCrossTabSource as the ancestor, the relation that the HasSeries test below depends on.
CC_DEFINE_SOURCE_CLASS(TDerivedCrossTabSource, TDBCrossTabSource)

class TEditorStandIn : public TComponent {
    CC_CLASS(TEditorStandIn)
public:
    using TComponent::TComponent;
};
// Written out by hand because the class has to answer to the name "TDBChartCrossTabEditor", which
// differs from its C++ name. The local static is built once, on the first call, so each call
// returns the same object and the test can compare addresses.
const TMetaClass& TEditorStandIn::StaticClass()
{
    static const TMetaClass meta(QStringLiteral("TDBChartCrossTabEditor"), &TComponent::StaticClass(),
                                 ::cc::detail::FactoryFor<TEditorStandIn>());
    return meta;
}

using CrossTabClass = TCrossTabFixture;

TEST_F(CrossTabClass, AnswersTheClassQueries)
{
    const TSeriesSourceClass& cls = TDBCrossTabSource::StaticClass();
    EXPECT_EQ(cls.Description(), QStringLiteral("CrossTab"));
    EXPECT_TRUE(cls.HasNew());
    EXPECT_TRUE(cls.Available(Chart));
    auto* dbChart = new TCustomDBChart(Form);
    EXPECT_TRUE(cls.Available(dbChart));
    // A plain TCustomAxisPanel doesn't qualify, and null is answered with false.
    auto* panel = new TCustomAxisPanel(Form);
    EXPECT_FALSE(cls.Available(panel));
    EXPECT_FALSE(cls.Available(nullptr));

    EXPECT_EQ(cls.Editor(), nullptr);
    RegisterClass(TEditorStandIn::StaticClass());
    EXPECT_EQ(cls.Editor(), &TEditorStandIn::StaticClass());
    UnRegisterClass(TEditorStandIn::StaticClass());
    EXPECT_EQ(cls.Editor(), nullptr);
}

// Goes through three states of one series: no source at all, a source of a derived class, and a
// plain TSeriesSource. Only the second counts as a cross-tab, and the derived class recognises it
// as well.
TEST_F(CrossTabClass, HasSeriesAcceptsDescendants)
{
    MakeTable(UpsDhlRows);
    OpenTable();
    Parent = AddBarSeries();
    const TSeriesSourceClass& cls = TDBCrossTabSource::StaticClass();
    EXPECT_FALSE(cls.HasSeries(Parent));

    auto* derived = new TDerivedCrossTabSource(Form);
    Parent->SetDataSource(derived);
    EXPECT_TRUE(cls.HasSeries(Parent));
    EXPECT_TRUE(TDerivedCrossTabSource::StaticClass().HasSeries(Parent));

    auto* plain = new TSeriesSource(Form);
    Parent->SetDataSource(plain);
    EXPECT_FALSE(cls.HasSeries(Parent));
}

TEST_F(CrossTabClass, IsRegisteredByNameAndAsASourceClass)
{
    RegisterCrossTabSource();  // again: no second entry
    EXPECT_EQ(GetClass(QStringLiteral("TDBCrossTabSource")), &TDBCrossTabSource::StaticClass());
    int listed = 0;
    // Goes through the whole list without stopping at the first match, so a duplicate entry would
    // show up as 2.
    for (int i = 0; i < SeriesSourceClasses().Count(); ++i)
        listed += &SeriesSourceClasses()[i] == &TDBCrossTabSource::StaticClass() ? 1 : 0;
    EXPECT_EQ(listed, 1);
}

// A tool that links the cross-tab but never installs the detail list's factory itself
// still gets its groups.
TEST_F(CrossTabClass, InstallsTheDetailListItNeeds)
{
    // The factory is a static member shared by all tests in the process, so the value found here
    // has to be put back.
    const auto installed = TChartSeries::DetailFactory;
    TChartSeries::DetailFactory = nullptr;
    MakeTable(UpsDhlRows);
    // An exception escaping here would skip the restore below and leave later tests without a
    // factory. ADD_FAILURE records the problem and lets the function go on.
    try {
        Attach();
    } catch (const Exception& e) {
        ADD_FAILURE() << e.Message().toStdString();
    }
    // Restored before the ASSERT, which returns from the test at once when it fails.
    TChartSeries::DetailFactory = installed;
    ASSERT_NE(dynamic_cast<TSeriesDetail*>(&Parent->Detail()), nullptr);
    EXPECT_EQ(Detail().Count(), 2);
}

// Looks the settings up by name in the class's metadata, then writes one through its property
// entry to show that the entry reaches the real setter.
TEST_F(CrossTabClass, PublishesItsSettings)
{
    const TMetaClass& cls = TDBCrossTabSource::StaticClass();
    for (const char* name : {"Active", "CaseSensitive", "Formula", "GroupField", "HideSeries", "LabelField", "Series",
                             "ValueField", "DataSet"})
        EXPECT_NE(cls.FindProperty(QString::fromLatin1(name)), nullptr) << name;
    const TPropertyInfo* formula = cls.FindProperty(QStringLiteral("Formula"));
    ASSERT_NE(formula, nullptr);
    EXPECT_EQ(formula->EnumNames, QStringList({QStringLiteral("gfCount"), QStringLiteral("gfSum"),
                                               QStringLiteral("gfMin"), QStringLiteral("gfMax")}));
    EXPECT_EQ(formula->Default.toInt(), static_cast<int>(gfSum));

    auto* source = new TDBCrossTabSource(Form);
    // The enum travels as an int inside the QVariant. gfMax differs from the default gfSum, so a
    // write that did nothing would be noticed.
    formula->Set(*source, QVariant(static_cast<int>(gfMax)));
    EXPECT_EQ(source->Formula(), gfMax);
}

}  // namespace
