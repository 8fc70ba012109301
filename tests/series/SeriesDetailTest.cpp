// SPDX-License-Identifier: MIT
#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartException.h"
#include "platform/chart/CustomChart.h"
#include "platform/core/Component.h"
#include "platform/core/Control.h"
#include "series/SeriesDetail.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

// Hears of the destruction of the components it watches.
class TFreeWatcher : public TComponent {
public:
    // Has no owner, so freeing Root leaves it alive and the fixture must free it by hand.
    TFreeWatcher() : TComponent(nullptr) {}
    void Watch(TComponent* AComponent) { FreeNotification(AComponent); }
    bool WasFreed(TComponent* AComponent) const { return FFreed.count(AComponent) != 0; }
    // Only addresses are kept, for comparison; a freed component is not dereferenced through the
    // set.
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove)
            FFreed.insert(AComponent);
    }

private:
    std::set<TComponent*> FFreed;
};

// A chart peer that can be made to fail its repaint, as a broken view would.
class TFailingPeer : public IControlPeer {
public:
    bool Fail = false;
    int Invalidates = 0;
    void BoundsChanged(const QRect&) override {}
    void VisibleChanged(bool) override {}
    void ParentChanged(TControl*) override {}
    void Invalidate() override
    {
        // Counted before the throw, so failed repaints count as well.
        ++Invalidates;
        if (Fail)
            throw Exception(QStringLiteral("repaint failed"));
    }
};

// Root owns the parent series and whatever else a test makes under it, the parent owns its detail
// series, and the watcher stands apart to record which of them were destroyed.
class SeriesDetailTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before any detail list is made: a list made without the installed class is
        // refused by DetailOf, as the last test shows.
        RegisterSeriesDetail();
        Root = new TComponent(nullptr);
        Parent = new TBarSeries(Root);
        Watcher = new TFreeWatcher();
    }
    void TearDown() override
    {
        // Root goes before the watcher, which must still be alive to be told of the components
        // destroyed with it.
        Root->Free();
        Watcher->Free();
    }

    // A detail series titled Title with the given values (nullopt: a null point).
    TChartSeries* AddDetail(const QString& Title, const std::vector<std::optional<double>>& Values = {})
    {
        // CreateNew also appends the series to the parent's list, so the order of the AddDetail
        // calls decides which parent point each series feeds.
        TChartSeries* s = DetailOf(*Parent).CreateNew(Parent);
        s->SetTitle(Title);
        for (const auto& v : Values) {
            if (v)
                s->Add(*v);
            else
                s->AddNull();
        }
        Watcher->Watch(s);
        return s;
    }

    std::vector<double> ParentValues() const { return Parent->MandatoryValueList()->Values(); }
    std::vector<QString> ParentLabels() const
    {
        std::vector<QString> labels;
        for (int i = 0; i < Parent->Count(); ++i)
            labels.push_back(Parent->Labels()[i]);
        return labels;
    }

    TComponent* Root = nullptr;
    TBarSeries* Parent = nullptr;
    TFreeWatcher* Watcher = nullptr;
};

// One row of the aggregate table; NullValue is what a null point stores in that row's series.
struct TAggregateCase {
    const char* Name;
    std::vector<std::optional<double>> Values;
    double NullValue;
    TDetailAggregate Aggregate;
    double Expected;
};

TEST_F(SeriesDetailTest, CalcAggregateOverEveryAggregate)
{
    const std::optional<double> null;
    const std::vector<TAggregateCase> cases = {
        {"empty sum", {}, 0, daSum, 0},
        {"empty count", {}, 0, daCount, 0},
        {"empty average", {}, 0, daAverage, 0},
        {"empty min", {}, 0, daMin, 0},
        {"empty max", {}, 0, daMax, 0},
        {"5,3,3 min", {5, 3, 3}, 0, daMin, 3},
        {"5,3,3 max", {5, 3, 3}, 0, daMax, 5},
        {"5,3,3 sum", {5, 3, 3}, 0, daSum, 11},
        {"5,3,3 count", {5, 3, 3}, 0, daCount, 3},
        {"5,3,3 average", {5, 3, 3}, 0, daAverage, 11.0 / 3.0},
        {"2,null,4 count", {2, null, 4}, 0, daCount, 3},
        {"2,null,4 sum", {2, null, 4}, 0, daSum, 6},
        {"2,null,4 average", {2, null, 4}, 0, daAverage, 2},
        {"2,null,4 min", {2, null, 4}, 0, daMin, 0},
        {"2,null,4 max", {2, null, 4}, 0, daMax, 4},
        // A null point takes part with the value it stores, whatever that is.
        {"2,null(7),4 max", {2, null, 4}, 7, daMax, 7},
        {"2,null(7),4 sum", {2, null, 4}, 7, daSum, 13},
        {"-1,-4 max", {-1, -4}, 0, daMax, -1},
        {"-1,-4 min", {-1, -4}, 0, daMin, -4},
        {"-1,-4 sum", {-1, -4}, 0, daSum, -5},
        {"-1,-4 average", {-1, -4}, 0, daAverage, -2.5},
        {"single min", {-7}, 0, daMin, -7},
    };
    // Only the aggregate setting of this list matters here: CalcAggregate works on the value list
    // handed to it, and Parent has no detail series of its own.
    TSeriesDetail& detail = DetailOf(*Parent);
    for (const TAggregateCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto* values = new TBarSeries(Root);
        // Set before the points are added, so that AddNull stores it: 2, null, 4 with a null value
        // of 7 sums to 13, and with 0 to 6.
        values->SetDefaultNullValue(c.NullValue);
        for (const auto& v : c.Values) {
            if (v)
                values->Add(*v);
            else
                values->AddNull();
        }
        detail.SetAggregate(c.Aggregate);
        EXPECT_DOUBLE_EQ(detail.CalcAggregate(*values->MandatoryValueList()), c.Expected);
        values->Free();
    }
}

// The list is made on demand and then kept: DetailOf and Detail() give the same object at each
// call, and asking for it adds no point to the parent.
TEST_F(SeriesDetailTest, DetailOnAFreshSeriesIsAnEmptyListOfThatSeries)
{
    TSeriesDetail& detail = DetailOf(*Parent);
    EXPECT_EQ(detail.Count(), 0);
    EXPECT_EQ(detail.Aggregate(), daSum);
    EXPECT_EQ(detail.Parent(), Parent);
    EXPECT_EQ(&DetailOf(*Parent), &detail);
    EXPECT_EQ(&Parent->Detail(), &detail);
    EXPECT_EQ(Parent->Count(), 0);
}

// The new series is owned by the parent and listed at once, but has no title and no chart; both
// are left to the caller.
TEST_F(SeriesDetailTest, CreateNewMakesAnOwnedDetailOfTheParentsClass)
{
    TChartSeries* s = DetailOf(*Parent).CreateNew(Parent);
    EXPECT_EQ(&s->ClassType(), &TBarSeries::StaticClass());
    EXPECT_EQ(s->Owner(), Parent);
    EXPECT_EQ(s->ParentSeries(), Parent);
    EXPECT_TRUE(s->ManualData);
    EXPECT_TRUE(s->Title().isEmpty());
    EXPECT_EQ(s->ParentChart(), nullptr);
    EXPECT_EQ(Parent->Detail().IndexOf(s), 0);
}

// The empty series B still gets a point, with the sum 0, so that parent point k goes on matching
// detail series k. New points take their labels from the detail titles.
TEST_F(SeriesDetailTest, ReCalculateAddsOnePointPerDetailSeries)
{
    AddDetail("A", {1, 2});
    AddDetail("B", {});
    AddDetail("C", {5});
    DetailOf(*Parent).ReCalculate();
    EXPECT_EQ(ParentLabels(), (std::vector<QString>{"A", "B", "C"}));
    EXPECT_EQ(ParentValues(), (std::vector<double>{3, 0, 5}));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Parent->ValueColor(i), clDefault);
    EXPECT_FALSE(Parent->IsUpdating());
}

// Three detail series over five points: the sums 1, 4 and 0 replace the first three values, while
// 103 and 104 stay. Points that already exist keep their own labels and colours.
TEST_F(SeriesDetailTest, ReCalculateKeepsPointsBeyondTheListAndAllLabels)
{
    for (int i = 0; i < 5; ++i)
        Parent->Add(100 + i, QStringLiteral("P%1").arg(i), clRed);
    AddDetail("A", {1});
    AddDetail("B", {2, 2});
    AddDetail("C", {});
    DetailOf(*Parent).ReCalculate();
    EXPECT_EQ(ParentValues(), (std::vector<double>{1, 4, 0, 103, 104}));
    EXPECT_EQ(ParentLabels(), (std::vector<QString>{"P0", "P1", "P2", "P3", "P4"}));
    EXPECT_EQ(Parent->ValueColor(0), clRed);
}

TEST_F(SeriesDetailTest, WritingAggregateRecomputesOnlyWhenItChanges)
{
    AddDetail("A", {5, 3, 3});
    AddDetail("B", {-1, -4});
    DetailOf(*Parent).ReCalculate();
    ASSERT_EQ(ParentValues(), (std::vector<double>{11, -5}));

    // Make the parent stale behind its back: an equal write must not recompute.
    Parent->MandatoryValueList()->SetValueNoNotify(0, 42);
    // The sum is already the aggregate in force, so the planted 42 survives; a recalculation would
    // have brought back 11.
    DetailOf(*Parent).SetAggregate(daSum);
    EXPECT_EQ(ParentValues(), (std::vector<double>{42, -5}));

    DetailOf(*Parent).SetAggregate(daMax);
    EXPECT_EQ(ParentValues(), (std::vector<double>{5, -1}));
    DetailOf(*Parent).SetAggregate(daCount);
    EXPECT_EQ(ParentValues(), (std::vector<double>{3, 2}));
}

TEST_F(SeriesDetailTest, ADetailChangeUpdatesItsParentPointUnlessTheParentIsUpdating)
{
    TChartSeries* a = AddDetail("A", {1});
    TChartSeries* b = AddDetail("B", {2});
    DetailOf(*Parent).ReCalculate();

    b->Add(10);
    EXPECT_EQ(ParentValues(), (std::vector<double>{1, 12}));
    // SetValue notifies, unlike SetValueNoNotify, so the parent follows an edit made directly on
    // the value list.
    a->MandatoryValueList()->SetValue(0, 7);
    EXPECT_EQ(ParentValues(), (std::vector<double>{7, 12}));
    b->Delete(0);
    EXPECT_EQ(ParentValues(), (std::vector<double>{7, 10}));
    EXPECT_FALSE(Parent->IsUpdating());

    // A detail change during the parent's update is dropped, not queued: EndUpdate leaves 7 in
    // place, and only ReCalculate brings 7 + 100 = 107.
    Parent->BeginUpdate();
    a->Add(100);
    EXPECT_EQ(ParentValues(), (std::vector<double>{7, 10}));
    Parent->EndUpdate();
    EXPECT_EQ(ParentValues(), (std::vector<double>{7, 10}));
    DetailOf(*Parent).ReCalculate();
    EXPECT_EQ(ParentValues(), (std::vector<double>{107, 10}));

    // A detail series inside its own update tells its parent once, at the end.
    a->BeginUpdate();
    a->Add(1);
    EXPECT_EQ(ParentValues(), (std::vector<double>{107, 10}));
    a->EndUpdate();
    EXPECT_EQ(ParentValues(), (std::vector<double>{108, 10}));

    // Without recalc options the parent is not told.
    a->SetRecalcOptions(0);
    a->Add(1000);
    EXPECT_EQ(ParentValues(), (std::vector<double>{108, 10}));
}

// Clearing the parent empties its list along with its points, but the list itself stays usable and
// keeps its aggregate.
TEST_F(SeriesDetailTest, ClearingTheParentFreesItsDetailSeries)
{
    TChartSeries* a = AddDetail("A", {1});
    TChartSeries* b = AddDetail("B", {2});
    DetailOf(*Parent).ReCalculate();
    Parent->Clear();
    EXPECT_TRUE(Watcher->WasFreed(a));
    EXPECT_TRUE(Watcher->WasFreed(b));
    EXPECT_EQ(Parent->ComponentCount(), 0);
    EXPECT_EQ(Parent->Count(), 0);
    EXPECT_EQ(DetailOf(*Parent).Count(), 0);
    EXPECT_EQ(DetailOf(*Parent).Aggregate(), daSum);
}

TEST_F(SeriesDetailTest, DeletingParentPointsFreesTheMatchingDetailSeries)
{
    struct TCase {
        const char* Name;
        int Start;
        int Quantity;
        std::vector<QString> Left;  // titles of the detail series left, in order
    };
    const std::vector<TCase> cases = {
        {"one point", 1, 1, {"A", "C", "D"}},
        {"a run", 1, 2, {"A", "D"}},
        {"the last", 3, 1, {"A", "B", "C"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Frees the detail series left over from the previous case, so each case starts with four
        // fresh ones at positions 0 to 3.
        Parent->Clear();
        for (const char* t : {"A", "B", "C", "D"})
            AddDetail(t, {1});
        DetailOf(*Parent).ReCalculate();
        // The pointers are copied because the list shrinks during the delete; afterwards they
        // serve only as addresses to ask the watcher about.
        std::vector<TChartSeries*> before(Parent->Detail().begin(), Parent->Detail().end());
        // Both overloads of Delete are covered: a single index, and a start with a quantity.
        if (c.Quantity == 1)
            Parent->Delete(c.Start);
        else
            Parent->Delete(c.Start, c.Quantity);
        std::vector<QString> left;
        for (TChartSeries* s : Parent->Detail())
            left.push_back(s->Title());
        EXPECT_EQ(left, c.Left);
        for (int i = c.Start; i < c.Start + c.Quantity; ++i)
            EXPECT_TRUE(Watcher->WasFreed(before[i]));
        EXPECT_EQ(Parent->Count(), 4 - c.Quantity);
    }
}

TEST_F(SeriesDetailTest, DeletingParentPointsBeyondTheListFreesWhatIsThere)
{
    for (int i = 0; i < 5; ++i)
        Parent->Add(i);
    TChartSeries* a = AddDetail("A", {1});
    TChartSeries* b = AddDetail("B", {1});
    // The range covers points 1 to 4, but the list ends at position 1, so only B is freed while
    // all four points go.
    Parent->Delete(1, 4);
    EXPECT_FALSE(Watcher->WasFreed(a));
    EXPECT_TRUE(Watcher->WasFreed(b));
    EXPECT_EQ(Parent->Detail().Count(), 1);
    EXPECT_EQ(Parent->Count(), 1);
}

TEST_F(SeriesDetailTest, ADetailSeriesFreedOnItsOwnLeavesTheListButNotTheParentPoints)
{
    TChartSeries* a = AddDetail("A", {1});
    TChartSeries* b = AddDetail("B", {2});
    TChartSeries* c = AddDetail("C", {3});
    DetailOf(*Parent).ReCalculate();
    b->Free();
    ASSERT_EQ(DetailOf(*Parent).Count(), 2);
    EXPECT_EQ(DetailOf(*Parent)[0], a);
    EXPECT_EQ(DetailOf(*Parent)[1], c);
    EXPECT_EQ(ParentValues(), (std::vector<double>{1, 2, 3}));

    // Position k still belongs to parent point k: C now feeds point 1.
    c->Add(10);
    // C moved from position 2 to 1, so its 3 + 10 = 13 lands on point 1. Point 2 has no detail
    // series any more and keeps its old 3, even through the recalculation below.
    EXPECT_EQ(ParentValues(), (std::vector<double>{1, 13, 3}));
    DetailOf(*Parent).ReCalculate();
    EXPECT_EQ(ParentValues(), (std::vector<double>{1, 13, 3}));

    // Fewer parent points than detail series: a change of a series past the parent's
    // points writes nothing.
    Parent->Clear();
    TChartSeries* x = AddDetail("X", {1});
    TChartSeries* y = AddDetail("Y", {2});
    (void)x;
    // Y is at position 1 while the parent has no points, so there is nothing to write to. The
    // later ReCalculate creates both points, with 2 + 5 = 7 for Y.
    y->Add(5);
    EXPECT_EQ(Parent->Count(), 0);
    DetailOf(*Parent).ReCalculate();
    EXPECT_EQ(ParentValues(), (std::vector<double>{1, 7}));
}

TEST_F(SeriesDetailTest, DestroyingTheParentFreesEveryDetailSeries)
{
    TChartSeries* a = AddDetail("A", {1});
    TChartSeries* b = AddDetail("B", {2});
    Parent->Free();
    // The parent is gone before TearDown, which frees through Root and does not touch this
    // pointer.
    Parent = nullptr;
    EXPECT_TRUE(Watcher->WasFreed(a));
    EXPECT_TRUE(Watcher->WasFreed(b));
}

TEST_F(SeriesDetailTest, DetailSeriesInAChartLeaveItWhenTheParentIsCleared)
{
    auto* chart = new TCustomChart(Root);
    Parent->SetParentChart(chart);
    TChartSeries* a = AddDetail("A", {1});
    // The detail series joins the chart by a call of its own, so its leaving the chart must come
    // from its destruction, not from the parent, which stays in the chart.
    a->SetParentChart(chart);
    ASSERT_EQ(chart->SeriesCount(), 2);
    Parent->Clear();
    EXPECT_TRUE(Watcher->WasFreed(a));
    ASSERT_EQ(chart->SeriesCount(), 1);
    EXPECT_EQ(chart->Series(0), Parent);
}

TEST_F(SeriesDetailTest, AFailingRepaintStillEndsTheParentsUpdate)
{
    auto* chart = new TCustomChart(Root);
    auto peer = std::make_unique<TFailingPeer>();
    // The chart takes ownership of the peer; this plain pointer is kept to switch the failure on
    // and off.
    TFailingPeer* failing = peer.get();
    chart->SetPeer(std::move(peer));
    Parent->SetParentChart(chart);
    AddDetail("A", {1, 2});
    // Switched on only after the series are in place, so that the set-up calls can repaint without
    // throwing.
    failing->Fail = true;

    EXPECT_THROW(DetailOf(*Parent).ReCalculate(), Exception);
    EXPECT_FALSE(Parent->IsUpdating());
    // The sum 1 + 2 = 3 is written before the repaint throws, so the exception does not undo it.
    EXPECT_EQ(ParentValues(), (std::vector<double>{3}));

    // The detail-to-parent update holds the same guard.
    TChartSeries* a = DetailOf(*Parent)[0];
    EXPECT_THROW(a->Add(4), Exception);
    EXPECT_FALSE(Parent->IsUpdating());
    failing->Fail = false;
    // Adding 0 leaves the sum alone but sets off another update. The 4 stayed in the series
    // although its Add threw, hence 1 + 2 + 4 + 0 = 7.
    a->Add(0);
    EXPECT_EQ(ParentValues(), (std::vector<double>{7}));
}

TEST_F(SeriesDetailTest, DetailOfRefusesAListMadeBeforeTheListClassWasInstalled)
{
    auto saved = TChartSeries::DetailFactory;
    TChartSeries::DetailFactory = nullptr;
    auto* plain = new TBarSeries(Root);
    // Called only for its effect: it makes the list while no factory is installed, and the series
    // keeps that list.
    plain->Detail();
    // Restored before the check, because the factory is static and shared by all series; the throw
    // thus comes from the old list, not from a missing factory.
    TChartSeries::DetailFactory = saved;
    EXPECT_THROW(DetailOf(*plain), Exception);
}

}  // namespace
