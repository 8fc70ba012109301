// SPDX-License-Identifier: MIT
#include "CrossTabGroupsSnapshot.h"

#include "platform/chart/SeriesList.h"

// Records each group series' title, colour and point handle in list order; Restore applies one
// such record to a series the caller supplies, so pairing them is the caller's part.
TCrossTabGroupsSnapshot TCrossTabGroupsSnapshot::Of(const TCustomSeriesList& List)
{
    TCrossTabGroupsSnapshot snapshot;
    for (const TChartSeries* series : List)
        snapshot.Groups.push_back({series->Title(), series->SeriesColor(), series->SharePoints()});
    return snapshot;
}

void TCrossTabGroupsSnapshot::Restore(const TGroup& Group, TChartSeries& Series)
{
    Series.SetTitle(Group.Title);
    Series.SetSeriesColor(Group.Color);
    Series.AdoptPoints(Group.Points);
}
