// SPDX-License-Identifier: MIT
// Palettes and the colour a chart hands to a series that has none.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartException.h"
#include "platform/chart/ColorPalettes.h"
#include "platform/chart/CustomChart.h"

#include <gtest/gtest.h>

namespace {

const std::vector<TColor> Opera = {RGBColor(68, 102, 163),  RGBColor(243, 156, 53),  RGBColor(241, 76, 20),
                                   RGBColor(78, 151, 168),  RGBColor(43, 64, 107),   RGBColor(29, 123, 99),
                                   RGBColor(179, 8, 14),    RGBColor(242, 192, 93),  RGBColor(93, 183, 158),
                                   RGBColor(112, 112, 112), RGBColor(243, 234, 141), RGBColor(180, 180, 180)};

TEST(ColorPalettesTest, PositionThirteenIsOpera)
{
    EXPECT_EQ(TColorPalettes::Name(13), QStringLiteral("Opera"));
    EXPECT_EQ(TColorPalettes::Palette(13), Opera);
    EXPECT_EQ(TColorPalettes::IndexOf(QStringLiteral("opera")), 13);
    EXPECT_EQ(TColorPalettes::IndexOf(QStringLiteral("none such")), -1);
    EXPECT_THROW(TColorPalettes::Palette(TColorPalettes::Count()), ChartException);
    for (int i = 0; i < TColorPalettes::Count(); ++i)
        EXPECT_FALSE(TColorPalettes::Palette(i).empty()) << i;
}

class ColorRuleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Form = new TComponent(nullptr);
        Chart = new TCustomChart(Form);
        Chart->SetColorPaletteIndex(13);
    }
    void TearDown() override { Form->Free(); }
    TChartSeries* Add() { return Chart->AddSeries(TBarSeries::StaticClass()); }
    TComponent* Form = nullptr;
    TCustomChart* Chart = nullptr;
};

TEST_F(ColorRuleTest, SeriesTakeThePaletteInTurn)
{
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(Add()->SeriesColor(), Opera[i]) << i;
    EXPECT_EQ(Chart->ColorPalette(), Opera);
}

TEST_F(ColorRuleTest, AColourTakenByAnySeriesIsSkipped)
{
    TChartSeries* first = Add();
    first->SetSeriesColor(Opera[1]);  // frees colour 0, takes colour 1
    EXPECT_EQ(Add()->SeriesColor(), Opera[0]);
    EXPECT_EQ(Add()->SeriesColor(), Opera[2]);
    // A series that already has a colour keeps it when it joins.
    auto* own = new TBarSeries(Form);
    own->SetSeriesColor(Opera[2]);
    Chart->AddSeries(own);
    EXPECT_EQ(own->SeriesColor(), Opera[2]);
    EXPECT_EQ(Chart->GetFreeSeriesColor(), Opera[3]);
}

TEST_F(ColorRuleTest, TheChartAndBackWallColoursAreSkippedWhenAsked)
{
    Chart->SetColor(Opera[0]);
    Chart->BackWall()->SetColor(Opera[1]);
    EXPECT_EQ(Chart->GetFreeSeriesColor(true), Opera[2]);
    EXPECT_EQ(Chart->GetFreeSeriesColor(false), Opera[0]);
    EXPECT_EQ(Add()->SeriesColor(), Opera[2]);
}

TEST_F(ColorRuleTest, ExcludedSeriesDoesNotHoldItsColour)
{
    TChartSeries* first = Add();
    EXPECT_EQ(Chart->GetFreeSeriesColor(true, first), Opera[0]);
    EXPECT_EQ(Chart->GetFreeSeriesColor(true, nullptr), Opera[1]);
}

TEST_F(ColorRuleTest, AFullPaletteStillGivesAPaletteColour)
{
    for (size_t i = 0; i < Opera.size() + 3; ++i) {
        const TColor c = Add()->SeriesColor();
        EXPECT_NE(std::find(Opera.begin(), Opera.end(), c), Opera.end());
    }
}

TEST_F(ColorRuleTest, ChangingThePaletteRecoloursOnlyHandedOutColours)
{
    TChartSeries* a = Add();
    TChartSeries* chosen = Add();
    chosen->SetSeriesColor(clFuchsia);
    TChartSeries* c = Add();
    Chart->SetColorPaletteIndex(0);
    const auto& other = TColorPalettes::Palette(0);
    EXPECT_EQ(a->SeriesColor(), other[0]);
    EXPECT_EQ(chosen->SeriesColor(), clFuchsia);
    EXPECT_EQ(c->SeriesColor(), other[1]);
    EXPECT_THROW(Chart->SetColorPaletteIndex(-1), ChartException);
    EXPECT_EQ(Chart->ColorPaletteIndex(), 0);
}

// The chart counts the colours in use; the count must follow a series out of the chart,
// into another one, through a copy of its settings and through shared colours.
TEST_F(ColorRuleTest, ColoursFreeAgainWhenTheirSeriesLeaveOrChange)
{
    TChartSeries* a = Add();  // Opera[0]
    TChartSeries* b = Add();  // Opera[1]
    TChartSeries* twin = Add();
    twin->SetSeriesColor(Opera[1]);  // two series share Opera[1]; Opera[2] is free again
    EXPECT_EQ(Chart->GetFreeSeriesColor(), Opera[2]);
    b->SetSeriesColor(clFuchsia);
    EXPECT_EQ(Chart->GetFreeSeriesColor(), Opera[2]);  // the twin still holds Opera[1]
    Chart->RemoveSeries(twin);
    EXPECT_EQ(Chart->GetFreeSeriesColor(), Opera[1]);

    // Off to another chart and back: the colour goes with the series.
    auto* other = new TCustomChart(Form);
    other->SetColorPaletteIndex(13);
    other->AddSeries(a);
    EXPECT_EQ(Chart->GetFreeSeriesColor(), Opera[0]);
    EXPECT_EQ(other->GetFreeSeriesColor(), Opera[1]);
    Chart->AddSeries(a);
    EXPECT_EQ(Chart->GetFreeSeriesColor(), Opera[1]);
    EXPECT_EQ(other->GetFreeSeriesColor(), Opera[0]);

    // A copy of another series' settings takes its colour.
    TChartSeries* copy = Add();  // Opera[1]
    copy->Assign(*a);
    EXPECT_EQ(copy->SeriesColor(), Opera[0]);
    EXPECT_EQ(Chart->GetFreeSeriesColor(), Opera[1]);

    // Freed: its colour is free.
    a->Free();
    copy->Free();
    EXPECT_EQ(Chart->GetFreeSeriesColor(), Opera[0]);
}

}  // namespace
