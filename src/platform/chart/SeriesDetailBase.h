// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/SeriesList.h"

#include <functional>

class TChartSeries;

// The list of detail series of a parent series, as far as the chart pack knows it. The
// aggregating list itself (its aggregate and ReCalculate) lives in a higher layer, which
// derives from this class, installs TChartSeries::DetailFactory at start-up, and reacts
// through the hooks below. The parent creates its list on the first read of Detail() and
// owns it.
//
// Lifetime rules the series side keeps:
//  - the parent's Clear (also run by its destruction) first detaches the list from the
//    parent and then deletes it; the destructor here frees every series still in the
//    list, first to last. Because the list is already detached, those series do not try
//    to remove themselves from it while it is walked;
//  - a detail series freed on its own calls DetailDestroyed on its parent's list;
//  - deleting parent points calls ParentPointsDeleted.
class TSeriesDetailBase : public TCustomSeriesList {
    CC_CLASS(TSeriesDetailBase)
public:
    explicit TSeriesDetailBase(TChartSeries* AParent = nullptr) : FParent(AParent) {}
    ~TSeriesDetailBase() override;

    TChartSeries* Parent() const { return FParent; }

    // A detail series raised its value-change notification while: its RecalcOptions are
    // not empty, it has a ParentSeries (whose list this is), it is not being destroyed and
    // the parent is not inside an update. The base does nothing.
    virtual void DetailChanged(TChartSeries* ADetail);
    // A detail series is being freed on its own (not by this list). The base removes it
    // from the list; the parent's points stay as they are.
    virtual void DetailDestroyed(TChartSeries* ADetail);
    // Parent points Start .. Start+Quantity-1 were deleted. The base frees, once per
    // deleted point, the series then at position Start, while the list has one there.
    virtual void ParentPointsDeleted(int Start, int Quantity);

private:
    TChartSeries* FParent;
};
