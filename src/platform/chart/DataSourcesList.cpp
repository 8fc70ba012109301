// SPDX-License-Identifier: MIT
#include "platform/chart/DataSourcesList.h"

#include "platform/chart/ChartException.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesSourceLink.h"

#include <QCoreApplication>

#include <algorithm>

CC_DEFINE_CLASS(TDataSourcesList, TObject)

TDataSourcesList::~TDataSourcesList()
{
    // A series being freed may still list series it was fed by; they must not keep it
    // among the series they feed.
    while (!FItems.empty())
        Remove(FItems.back());
}

TComponent* TDataSourcesList::Items(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ChartException(
            QCoreApplication::translate("DataSourcesList", "List index out of bounds (%1)").arg(Index));
    return FItems[static_cast<size_t>(Index)];
}

int TDataSourcesList::IndexOf(const TComponent* AComponent) const
{
    auto it = std::find(FItems.begin(), FItems.end(), AComponent);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TDataSourcesList::Add(TComponent* AComponent)
{
    FItems.push_back(AComponent);
    if (auto* from = dynamic_cast<TChartSeries*>(AComponent); from && FSeries) {
        auto& feeds = from->FDependents;
        if (std::find(feeds.begin(), feeds.end(), FSeries) == feeds.end())
            feeds.push_back(FSeries);
    }
}

bool TDataSourcesList::Remove(TComponent* AComponent)
{
    auto it = std::find(FItems.begin(), FItems.end(), AComponent);
    if (it == FItems.end())
        return false;
    FItems.erase(it);
    if (auto* from = dynamic_cast<TChartSeries*>(AComponent); from && FSeries) {
        auto& feeds = from->FDependents;
        feeds.erase(std::remove(feeds.begin(), feeds.end(), FSeries), feeds.end());
    }
    return true;
}

void TDataSourcesList::Clear()
{
    while (!FItems.empty()) {
        TComponent* leaving = FItems.back();
        Remove(leaving);
        if (!FSeries)
            continue;
        // A source replaced here would otherwise still name the series and, once the two
        // stop hearing of each other's destruction, keep a dangling reference.
        if (auto* source = dynamic_cast<ISeriesSource*>(leaving); source && source->Series() == FSeries)
            source->StoreSeries(nullptr);
        FSeries->DataSourceRemoved(leaving);
    }
    if (FSeries && !FSeries->ManualData)
        FSeries->Clear();
}
