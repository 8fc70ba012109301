// SPDX-License-Identifier: MIT
#include "SourceTestClasses.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartClasses.h"
#include "platform/chart/ChartException.h"
#include "platform/chart/CustomChart.h"
#include "platform/chart/DataSourcesList.h"
#include "platform/core/Exception.h"
#include "platform/core/Stream.h"
#include "sources/SeriesSourceClasses.h"
#include "sources/SpreadsheetSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A form with a chart, two bar series in it, a third series without a chart, and a
// counting source; the series start with five points.
struct TWorld {
    // Root comes first because MakeSeries and the other constructors take it as owner. The
    // destructor then needs to free nothing else, and a test may free single parts before that.
    TWorld()
    {
        Root = new TComponent(nullptr);
        Chart = new TCustomChart(Root);
        S1 = MakeSeries("Series1", Chart);
        S2 = MakeSeries("Series2", Chart);
        Lone = MakeSeries("Lone", nullptr);
        Src = new TCountingSource(Root);
        Src->SetName(QStringLiteral("Source1"));
    }
    ~TWorld() { Root->Free(); }
    // Copying is ruled out because the destructor frees Root: two copies would free the same tree
    // twice.
    TWorld(const TWorld&) = delete;
    TWorld& operator=(const TWorld&) = delete;

    // The points get the values 10 to 14, so a series that was never loaded cannot be mistaken for
    // one that holds the source's data. With a null panel the series stays without a chart.
    TBarSeries* MakeSeries(const QString& Name, TCustomAxisPanel* AChart)
    {
        auto* s = new TBarSeries(Root);
        s->SetName(Name);
        if (AChart)
            s->SetParentChart(AChart);
        for (int i = 0; i < 5; ++i)
            s->Add(10 + i);
        return s;
    }

    TComponent* Root;
    TCustomChart* Chart;
    TBarSeries* S1;
    TBarSeries* S2;
    TBarSeries* Lone;
    TCountingSource* Src;
};

// The count must be exactly 3, so a second load that appended instead of replacing would show up
// as 6 points. The value at index 1 tells the loaded data (2) from the starting points (11).
bool HoldsOneLoad(const TChartSeries* s)
{
    return s->Count() == 3 && s->Labels()[0] == "a" && s->Labels()[2] == "c" && s->YValue(1) == 2;
}

// The rows of the table are built before any TWorld exists, so they name a series by this value
// and SeriesOf turns it into the pointer of the world under test.
enum TWhich { wNone, wS1, wS2 };

TChartSeries* SeriesOf(TWorld& w, TWhich which)
{
    return which == wS1 ? w.S1 : which == wS2 ? w.S2 : nullptr;
}

// Setup brings a fresh world into the starting state and its loads are not counted; Event is the
// one action under test, and the remaining fields describe what must hold after it.
struct TStateRow {
    const char* Name;
    std::function<void(TWorld&)> Setup;
    std::function<void(TWorld&)> Event;
    TWhich Series;  // the source's series afterwards
    bool Active;    // and its flag
    int Loads;      // loads the event caused
    int S1Points;   // points of S1 afterwards
    int S2Points;
};

void Attached(TWorld& w)
{
    w.S1->SetDataSource(w.Src);
}
// Activates before attaching, so the attach itself loads the series. Those loads belong to the
// setup and are subtracted by the loop.
void AttachedActive(TWorld& w)
{
    w.Src->SetActive(true);
    w.S1->SetDataSource(w.Src);
}

// In the point columns 5 means an untouched series, 0 a cleared one and 3 one that holds a load.
// Attaching clears the starting points even when the source is inactive, which is why an attached
// S1 without a load has 0.
TEST(SeriesSourceStates, EveryRowOfTheStateTable)
{
    auto none = [](TWorld&) {};
    auto activate = [](TWorld& w) { w.Src->SetActive(true); };
    // The two ways to attach differ for an active source. Through the series' DataSource the
    // source stays active and loads twice; through the source's own Series it is switched off and
    // loads nothing.
    const std::vector<TStateRow> rows = {
        {"no series: Active true", none, activate, wNone, true, 0, 5, 5},
        {"no series: Open", none, [](TWorld& w) { w.Src->Open(); }, wNone, true, 0, 5, 5},
        {"no series, active: Active false", activate, [](TWorld& w) { w.Src->SetActive(false); }, wNone, false, 0, 5,
         5},
        {"no series, active: Close", activate, [](TWorld& w) { w.Src->Close(); }, wNone, false, 0, 5, 5},
        {"inactive: series' DataSource set", none, Attached, wS1, false, 0, 0, 5},
        {"inactive: source's Series set", none, [](TWorld& w) { w.Src->SetSeries(w.S1); }, wS1, false, 0, 0, 5},
        {"active: series' DataSource set loads twice", activate, Attached, wS1, true, 2, 3, 5},
        {"active: source's Series set loads nothing", activate, [](TWorld& w) { w.Src->SetSeries(w.S1); }, wS1, false,
         0, 0, 5},
        {"attached inactive: Active true loads once", Attached, activate, wS1, true, 1, 3, 5},
        {"attached inactive: Open loads once", Attached, [](TWorld& w) { w.Src->Open(); }, wS1, true, 1, 3, 5},
        {"attached active: Active false clears", AttachedActive, [](TWorld& w) { w.Src->SetActive(false); }, wS1, false,
         0, 0, 5},
        {"attached active: Close clears", AttachedActive, [](TWorld& w) { w.Src->Close(); }, wS1, false, 0, 0, 5},
        {"attached active: Close with lmAppend keeps the points", AttachedActive,
         [](TWorld& w) {
             // The mode changes after the attach has loaded, so the three points come from a load
             // in the former mode and the row tests nothing but what Close does with them.
             w.Src->SetLoadMode(lmAppend);
             w.Src->Close();
         },
         wS1, false, 0, 3, 5},
        {"attached active: Close with KeepDataOnClose keeps the points", AttachedActive,
         [](TWorld& w) {
             // Set after the load as well, so that the flag can affect nothing but the Close that
             // follows.
             w.Src->KeepDataOnClose = true;
             w.Src->Close();
         },
         wS1, false, 0, 3, 5},
        {"attached active: Refresh reloads", AttachedActive, [](TWorld& w) { w.Src->Refresh(); }, wS1, true, 1, 3, 5},
        {"attached active: the chart's CheckDatasource reloads", AttachedActive,
         [](TWorld& w) { w.Chart->CheckDatasource(w.S1); }, wS1, true, 1, 3, 5},
        {"attached active: Loaded reloads", AttachedActive, [](TWorld& w) { w.Src->Loaded(); }, wS1, true, 1, 3, 5},
        {"attached active: another series takes it", AttachedActive, [](TWorld& w) { w.S2->SetDataSource(w.Src); }, wS2,
         true, 2, 0, 3},
        {"attached active: series' DataSource null", AttachedActive, [](TWorld& w) { w.S1->SetDataSource(nullptr); },
         wNone, false, 0, 0, 5},
        {"attached active: source's Series null", AttachedActive, [](TWorld& w) { w.Src->SetSeries(nullptr); }, wNone,
         false, 0, 0, 5},
        {"attached inactive: series' DataSource null", Attached, [](TWorld& w) { w.S1->SetDataSource(nullptr); }, wNone,
         false, 0, 0, 5},
        {"attached active: Active true again does nothing", AttachedActive, activate, wS1, true, 0, 3, 5},
        {"attached inactive: Active false again does nothing", Attached,
         [](TWorld& w) {
             // The attach has emptied the series, so the point added by hand is its single one. It
             // must survive: if switching off an already inactive source cleared the series, the
             // count would be 0 instead of 1.
             w.S1->ManualData = true;
             w.S1->Add(99);
             w.Src->SetActive(false);
         },
         wS1, false, 0, 1, 5},
        {"attached active: the same DataSource again reloads nothing", AttachedActive, Attached, wS1, true, 0, 3, 5},
        {"inactive: Refresh loads nothing", none, [](TWorld& w) { w.Src->Refresh(); }, wNone, false, 0, 5, 5},
    };
    for (const TStateRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // A new world for each row keeps one row's links, flags and points out of the next.
        TWorld w;
        row.Setup(w);
        // Loads made by Setup are taken off. For the Refresh row the attach has already loaded
        // twice, and the expected 1 is the reload alone.
        const int loadsBefore = w.Src->Loads;
        row.Event(w);
        EXPECT_EQ(w.Src->Series(), SeriesOf(w, row.Series));
        EXPECT_EQ(w.Src->Active(), row.Active);
        EXPECT_EQ(w.Src->Loads - loadsBefore, row.Loads);
        EXPECT_EQ(w.S1->Count(), row.S1Points);
        EXPECT_EQ(w.S2->Count(), row.S2Points);
        // A count of 3 stands for a load in this table, so the labels and a value are checked too.
        if (row.S1Points == 3) {
            EXPECT_TRUE(HoldsOneLoad(w.S1));
        }
        if (row.S2Points == 3) {
            EXPECT_TRUE(HoldsOneLoad(w.S2));
        }
        // The series lists the source exactly when the source names it.
        for (TChartSeries* s : {static_cast<TChartSeries*>(w.S1), static_cast<TChartSeries*>(w.S2)})
            EXPECT_EQ(s->DataSource() == w.Src, w.Src->Series() == s) << s->Name().toStdString();
    }
}

// Loads counts the calls of the loader and LoadsWithSeries those made while a series was attached.
// Refresh on an active source therefore reaches the loader even with nothing to fill.
TEST(SeriesSourceStates, RefreshOnAnActiveSourceWithoutSeriesCallsTheLoaderWhichDoesNothing)
{
    TWorld w;
    w.Src->SetActive(true);
    w.Src->Refresh();
    EXPECT_EQ(w.Src->Loads, 1);
    EXPECT_EQ(w.Src->LoadsWithSeries, 0);
}

// The order changes the number of loads, two against one, but not the result: the second load
// replaces the points of the first, so both series end with the same three.
TEST(SeriesSourceStates, ActivatingBeforeOrAfterTheAttachGivesTheSameSeries)
{
    TWorld before;
    before.Src->SetActive(true);
    before.S1->SetDataSource(before.Src);
    TWorld after;
    after.S1->SetDataSource(after.Src);
    after.Src->SetActive(true);
    EXPECT_EQ(before.Src->Loads, 2);
    EXPECT_EQ(after.Src->Loads, 1);
    EXPECT_TRUE(HoldsOneLoad(before.S1));
    EXPECT_TRUE(HoldsOneLoad(after.S1));
    // Being filled by a source must not mark the series as holding data entered by hand.
    EXPECT_FALSE(before.S1->ManualData);
}

// Make and Target are functions because the source and the series belong to the world that the
// loop creates for each row.
struct TRejectRow {
    const char* Name;
    std::function<TSeriesSource*(TWorld&)> Make;
    std::function<TChartSeries*(TWorld&)> Target;
    QString Message;
};

// A refused source must leave three parties as they were: the target with its points, the source
// that feeds it already, and the refused source itself. The message names the source by its
// component name, or by its class name when it has none.
TEST(SeriesSourceValidation, AnInvalidSourceChangesNothing)
{
    const std::vector<TRejectRow> rows = {
        {"no chart", [](TWorld& w) -> TSeriesSource* { return w.Src; },
         [](TWorld& w) -> TChartSeries* { return w.Lone; }, "No ParentChart to validate DataSource"},
        {"class not available, named",
         [](TWorld& w) -> TSeriesSource* {
             auto* s = new TRejectedSource(w.Root);
             s->SetName(QStringLiteral("Picky"));
             return s;
         },
         [](TWorld& w) -> TChartSeries* { return w.S1; }, "No valid DataSource: Picky"},
        {"class not available, unnamed", [](TWorld& w) -> TSeriesSource* { return new TRejectedSource(w.Root); },
         [](TWorld& w) -> TChartSeries* { return w.S1; }, "No valid DataSource: TRejectedSource"},
        {"data set source on a plain chart", [](TWorld& w) -> TSeriesSource* { return new TCountingDBSource(w.Root); },
         [](TWorld& w) -> TChartSeries* { return w.S1; }, "No valid DataSource: TCountingDBSource"},
    };
    for (const TRejectRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TWorld w;
        // The target is fed by another source already: it must keep it and its points.
        auto* previous = new TCountingSource(w.Root);
        TChartSeries* target = row.Target(w);
        // A series without a chart cannot take any source, so the lone one gets no previous feeder
        // and is expected to keep its five points and a null DataSource.
        if (target->ParentChart()) {
            previous->SetActive(true);
            target->SetDataSource(previous);
        }
        const int points = target->Count();
        TSeriesSource* source = row.Make(w);
        // Active beforehand, so that an attach that got through would load and change the points,
        // and so that the check below can tell whether the refusal left the flag alone.
        source->SetActive(true);
        try {
            target->SetDataSource(source);
            // Reached when no exception came; without it a source accepted by mistake would pass
            // the try block unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const ChartException& e) {
            EXPECT_EQ(e.Message(), row.Message);
        }
        EXPECT_EQ(target->Count(), points);
        EXPECT_EQ(target->DataSource(), target->ParentChart() ? previous : nullptr);
        EXPECT_EQ(source->Series(), nullptr);
        EXPECT_TRUE(source->Active());
        if (target->ParentChart()) {
            EXPECT_EQ(previous->Series(), target);
        }

        // The source's own setter refuses the same way and keeps the source as it was.
        source->SetActive(false);
        // The starting state differs from the first attempt, as the source is inactive now. The
        // refusal must still leave it without a series and the target with its points.
        EXPECT_THROW(source->SetSeries(target), ChartException);
        EXPECT_EQ(source->Series(), nullptr);
        EXPECT_EQ(target->Count(), points);
    }
}

TEST(SeriesSourceValidation, OnValidDataSourceCanRefuseAnAvailableSource)
{
    TWorld w;
    int asked = 0;
    // Valid is passed by reference, so the handler can turn down a source whose class the chart
    // accepts. The counter shows that one attach asks once.
    w.Chart->OnValidDataSource = [&](TObject* Sender, TChartSeries* ASeries, TComponent* AComponent, bool& Valid) {
        ++asked;
        EXPECT_EQ(Sender, w.Chart);
        EXPECT_EQ(ASeries, w.S1);
        EXPECT_EQ(AComponent, w.Src);
        Valid = false;
    };
    EXPECT_THROW(w.S1->SetDataSource(w.Src), ChartException);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w.S1->DataSource(), nullptr);

    // A class the chart does not take is refused before the event is asked.
    auto* picky = new TRejectedSource(w.Root);
    EXPECT_THROW(w.S1->SetDataSource(picky), ChartException);
    // Still 1 from the first attempt, which shows that the class check comes first and the handler
    // is not consulted.
    EXPECT_EQ(asked, 1);
}

// The same questions go to the class objects for a plain and for a data-aware chart. A class that
// declares no answers of its own gives those of its base: the counting source matches the plain
// base and the counting data set source matches the data set base.
TEST(SeriesSourceClassQueries, EachClassAnswersWithoutAnInstance)
{
    auto* root = new TComponent(nullptr);
    auto* plain = new TCustomChart(root);
    auto* dataAware = new TCustomDBChart(root);
    struct TRow {
        const char* Name;
        // A reference, so that the question goes to the class's own object and not to a copy of
        // it.
        const TSeriesSourceClass& Class;
        bool OnPlain, OnDataAware, HasNew;
        QString Description;
    };
    const std::vector<TRow> rows = {
        {"base", TSeriesSource::StaticClass(), true, true, false, QString()},
        {"data set base", TSeriesDBSource::StaticClass(), false, true, true, QString()},
        {"inherits the base", TCountingSource::StaticClass(), true, true, false, QString()},
        {"inherits the data set base", TCountingDBSource::StaticClass(), false, true, true, QString()},
        {"answers for itself", TRejectedSource::StaticClass(), false, false, false, "Never"},
        {"spreadsheet", TSpreadsheetSource::StaticClass(), true, true, false, "Spreadsheet file"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(row.Class.Available(plain), row.OnPlain);
        EXPECT_EQ(row.Class.Available(dataAware), row.OnDataAware);
        EXPECT_EQ(row.Class.HasNew(), row.HasNew);
        EXPECT_EQ(row.Class.Description(), row.Description);
        EXPECT_EQ(row.Class.Editor(), nullptr);
    }
    // An instance answers through its class.
    auto* source = new TRejectedSource(root);
    // Compares addresses: there is one class object per class, and the instance must return that
    // very object.
    EXPECT_EQ(&source->ClassType(), &TRejectedSource::StaticClass());
    EXPECT_FALSE(source->IsAvailableFor(plain));
    root->Free();
}

// The derived source is also a TCountingSource in C++ terms, yet the base class must not claim its
// series. HasSeries compares the exact class and does not follow inheritance.
TEST(SeriesSourceClassQueries, HasSeriesTakesExactlyTheAskedClassWhateverTheCase)
{
    TWorld w;
    auto* derived = new TDerivedCountingSource(w.Root);
    w.S1->SetDataSource(w.Src);
    w.S2->SetDataSource(derived);
    const TSeriesSourceClass& counting = TCountingSource::StaticClass();
    const TSeriesSourceClass& derivedClass = TDerivedCountingSource::StaticClass();
    EXPECT_TRUE(counting.HasSeries(w.S1));
    EXPECT_FALSE(counting.HasSeries(w.S2));
    EXPECT_TRUE(derivedClass.HasSeries(w.S2));
    EXPECT_FALSE(derivedClass.HasSeries(w.S1));
    EXPECT_FALSE(TSeriesSource::StaticClass().HasSeries(w.S1));
    // A series without any source belongs to no class.
    EXPECT_FALSE(counting.HasSeries(w.Lone));

    // A class object of another spelling of the same name.
    const TSeriesSourceClassOf<TCountingSource> shouted(QStringLiteral("TCOUNTINGSOURCE"),
                                                        &TSeriesSource::StaticClass(), {});
    // This is a different object from the registered one, so the match must rest on the class name
    // and ignore its case, not on the object's address.
    EXPECT_TRUE(shouted.HasSeries(w.S1));
}

// The series is both owner and target of its source. Handing the source to another series must
// therefore move the ownership as well, or freeing the old series would destroy a source that
// feeds the new one.
TEST(SeriesSourceOwnership, AnAttachedSourceOwnedByItsSeriesMovesWithIt)
{
    TWorld w;
    auto* owned = new TCountingSource(w.S1);
    owned->SetActive(true);
    w.S1->SetDataSource(owned);
    ASSERT_EQ(owned->Owner(), w.S1);

    w.S2->SetDataSource(owned);
    EXPECT_EQ(owned->Owner(), w.S2);
    EXPECT_EQ(owned->Series(), w.S2);
    EXPECT_EQ(w.S1->DataSource(), nullptr);
    EXPECT_EQ(w.S1->Count(), 0);
    EXPECT_TRUE(HoldsOneLoad(w.S2));

    // The old series no longer holds the source in any way: freeing it leaves it alone.
    w.S1->Free();
    // S1 is gone at this point. The source must still be attached and active, and the Refresh
    // below shows that it can still load into S2.
    EXPECT_EQ(owned->Series(), w.S2);
    EXPECT_TRUE(owned->Active());
    owned->Refresh();
    EXPECT_TRUE(HoldsOneLoad(w.S2));

    // And the source now goes with its new owner.
    w.S2->Free();
}

// Moving the source to S2 would give that owner two components with one name, which raises
// EComponentError. The hand-over must then be undone or not begun: links, owner, flag, load count
// and the points of both series are all compared with the state before.
TEST(SeriesSourceOwnership, AHandOverWhoseMoveIsRefusedChangesNothing)
{
    TWorld w;
    auto* owned = new TCountingSource(w.S1);
    owned->SetName(QStringLiteral("Feeder"));
    owned->SetActive(true);
    w.S1->SetDataSource(owned);
    ASSERT_TRUE(HoldsOneLoad(w.S1));
    auto* namesake = new TComponent(w.S2);  // S2 already owns a "Feeder"
    namesake->SetName(QStringLiteral("Feeder"));
    // Taken after the first attach, so any load during the failed hand-over would show.
    const int loads = owned->Loads;

    try {
        w.S2->SetDataSource(owned);
        ADD_FAILURE() << "the move went through";
    } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("A component named Feeder already exists"));
    }
    EXPECT_EQ(owned->Owner(), w.S1);
    EXPECT_EQ(owned->Series(), w.S1);
    EXPECT_TRUE(owned->Active());
    EXPECT_EQ(owned->Loads, loads);
    EXPECT_EQ(w.S1->DataSource(), owned);
    EXPECT_TRUE(HoldsOneLoad(w.S1)) << "the old series keeps its points";
    EXPECT_EQ(w.S2->DataSource(), nullptr);
    // The list is checked besides DataSource, because an entry left in it would be a link to a
    // source that S2 never received.
    EXPECT_FALSE(w.S2->DataSources().Contains(owned));
    EXPECT_EQ(w.S2->Count(), 5);
    // Still linked both ways: freeing the series takes its source along.
    w.S1->Free();
    EXPECT_EQ(w.S2->DataSource(), nullptr);
}

// Here the series moves and the source stays with Root. InsertComponent takes S1 away from its
// former owner, and this must not be mistaken for the series being destroyed, which would detach
// the source.
TEST(SeriesSourceOwnership, AFedSeriesThatChangesOwnerKeepsItsSource)
{
    TWorld w;
    w.Src->SetActive(true);
    w.S1->SetDataSource(w.Src);
    auto* newOwner = new TComponent(w.Root);
    newOwner->InsertComponent(w.S1);
    ASSERT_EQ(w.S1->Owner(), newOwner);
    EXPECT_EQ(w.Src->Series(), w.S1);
    EXPECT_TRUE(w.Src->Active());
    EXPECT_EQ(w.S1->DataSource(), w.Src);
    EXPECT_TRUE(HoldsOneLoad(w.S1));
    // Still each other's: destroying the series reaches the source.
    newOwner->Free();
    // Freeing the new owner destroys the series it now owns. The source survives under Root,
    // without a series and switched off.
    EXPECT_EQ(w.Src->Series(), nullptr);
    EXPECT_FALSE(w.Src->Active());
}

// With neither an owner nor a former series there is nothing to move, so the source stays without
// an owner. The test has to free it itself, and the series must then forget it.
TEST(SeriesSourceOwnership, ASourceWithoutSeriesOrOwnerIsAttachedWithoutAMove)
{
    TWorld w;
    auto* orphan = new TCountingSource(nullptr);
    w.S1->SetDataSource(orphan);
    EXPECT_EQ(orphan->Owner(), nullptr);
    EXPECT_EQ(orphan->Series(), w.S1);
    orphan->Free();
    EXPECT_EQ(w.S1->DataSource(), nullptr);
}

// Ownership follows a hand-over when the old series owns the source. This one belongs to Root, so
// passing it from S1 to S2 changes the link and not the owner.
TEST(SeriesSourceOwnership, ASourceOwnedElsewhereStaysWithItsOwner)
{
    TWorld w;
    w.Src->SetActive(true);
    w.S1->SetDataSource(w.Src);
    w.S2->SetDataSource(w.Src);
    EXPECT_EQ(w.Src->Owner(), w.Root);
}

// Each way a series and a source part leaves both free to be destroyed alone.
TEST(SeriesSourceParting, TheDroppedSideForgetsTheOther)
{
    struct TRow {
        const char* Name;
        // The second argument is an unattached spare source, which the first row uses as the
        // replacement.
        std::function<void(TWorld&, TCountingSource* other)> Part;
        // After parting: S1 and Src no longer know each other.
    };
    const std::vector<TRow> rows = {
        {"another source replaces it", [](TWorld& w, TCountingSource* other) { w.S1->SetDataSource(other); }},
        {"another series takes it", [](TWorld& w, TCountingSource*) { w.S2->SetDataSource(w.Src); }},
        {"its own setter moves it", [](TWorld& w, TCountingSource*) { w.Src->SetSeries(w.S2); }},
    };
    // Both orders of destruction are tried for each row, because a leftover pointer would show on
    // the side that outlives the other.
    for (bool freeSeriesFirst : {true, false}) {
        for (const TRow& row : rows) {
            SCOPED_TRACE(std::string(row.Name) + (freeSeriesFirst ? ", series freed" : ", source freed"));
            TWorld w;
            auto* other = new TCountingSource(w.Root);
            w.Src->SetActive(true);
            w.S1->SetDataSource(w.Src);
            row.Part(w, other);
            EXPECT_NE(w.Src->Series(), w.S1);
            EXPECT_FALSE(w.S1->DataSources().Contains(w.Src));
            if (freeSeriesFirst) {
                // Null when another source replaced this one, S2 in the two other rows. Freeing S1
                // must not change either, and the Refresh that follows must not reach for the
                // freed series.
                TChartSeries* kept = w.Src->Series();
                w.S1->Free();
                EXPECT_EQ(w.Src->Series(), kept);
                w.Src->Refresh();
            } else {
                const int points = w.S1->Count();
                // The spare source in the first row and null in the two others. Freeing the
                // dropped source must leave this link and the points as they are.
                TComponent* kept = w.S1->DataSource();
                w.Src->Free();
                EXPECT_EQ(w.S1->DataSource(), kept);
                EXPECT_EQ(w.S1->Count(), points);
            }
        }
    }
}

// Detaching is stricter than closing. Close keeps the three points under lmAppend or
// KeepDataOnClose, while a detach clears them whatever these settings say, from either side and
// even after the series has left its chart.
TEST(SeriesSourceParting, EveryDetachPathEndsInTheSameState)
{
    struct TRow {
        const char* Name;
        std::function<void(TWorld&)> Prepare;
        std::function<void(TWorld&)> Detach;
    };
    auto viaSeries = [](TWorld& w) { w.S1->SetDataSource(nullptr); };
    auto viaSource = [](TWorld& w) { w.Src->SetSeries(nullptr); };
    auto append = [](TWorld& w) { w.Src->SetLoadMode(lmAppend); };
    auto keep = [](TWorld& w) { w.Src->KeepDataOnClose = true; };
    auto nothing = [](TWorld&) {};
    auto leaveChart = [](TWorld& w) { w.S1->SetParentChart(nullptr); };
    const std::vector<TRow> rows = {
        {"series' DataSource", nothing, viaSeries},
        {"series' DataSource after it left its chart", leaveChart, viaSeries},
        {"source's Series after the series left its chart", leaveChart, viaSource},
        {"source's Series", nothing, viaSource},
        {"series' DataSource, lmAppend", append, viaSeries},
        {"source's Series, lmAppend", append, viaSource},
        {"series' DataSource, KeepDataOnClose", keep, viaSeries},
        {"source's Series, KeepDataOnClose", keep, viaSource},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Name);
        TWorld w;
        w.Src->SetActive(true);
        w.S1->SetDataSource(w.Src);
        // Runs after the attach, so the series holds loaded points and the special setting affects
        // the detach alone.
        row.Prepare(w);
        row.Detach(w);
        EXPECT_EQ(w.Src->Series(), nullptr);
        EXPECT_FALSE(w.Src->Active());
        EXPECT_EQ(w.S1->DataSource(), nullptr);
        EXPECT_EQ(w.S1->DataSources().Count(), 0);
        EXPECT_EQ(w.S1->Count(), 0);
        // Neither side holds the other any more.
        w.Src->Free();
        // Repeated after the source is gone, to show that its destruction no longer touches the
        // series.
        EXPECT_EQ(w.S1->Count(), 0);
    }
}

// The survivor must drop its link to the destroyed side. ManualData decides what happens to the
// points when the source goes: unset they are cleared, set after the attach the three loaded
// points stay.
TEST(SeriesSourceParting, DestroyingEitherSideWhileAttached)
{
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "ManualData set after the attach" : "fed by the source");
        {
            TWorld w;
            w.Src->SetActive(true);
            w.S1->SetDataSource(w.Src);
            w.S1->ManualData = manual;
            w.Src->Free();
            EXPECT_EQ(w.S1->DataSource(), nullptr);
            EXPECT_EQ(w.S1->Count(), manual ? 3 : 0);
        }
        {
            TWorld w;
            w.Src->SetActive(true);
            w.S1->SetDataSource(w.Src);
            w.S1->ManualData = manual;
            w.S1->Free();
            EXPECT_EQ(w.Src->Series(), nullptr);
            EXPECT_FALSE(w.Src->Active());
            // Both loads come from the attach; destroying the series must not cause another.
            EXPECT_EQ(w.Src->Loads, 2);
        }
    }
}

// The flag after a failed load depends on what started it. Switching on and attaching leave the
// source inactive, while a failed refresh leaves an active source active.
TEST(SeriesSourceFailures, ALoadThatThrowsLeavesTheRightFlag)
{
    {
        SCOPED_TRACE("switching on");
        TWorld w;
        w.S1->SetDataSource(w.Src);
        w.Src->FailLoad = true;
        EXPECT_THROW(w.Src->SetActive(true), Exception);
        EXPECT_FALSE(w.Src->Active());
        // Tried a second time through Open, which works as a retry because the first failure left
        // the flag off; on a source still marked active nothing would be loaded.
        EXPECT_THROW(w.Src->Open(), Exception);
        EXPECT_FALSE(w.Src->Active());
        w.Src->FailLoad = false;
        w.Src->Open();
        EXPECT_TRUE(HoldsOneLoad(w.S1));
    }
    {
        SCOPED_TRACE("hand-over");
        TWorld w;
        w.Src->SetActive(true);
        w.Src->FailLoad = true;
        EXPECT_THROW(w.S1->SetDataSource(w.Src), Exception);
        // The link is made before the load, so it stands although the call threw. Switching the
        // source on later is enough to fill the series, without attaching again.
        EXPECT_EQ(w.S1->DataSource(), w.Src);
        EXPECT_EQ(w.Src->Series(), w.S1);
        EXPECT_FALSE(w.Src->Active());
        // The loader counts a call even when it fails. A successful attach would have made two:
        // the source's own load and the chart's reload.
        EXPECT_EQ(w.Src->Loads, 1);  // the chart's reload did not run
        w.Src->FailLoad = false;
        w.Src->SetActive(true);
        EXPECT_EQ(w.Src->Loads, 2);
        EXPECT_TRUE(HoldsOneLoad(w.S1));
    }
    {
        SCOPED_TRACE("refresh");
        TWorld w;
        w.Src->SetActive(true);
        w.S1->SetDataSource(w.Src);
        w.Src->FailLoad = true;
        EXPECT_THROW(w.Src->Refresh(), Exception);
        EXPECT_TRUE(w.Src->Active());
        // The chart's reload takes another path to the loader, but must pass the exception on and
        // keep the flag in the same way.
        EXPECT_THROW(w.Chart->CheckDatasource(w.S1), Exception);
        EXPECT_TRUE(w.Src->Active());
    }
}

// The calls between SetLoading and Loaded must not load or clear anything. Setting Active stores
// the flag, Refresh does nothing, and Close does not even switch the flag off. Loaded then acts on
// the stored flag with a single load.
TEST(SeriesSourceStreaming, WhileLoadingOnlyTheFlagIsStoredAndLoadedLoadsOnce)
{
    TWorld w;
    w.S1->SetDataSource(w.Src);
    w.Src->SetLoading();
    w.Src->SetActive(true);
    EXPECT_TRUE(w.Src->Active());
    w.Src->Refresh();
    w.Src->Close();
    EXPECT_TRUE(w.Src->Active());
    EXPECT_EQ(w.Src->Loads, 0);
    w.Src->Loaded();
    EXPECT_EQ(w.Src->Loads, 1);
    EXPECT_TRUE(HoldsOneLoad(w.S1));
}

// Active stands before Series in the text. Outside of reading, setting Series on an active source
// would switch it off; while reading, the stored flag has to survive, and the load waits until
// everything is read.
TEST(SeriesSourceStreaming, AStoredActiveSourceLoadsOnceWhenReadingEnds)
{
    // The text names its classes, so they are registered before it is read.
    RegisterChartClasses();
    RegisterTestSourceClasses();
    auto* root = new TComponent(nullptr);
    const QString text = QStringLiteral(
        "object Root: TComponent\n"
        "  object Chart1: TCustomChart\n"
        "  end\n"
        "  object Series1: TBarSeries\n"
        "    ParentChart = Chart1\n"
        "  end\n"
        "  object Source1: TCountingSource\n"
        "    Active = True\n"
        "    Series = Series1\n"
        "  end\n"
        "end\n");
    ReadComponentText(text, *root);
    // The cast gives null both when the name is not found and when the object has another class,
    // and the assertions below stop the test before either pointer is used.
    auto* source = dynamic_cast<TCountingSource*>(root->FindComponent(QStringLiteral("Source1")));
    auto* series = dynamic_cast<TChartSeries*>(root->FindComponent(QStringLiteral("Series1")));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(series, nullptr);
    EXPECT_EQ(source->Loads, 1);
    EXPECT_TRUE(source->Active());
    EXPECT_EQ(source->Series(), series);
    EXPECT_EQ(series->DataSource(), source);
    EXPECT_TRUE(HoldsOneLoad(series));
    root->Free();
}

// The test classes are registered twice on purpose: the second call must not add a second entry.
// The base class is not registered, so the list must not contain it.
TEST(SeriesSourceClassList, RegistrationListsTheClassAndNamesItForStreaming)
{
    RegisterTestSourceClasses();
    RegisterTestSourceClasses();
    RegisterSpreadsheetSource();
    TSeriesSourceClassList& list = SeriesSourceClasses();
    EXPECT_NE(list.IndexOf(TCountingSource::StaticClass()), -1);
    EXPECT_NE(list.IndexOf(TSpreadsheetSource::StaticClass()), -1);
    EXPECT_EQ(list.IndexOf(TSeriesSource::StaticClass()), -1);
    int counted = 0;
    // Adds 1 for each entry that is this very class object, so a duplicate would give 2.
    for (int i = 0; i < list.Count(); ++i)
        counted += &list[i] == &TCountingSource::StaticClass();
    EXPECT_EQ(counted, 1);
    // Looked up in lower case, as the names used for streaming are found whatever their case.
    EXPECT_EQ(GetClass(QStringLiteral("tcountingsource")), &TCountingSource::StaticClass());
    EXPECT_EQ(GetClass(QStringLiteral("TSpreadsheetSource")), &TSpreadsheetSource::StaticClass());

    // A registration object undoes both when it goes.
    {
        // Lives to the end of the inner block. Its destructor must take the class out of the list
        // and out of the names again, which the two checks after the block confirm.
        TSourceClassRegistration temporary(TDerivedCountingSource::StaticClass());
        EXPECT_NE(list.IndexOf(TDerivedCountingSource::StaticClass()), -1);
        EXPECT_NE(GetClass(QStringLiteral("TDerivedCountingSource")), nullptr);
    }
    EXPECT_EQ(list.IndexOf(TDerivedCountingSource::StaticClass()), -1);
    EXPECT_EQ(GetClass(QStringLiteral("TDerivedCountingSource")), nullptr);
}

}  // namespace
