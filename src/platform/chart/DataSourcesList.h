// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Object.h"

#include <vector>

class TChartSeries;
class TComponent;

// The data sources of one series (series sources, other series), first one first. The
// series creates it on first access and is its only writer: attaching and detaching go
// through TChartSeries::SetDataSource and DataSourceRemoved.
class TDataSourcesList : public TObject {
    CC_CLASS(TDataSourcesList)
public:
    explicit TDataSourcesList(TChartSeries* ASeries = nullptr) : FSeries(ASeries) {}
    ~TDataSourcesList() override;

    TChartSeries* Series() const { return FSeries; }
    int Count() const { return static_cast<int>(FItems.size()); }
    TComponent* Items(int Index) const;
    TComponent* operator[](int Index) const { return Items(Index); }
    int IndexOf(const TComponent* AComponent) const;
    bool Contains(const TComponent* AComponent) const { return IndexOf(AComponent) != -1; }
    TComponent* First() const { return FItems.empty() ? nullptr : FItems.front(); }

    // The list's own clearing: the elements leave one at a time, last first, and the
    // series runs DataSourceRemoved for each after it has left; then, unless the series'
    // ManualData is set, the series is cleared. A series source dropped this way forgets
    // the series (its Series becomes null without clearing the series again).
    void Clear();

private:
    friend class TChartSeries;
    // Plain list edits; they also keep the "fed by" links of series data sources.
    void Add(TComponent* AComponent);
    bool Remove(TComponent* AComponent);

    TChartSeries* FSeries;
    std::vector<TComponent*> FItems;
};
