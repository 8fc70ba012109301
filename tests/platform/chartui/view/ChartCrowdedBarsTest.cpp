// SPDX-License-Identifier: MIT
// Bars one pixel wide that crowd into the same pixel columns (more points than the plot has
// columns, or thousands of series side by side): the drawing leaves out what cannot be
// seen. The oracle is every bar painted in its turn: painted again over the picture, they
// must change no pixel, and the hover must answer, at every pixel, the bar painted there
// last.
#include "ChartViewFixture.h"

#include "platform/core/Color.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

namespace {

// One bar as painting every bar in turn would put it: its column, its rows, its colour.
struct TPlainBar {
    int Series = -1;
    int Index = -1;
    int X = 0, Top = 0, Bottom = 0;
    bool Null = false;
    QColor Color;
};

// Every bar of the chart's last drawing in painting order (series by series, point by
// point), for a flat chart whose bars are one pixel wide and share their columns.
std::vector<TPlainBar> PlainBars(const TChart& Chart)
{
    const TChartLayout& layout = Chart.LastLayout();
    const QRect& plot = layout.PlotRect;
    std::vector<TPlainBar> bars;
    for (int s = 0; s < Chart.SeriesCount(); ++s) {
        const auto* series = static_cast<const TBarSeries*>(Chart.Series(s));
        const TValueMapping& x = layout.HorizMapping(*series);
        const TValueMapping& y = layout.VertMapping(*series);
        const int origin = std::clamp(y.CalcPos(0), plot.top(), plot.bottom());
        for (int j = 0; j < series->Count(); ++j) {
            TPlainBar bar;
            bar.Series = s;
            bar.Index = j;
            bar.X = x.CalcPos(series->XValue(j));
            if (bar.X < plot.left() || bar.X > plot.right())
                continue;
            const int row = std::clamp(y.CalcPos(series->YValues()->Value(j)), plot.top(), plot.bottom());
            bar.Top = std::min(row, origin);
            bar.Bottom = std::max(row, origin);
            bar.Null = series->IsNull(j);
            bar.Color = ColorToQColor(series->PointColor(j));
            bars.push_back(bar);
        }
    }
    return bars;
}

// The hover's answer that painting every bar in turn gives at a pixel: the bar painted
// there last; where none is painted, the first null point standing there.
THit ShownAt(const std::vector<const TPlainBar*>& Column, int Row)
{
    for (auto it = Column.rbegin(); it != Column.rend(); ++it)
        if (!(*it)->Null && Row >= (*it)->Top && Row <= (*it)->Bottom)
            return {(*it)->Series, (*it)->Index};
    for (const TPlainBar* bar : Column)
        if (Row >= bar->Top && Row <= bar->Bottom)
            return {bar->Series, bar->Index};
    return {};
}

struct TCrowdCase {
    const char* What;
    int Series;
    int Points;
    bool Negatives;  // values on both sides of the origin
    bool Nulls;      // every seventh point null
    bool OwnColors;  // points in colours of their own, not the series'
};

class ChartCrowdedBars : public ::testing::TestWithParam<TCrowdCase> {};

TEST_P(ChartCrowdedBars, PictureAndHoverAreThoseOfEveryBarPaintedInTurn)
{
    const TCrowdCase c = GetParam();
    TChartViewFixture f(600, 400);
    ApplyDesignLook(*f.Chart);
    f.Chart->SetView3D(false);
    // The axes are drawn over the plot's edges after the bars; without their lines and
    // ticks every pixel of a bar is the bars' own.
    for (int i = 0; i < f.Chart->AxisCount(); ++i) {
        f.Chart->Axes(i)->Axis()->SetVisible(false);
        f.Chart->Axes(i)->Ticks()->SetVisible(false);
        f.Chart->Axes(i)->TicksInner()->SetVisible(false);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(c.Negatives ? -500 : 0, 1000);
    const TColor own[] = {0x0000C0, 0x00A000, 0xB00000};
    for (int s = 0; s < c.Series; ++s) {
        auto* series = static_cast<TBarSeries*>(f.Chart->AddSeries(TBarSeries::StaticClass()));
        series->SetAutoBarSize(true);
        series->Marks()->SetVisible(false);
        series->BeginUpdate();
        for (int j = 0; j < c.Points; ++j) {
            if (c.Nulls && j % 7 == 3)
                series->AddNull();
            else
                series->Add(value(random), QString(), c.OwnColors ? own[j % 3] : clDefault);
        }
        series->EndUpdate();
    }
    const QImage picture = f.Render();
    const auto* first = static_cast<const TBarSeries*>(f.Chart->Series(0));
    ASSERT_EQ(first->BarWidth(), 0) << c.What << ": the case must crowd one-pixel bars";

    const std::vector<TPlainBar> bars = PlainBars(*f.Chart);
    QImage everyBar = picture;
    {
        QPainter painter(&everyBar);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const TPlainBar& bar : bars)
            if (!bar.Null)
                painter.fillRect(QRectF(bar.X, bar.Top, 1, bar.Bottom - bar.Top + 1), bar.Color);
    }
    EXPECT_TRUE(everyBar == picture) << c.What << ": painting every bar over the picture changed it";

    std::map<int, std::vector<const TPlainBar*>> columns;
    for (const TPlainBar& bar : bars)
        columns[bar.X].push_back(&bar);
    const QRect& plot = f.Chart->LastLayout().PlotRect;
    int wrong = 0;
    for (const auto& [x, column] : columns) {
        // The column's top is the top of its tallest bar, and there the hover finds it.
        int top = plot.bottom() + 1;
        for (const TPlainBar* bar : column)
            if (!bar->Null)
                top = std::min(top, bar->Top);
        if (top <= plot.bottom()) {
            const THit tallest = ShownAt(column, top);
            const TPlainBar* shown = nullptr;
            for (const TPlainBar* bar : column)
                if (bar->Series == tallest.Series && bar->Index == tallest.Index)
                    shown = bar;
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->Top, top) << c.What << " at column " << x;
            EXPECT_EQ(QColor(picture.pixel(x, top)), shown->Color) << c.What << " at column " << x;
            EXPECT_EQ(HitSearch(*f.Chart, x, top), tallest) << c.What << " at the top of column " << x;
        }
        for (int row = plot.top(); row <= plot.bottom(); ++row)
            wrong += !(HitSearch(*f.Chart, x, row) == ShownAt(column, row));
    }
    EXPECT_EQ(wrong, 0) << c.What << ": pixels whose hover answers another bar than the one shown";
    // What is recorded follows the columns, not the points.
    int recorded = 0;
    for (int s = 0; s < f.Chart->SeriesCount(); ++s)
        recorded += static_cast<const TBarSeries*>(f.Chart->Series(s))->DrawGeometry().Size();
    EXPECT_LT(recorded, static_cast<int>(bars.size())) << c.What;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChartCrowdedBars,
    ::testing::Values(TCrowdCase{"one series of 3 000 points", 1, 3000, false, false, false},
                      TCrowdCase{"one series, points in colours of their own", 1, 3000, false, false, true},
                      TCrowdCase{"bars below the origin too, and nulls", 1, 2500, true, true, false},
                      TCrowdCase{"60 series side by side", 60, 15, false, false, false},
                      TCrowdCase{"40 series with negatives, nulls and own colours", 40, 25, true, true, true}),
    [](const ::testing::TestParamInfo<TCrowdCase>& Info) { return "Case" + std::to_string(Info.index); });

TEST(ChartCrowdedBarsMarks, OnlyBarsThatShowGetAMark)
{
    // 60 series of 8 points stand in 8 columns: few bars show, and only they may carry a
    // mark; a mark of a hidden bar would name a value no one can see.
    TChartViewFixture f(600, 400);
    f.Chart->SetView3D(false);
    for (int s = 0; s < 60; ++s) {
        std::vector<double> values;
        for (int j = 0; j < 8; ++j)
            values.push_back(100 + (s * 37 + j * 11) % 90);
        TBarSeries* series = f.AddBars(values);
        series->SetAutoBarSize(true);
        series->Marks()->SetStyle(smsValue);
    }
    f.Render();
    const std::vector<TDrawnMark>& marks = f.Chart->LastLayout().Marks;
    ASSERT_FALSE(marks.empty());
    for (const TDrawnMark& mark : marks) {
        const auto* series = static_cast<const TBarSeries*>(mark.Series);
        EXPECT_GE(series->DrawGeometry().EntryOf(mark.Index), 0) << "a mark of a hidden bar";
    }
    int shown = 0;
    for (int s = 0; s < f.Chart->SeriesCount(); ++s)
        shown += static_cast<const TBarSeries*>(f.Chart->Series(s))->DrawGeometry().Size();
    EXPECT_LT(shown, 60 * 8 / 4) << "most bars are hidden behind the later series";
}

}  // namespace
