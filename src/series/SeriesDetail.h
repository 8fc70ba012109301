// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/SeriesDetailBase.h"

#include <cstdint>

class TChartSeries;
class TChartValueList;

enum TDetailAggregate : std::uint8_t { daSum = 0, daCount = 1, daAverage = 2, daMin = 3, daMax = 4 };

// The detail series of a parent series, one per parent point: detail series k holds the
// values behind parent point k, and parent point k holds their aggregate.
//
// The parent owns the list: it makes it on the first read of Detail() and frees it (after
// detaching it) when its points are cleared or it is destroyed; the list then frees its
// series first to last. Deleting parent points and freeing a detail series on its own are
// handled by the base list.
class TSeriesDetail : public TSeriesDetailBase {
    CC_CLASS(TSeriesDetail)
public:
    explicit TSeriesDetail(TChartSeries* AParent);

    TDetailAggregate Aggregate() const { return FAggregate; }
    // Another value is stored and the parent recomputed; the current value does nothing.
    void SetAggregate(TDetailAggregate Value);

    // A new series of exactly AParent's class, owned by AParent, with ManualData set and
    // AParent as its ParentSeries, appended to the list. Title, format, colour and chart
    // are the caller's.
    TChartSeries* CreateNew(TChartSeries* AParent);

    // Gives the parent at least one point per detail series (new points: value 0, colour
    // clDefault, the detail series' title as label) and sets parent value j to the
    // aggregate of detail series j. The parent is inside an update meanwhile, and is
    // repainted and out of it afterwards, also when a step fails.
    void ReCalculate();

    // The aggregate of one detail series' values: 0 for no values under every aggregate;
    // null points take part with their stored value.
    double CalcAggregate(const TChartValueList& Values) const;

protected:
    // Recomputes the parent point of that detail series.
    void DetailChanged(TChartSeries* ADetail) override;

private:
    TDetailAggregate FAggregate = daSum;
};

// Makes every series create a TSeriesDetail as its Detail. The program and the tests call
// it at start-up; calling it again does no harm.
void RegisterSeriesDetail();

// The series' detail list as a TSeriesDetail. Installs the list class when that has not
// happened yet; raises when the series made a list of another class before that.
TSeriesDetail& DetailOf(TChartSeries& Series);
