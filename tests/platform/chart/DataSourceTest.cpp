// SPDX-License-Identifier: MIT
// Attaching and detaching data sources: validation, the hand-over, every detach path and
// the destruction of either side.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartException.h"
#include "platform/chart/CustomChart.h"
#include "platform/chart/DataSourcesList.h"

#include <gtest/gtest.h>

namespace {

// Exercises the two-way link between a series and its data source, in which each side holds a
// pointer to the other and must drop it when the link ends. The fixture provides a form, a chart
// with one bar series, and an unattached, inactive source. Tests attach, move, replace or free one
// side and then check both sides, using the Loads counter and the point count to see how often
// data was loaded and whether it was cleared. The last two tests build their own forms, to compare
// chart classes and to let one series feed another.
class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TComponent(nullptr);
        Chart = new TCustomChart(Form);
        Series = static_cast<TChartSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
        Source = new TTestSource(Form);
        Source->SetName(QStringLiteral("Source1"));
    }
    // Tests that free Source or Series themselves rely on those having left Form by now.
    void TearDown() override { Form->Free(); }

    // The detached state every path must end in.
    void ExpectDetached(TTestSource* ASource, TChartSeries* ASeries)
    {
        EXPECT_FALSE(ASource->Active());
        EXPECT_EQ(ASource->Series(), nullptr);
        EXPECT_EQ(ASeries->DataSource(), nullptr);
        EXPECT_EQ(ASeries->DataSources().Count(), 0);
        EXPECT_EQ(ASeries->Count(), 0);
    }

    TComponent* Form = nullptr;
    TCustomChart* Chart = nullptr;
    TChartSeries* Series = nullptr;
    TTestSource* Source = nullptr;
};

TEST_F(DataSourceTest, AttachingAnActiveSourceLoadsTwiceWithTheResultOfOneLoad)
{
    Source->Open();
    EXPECT_EQ(Source->Loads, 0);  // no series yet: only the flag
    // Set to true beforehand, so the later check shows that attaching resets it.
    Series->ManualData = true;
    Series->SetDataSource(Source);
    // Two loads still give two points, because Load clears the series before it adds; a source
    // with AppendOnLoad would leave four.
    EXPECT_EQ(Source->Loads, 2);
    EXPECT_TRUE(Source->Active());
    EXPECT_EQ(Source->Series(), Series);
    EXPECT_EQ(Series->DataSource(), Source);
    EXPECT_FALSE(Series->ManualData);
    EXPECT_EQ(Series->Count(), 2);
}

TEST_F(DataSourceTest, AttachingAnInactiveSourceLoadsNothingAndOpeningLoadsOnce)
{
    Series->SetDataSource(Source);
    EXPECT_EQ(Source->Loads, 0);
    EXPECT_EQ(Source->Series(), Series);
    // With the series already attached, SetActive goes straight to Load, hence a single load.
    Source->Open();
    EXPECT_EQ(Source->Loads, 1);
}

TEST_F(DataSourceTest, AttachingTheSameSourceAgainReloadsNothing)
{
    Source->Open();
    Series->SetDataSource(Source);
    Series->SetDataSource(Source);
    // Both loads come from the first attach; the repeated call adds none.
    EXPECT_EQ(Source->Loads, 2);
}

TEST_F(DataSourceTest, ValidationErrorsChangeNothing)
{
    struct Case {
        const char* name;
        QString sourceName;
        bool inChart;
        const char* message;
    };
    const Case cases[] = {
        {"named source the chart rejects", QStringLiteral("Rejected"), true, "No valid DataSource: Rejected"},
        {"unnamed source is reported by its class", QString(), true, "No valid DataSource: TTestSource"},
        {"series without a chart", QStringLiteral("Loose"), false, "No ParentChart to validate DataSource"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* series = new TBarSeries(Form);
        if (c.inChart)
            Chart->AddSeries(series);
        series->Add(5, QStringLiteral("kept"));
        series->ManualData = true;
        auto* previous = new TTestSource(Form);
        if (c.inChart)
            series->SetDataSource(previous);
        // Attaching a source can reset ManualData, so it is set again; otherwise the check after
        // the rejected attach could not tell who cleared it.
        series->ManualData = true;
        // Taken after the attach above, so that only the effect of the rejected source is
        // measured.
        const int pointsBefore = series->Count();

        auto* rejected = new TTestSource(Form);
        rejected->SetName(c.sourceName);
        rejected->Available = false;
        // Opened first, so the checks below can show that a rejected attach neither closes the
        // source nor makes it load.
        rejected->Open();
        try {
            series->SetDataSource(rejected);
            // Reached only when nothing was thrown; it records the failure and lets the checks
            // below still run.
            ADD_FAILURE() << "no exception";
        } catch (const ChartException& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
        }
        EXPECT_EQ(series->DataSource(), c.inChart ? previous : nullptr);
        EXPECT_EQ(series->Count(), pointsBefore);
        EXPECT_TRUE(series->ManualData);
        EXPECT_TRUE(rejected->Active());
        EXPECT_EQ(rejected->Series(), nullptr);
        EXPECT_EQ(rejected->Loads, 0);
    }
}

TEST_F(DataSourceTest, OnValidDataSourceMayRejectAnAvailableSource)
{
    TChartSeries* asked = nullptr;
    // Source has Available at its default of true, so the rejection has to come from this handler.
    Chart->OnValidDataSource = [&](TObject* Sender, TChartSeries* ASeries, TComponent*, bool& Valid) {
        EXPECT_EQ(Sender, Chart);
        asked = ASeries;
        Valid = false;
    };
    EXPECT_THROW(Series->SetDataSource(Source), ChartException);
    EXPECT_EQ(asked, Series);
    EXPECT_EQ(Series->DataSource(), nullptr);
}

TEST_F(DataSourceTest, EveryDetachPathEndsInTheSameState)
{
    struct Case {
        const char* name;
        std::function<void(TChartSeries*, TTestSource*)> detach;
    };
    // The second path starts in TTestSource::SetSeries, which closes the source and then calls
    // SetDataSource(nullptr) on the old series, so both paths meet there.
    const Case cases[] = {
        {"series' DataSource set to null", [](TChartSeries* s, TTestSource*) { s->SetDataSource(nullptr); }},
        {"source's Series set to null", [](TChartSeries*, TTestSource* src) { src->SetSeries(nullptr); }},
    };
    for (const Case& c : cases) {
        // With KeepDataOnClose the source does not clear the series when it closes, so the zero
        // count that ExpectDetached wants must then come from elsewhere in the detach.
        for (bool keepData : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (keepData ? ", KeepDataOnClose" : ""));
            auto* series = Chart->AddSeries(TBarSeries::StaticClass());
            auto* source = new TTestSource(Form);
            source->KeepDataOnClose = keepData;
            source->Open();
            series->SetDataSource(source);
            // Without points here, the zero count after detaching would prove nothing.
            ASSERT_EQ(series->Count(), 2);
            c.detach(series, source);
            ExpectDetached(source, series);
            // Neither side hears of the other any more: freeing both in turn is safe.
            source->Free();
            series->Add(1);
            EXPECT_EQ(series->Count(), 1);
        }
    }
}

TEST_F(DataSourceTest, DestroyingTheSourceLeavesTheSeriesWithoutSourceOrPoints)
{
    Source->Open();
    Series->SetDataSource(Source);
    TWatch watch;
    watch.Watch(Series);
    Source->Free();
    // Gone reports true only for a component that announced its removal while being destroyed, so
    // this shows that the series outlived its source.
    EXPECT_FALSE(watch.Gone(Series));
    EXPECT_EQ(Series->DataSource(), nullptr);
    EXPECT_EQ(Series->Count(), 0);
}

TEST_F(DataSourceTest, DestroyingTheSourceKeepsManualPoints)
{
    Series->SetDataSource(Source);
    Series->Add(3);
    // Set after the attach, which can reset the flag. The point was added by hand and the source
    // was never opened, so freeing the source must leave it in place.
    Series->ManualData = true;
    Source->Free();
    EXPECT_EQ(Series->DataSource(), nullptr);
    EXPECT_EQ(Series->Count(), 1);
}

TEST_F(DataSourceTest, DestroyingTheSeriesLeavesTheSourceInactiveWithoutSeries)
{
    Source->Open();
    Series->SetDataSource(Source);
    // SetActive does not clear a series that has csDestroying set, so closing the source at this
    // moment leaves the dying series' points alone.
    Series->Free();
    EXPECT_FALSE(Source->Active());
    EXPECT_EQ(Source->Series(), nullptr);
    EXPECT_EQ(Chart->SeriesCount(), 0);
}

TEST_F(DataSourceTest, MovingAnActiveSourceClearsTheFirstSeriesAndLoadsTheSecond)
{
    auto* second = Chart->AddSeries(TBarSeries::StaticClass());
    Source->Open();
    Series->SetDataSource(Source);
    // Restarts the count, so the expected 2 belongs to the move alone and matches a fresh attach
    // of an active source.
    Source->Loads = 0;
    second->SetDataSource(Source);
    EXPECT_EQ(Source->Loads, 2);
    EXPECT_TRUE(Source->Active());
    EXPECT_EQ(Source->Series(), second);
    EXPECT_EQ(second->Count(), 2);
    EXPECT_EQ(Series->Count(), 0);
    // The first series forgets the source: freeing either later touches nothing of it.
    EXPECT_EQ(Series->DataSource(), nullptr);
    Series->Free();
    EXPECT_EQ(Source->Series(), second);
    EXPECT_EQ(second->Count(), 2);
}

TEST_F(DataSourceTest, MovingThroughTheSourcesSetterLeavesItInactiveAndTheOldSeriesForgetsIt)
{
    auto* second = Chart->AddSeries(TBarSeries::StaticClass());
    Source->Open();
    Series->SetDataSource(Source);
    Source->Loads = 0;
    // Unlike a move through the series' setter, this one closes the source first, while it still
    // points to the old series. That empties the old series, and the new one is attached to an
    // inactive source, so Loads stays 0.
    Source->SetSeries(second);
    EXPECT_FALSE(Source->Active());
    EXPECT_EQ(Source->Loads, 0);
    EXPECT_EQ(second->DataSource(), Source);
    EXPECT_EQ(Series->DataSource(), nullptr);
    EXPECT_EQ(Series->Count(), 0);
    Series->Free();
    EXPECT_EQ(Source->Series(), second);
}

TEST_F(DataSourceTest, ASourceOwnedByItsSeriesMovesToTheNewSeries)
{
    auto* second = Chart->AddSeries(TBarSeries::StaticClass());
    auto* owned = new TTestSource(Series);
    Series->SetDataSource(owned);
    second->SetDataSource(owned);
    // Ownership has to follow the link; if the first series still owned the source, freeing that
    // series would destroy it too.
    EXPECT_EQ(owned->Owner(), second);
    TWatch watch;
    watch.Watch(owned);
    Series->Free();
    EXPECT_FALSE(watch.Gone(owned));
    EXPECT_EQ(owned->Series(), second);

    auto* unowned = new TTestSource(nullptr);
    auto* third = Chart->AddSeries(TBarSeries::StaticClass());
    third->SetDataSource(unowned);
    // A source without an owner does not gain one by being attached, so the test frees it itself.
    EXPECT_EQ(unowned->Owner(), nullptr);
    unowned->Free();
    EXPECT_EQ(third->DataSource(), nullptr);
}

TEST_F(DataSourceTest, AReplacedSourceForgetsTheSeries)
{
    auto* other = new TTestSource(Form);
    Source->Open();
    Series->SetDataSource(Source);
    Series->SetDataSource(other);
    EXPECT_EQ(Source->Series(), nullptr);
    EXPECT_EQ(Series->DataSource(), other);
    // One entry shows that the new source replaced the old one instead of joining it in the list.
    EXPECT_EQ(Series->DataSources().Count(), 1);
    Source->Free();  // must not reach the series
    EXPECT_EQ(Series->DataSource(), other);
}

TEST_F(DataSourceTest, CheckDataSourceWaitsForTheEndOfAnUpdate)
{
    Source->Open();
    Series->SetDataSource(Source);
    Source->Loads = 0;
    Series->BeginUpdate();
    // Inside the update this call must not load. The single load expected below covers EndUpdate
    // and the second CheckDataSource together.
    Series->CheckDataSource();
    EXPECT_EQ(Source->Loads, 0);
    Series->EndUpdate();
    Series->CheckDataSource();
    EXPECT_EQ(Source->Loads, 1);
}

TEST(DataAwareChartTest, ReloadingClearsTheSeriesFirst)
{
    for (bool dataAware : {false, true}) {
        SCOPED_TRACE(dataAware ? "TCustomDBChart" : "TCustomChart");
        auto* form = new TComponent(nullptr);
        TCustomChart* chart = dataAware ? new TCustomDBChart(form) : new TCustomChart(form);
        auto* series = chart->AddSeries(TBarSeries::StaticClass());
        auto* source = new TTestSource(form);
        // Makes a repeated load visible in the point count, since Load no longer clears.
        source->AppendOnLoad = true;
        source->Open();
        series->SetDataSource(source);
        // Attaching an active source loads twice. A plain chart therefore ends with 2 + 2 = 4
        // points, while the data-aware chart empties the series before reloading and keeps 2.
        EXPECT_EQ(series->Count(), dataAware ? 2 : 4);
        form->Free();
    }
}

TEST(SeriesAsDataSourceTest, AFedSeriesFollowsItsSourceAndCirclesAreRejected)
{
    auto* form = new TComponent(nullptr);
    auto* chart = new TCustomChart(form);
    auto* from = chart->AddSeries(TBarSeries::StaticClass());
    auto* fed = chart->AddSeries(TBarSeries::StaticClass());
    from->Add(1, QStringLiteral("x"));
    fed->SetDataSource(from);
    EXPECT_EQ(fed->Count(), 1);
    // No reload is requested here; the fed series has to pick up the new point from the change
    // itself.
    from->Add(2, QStringLiteral("y"));
    ASSERT_EQ(fed->Count(), 2);
    EXPECT_EQ(fed->Labels()[1], QStringLiteral("y"));
    // The link from -> fed already exists, so the reverse would close a circle; feeding a series
    // from itself is the shortest one.
    EXPECT_THROW(from->SetDataSource(fed), ChartException);
    EXPECT_THROW(from->SetDataSource(from), ChartException);
    // A fed series that changes owner stays fed.
    auto* newOwner = new TComponent(form);
    newOwner->InsertComponent(fed);
    from->Add(3, QStringLiteral("z"));
    EXPECT_EQ(fed->Count(), 3);
    // Freeing the feeding series must detach the fed one and remove its three copied points.
    from->Free();
    EXPECT_EQ(fed->DataSource(), nullptr);
    EXPECT_EQ(fed->Count(), 0);
    form->Free();
}

}  // namespace
