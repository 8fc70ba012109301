// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesList.h"
#include "platform/data/DataVersion.h"

#include <QString>

#include <vector>

class TDataSet;

// What a walk over the records built, kept so that a load which would provably read the
// same records again (the same data set, settings and locale, and a content the data set
// vouches is unchanged) rebuilds the same series without reading them: the group series in
// list order, each with its title and its points as the walk left them. The points are
// handles on the series' own storage, shared copy-on-write, so the memory costs nothing of
// its own while the series stay as the walk built them, and the load that reuses it hands
// each new series its storage in constant time.
struct TCrossTabWalkMemory {
    // Everything a walk's result depends on besides the source series it fills.
    struct TKey {
        TDataSet* DataSet = nullptr;
        QString Filter;
        bool Filtered = false;
        unsigned FilterOptions = 0;
        QString GroupField;
        QString LabelField;
        QString ValueField;
        bool CaseSensitive = true;
        int Formula = 0;
        QString Locale;
        TDataVersion Version;

        bool SameAs(const TKey& Other) const
        {
            return DataSet == Other.DataSet && Filter == Other.Filter && Filtered == Other.Filtered &&
                   FilterOptions == Other.FilterOptions && GroupField == Other.GroupField &&
                   LabelField == Other.LabelField && ValueField == Other.ValueField &&
                   CaseSensitive == Other.CaseSensitive && Formula == Other.Formula && Locale == Other.Locale &&
                   Version.SameAs(Other.Version);
        }
    };
    struct TGroup {
        QString Title;
        TSeriesPoints Points;
    };

    TKey Key;
    std::vector<TGroup> Groups;

    // Keeps the group series of a finished load, in list order, as what it built: handles on
    // their storage, taken in constant time per series. Whichever way the load was built
    // (a walk, an engine's aggregate), this is what a later load can take over.
    void KeepGroups(const TCustomSeriesList& Detail)
    {
        Groups.clear();
        for (const TChartSeries* series : Detail)
            Groups.push_back({series->Title(), series->SharePoints()});
    }
    // The walk ran to its end with the group series to itself: only then is it a result.
    bool Complete = false;
    // Built from the engine's aggregate rather than a walk over the records.
    bool FromAggregate = false;
};
