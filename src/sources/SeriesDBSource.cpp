// SPDX-License-Identifier: MIT
#include "sources/SeriesDBSource.h"

#include "platform/chart/CustomChart.h"

// Admits only data-aware charts, by a run-time cast that also turns down a null chart.
CC_DEFINE_SOURCE_CLASS(TSeriesDBSource, TSeriesSource)

bool TSeriesDBSource::ClassAvailable(TCustomAxisPanel* AChart)
{
    return dynamic_cast<TCustomDBChart*>(AChart) != nullptr;
}
