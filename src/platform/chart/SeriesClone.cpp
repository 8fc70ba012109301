#include "platform/chart/SeriesClone.h"

#include "platform/chart/ChartSeries.h"

TChartSeries* CloneChartSeries(TChartSeries* ASeries)
{
    TComponent* owner = ASeries->Owner();
    auto* clone = static_cast<TChartSeries*>(ASeries->ClassType().CreateInstance(owner));
    try {
        clone->SetName(UniqueComponentName(owner, QStringLiteral("Series")));
        clone->SetParentChart(ASeries->ParentChart());
        clone->Assign(*ASeries);
    } catch (...) {
        clone->Free();
        throw;
    }
    return clone;
}
