// SPDX-License-Identifier: MIT
#pragma once

// Source classes the catalog tests list next to the cross-tab: one no chart takes, and a
// plain one every chart takes that offers no new, edit or delete.
#include "sources/SeriesSource.h"

class TChartRejectingSource : public TSeriesSource {
    CC_SOURCE_CLASS(TChartRejectingSource)
public:
    using TSeriesSource::TSeriesSource;
    static bool ClassAvailable(TCustomAxisPanel*) { return false; }
    static QString ClassDescription() { return QStringLiteral("Rejects every chart"); }
};

class TPlainTestSource : public TSeriesSource {
    CC_SOURCE_CLASS(TPlainTestSource)
public:
    using TSeriesSource::TSeriesSource;
    static QString ClassDescription() { return QStringLiteral("Plain test source"); }
};
