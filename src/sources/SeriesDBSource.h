// SPDX-License-Identifier: MIT
#pragma once

#include "sources/SeriesSource.h"

// The base of the sources that read a data set. Only a data-aware chart can take them.
class TSeriesDBSource : public TSeriesSource {
    CC_SOURCE_CLASS(TSeriesDBSource)
public:
    using TSeriesSource::TSeriesSource;

    // True only for a TCustomDBChart (or a descendant).
    static bool ClassAvailable(TCustomAxisPanel* AChart);
    static bool ClassHasNew() { return true; }
};
