#pragma once

#include "platform/data/DataVersion.h"

#include <QString>

#include <vector>

class TDataSet;

// What a walk over the records built, kept so that a load which would provably read the
// same records again (the same data set, settings and locale, and a content the data set
// vouches is unchanged) rebuilds the same series without reading them: the first record of
// every cell, in the order the walk met them, made every series and point; the values at
// the end are copied back as they were, bit for bit.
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
    // The texts and value of the first record of one cell (group, label).
    struct TFirstRecord {
        QString Group;
        QString Label;
        double Value = 0;
    };

    TKey Key;
    std::vector<TFirstRecord> FirstRecords;
    // The values of each group series at the end of the walk, in the order of the list.
    std::vector<std::vector<double>> Values;
    // The walk ran to its end with the group series to itself: only then is it a result.
    bool Complete = false;
    // Built from the engine's aggregate rather than a walk over the records.
    bool FromAggregate = false;
};
