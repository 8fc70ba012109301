// SPDX-License-Identifier: MIT
#include "CrossTabSource.h"

#include "CrossTabCellTexts_p.h"
#include "CrossTabPointBudget.h"
#include "CrossTabPushdown_p.h"
#include "CrossTabRecordFold_p.h"
#include "CrossTabSlices_p.h"
#include "CrossTabWalkMemory_p.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomAxisPanel.h"
#include "platform/chart/CustomChart.h"
#include "platform/chart/SeriesList.h"
#include "platform/core/Publish.h"
#include "platform/core/TryFinally.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "series/SeriesDetail.h"
#include "sources/DBChartDataSource.h"
#include "sources/LoadProgress.h"
#include "sources/SeriesSourceClasses.h"

#include <QLocale>

#include <exception>
#include <functional>
#include <initializer_list>
#include <new>
#include <vector>

CC_DEFINE_SOURCE_CLASS_PROPS(TCrossTabSource, TSeriesDBSource)
CC_DEFINE_SOURCE_CLASS_PROPS(TDBCrossTabSource, TCrossTabSource)

namespace {

// The closing steps of a walk: each one runs even when an earlier one failed, so that a
// failure while restoring the record still enables the controls and tells the chart.
// The first failure passes on.
void RunEachStep(std::initializer_list<std::function<void()>> Steps)
{
    std::exception_ptr first;
    for (const auto& step : Steps) {
        try {
            step();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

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

const TCustomSeriesList* TCrossTabSource::GroupSeriesList()
{
    TChartSeries* source = Series();
    if (!source)
        return nullptr;
    if (UseDetail)
        return &source->Detail();
    TCustomAxisPanel* chart = source->ParentChart();
    return chart ? &chart->SeriesList() : nullptr;
}

void TCrossTabSource::SyncGroupIndex(const TCustomSeriesList& List)
{
    const int count = List.Count();
    TChartSeries* last = count > 0 ? List.Items(count - 1) : nullptr;
    if (FIndexedList == &List && FIndexedCount == count && FIndexedLast == last && FGroupIndex.CaseSensitive() == FCase)
        return;
    FGroupIndex.Reset(FCase);
    for (int i = 0; i < count; ++i)
        FGroupIndex.Add(List.Items(i)->Title(), i);
    FIndexedList = &List;
    FIndexedCount = count;
    FIndexedLast = last;
}

void TCrossTabSource::EnterNewGroup(const TCustomSeriesList& List, const QString& Text)
{
    // The index knew the list up to the series just appended: that one joins it and the
    // index stays in step, so a walk never scans the titles again. Anything else (the list
    // changed behind the walk's back) falls back to a fresh scan.
    const int count = List.Count();
    if (FIndexedList == &List && FIndexedCount == count - 1 && FGroupIndex.CaseSensitive() == FCase && count > 0) {
        FGroupIndex.Add(Text, count - 1);
        FIndexedCount = count;
        FIndexedLast = List.Items(count - 1);
        return;
    }
    SyncGroupIndex(List);
}

TChartSeries* TCrossTabSource::FindGroupSeries(const QString& Text)
{
    const TCustomSeriesList* list = GroupSeriesList();
    if (!list)
        return nullptr;
    if (UseDetail) {
        SyncGroupIndex(*list);
        const int position = FGroupIndex.Find(Text);
        return position < 0 ? nullptr : list->Items(position);
    }
    // The chart's list is open to everyone, so its titles are searched as they stand.
    for (TChartSeries* series : *list)
        if (TCrossTabTextIndex::SameText(series->Title(), Text, FCase))
            return series;
    return nullptr;
}

TChartSeries* TCrossTabSource::FindOrAddGroupSeries(const QString& Text)
{
    if (TChartSeries* found = FindGroupSeries(Text))
        return found;
    TChartSeries* source = Series();
    TChartSeries* taken = (!UseDetail && source->Title().isEmpty()) ? source : NewGroupSeries();
    taken->SetTitle(Text);
    if (UseDetail)
        EnterNewGroup(source->Detail(), Text);
    return taken;
}

TChartSeries* TCrossTabSource::NewGroupSeries()
{
    TChartSeries* source = Series();
    TCustomAxisPanel* chart = source->ParentChart();
    // The new series takes a point for every label the template has: counted before it
    // is made, so a load refused leaves no series short of its points.
    if (const TCustomSeriesList* list = GroupSeriesList()) {
        const TChartSeries* labelled = !UseDetail ? source : (list->Count() > 0 ? list->Items(0) : nullptr);
        CheckCrossTabPoints(list->Count() + 1, labelled ? labelled->Count() : 0, FPointBudget);
    }
    TChartSeries* series = nullptr;
    if (UseDetail) {
        series = DetailOf(*source).CreateNew(source);
    } else {
        series = chart->AddSeries(source->ClassType());
        series->ManualData = true;
    }
    series->AssignFormat(*source);
    series->SetShowInLegend(source->ShowInLegend());
    if (UseDetail)
        series->SetParentChart(chart);
    else
        series->SetActive(source->Active());
    series->Brush()->Assign(*source->Brush());
    series->Pen()->Assign(*source->Pen());
    series->SetDontSerialize(true);
    series->SetShowInEditor(!FHideSeries);
    // Taken once the series is in the chart, so it differs from every series there.
    if (chart)
        series->SetSeriesColor(chart->GetFreeSeriesColor(true, nullptr));

    const TChartSeries* templateSeries = UseDetail ? source->Detail().Items(0) : source;
    if (!UseDetail)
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

void TCrossTabSource::AccumulateValue(TChartSeries* Series, int Index, double Value, const QString& Label)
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
    switch (FFormula) {
    case gfCount:
        stored += Value;
        break;
    case gfSum:
        stored = FExactSums.Add(Series, Index, stored, Value);
        break;
    case gfMin:
        if (wasNull || Value < stored)
            stored = Value;
        break;
    case gfMax:
        if (wasNull || Value > stored)
            stored = Value;
        break;
    }
    if (wasNull)
        Series->SetNull(Index, false);
}

void TCrossTabSource::AccumulateSum(TChartSeries* Series, int Index, const TExactSum& Sum, const QString& Label)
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

void TCrossTabSource::ClearGroupSeries()
{
    TChartSeries* source = Series();
    if (!source)
        return;
    // Whatever the group index knew is gone with the series; it is rebuilt on the next look-up.
    FIndexedList = nullptr;
    FExactSums.Clear();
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
    FPointBudget = CrossTabPointBudget();
    ListenToChart(Series() ? Series()->ParentChart() : nullptr);
    ClearGroupSeries();
    // In detail mode the source series holds one total per group; a reload starting from
    // the last load's totals would leave them under the wrong names when the groups
    // changed. Starting from none makes every reload equal a fresh load.
    if (UseDetail && FTotalsFromLoad && Series() && !Series()->HasState(csDestroying))
        Series()->Clear();
    FTotalsFromLoad = false;
}

// ---------------------------------------------------------------- TDBCrossTabSource

void TDBCrossTabSource::DefineProperties(TMetaClass& Meta)
{
    PublishComponent(Meta, QStringLiteral("DataSet"), &TDBCrossTabSource::DataSet, &TDBCrossTabSource::SetDataSet);
}

bool TDBCrossTabSource::ClassAvailable(TCustomAxisPanel* AChart)
{
    return AChart && AChart->InheritsFrom(TCustomChart::StaticClass());
}

QString TDBCrossTabSource::ClassDescription()
{
    return QStringLiteral("CrossTab");
}

const TMetaClass* TDBCrossTabSource::ClassEditor()
{
    return GetClass(QStringLiteral("TDBChartCrossTabEditor"));
}

bool TDBCrossTabSource::ClassHasSeries(const TSeriesSourceClass&, TChartSeries* ASeries)
{
    TComponent* source = ASeries ? ASeries->DataSource() : nullptr;
    return source && source->InheritsFrom(TDBCrossTabSource::StaticClass());
}

void TDBCrossTabSource::SetDataSet(TDataSet* Value)
{
    if (Value == FDataSet)
        return;
    if (FDataSet)
        RemoveFreeNotification(FDataSet);
    Close();
    FDataSet = Value;
    ISource.reset();
    ISource.reset(new TDBChartDataSource(nullptr));
    if (FDataSet) {
        FreeNotification(FDataSet);
        ISource->BindDataSet(FDataSet, false);
    }
    ISource->OnCheckDataSet = [this](TDataSet* ADataSet) { HandleCheckDataSet(ADataSet); };
    ISource->OnCloseDataSet = [this](TDataSet* ADataSet) { HandleCloseDataSet(ADataSet); };
}

void TDBCrossTabSource::SetActive(bool Value)
{
    TCrossTabSource::SetActive(Value);
    if (!Active())
        HandleCloseDataSet(FDataSet);
}

void TDBCrossTabSource::HandleCheckDataSet(TDataSet*)
{
    Refresh();
}

void TDBCrossTabSource::HandleCloseDataSet(TDataSet*)
{
    // What the last walk built would only be kept alive for a load that cannot come: a
    // reopened data set is walked again.
    FLastWalk.reset();
    if (!KeepDataOnClose && Series())
        ClearGroupSeries();
}

void TDBCrossTabSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TCrossTabSource::Notification(AComponent, Operation);
    if (Operation == opRemove && FDataSet && AComponent == FDataSet)
        SetDataSet(nullptr);
}

void TDBCrossTabSource::Destroy()
{
    ISource.reset();
    TCrossTabSource::Destroy();
}

void TDBCrossTabSource::Load()
{
    TChartSeries* source = Series();
    if (!source || !FDataSet || ValueField().isEmpty() || !FDataSet->Active())
        return;
    // A load started from inside a walk (a listener of the chart refreshing the source)
    // must not free the group series the walk is filling.
    if (LoadingDS)
        return;
    // Only a watched load can be cancelled; what it replaces is kept until it ends.
    FBeforeLoad.Groups.clear();
    if (LoadProgress() && UseDetail && source->HasDetail())
        FBeforeLoad = TCrossTabGroupsSnapshot::Of(source->Detail());
    source->BeginUpdate();
    try {
        TryFinally(
            [&] {
                ClearGroupSeries();
                LoadRecords();
            },
            [&] {
                FBeforeLoad.Groups.clear();
                source->EndUpdate();
            });
    } catch (const std::bad_alloc&) {
        // The memory ran out before the budget did (other windows, other programs): the
        // load fails as one past the budget does, and what it built is let go.
        qint64 points = 0;
        if (const TCustomSeriesList* list = GroupSeriesList())
            for (const TChartSeries* group : *list)
                points += group->Count();
        ClearGroupSeries();
        RaiseOutOfMemory(points);
    }
}

void TDBCrossTabSource::PutBackGroupsBeforeLoad()
{
    ClearGroupSeries();
    if (!UseDetail)
        return;
    for (const TCrossTabGroupsSnapshot::TGroup& group : FBeforeLoad.Groups)
        TCrossTabGroupsSnapshot::Restore(group, *NewGroupSeries());
}

void TDBCrossTabSource::LoadRecords()
{
    if (LoadingDS)
        return;
    LoadingDS = true;
    TryFinally(
        [&] {
            PrepareLoad();
            TBookmark bookmark = FDataSet->GetBookmark();
            FDataSet->DisableControls();
            FLastLoadCancelled = false;
            TryFinally(
                [&] {
                    try {
                        WalkRecords();
                    } catch (const ELoadCancelled&) {
                        // The user's Cancel: the chart goes back to what the load was
                        // replacing (nothing at start-up), never a half-built one.
                        FLastLoadCancelled = true;
                        PutBackGroupsBeforeLoad();
                        throw;
                    }
                    // The points hold their sums from here on; nothing writes them again.
                    FExactSums.Flush(GroupSeriesList());
                    FExactSums.Clear();
                    if (Formula() == gfSum)
                        if (const TCustomSeriesList* groups = GroupSeriesList())
                            RefuseSumsPastRange(*groups);
                },
                [&] {
                    TChartSeries* source = Series();
                    RunEachStep({
                        // The points as far as the records went, also after a failure.
                        [&] { FExactSums.Flush(GroupSeriesList()); },
                        [&] { FDataSet->GotoBookmark(bookmark); },
                        [&] { FDataSet->FreeBookmark(bookmark); },
                        [&] { FDataSet->EnableControls(); },
                        [&] {
                            if (TCustomAxisPanel* chart = source->ParentChart())
                                chart->BroadcastSeriesEvent(seAdd, source);
                        },
                        [&] {
                            if (UseDetail) {
                                DetailOf(*source).ReCalculate();
                                FTotalsFromLoad = DetailOf(*source).Count() > 0;
                            }
                        },
                        [&] {
                            if (UseDetail)
                                source->SetActive(false);
                        },
                    });
                });
        },
        [&] {
            LoadingDS = false;
            FExactSums.Clear();
        });
}

void TDBCrossTabSource::WalkRecords()
{
    FLastLoadAggregated = false;
    TChartSeries* source = Series();
    // Outside detail mode the groups live in the chart; without one there is nowhere to
    // put them, and the source series stays as the load's start left it.
    if (!UseDetail && !source->ParentChart())
        return;

    // Fields are looked up once; the walk then reads each of them once per record.
    TField* labelField = LabelField().isEmpty() ? nullptr : FDataSet->FieldByName(LabelField());
    TField* groupField = nullptr;
    TChartSeries* singleGroup = nullptr;
    if (GroupField().isEmpty()) {
        singleGroup = UseDetail ? NewGroupSeries() : source;
        singleGroup->SetTitle(ValueField());
    } else {
        groupField = FDataSet->FieldByName(GroupField());
    }
    TField* valueField = FDataSet->FieldByName(ValueField());

    // The content's version is taken before a record is read (or the engine aggregates),
    // so a change made while the load runs makes the next load read again.
    TCrossTabWalkMemory::TKey key{FDataSet,
                                  FDataSet->Filter(),
                                  FDataSet->Filtered(),
                                  FDataSet->FilterOptions(),
                                  GroupField(),
                                  LabelField(),
                                  ValueField(),
                                  CaseSensitive(),
                                  static_cast<int>(Formula()),
                                  QLocale().name(),
                                  FDataSet->DataVersion()};
    if (UseDetail && FLastWalk && FLastWalk->Key.SameAs(key)) {
        const std::shared_ptr<const TCrossTabWalkMemory> memory = FLastWalk;
        ReplayWalk(*memory, singleGroup);
        FLastLoadAggregated = memory->FromAggregate;
        return;
    }
    FLastWalk.reset();
    const auto newMemory = [&] {
        std::shared_ptr<TCrossTabWalkMemory> made;
        if (UseDetail && key.Version.Known) {
            made = std::make_shared<TCrossTabWalkMemory>();
            made->Key = key;
        }
        return made;
    };
    std::shared_ptr<TCrossTabWalkMemory> memory = newMemory();
    FLastLoadAggregated = EngineAggregates &&
                          TCrossTabPushdown::Load(*this, groupField, labelField, valueField, singleGroup, memory.get());
    if (FLastLoadAggregated) {
        if (memory && memory->Complete)
            FLastWalk = std::move(memory);
        return;
    }
    memory = newMemory();
    ++FRecordWalks;
    ScanRecords(groupField, labelField, valueField, singleGroup, memory.get());
    if (memory && memory->Complete)
        FLastWalk = std::move(memory);
}

void TDBCrossTabSource::ScanRecords(TField* GroupField, TField* LabelField, TField* ValueField,
                                    TChartSeries* SingleGroup, TCrossTabWalkMemory* Memory)
{
    const bool countOnly = Formula() == gfCount;
    std::vector<TField*> fields;
    const auto column = [&fields](TField* Field) {
        if (!Field)
            return -1;
        fields.push_back(Field);
        return static_cast<int>(fields.size()) - 1;
    };
    TCrossTabColumns columns;
    columns.Group = column(GroupField);
    columns.Label = column(LabelField);
    columns.Value = column(countOnly ? nullptr : ValueField);

    // Asked only of a watched load: an estimate costs the engine a question.
    TCrossTabRecordFold fold(*this, GroupField, LabelField, SingleGroup, Memory,
                             LoadProgress() ? FDataSet->EstimatedRecords() : -1);
    TryFinally([&] { FoldRecords(fold, fields, columns, GroupField, LabelField, ValueField); },
               [&] { fold.EndUpdates(); });
}

void TDBCrossTabSource::FoldRecords(TCrossTabRecordFold& Fold, const std::vector<TField*>& Fields,
                                    const TCrossTabColumns& Columns, TField* GroupField, TField* LabelField,
                                    TField* ValueField)
{
    // A large table is decoded on threads and entered here in its order; the view the
    // threads read in ends with the pass.
    if (const std::unique_ptr<TSlicedScan> slices = FDataSet->ScanInSlices(Fields)) {
        FoldCrossTabSlices(*slices, Fold, Columns, ValueField);
        Fold.Finish();
        return;
    }
    const bool countOnly = Formula() == gfCount;
    double recordValue = 1.0;
    const std::unique_ptr<TRecordScan> scan = FDataSet->Scan(Fields);
    while (scan->Next()) {
        Fold.BeginRecord();
        TCrossTabRecordFold::TGroupEntry* groupEntry = nullptr;
        TChartSeries* group = Fold.Group(GroupField ? scan->Cell(Columns.Group) : TScanCell(), groupEntry);
        if (!countOnly)
            recordValue = ValueField->FloatOf(scan->Cell(Columns.Value));
        TCrossTabRecordFold::TLabelEntry* labelEntry = nullptr;
        if (LabelField) {
            const TScanCell label = scan->Cell(Columns.Label);
            Fold.Enter(group, &label, labelEntry, recordValue);
        } else {
            Fold.Enter(group, nullptr, labelEntry, recordValue);
        }
    }
    Fold.Finish();
}

void TDBCrossTabSource::ReplayWalk(const TCrossTabWalkMemory& Memory, TChartSeries* SingleGroup)
{
    // The group series come as the walk made them, in its order and with its events (made,
    // coloured, titled, each held in an update as the walk holds it); none has a point yet,
    // so none gets zero points from the one before. Then each takes the walk's points over,
    // storage and all, and the updates end in list order as the walk's do.
    std::vector<TChartSeries*> made;
    TCrossTabHeldUpdates held(&Series()->Detail());
    TryFinally(
        [&] {
            for (const TCrossTabWalkMemory::TGroup& group : Memory.Groups) {
                TChartSeries* series = SingleGroup ? SingleGroup : FindOrAddGroupSeries(group.Title);
                held.Hold(series);
                made.push_back(series);
            }
            for (size_t k = 0; k < made.size(); ++k)
                made[k]->AdoptPoints(Memory.Groups[k].Points);
        },
        [&] { held.EndAll(); });
}

// ---------------------------------------------------------------- registration

void RegisterCrossTabSource()
{
    static TSourceClassRegistration registration(TDBCrossTabSource::StaticClass());
}

namespace {
// Linking this module registers the class; the explicit function stays for callers that
// must be sure the module is linked.
[[maybe_unused]] const bool crossTabRegistered = (RegisterCrossTabSource(), true);
}  // namespace
