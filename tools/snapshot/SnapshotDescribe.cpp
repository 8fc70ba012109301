// SPDX-License-Identifier: MIT
#include "SnapshotDescribe.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartLegend.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chart/CustomChart.h"
#include "platform/core/Color.h"

#include <algorithm>

// Copies a live chart into the plain structures of the report. DescribeChart walks the series by
// position, DescribeSeries walks the points of one series, and DrawnBar gives a point's rectangle
// or none. Rectangles come from what the last drawing recorded, so the chart has to be painted
// first; titles, values and flags are read as they stand now.
std::optional<TSnapshotBar> DrawnBar(const TChartSeries& Series, int ValueIndex)
{
    const auto* Bar = dynamic_cast<const TBarSeries*>(&Series);
    if (!Bar || Bar->FirstValueIndex() < 0 || Bar->LastValueIndex() < 0)
        return std::nullopt;
    // The drawn range can reach past the points there are now: with a last drawn index of 9 and 6
    // points left, Last is 5 and indexes 6 to 9 give none.
    const int Last = std::min(Bar->LastValueIndex(), Bar->Count() - 1);
    if (ValueIndex < Bar->FirstValueIndex() || ValueIndex > Last)
        return std::nullopt;
    const TBarDrawGeometry& Geometry = Bar->DrawGeometry();
    // A bar hidden by the ones painted over it was not recorded.
    const int Entry = Geometry.EntryOf(ValueIndex);
    if (Entry < 0)
        return std::nullopt;
    // A 3D bar without a recorded outline falls through to the flat rectangle below.
    if (Geometry.Is3D && Entry < static_cast<int>(Geometry.Outlines.size())) {
        const QRect Box = Geometry.Outlines[static_cast<size_t>(Entry)].boundingRect();
        return TSnapshotBar{Box.left(), Box.top(), Box.right(), Box.bottom()};
    }
    // Where it shows, which is where it answers.
    const QRect Shown = Bar->ShownBar(ValueIndex);
    return TSnapshotBar{Shown.left(), Shown.top(), Shown.right(), Shown.bottom()};
}

TSnapshotSeries DescribeSeries(const TChartSeries& Series)
{
    TSnapshotSeries Out;
    Out.Title = Series.Title();
    Out.ClassName = Series.ClassName();
    Out.Active = Series.Active();
    Out.Color = ColorToHex(Series.SeriesColor());
    const int Count = Series.Count();
    Out.Points.reserve(static_cast<size_t>(Count));
    Out.Bars.reserve(static_cast<size_t>(Count));
    const TChartValueList& Values = *Series.MandatoryValueList();
    // Points and Bars grow together, also for a null point, so index j means the same point in
    // both.
    for (int j = 0; j < Count; ++j) {
        Out.Points.push_back({Series.Labels().Label(j), Values.Value(j), Series.IsNull(j)});
        Out.Bars.push_back(DrawnBar(Series, j));
    }
    return Out;
}

TSnapshotChart DescribeChart(const TCustomChart& Chart)
{
    TSnapshotChart Out;
    Out.Title = Chart.Title()->Caption();
    Out.View3D = Chart.View3D();
    Out.Legend = Chart.Legend()->Visible();
    for (int i = 0; i < Chart.SeriesCount(); ++i)
        Out.Series.push_back(DescribeSeries(*Chart.Series(i)));
    return Out;
}
