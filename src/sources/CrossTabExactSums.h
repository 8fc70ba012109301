#pragma once

#include "platform/core/ExactSum.h"

#include <cstddef>
#include <functional>
#include <unordered_map>

class TChartSeries;
class TCustomSeriesList;

// The exact sums behind the points of one load: a point's value is always its records'
// sum rounded once, the same bits in any order of the records and on any road. A point
// that has had one term (or whose sum is 0, which a double holds exactly) needs no
// accumulator; one is made when a second term arrives.
class TCrossTabExactSums {
public:
    // The value of the point Index of Series, which holds Stored, after Value is added.
    double Add(const TChartSeries* Series, int Index, double Stored, double Value);
    // Adds a whole sum (a server's exact parts) to the point instead.
    double Add(const TChartSeries* Series, int Index, double Stored, const TExactSum& Value);
    void Clear() { FSums.clear(); }

private:
    struct TKey {
        const TChartSeries* Series;
        int Index;
        bool operator==(const TKey& Other) const { return Series == Other.Series && Index == Other.Index; }
    };
    struct THash {
        std::size_t operator()(const TKey& Key) const
        {
            return std::hash<const void*>()(Key.Series) ^ (static_cast<std::size_t>(Key.Index) * 0x9e3779b97f4a7c15ULL);
        }
    };
    TExactSum& SumOf(const TChartSeries* Series, int Index, double Stored);

    std::unordered_map<TKey, TExactSum, THash> FSums;
};

// A sum past the largest double fails the load alike on every road: the points that went
// past it are made null (no infinity reaches a chart) and the error names the first one's
// group and label. Raises nothing when every point is finite.
void RefuseSumsPastRange(const TCustomSeriesList& Groups);
