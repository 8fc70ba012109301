#pragma once

#include "platform/core/ExactSum.h"

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <unordered_set>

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
    void Clear() { FSums.clear(); }

private:
    struct TKey {
        TChartSeries* Series;
        int Index;
        bool operator==(const TKey& Other) const { return Series == Other.Series && Index == Other.Index; }
    };
    struct THash {
        std::size_t operator()(const TKey& Key) const
        {
            return std::hash<const void*>()(Key.Series) ^ (static_cast<std::size_t>(Key.Index) * 0x9e3779b97f4a7c15ULL);
        }
    };
    TExactSum& SumOf(TChartSeries* Series, int Index, double Stored);

    std::unordered_map<TKey, TExactSum, THash> FSums;
};

// A sum past the largest double fails the load alike on every road: the points that went
// past it are made null (no infinity reaches a chart) and the error names the first one's
// group and label. Raises nothing when every point is finite.
void RefuseSumsPastRange(const TCustomSeriesList& Groups);
