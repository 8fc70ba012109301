#pragma once

#include "platform/core/Color.h"

#include <QString>
#include <QStringList>

#include <vector>

class TChartSeries;
class TCustomSeriesList;

// The group series as a load found them, kept so that a cancelled load can put them back:
// the user's Cancel stops a reload without losing the chart it was replacing.
struct TCrossTabGroupsSnapshot {
    struct TGroup {
        QString Title;
        TColor Color = clDefault;
        QStringList Labels;
        std::vector<double> Values;
        std::vector<bool> Nulls;
    };
    std::vector<TGroup> Groups;

    static TCrossTabGroupsSnapshot Of(const TCustomSeriesList& List);
    // Gives Series (a group series just made, holding whatever points it was made with)
    // the title, colour and points of Group.
    static void Restore(const TGroup& Group, TChartSeries& Series);
};
