// SPDX-License-Identifier: MIT
#include "platform/chart/SeriesDetailBase.h"

#include "platform/chart/ChartSeries.h"

CC_DEFINE_CLASS(TSeriesDetailBase, TCustomSeriesList)

TSeriesDetailBase::~TSeriesDetailBase()
{
    // Take each series out before freeing it, so nothing it does while going away can
    // find it here.
    while (Count() > 0) {
        TChartSeries* first = Items(0);
        Delete(0);
        first->Free();
    }
}

void TSeriesDetailBase::DetailChanged(TChartSeries*) {}

void TSeriesDetailBase::DetailDestroyed(TChartSeries* ADetail)
{
    Remove(ADetail);
}

void TSeriesDetailBase::ParentPointsDeleted(int Start, int Quantity)
{
    for (int i = 0; i < Quantity && Start >= 0 && Start < Count(); ++i) {
        TChartSeries* detail = Items(Start);
        Delete(Start);
        detail->Free();
    }
}
