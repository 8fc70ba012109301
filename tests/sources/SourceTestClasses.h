// SPDX-License-Identifier: MIT
#pragma once

// Source classes for the tests: they count their loads and can be made to fail.

#include "platform/chart/ChartSeries.h"
#include "platform/core/Exception.h"
#include "sources/SeriesDBSource.h"
#include "sources/SeriesSource.h"

// Every load rebuilds the same three points, so two loads in a row leave what one leaves.
class TCountingSource : public TSeriesSource {
    CC_SOURCE_CLASS(TCountingSource)
public:
    using TSeriesSource::TSeriesSource;
    static void DefineProperties(TMetaClass& meta);

    int Loads = 0;            // every call of Load
    int LoadsWithSeries = 0;  // calls that found a series to fill
    bool FailLoad = false;

    void Load() override
    {
        ++Loads;
        if (FailLoad)
            throw Exception(QStringLiteral("load failed"));
        TChartSeries* s = Series();
        if (!s)
            return;
        ++LoadsWithSeries;
        s->BeginUpdate();
        s->Clear();
        s->Add(1, QStringLiteral("a"));
        s->Add(2, QStringLiteral("b"));
        s->Add(3, QStringLiteral("c"));
        s->EndUpdate();
    }
};

// A descendant that changes nothing: HasSeries of the base class must not take it.
class TDerivedCountingSource : public TCountingSource {
    CC_SOURCE_CLASS(TDerivedCountingSource)
public:
    using TCountingSource::TCountingSource;
};

// A class that no chart accepts.
class TRejectedSource : public TCountingSource {
    CC_SOURCE_CLASS(TRejectedSource)
public:
    using TCountingSource::TCountingSource;
    static bool ClassAvailable(TCustomAxisPanel*) { return false; }
    static QString ClassDescription() { return QStringLiteral("Never"); }
};

// A data set source: only a data-aware chart takes it.
class TCountingDBSource : public TSeriesDBSource {
    CC_SOURCE_CLASS(TCountingDBSource)
public:
    using TSeriesDBSource::TSeriesDBSource;
};

// Registers the counting source by name, so a stored design can make one.
void RegisterTestSourceClasses();
