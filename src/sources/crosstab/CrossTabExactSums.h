// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/ExactSum.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

class TChartSeries;
class TCustomSeriesList;

// The exact sums behind the points of one load: a point's value is its records' sum
// rounded once, the same bits in any order of the records and on any road. A point that
// has had one term (or whose sum is 0, which a double holds exactly) needs no accumulator;
// one is made when a second term arrives. While a point has one, the value it shows is
// written by Flush, not after every record: the walk calls it before anything reads the
// points.
class TCrossTabExactSums {
public:
    // The value the point Index of Series, which holds Stored, is to hold after Value is
    // added: the exact sum when the point has no accumulator, else Stored as it is.
    double Add(TChartSeries* Series, int Index, double Stored, double Value);
    // Adds a whole sum (a server's exact parts) to the point instead; gives the rounded sum.
    double Add(TChartSeries* Series, int Index, double Stored, const TExactSum& Value);
    // Writes every accumulated point's rounded sum into its series, of those still in
    // Groups (a series something else freed during the walk is passed over).
    void Flush(const TCustomSeriesList* Groups);
    void Clear();

private:
    // A series' accumulators by point: the slot of each point's accumulator in FSums, -1
    // for none. A record then finds its point's accumulator by two indexes instead of a
    // hash over millions of cells, and a dense cross-tab's accumulators lie in one block.
    struct TSeriesSums {
        TChartSeries* Series = nullptr;
        std::vector<std::int32_t> SlotOf;
    };
    TSeriesSums& SumsOf(TChartSeries* Series);
    // The accumulator of the point, or null.
    TExactSum* Find(TChartSeries* Series, int Index);
    TExactSum& SumOf(TChartSeries* Series, int Index, double Stored);

    std::vector<TSeriesSums> FSeries;
    std::unordered_map<const TChartSeries*, std::size_t> FSeriesIndex;
    std::size_t FLastSeries = 0;  // records of one group come in runs
    std::deque<TExactSum> FSums;  // never moved, so slots stay valid
};

// A sum past the largest double fails the load alike on every road: the points that went
// past it are made null (no infinity reaches a chart) and the error names the first one's
// group and label. Raises nothing when every point is finite.
void RefuseSumsPastRange(const TCustomSeriesList& Groups);
