// SPDX-License-Identifier: MIT
#include "SourceTestClasses.h"

#include "platform/core/Publish.h"
#include "sources/SeriesSourceClasses.h"

// Puts the test sources into the class system through macros and publishes Active and Series on
// the counting one, whose registration runs on request rather than at start-up.
CC_DEFINE_SOURCE_CLASS_PROPS(TCountingSource, TSeriesSource)
CC_DEFINE_SOURCE_CLASS(TDerivedCountingSource, TCountingSource)
CC_DEFINE_SOURCE_CLASS(TRejectedSource, TCountingSource)
CC_DEFINE_SOURCE_CLASS(TCountingDBSource, TSeriesDBSource)

void TCountingSource::DefineProperties(TMetaClass& meta)
{
    Publish(meta, QStringLiteral("Active"), &TSeriesSource::Active, &TSeriesSource::SetActive, false);
    PublishComponent(meta, QStringLiteral("Series"), &TSeriesSource::Series, &TSeriesSource::SetSeries);
}

void RegisterTestSourceClasses()
{
    // Static, so repeated calls register the class once.
    static TSourceClassRegistration registration(TCountingSource::StaticClass());
}
