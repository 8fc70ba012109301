/*
 * Looks up the value mapping that belongs to a series or an axis and finds which points of a
 * series fall in an X range. The painter uses the range search both for scaling and for choosing
 * labels.
 */
#include "ChartLayout.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomAxisPanel.h"

#include <algorithm>

const TValueMapping& TChartLayout::HorizMapping(const TChartSeries& Series) const
{
    // A series set to both horizontal axes gets the bottom mapping.
    return Series.HorizAxis() == aTopAxis ? TopMap : BottomMap;
}

const TValueMapping& TChartLayout::VertMapping(const TChartSeries& Series) const
{
    return Series.VertAxis() == aRightAxis ? RightMap : LeftMap;
}

const TValueMapping* TChartLayout::MappingOf(const TCustomAxisPanel& Chart, const TChartAxis* Axis) const
{
    if (Axis == Chart.LeftAxis())
        return &LeftMap;
    if (Axis == Chart.RightAxis())
        return &RightMap;
    if (Axis == Chart.TopAxis())
        return &TopMap;
    if (Axis == Chart.BottomAxis())
        return &BottomMap;
    return nullptr;
}

bool HasAscendingX(const TChartSeries& Series)
{
    const std::vector<double>& x = Series.XValues()->Values();
    // Equal neighbours still count as ascending, and so does an empty list.
    return std::is_sorted(x.begin(), x.end());
}

TIndexRange PointsInXRange(const TChartSeries& Series, double XMinimum, double XMaximum)
{
    const std::vector<double>& x = Series.XValues()->Values();
    TIndexRange range;
    if (x.empty() || XMaximum < XMinimum)
        return range;
    if (HasAscendingX(Series)) {
        // With X values 1, 2, 3, 5 and the range 2 to 4 this gives First 1 and Last 2; the range 6
        // to 9 gives 4 and 3, which is empty.
        range.First = static_cast<int>(std::lower_bound(x.begin(), x.end(), XMinimum) - x.begin());
        range.Last = static_cast<int>(std::upper_bound(x.begin(), x.end(), XMaximum) - x.begin()) - 1;
        return range;
    }
    // Starting past the end keeps the range empty when nothing matches. A match may enclose points
    // outside the range: 5, 1, 6 searched for 5 to 6 gives 0 to 2.
    range.First = static_cast<int>(x.size());
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        if (x[static_cast<size_t>(i)] >= XMinimum && x[static_cast<size_t>(i)] <= XMaximum) {
            range.First = std::min(range.First, i);
            range.Last = i;
        }
    }
    return range;
}
