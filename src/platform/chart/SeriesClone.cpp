// SPDX-License-Identifier: MIT
#include "platform/chart/SeriesClone.h"

#include "platform/chart/ChartSeries.h"
#include "platform/core/TryFinally.h"

// Creates the copy through the series' runtime class, then names it, puts it in the chart and
// assigns to it, in that order; the undo step frees a half-built copy.
TChartSeries* CloneChartSeries(TChartSeries* ASeries)
{
    TComponent* owner = ASeries->Owner();
    auto* clone = static_cast<TChartSeries*>(ASeries->ClassType().CreateInstance(owner));
    TryOrUndo(
        [&] {
            clone->SetName(UniqueComponentName(owner, QStringLiteral("Series")));
            clone->SetParentChart(ASeries->ParentChart());
            clone->Assign(*ASeries);
        },
        [&] { clone->Free(); });
    return clone;
}
