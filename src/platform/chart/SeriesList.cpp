// SPDX-License-Identifier: MIT
#include "platform/chart/SeriesList.h"

#include "platform/chart/ChartException.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

// Keeps series pointers in order; entries are compared by address and never dereferenced here, so
// null and repeated pointers are stored like any other. The methods that take a position pass it
// through CheckIndex first, which throws before the deque is touched, so a bad index leaves the
// list unchanged. Removing by pointer goes through IndexOf and reports a missing series as -1
// instead of throwing.
CC_DEFINE_CLASS(TCustomSeriesList, TObject)

void TCustomSeriesList::CheckIndex(int Index, int Limit) const
{
    if (Index < 0 || Index >= Limit)
        throw ChartException(QCoreApplication::translate("SeriesList", "List index out of bounds (%1)").arg(Index));
}

TChartSeries* TCustomSeriesList::Items(int Index) const
{
    CheckIndex(Index, Count());
    return FItems[static_cast<size_t>(Index)];
}

int TCustomSeriesList::IndexOf(const TChartSeries* ASeries) const
{
    auto it = std::find(FItems.begin(), FItems.end(), ASeries);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TCustomSeriesList::Add(TChartSeries* ASeries)
{
    FItems.push_back(ASeries);
    return Count() - 1;
}

void TCustomSeriesList::Insert(int Index, TChartSeries* ASeries)
{
    // The limit is one above the count because inserting at the end is allowed: with 3 series,
    // index 3 appends and 4 throws.
    CheckIndex(Index, Count() + 1);
    FItems.insert(FItems.begin() + Index, ASeries);
}

int TCustomSeriesList::Remove(TChartSeries* ASeries)
{
    const int index = IndexOf(ASeries);
    if (index != -1)
        FItems.erase(FItems.begin() + index);
    return index;
}

void TCustomSeriesList::Delete(int Index)
{
    CheckIndex(Index, Count());
    FItems.erase(FItems.begin() + Index);
}

void TCustomSeriesList::Exchange(int Index1, int Index2)
{
    CheckIndex(Index1, Count());
    CheckIndex(Index2, Count());
    std::swap(FItems[static_cast<size_t>(Index1)], FItems[static_cast<size_t>(Index2)]);
}
