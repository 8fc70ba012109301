// SPDX-License-Identifier: MIT
#include "CrossTabSource.h"

#include "CrossTabPointBudget.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomAxisPanel.h"
#include "platform/chart/SeriesList.h"
#include "platform/core/Publish.h"
#include "platform/core/TryFinally.h"
#include "series/SeriesDetail.h"

#include <cstdint>

CC_DEFINE_SOURCE_CLASS_PROPS(TCrossTabSource, TSeriesDBSource)

namespace {

std::intptr_t TagOf(const TChartSeries* Series)
{
    return reinterpret_cast<std::intptr_t>(Series);
}

}  // namespace

// ---------------------------------------------------------------- TCrossTabSource

TCrossTabSource::TCrossTabSource(TComponent* AOwner) : TSeriesDBSource(AOwner)
{
    // The groups live in the parent's detail list, so the cross-tab installs the list's
    // factory itself rather than relying on every program, tool and test to do it.
    RegisterSeriesDetail();
}

void TCrossTabSource::DefineProperties(TMetaClass& Meta)
{
    Publish<TSeriesSource, bool, bool>(Meta, QStringLiteral("Active"), &TSeriesSource::Active,
                                       &TSeriesSource::SetActive, false);
    Publish(Meta, QStringLiteral("CaseSensitive"), &TCrossTabSource::CaseSensitive, &TCrossTabSource::SetCaseSensitive,
            true);
    PublishEnum(Meta, QStringLiteral("Formula"), &TCrossTabSource::Formula, &TCrossTabSource::SetFormula,
                {QStringLiteral("gfCount"), QStringLiteral("gfSum"), QStringLiteral("gfMin"), QStringLiteral("gfMax")},
                gfSum);
    Publish(Meta, QStringLiteral("GroupField"), &TCrossTabSource::GroupField, &TCrossTabSource::SetGroupField,
            QString());
    Publish(Meta, QStringLiteral("HideSeries"), &TCrossTabSource::HideSeries, &TCrossTabSource::SetHideSeries, true);
    Publish(Meta, QStringLiteral("LabelField"), &TCrossTabSource::LabelField, &TCrossTabSource::SetLabelField,
            QString());
    PublishComponent<TSeriesSource, TChartSeries>(Meta, QStringLiteral("Series"), &TSeriesSource::Series,
                                                  &TSeriesSource::SetSeries);
    Publish(Meta, QStringLiteral("ValueField"), &TCrossTabSource::ValueField, &TCrossTabSource::SetValueField,
            QString());
}

template <class T>
void TCrossTabSource::ChangeSetting(T& Field, const T& Value)
{
    if (Field == Value)
        return;
    Close();
    Field = Value;
}

void TCrossTabSource::SetCaseSensitive(bool Value)
{
    ChangeSetting(FCase, Value);
}

void TCrossTabSource::SetFormula(TGroupFormula Value)
{
    ChangeSetting(FFormula, Value);
}

void TCrossTabSource::SetGroupField(const QString& Value)
{
    ChangeSetting(FGroup, Value);
}

void TCrossTabSource::SetLabelField(const QString& Value)
{
    ChangeSetting(FLabel, Value);
}

void TCrossTabSource::SetValueField(const QString& Value)
{
    ChangeSetting(FValue, Value);
}

void TCrossTabSource::SetSeries(TChartSeries* Value)
{
    FTotalsFromLoad = false;
    TSeriesDBSource::SetSeries(Value);
    ListenToChart(nullptr);
}

void TCrossTabSource::ChartEvent(const TChartEvent& AEvent)
{
    if (!AEvent.InheritsFrom(TSeriesEvent::StaticClass()))
        return;
    const auto& event = static_cast<const TSeriesEvent&>(AEvent);
    if (event.Event == seRemove && Series() && event.Series == Series())
        ClearGroupSeries();
}

void TCrossTabSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TSeriesDBSource::Notification(AComponent, Operation);
    if (Operation == opRemove && IParentChart && AComponent == IParentChart)
        IParentChart = nullptr;
}

void TCrossTabSource::Destroy()
{
    ListenToChart(nullptr);
    TSeriesDBSource::Destroy();
}

void TCrossTabSource::ClearGroupSeries()
{
    TChartSeries* source = Series();
    if (!source)
        return;
    FBuilder.Forget();
    if (UseDetail) {
        if (!source->HasDetail())
            return;
        TSeriesDetailBase& detail = source->Detail();
        // Freeing a detail series takes it out of the list.
        while (detail.Count() > 0)
            detail.Items(0)->Free();
        return;
    }
    if (TCustomAxisPanel* chart = source->ParentChart()) {
        int i = 0;
        while (i < chart->SeriesCount()) {
            TChartSeries* series = chart->Series(i);
            if (series != source && series->Tag() == TagOf(source))
                series->Free();  // leaves the chart's list, so i stays
            else
                ++i;
        }
    }
    if (!source->HasState(csDestroying)) {
        source->Clear();
        source->SetTitle(QString());
    }
}

void TCrossTabSource::ListenToChart(TCustomAxisPanel* AChart)
{
    if (IParentChart) {
        IParentChart->RemoveListener(this);
        RemoveFreeNotification(IParentChart);
    }
    IParentChart = AChart;
    if (IParentChart) {
        IParentChart->AddListener(this);
        FreeNotification(IParentChart);
    }
}

void TCrossTabSource::PrepareLoad()
{
    FBuilder.BeginLoad();
    ListenToChart(Series() ? Series()->ParentChart() : nullptr);
    ClearGroupSeries();
    // In detail mode the source series holds one total per group; a reload starting from
    // the last load's totals would leave them under the wrong names when the groups
    // changed. Starting from none makes every reload equal a fresh load.
    if (UseDetail && FTotalsFromLoad && Series() && !Series()->HasState(csDestroying))
        Series()->Clear();
    FTotalsFromLoad = false;
}

// ---------------------------------------------------------------- TCrossTabBuilder

const TCustomSeriesList* TCrossTabBuilder::GroupSeriesList() const
{
    TChartSeries* source = FSource.Series();
    if (!source)
        return nullptr;
    if (FSource.UseDetail)
        return &source->Detail();
    TCustomAxisPanel* chart = source->ParentChart();
    return chart ? &chart->SeriesList() : nullptr;
}

void TCrossTabBuilder::SyncGroupIndex(const TCustomSeriesList& List)
{
    const int count = List.Count();
    TChartSeries* last = count > 0 ? List.Items(count - 1) : nullptr;
    if (FIndexedList == &List && FIndexedCount == count && FIndexedLast == last &&
        FGroupIndex.CaseSensitive() == FSource.CaseSensitive())
        return;
    FGroupIndex.Reset(FSource.CaseSensitive());
    for (int i = 0; i < count; ++i)
        FGroupIndex.Add(List.Items(i)->Title(), i);
    FIndexedList = &List;
    FIndexedCount = count;
    FIndexedLast = last;
}

void TCrossTabBuilder::EnterNewGroup(const TCustomSeriesList& List, const QString& Text)
{
    // The index knew the list up to the series just appended: that one joins it and the
    // index stays in step, so a walk never scans the titles again. Anything else (the list
    // changed behind the walk's back) falls back to a fresh scan.
    const int count = List.Count();
    if (FIndexedList == &List && FIndexedCount == count - 1 && FGroupIndex.CaseSensitive() == FSource.CaseSensitive() &&
        count > 0) {
        FGroupIndex.Add(Text, count - 1);
        FIndexedCount = count;
        FIndexedLast = List.Items(count - 1);
        return;
    }
    SyncGroupIndex(List);
}

TChartSeries* TCrossTabBuilder::FindGroupSeries(const QString& Text)
{
    const TCustomSeriesList* list = GroupSeriesList();
    if (!list)
        return nullptr;
    if (FSource.UseDetail) {
        SyncGroupIndex(*list);
        const int position = FGroupIndex.Find(Text);
        return position < 0 ? nullptr : list->Items(position);
    }
    // The chart's list is open to everyone, so its titles are searched as they stand.
    for (TChartSeries* series : *list)
        if (TCrossTabTextIndex::SameText(series->Title(), Text, FSource.CaseSensitive()))
            return series;
    return nullptr;
}

TChartSeries* TCrossTabBuilder::FindOrAddGroupSeries(const QString& Text)
{
    if (TChartSeries* found = FindGroupSeries(Text))
        return found;
    TChartSeries* source = FSource.Series();
    TChartSeries* taken = (!FSource.UseDetail && source->Title().isEmpty()) ? source : NewGroupSeries();
    taken->SetTitle(Text);
    if (FSource.UseDetail)
        EnterNewGroup(source->Detail(), Text);
    return taken;
}

TChartSeries* TCrossTabBuilder::NewGroupSeries()
{
    TChartSeries* source = FSource.Series();
    TCustomAxisPanel* chart = source->ParentChart();
    // The new series takes a point for every label the template has: counted before it
    // is made, so a load refused leaves no series short of its points.
    if (const TCustomSeriesList* list = GroupSeriesList()) {
        const TChartSeries* labelled = !FSource.UseDetail ? source : (list->Count() > 0 ? list->Items(0) : nullptr);
        CheckCrossTabPoints(list->Count() + 1, labelled ? labelled->Count() : 0, FPointBudget);
    }
    TChartSeries* series = nullptr;
    if (FSource.UseDetail) {
        series = DetailOf(*source).CreateNew(source);
    } else {
        series = chart->AddSeries(source->ClassType());
        series->ManualData = true;
    }
    series->AssignFormat(*source);
    series->SetShowInLegend(source->ShowInLegend());
    if (FSource.UseDetail)
        series->SetParentChart(chart);
    else
        series->SetActive(source->Active());
    series->Brush()->Assign(*source->Brush());
    series->Pen()->Assign(*source->Pen());
    series->SetDontSerialize(true);
    series->SetShowInEditor(!FSource.HideSeries());
    // Taken once the series is in the chart, so it differs from every series there.
    if (chart)
        series->SetSeriesColor(chart->GetFreeSeriesColor(true, nullptr));

    const TChartSeries* templateSeries = FSource.UseDetail ? source->Detail().Items(0) : source;
    if (!FSource.UseDetail)
        series->SetTag(TagOf(source));
    const int labels = templateSeries->Count();
    // The group series carry the template's labels in its order: on its label store, each
    // text is held once for all of them.
    series->ShareLabelsOf(*templateSeries);
    series->Reserve(labels);
    series->BeginUpdate();
    TryFinally(
        [&] {
            for (int i = 0; i < labels; ++i)
                series->Add(0, templateSeries->Labels().Label(i), clDefault);
        },
        [&] { series->EndUpdate(); });
    return series;
}

void TCrossTabBuilder::AccumulateValue(TChartSeries* Series, int Index, double Value, const QString& Label)
{
    if (Index == -1) {
        if (const TCustomSeriesList* list = GroupSeriesList())
            CheckCrossTabPoints(list->Count(), Series->Count() + 1, FPointBudget);
        Series->Add(Value, Label, clDefault);
        const int count = Series->Count();
        if (const TCustomSeriesList* list = GroupSeriesList())
            for (TChartSeries* other : *list)
                if (other != Series)
                    while (other->Count() < count)
                        other->AddNull(Label);
        return;
    }
    const bool wasNull = Series->IsNull(Index);
    double& stored = Series->MandatoryValueList()->Values().at(static_cast<size_t>(Index));
    const TGroupFormula formula = FSource.Formula();
    if (formula == gfSum)
        stored = FExactSums.Add(Series, Index, stored, Value);
    else
        CombineTerm(formula, stored, wasNull, Value);
    if (wasNull)
        Series->SetNull(Index, false);
}

void TCrossTabBuilder::AccumulateSum(TChartSeries* Series, int Index, const TExactSum& Sum, const QString& Label)
{
    if (Index == -1) {
        AccumulateValue(Series, Index, Sum.Rounded(), Label);
        return;
    }
    const bool wasNull = Series->IsNull(Index);
    double& stored = Series->MandatoryValueList()->Values().at(static_cast<size_t>(Index));
    stored = FExactSums.Add(Series, Index, stored, Sum);
    if (wasNull)
        Series->SetNull(Index, false);
}

void TCrossTabBuilder::FlushSums()
{
    TryFinally([&] { FExactSums.Flush(GroupSeriesList()); }, [&] { FExactSums.Clear(); });
}

void TCrossTabBuilder::BeginLoad()
{
    FPointBudget = CrossTabPointBudget();
}

void TCrossTabBuilder::Forget()
{
    // Whatever the group index knew is gone with the series; it is rebuilt on the next look-up.
    FIndexedList = nullptr;
    FExactSums.Clear();
}
