// SPDX-License-Identifier: MIT
// What a load builds: group series, their points and kinds, the parent's aggregates, the
// chart's series order, under each formula and case rule, with and without detail mode.
#include "CrossTabFixture.h"

#include "platform/core/Color.h"

namespace {

// The cell has at least one record of its group behind it, even if the formula yields 0.
constexpr auto V = TPointKind::Value;
// A real zero, given to a new group for each label that was already known when the group appeared.
constexpr auto Z = TPointKind::Zero;
// A null point, given to an existing series when another group's record brings in a new label.
constexpr auto F = TPointKind::Filler;

// One expected group series. Groups are listed in the order their first record appears in the
// rows, which is also their order in the detail list and on the chart.
struct TGroupExpectation {
    QString Title;
    // One cell for every label of the load, in the order the labels first appear, including those
    // for which the group has no record.
    std::vector<TCell> Cells;
};

// One run of the parameterised test: the rows and settings to load with, and the groups they must
// produce. The parent's totals aren't listed, as the test derives them from the cells.
struct TLoadCase {
    // Also used as the test's name suffix, so it must be unique and alphanumeric.
    const char* Name;
    std::vector<TOrderRow> Rows;
    TGroupFormula Formula;
    bool CaseSensitive;
    std::vector<TGroupExpectation> Groups;
};

// Lets GoogleTest print the case by name; without it a failure would show the object's bytes.
void PrintTo(const TLoadCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

// DHL first appears after d1 is known, so it starts with a zero point there. UPS already has its
// own record at d1 and later one at d2.
const std::vector<TOrderRow> UpsDhlRows = {{"UPS", "d1", 10}, {"DHL", "d2", 5}, {"UPS", "d2", 7}};

// The case rows: ups/UPS and Jan/JAN/jan differ only in ASCII case; Émery/éMERY and
// Déc/DÉC differ in a letter outside a to z, which never folds.
const std::vector<TOrderRow> CaseRows = {{"ups", "Jan", 1},  {"UPS", "JAN", 2},   {"ups", "Déc", 16},
                                         {"ups", "DÉC", 32}, {"Émery", "jan", 4}, {"éMERY", "Jan", 8}};

// Zero points are real numbers to the formula: B starts with 0 at x, so the minimum of 0 and 6
// stays 0, and so does the maximum of 0 and -6. Fillers aren't: in MinReplacesFiller, A gets a
// null at y from B's record, and its own 3 then replaces it. With case ignored, ups and UPS merge
// into 1 + 2 = 3 under the first spelling, "Jan".
const TLoadCase LoadCases[] = {
    {"SumUpsDhl",
     UpsDhlRows,
     gfSum,
     true,
     {{"UPS", {{"d1", 10, V}, {"d2", 7, V}}}, {"DHL", {{"d1", 0, Z}, {"d2", 5, V}}}}},
    {"CountUpsDhl",
     UpsDhlRows,
     gfCount,
     true,
     {{"UPS", {{"d1", 1, V}, {"d2", 1, V}}}, {"DHL", {{"d1", 0, Z}, {"d2", 1, V}}}}},
    // A zero point takes part in the minimum and the maximum.
    {"MinKeepsZeroPoint", {{"A", "x", 4}, {"B", "x", 6}}, gfMin, true, {{"A", {{"x", 4, V}}}, {"B", {{"x", 0, V}}}}},
    {"MaxOverZeroPoint", {{"A", "x", 4}, {"B", "x", 6}}, gfMax, true, {{"A", {{"x", 4, V}}}, {"B", {{"x", 6, V}}}}},
    {"MaxKeepsZeroPointOverNegatives",
     {{"A", "x", -4}, {"B", "x", -6}},
     gfMax,
     true,
     {{"A", {{"x", -4, V}}}, {"B", {{"x", 0, V}}}}},
    {"MinOfOneCell", {{"A", "x", 4}, {"A", "x", 2}, {"A", "x", 3}}, gfMin, true, {{"A", {{"x", 2, V}}}}},
    // A filler point is null: its first record replaces it under the minimum.
    {"MinReplacesFiller",
     {{"A", "x", 1}, {"B", "y", 5}, {"A", "y", 3}},
     gfMin,
     true,
     {{"A", {{"x", 1, V}, {"y", 3, V}}}, {"B", {{"x", 0, Z}, {"y", 5, V}}}}},
    {"CaseInsensitive",
     CaseRows,
     gfSum,
     false,
     {{"ups", {{"Jan", 3, V}, {"Déc", 16, V}, {"DÉC", 32, V}}},
      {"Émery", {{"Jan", 4, V}, {"Déc", 0, Z}, {"DÉC", 0, Z}}},
      {"éMERY", {{"Jan", 8, V}, {"Déc", 0, Z}, {"DÉC", 0, Z}}}}},
    {"CaseSensitive",
     CaseRows,
     gfSum,
     true,
     {{"ups", {{"Jan", 1, V}, {"JAN", 0, F}, {"Déc", 16, V}, {"DÉC", 32, V}, {"jan", 0, F}}},
      {"UPS", {{"Jan", 0, Z}, {"JAN", 2, V}, {"Déc", 0, F}, {"DÉC", 0, F}, {"jan", 0, F}}},
      {"Émery", {{"Jan", 0, Z}, {"JAN", 0, Z}, {"Déc", 0, Z}, {"DÉC", 0, Z}, {"jan", 4, V}}},
      {"éMERY", {{"Jan", 8, V}, {"JAN", 0, Z}, {"Déc", 0, Z}, {"DÉC", 0, Z}, {"jan", 0, Z}}}}},
};

class CrossTabLoad : public TCrossTabFixture, public ::testing::WithParamInterface<TLoadCase> {};

// Checks one load from three sides: the detail list, the chart's series order and the parent's
// points. All three must list the groups in the same order.
TEST_P(CrossTabLoad, BuildsGroupSeriesPointsAndParentAggregates)
{
    const TLoadCase& c = GetParam();
    MakeTable(c.Rows);
    // Attached active: it loads twice, and the second load must give the same.
    Attach([&](TDBCrossTabSource& s) {
        // Set while Attach is still configuring the source. Changing either of them on an active
        // source would close it.
        s.SetFormula(c.Formula);
        s.SetCaseSensitive(c.CaseSensitive);
    });

    // The counts are asserted, not just expected, because the loop uses them to index the expected
    // groups and the chart's series.
    ASSERT_EQ(Detail().Count(), static_cast<int>(c.Groups.size()));
    ASSERT_EQ(Chart->SeriesCount(), 1 + Detail().Count());
    EXPECT_EQ(Chart->Series(0), Parent);
    ASSERT_EQ(Parent->Count(), Detail().Count());
    for (int g = 0; g < Detail().Count(); ++g) {
        TChartSeries* group = Detail()[g];
        EXPECT_EQ(Chart->Series(g + 1), group);
        EXPECT_EQ(group->Title(), c.Groups[g].Title);
        ExpectCells(*group, c.Groups[g].Cells);
        // The parent's value is the sum of the group's cells under every formula, not the formula
        // applied again. For CountUpsDhl, UPS gives 1 + 1 = 2; for MinReplacesFiller, A gives 1 +
        // 3 = 4.
        double total = 0;
        for (const TCell& cell : c.Groups[g].Cells)
            total += cell.Value;
        EXPECT_EQ(Parent->Labels().Label(g), c.Groups[g].Title);
        EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(g), total);
    }
    // In detail mode the parent is switched off after the load, while its group series are active.
    EXPECT_FALSE(Parent->Active());
    EXPECT_TRUE(Source->Active());
}

INSTANTIATE_TEST_SUITE_P(Cases, CrossTabLoad, ::testing::ValuesIn(LoadCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// ---------------------------------------------------------------- one load's set-up

using CrossTabGroupSeries = TCrossTabFixture;

// The parent is styled before the first activation, because the groups copy its look when they are
// built. A hidden legend entry and a cross brush make the copying visible.
TEST_F(CrossTabGroupSeries, TakeTheParentsLookAndFreePaletteColours)
{
    MakeTable(UpsDhlRows);
    Attach({}, TAttach::Inactive);
    Parent->SetShowInLegend(false);
    Parent->Brush()->SetStyle(bsCross);
    Source->SetActive(true);

    ASSERT_EQ(Detail().Count(), 2);
    const std::vector<TColor>& palette = Chart->ColorPalette();
    EXPECT_EQ(Parent->SeriesColor(), palette.at(0));
    for (int g = 0; g < 2; ++g) {
        TChartSeries* group = Detail()[g];
        SCOPED_TRACE(g);
        EXPECT_EQ(group->ClassType().ClassName(), QStringLiteral("TBarSeries"));
        EXPECT_EQ(group->Owner(), Parent);
        EXPECT_EQ(group->ParentSeries(), Parent);
        // The parent holds palette entry 0, so the groups take entries 1 and 2, the next ones not
        // yet used on the chart.
        EXPECT_EQ(group->SeriesColor(), palette.at(static_cast<size_t>(g) + 1));
        EXPECT_FALSE(group->ShowInLegend());
        EXPECT_EQ(group->Brush()->Style(), bsCross);
        EXPECT_TRUE(group->DontSerialize());
        EXPECT_FALSE(group->ShowInEditor());  // HideSeries is on
        EXPECT_TRUE(group->ManualData);
        EXPECT_TRUE(group->Active());
    }
}

TEST_F(CrossTabGroupSeries, ShowInEditorWhenHideSeriesIsOff)
{
    MakeTable(UpsDhlRows);
    Attach([](TDBCrossTabSource& s) { s.SetHideSeries(false); });
    ASSERT_EQ(Detail().Count(), 2);
    EXPECT_TRUE(Detail()[0]->ShowInEditor());
}

// ---------------------------------------------------------------- missing fields

using CrossTabWithoutFields = TCrossTabFixture;

// With no label to tell records apart, all records of a group fall into one point: UPS gives 10 +
// 7 = 17 and DHL keeps 5.
TEST_F(CrossTabWithoutFields, NoLabelFieldGivesOneUnlabelledPointPerGroup)
{
    MakeTable(UpsDhlRows);
    Attach([](TDBCrossTabSource& s) { s.SetLabelField(QString()); });

    ASSERT_EQ(Detail().Count(), 2);
    ExpectCells(*Detail()[0], {{"", 17, V}});
    ExpectCells(*Detail()[1], {{"", 5, V}});
}

// All three records go to one series. The two at d2 add up to 5 + 7 = 12, and with 10 at d1 the
// parent's single total is 22.
TEST_F(CrossTabWithoutFields, NoGroupFieldGivesOneSeriesTitledWithTheValueField)
{
    MakeTable(UpsDhlRows);
    Attach([](TDBCrossTabSource& s) { s.SetGroupField(QString()); });

    ASSERT_EQ(Detail().Count(), 1);
    EXPECT_EQ(Detail()[0]->Title(), QStringLiteral("AmountPaid"));
    ExpectCells(*Detail()[0], {{"d1", 10, V}, {"d2", 12, V}});
    ASSERT_EQ(Parent->Count(), 1);
    EXPECT_EQ(Parent->Labels().Label(0), QStringLiteral("AmountPaid"));
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 22);
}

// An empty result must still go through the clearing part of a load. Otherwise the totals 17 and 5
// of the earlier groups would remain on the parent.
TEST_F(CrossTabWithoutFields, NoRecordsOnReloadLeavesNoGroupsAndNoTotals)
{
    MakeTable(UpsDhlRows);
    Attach();
    ASSERT_EQ(Parent->Count(), 2);

    // Reopening an emptied table reloads it.
    Table->Close();
    MakeTable({});
    // Counted after the close, so that only the notification from the reload is measured. It must
    // come once, even with no records.
    const int seAddBefore = Events.Count(seAdd, Parent);
    Table->Open();

    EXPECT_EQ(Detail().Count(), 0);
    EXPECT_EQ(Chart->SeriesCount(), 1);
    // A reload gives what a fresh load gives: the totals of the former groups go too.
    EXPECT_EQ(Parent->Count(), 0);
    EXPECT_FALSE(Parent->Active());
    EXPECT_EQ(Events.Count(seAdd, Parent), seAddBefore + 1);
}

// ---------------------------------------------------------------- outside detail mode

using CrossTabOutsideDetail = TCrossTabFixture;

// Outside detail mode a group looks for a series to live in. The first group, UPS, takes over the
// parent; FedEx finds a series with its title; DHL finds none and gets a new one.
TEST_F(CrossTabOutsideDetail, GroupsAreSeriesOfTheChart)
{
    MakeTable({{"UPS", "d1", 10}, {"DHL", "d2", 5}, {"FedEx", "d1", 3}, {"UPS", "d2", 7}});
    OpenTable();
    // A series the source did not make: it is titled like a group, so it receives it.
    TChartSeries* fedEx = AddBarSeries();
    fedEx->SetTitle(QStringLiteral("FedEx"));
    // Another one with no group: it still gets the filler points.
    TChartSeries* bystander = AddBarSeries();
    bystander->SetTitle(QStringLiteral("Bystander"));
    MakeSource();
    // Chosen before the source is attached and activated, so the only load in this test runs in
    // this mode.
    Source->UseDetail = false;
    Parent = AddBarSeries();
    Parent->SetDataSource(Source);  // inactive: nothing loads yet
    ASSERT_EQ(Chart->SeriesCount(), 3);
    Source->SetActive(true);  // one load

    // Three series were there before, and DHL is the only one added.
    ASSERT_EQ(Chart->SeriesCount(), 4);
    EXPECT_EQ(Chart->Series(0), fedEx);
    EXPECT_EQ(Chart->Series(1), bystander);
    EXPECT_EQ(Chart->Series(2), Parent);
    TChartSeries* dhl = Chart->Series(3);

    EXPECT_EQ(Parent->Title(), QStringLiteral("UPS"));
    ExpectCells(*Parent, {{"d1", 10, V}, {"d2", 7, V}});
    EXPECT_TRUE(Parent->Active());
    EXPECT_FALSE(Parent->HasDetail() && Parent->Detail().Count() > 0);

    EXPECT_EQ(dhl->Title(), QStringLiteral("DHL"));
    // The tag holds the parent's address and marks the series as made for it. Closing the source
    // frees by this mark, so the untagged FedEx series survives.
    EXPECT_EQ(dhl->Tag(), reinterpret_cast<std::intptr_t>(Parent));
    EXPECT_EQ(dhl->Owner(), Form);
    EXPECT_TRUE(dhl->ManualData);
    ExpectCells(*dhl, {{"d1", 0, Z}, {"d2", 5, V}});

    // FedEx receives a null at d1 from the UPS record, and its own 3 then replaces it. The null at
    // d2, brought in by DHL, stays because FedEx has no record there.
    ExpectCells(*fedEx, {{"d1", 3, V}, {"d2", 0, F}});
    EXPECT_EQ(fedEx->Tag(), 0);
    ExpectCells(*bystander, {{"d1", 0, F}, {"d2", 0, F}});

    // The next load frees the tagged series only and starts the source series afresh.
    Source->SetGroupField(QStringLiteral("ShipVIA"));  // unchanged: stays active
    Source->SetActive(false);
    // DHL is gone, while the parent is only emptied and loses its borrowed title. FedEx keeps its
    // two points.
    EXPECT_EQ(Chart->SeriesCount(), 3);
    EXPECT_EQ(Parent->Count(), 0);
    EXPECT_EQ(Parent->Title(), QString());
    EXPECT_EQ(fedEx->Count(), 2);
}

// Outside detail mode the groups would have to be series of a chart, so with none there is nowhere
// to put them. Activation leaves the parent empty and doesn't throw.
TEST_F(CrossTabOutsideDetail, WithoutAChartNothingIsBuilt)
{
    MakeTable(UpsDhlRows);
    Attach([](TDBCrossTabSource& s) { s.UseDetail = false; }, TAttach::Inactive);
    Parent->SetParentChart(nullptr);
    EXPECT_NO_THROW(Source->SetActive(true));
    EXPECT_EQ(Parent->Count(), 0);
    EXPECT_EQ(Chart->SeriesCount(), 0);
}

// The detail list belongs to the parent and not to a chart, so groups and totals are built as
// usual: UPS still adds up to 10 + 7 = 17. The group series simply have no chart, and the source
// has none to listen to.
TEST_F(CrossTabGroupSeries, DetailModeWithoutAChartStillBuildsTheDetailList)
{
    MakeTable(UpsDhlRows);
    Attach({}, TAttach::Inactive);
    Parent->SetParentChart(nullptr);
    Source->SetActive(true);
    ASSERT_EQ(Detail().Count(), 2);
    EXPECT_EQ(Detail()[0]->ParentChart(), nullptr);
    ExpectCells(*Detail()[1], {{"d1", 0, Z}, {"d2", 5, V}});
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 17);
    EXPECT_EQ(Source->ListenedChart(), nullptr);
}

}  // namespace
