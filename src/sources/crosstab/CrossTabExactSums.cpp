// SPDX-License-Identifier: MIT
#include "CrossTabExactSums.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesList.h"
#include "platform/core/Exception.h"

#include <QCoreApplication>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

// Keeps a point's running sum exact once a second non-zero term arrives, and rounds it when the
// point is written. SumsOf finds a series' slot list, Find and SumOf go from a point's index
// through that list into FSums, and both Add overloads build on them. Terms added as plain doubles
// stay out of the point until Flush, so Flush must run before the points are read, and before
// RefuseSumsPastRange, which judges the stored values.
TCrossTabExactSums::TSeriesSums& TCrossTabExactSums::SumsOf(TChartSeries* Series)
{
    if (FLastSeries < FSeries.size() && FSeries[FLastSeries].Series == Series)
        return FSeries[FLastSeries];
    // The index offered is where push_back puts a new series, so map and vector stay in step.
    const auto [at, made] = FSeriesIndex.try_emplace(Series, FSeries.size());
    if (made)
        FSeries.push_back({Series, {}});
    FLastSeries = at->second;
    return FSeries[FLastSeries];
}

TExactSum* TCrossTabExactSums::Find(TChartSeries* Series, int Index)
{
    const TSeriesSums& sums = SumsOf(Series);
    const auto at = static_cast<std::size_t>(Index);
    // The list may end before this point; that means no accumulator, just as -1 does.
    if (at >= sums.SlotOf.size() || sums.SlotOf[at] < 0)
        return nullptr;
    return &FSums[static_cast<std::size_t>(sums.SlotOf[at])];
}

TExactSum& TCrossTabExactSums::SumOf(TChartSeries* Series, int Index, double Stored)
{
    if (TExactSum* found = Find(Series, Index))
        return *found;
    TSeriesSums& sums = SumsOf(Series);
    const auto at = static_cast<std::size_t>(Index);
    // Doubling keeps rising indexes cheap: with 4 slots, index 4 resizes to max(5, 8) = 8, the new
    // ones -1.
    if (at >= sums.SlotOf.size())
        sums.SlotOf.resize(std::max(at + 1, sums.SlotOf.size() * 2), -1);
    sums.SlotOf[at] = static_cast<std::int32_t>(FSums.size());
    // Starting from Stored keeps the term the point already holds.
    FSums.emplace_back().Add(Stored);
    return FSums.back();
}

void TCrossTabExactSums::Clear()
{
    FSeries.clear();
    FSeriesIndex.clear();
    FLastSeries = 0;
    FSums.clear();
}

// From 0, adding 5 returns 5 with no accumulator; adding 3 then makes one of 5 and 3 but still
// returns 5, and Flush writes 8.
double TCrossTabExactSums::Add(TChartSeries* Series, int Index, double Stored, double Value)
{
    if (TExactSum* found = Find(Series, Index)) {
        found->Add(Value);
        return Stored;
    }
    // A point that reads 0 without an accumulator holds 0 exactly, and 0 + Value is exact.
    if (Stored == 0 || Value == 0)
        return Stored + Value;
    SumOf(Series, Index, Stored).Add(Value);
    return Stored;
}

double TCrossTabExactSums::Add(TChartSeries* Series, int Index, double Stored, const TExactSum& Value)
{
    TExactSum& sum = SumOf(Series, Index, Stored);
    sum.Add(Value);
    return sum.Rounded();
}

void TCrossTabExactSums::Flush(const TCustomSeriesList* Groups)
{
    if (FSums.empty() || !Groups)
        return;
    for (TChartSeries* series : *Groups) {
        // Looked up by address from the live list, so a freed series is never dereferenced.
        const auto known = FSeriesIndex.find(series);
        if (known == FSeriesIndex.end())
            continue;
        const std::vector<std::int32_t>& pointSlots = FSeries[known->second].SlotOf;
        // Read first, written only where it differs: a block the points share with a copy
        // (the memory of the walk) is then not copied for values that are already there.
        const std::vector<double>& values = std::as_const(*series).MandatoryValueList()->Values();
        for (std::size_t i = 0; i < pointSlots.size() && i < values.size(); ++i) {
            if (pointSlots[i] < 0)
                continue;
            const double rounded = FSums[static_cast<std::size_t>(pointSlots[i])].Rounded();
            // Bits are compared because == would take 0.0 and -0.0 as equal and a NaN as different
            // from itself.
            if (std::bit_cast<std::uint64_t>(values[i]) != std::bit_cast<std::uint64_t>(rounded))
                series->MandatoryValueList()->SetValueNoNotify(static_cast<int>(i), rounded);
        }
    }
}

void RefuseSumsPastRange(const TCustomSeriesList& Groups)
{
    QString first;
    for (TChartSeries* series : Groups) {
        // Read through the const series: only a point past the range is written.
        const std::vector<double>& values = std::as_const(*series).MandatoryValueList()->Values();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (std::isfinite(values[i]))
                continue;
            const int index = static_cast<int>(i);
            if (first.isEmpty())
                first = QCoreApplication::translate(
                            "CrossTabExactSums",
                            "The sum for group '%1' and label '%2' is past the largest number a point "
                            "can hold")
                            .arg(series->Title(), series->Labels().Label(index));
            series->MandatoryValueList()->SetValueNoNotify(index, 0);
            series->SetNull(index);
        }
    }
    // Thrown only after both loops, so every non-finite point is already null when the load fails.
    if (!first.isEmpty())
        throw Exception(first);
}
