// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Object.h"

#include <deque>

class TChartSeries;

// An ordered list of series references. It owns nothing: the chart's series list and the
// detail list of a parent series are both built on it.
class TCustomSeriesList : public TObject {
    CC_CLASS(TCustomSeriesList)
public:
    TCustomSeriesList() = default;

    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises ChartException "List index out of bounds (%d)" for a bad index.
    TChartSeries* Items(int Index) const;
    TChartSeries* operator[](int Index) const { return Items(Index); }
    int IndexOf(const TChartSeries* ASeries) const;
    bool Contains(const TChartSeries* ASeries) const { return IndexOf(ASeries) != -1; }

    // Appends; returns the new position.
    int Add(TChartSeries* ASeries);
    void Insert(int Index, TChartSeries* ASeries);
    // Removes the first occurrence; returns the position it had, or -1.
    int Remove(TChartSeries* ASeries);
    void Delete(int Index);
    void Exchange(int Index1, int Index2);
    void Clear() { FItems.clear(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    void CheckIndex(int Index, int Limit) const;
    // A deque: series lists are emptied from the front (a parent frees its detail series
    // first to last), which a vector would pay for with a shift of the rest each time.
    std::deque<TChartSeries*> FItems;
};
