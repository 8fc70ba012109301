// SPDX-License-Identifier: MIT
#include "DBCrossTabSource.h"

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
#include "platform/data/SlicedScan.h"
#include "series/SeriesDetail.h"
#include "sources/DBChartDataSource.h"
#include "sources/LoadProgress.h"
#include "sources/SeriesSourceClasses.h"

#include <QLocale>

#include <memory>
#include <new>
#include <vector>

// How a load of the database cross-tab is built.
//
// Load brackets the work: the source series is held in an update, LoadRecords keeps the
// data set's current record and disables its controls, and when the series are built (or
// the building failed) the record comes back, the chart hears seAdd and, in detail mode, the
// source series takes one total per group and is switched off. In between, BuildLoad takes
// the first of four roads that gives exactly what a walk over the records gives:
//
//  1. Replay: the last load is remembered (detail mode, on a data set that vouches for its
//     content's version) and nothing it depended on has changed (the same data set, filter,
//     fields, case rule, formula and locale, the same content version): its group series
//     are made again as it made them and take its points over, without reading a record.
//     The start-up's second load comes this way, as does any refresh of the source that
//     finds nothing changed. A closing of the data set forgets the last load.
//  2. Pushdown: the data set is a table on an engine that aggregates (a server's:
//     TTable::Aggregate gives rows, on SQLite none), the formula counts or the value field
//     holds numbers, and EngineAggregates is on: one GROUP BY gives a row per cell, and
//     each cell enters as its first record would (CrossTabPushdown.cpp). A NaN or an
//     infinity among the values, or outside detail mode an empty first group text, leaves
//     it to the walk.
//  3. Sliced scan: the table offers slices (a large SQLite table keyed by its rowid):
//     threads decode the slices, and this thread enters them in key order, record by
//     record (CrossTabSlices.cpp).
//  4. Plain scan: everything else, one pass over the records on this thread.
//
// Roads 3 and 4 are the walk: both enter their records through TCrossTabRecordFold, and
// the walk is the oracle the tests hold the other roads to. Every road writes the series
// through the source's TCrossTabBuilder (find or add a group series, accumulate a value),
// so the series, points, exact sums and events are the same whichever road was taken.

CC_DEFINE_SOURCE_CLASS_PROPS(TDBCrossTabSource, TCrossTabSource)

namespace {

// Road 1: rebuilds the series the remembered walk built, without reading a record, in work
// that follows the series, not their points, which the new series share with the old.
//
// The group series come as the walk made them, in its order and with its events (made,
// coloured, titled, each held in an update as the walk holds it); none has a point yet,
// so none gets zero points from the one before. Then each takes the walk's points over,
// storage and all, and the updates end in list order as the walk's do.
void ReplayWalk(TCrossTabBuilder& Builder, const TCrossTabWalkMemory& Memory, TChartSeries* SingleGroup)
{
    std::vector<TChartSeries*> made;
    TCrossTabHeldUpdates held(&Builder.Source().Series()->Detail());
    TryFinally(
        [&] {
            for (const TCrossTabWalkMemory::TGroup& group : Memory.Groups) {
                TChartSeries* series = SingleGroup ? SingleGroup : Builder.FindOrAddGroupSeries(group.Title);
                held.Hold(series);
                made.push_back(series);
            }
            for (size_t k = 0; k < made.size(); ++k)
                made[k]->AdoptPoints(Memory.Groups[k].Points);
        },
        [&] { held.EndAll(); });
}

// Road 4: every record of one scan on this thread, entered into Fold. ValueField is null
// under a count, which reads no value.
void FoldPlainScan(TRecordScan& Scan, TCrossTabRecordFold& Fold, const TCrossTabColumns& Columns, TField* GroupField,
                   TField* LabelField, TField* ValueField)
{
    double recordValue = 1.0;
    while (Scan.Next()) {
        Fold.BeginRecord();
        TCrossTabRecordFold::TGroupEntry* groupEntry = nullptr;
        TChartSeries* group = Fold.Group(GroupField ? Scan.Cell(Columns.Group) : TScanCell(), groupEntry);
        if (ValueField)
            recordValue = ValueField->FloatOf(Scan.Cell(Columns.Value));
        TCrossTabRecordFold::TLabelEntry* labelEntry = nullptr;
        if (LabelField) {
            const TScanCell label = Scan.Cell(Columns.Label);
            Fold.Enter(group, &label, labelEntry, recordValue);
        } else {
            Fold.Enter(group, nullptr, labelEntry, recordValue);
        }
    }
}

}  // namespace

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
        if (const TCustomSeriesList* list = Builder().GroupSeriesList())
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
        TCrossTabGroupsSnapshot::Restore(group, *Builder().NewGroupSeries());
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
                        BuildLoad();
                    } catch (const ELoadCancelled&) {
                        // The user's Cancel: the chart goes back to what the load was
                        // replacing (nothing at start-up), never a half-built one.
                        FLastLoadCancelled = true;
                        PutBackGroupsBeforeLoad();
                        throw;
                    }
                    // The points hold their sums from here on; nothing writes them again.
                    Builder().FlushSums();
                    if (Formula() == gfSum)
                        if (const TCustomSeriesList* groups = Builder().GroupSeriesList())
                            RefuseSumsPastRange(*groups);
                },
                [&] {
                    TChartSeries* source = Series();
                    RunEachStep({
                        // The points as far as the records went, also after a failure.
                        [&] { Builder().FlushSums(); },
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
        [&] { LoadingDS = false; });
}

void TDBCrossTabSource::BuildLoad()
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
        singleGroup = UseDetail ? Builder().NewGroupSeries() : source;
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
    // Road 1: the replay.
    if (UseDetail && FLastWalk && FLastWalk->Key.SameAs(key)) {
        const std::shared_ptr<const TCrossTabWalkMemory> memory = FLastWalk;
        ReplayWalk(Builder(), *memory, singleGroup);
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
    // Road 2: the pushdown.
    std::shared_ptr<TCrossTabWalkMemory> memory = newMemory();
    FLastLoadAggregated = EngineAggregates && TCrossTabPushdown::Load(Builder(), *FDataSet, groupField, labelField,
                                                                      valueField, singleGroup, memory.get());
    if (FLastLoadAggregated) {
        if (memory && memory->Complete)
            FLastWalk = std::move(memory);
        return;
    }
    // Roads 3 and 4: the scan, sliced or plain.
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
    TCrossTabRecordFold fold(Builder(), GroupField, LabelField, SingleGroup, Memory,
                             LoadProgress() ? FDataSet->EstimatedRecords() : -1);
    TryFinally(
        [&] {
            // Road 3: a large table is decoded on threads and entered here in its order;
            // the view the threads read in ends with the pass.
            if (const std::unique_ptr<TSlicedScan> slices = FDataSet->ScanInSlices(fields))
                FoldCrossTabSlices(*slices, fold, columns, ValueField);
            else
                FoldPlainScan(*FDataSet->Scan(fields), fold, columns, GroupField, LabelField,
                              countOnly ? nullptr : ValueField);
            fold.Finish();
        },
        [&] { fold.EndUpdates(); });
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
