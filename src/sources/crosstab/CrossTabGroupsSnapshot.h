// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartSeries.h"
#include "platform/core/Color.h"

#include <QString>

#include <vector>

class TCustomSeriesList;

// The group series as a load found them, kept so that a cancelled load can put them back:
// the user's Cancel stops a reload without losing the chart it was replacing. The points are
// handles on the series' storage, shared copy-on-write, so keeping them costs a few bytes a
// series, not a copy of every point.
struct TCrossTabGroupsSnapshot {
    struct TGroup {
        QString Title;
        TColor Color = clDefault;
        TSeriesPoints Points;
    };
    std::vector<TGroup> Groups;

    static TCrossTabGroupsSnapshot Of(const TCustomSeriesList& List);
    // Gives Series (a group series just made, holding whatever points it was made with)
    // the title, colour and points of Group.
    static void Restore(const TGroup& Group, TChartSeries& Series);
};
