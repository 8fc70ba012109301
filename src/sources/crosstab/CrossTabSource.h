// SPDX-License-Identifier: MIT
#pragma once

#include "CrossTabExactSums.h"
#include "CrossTabGroupsSnapshot.h"
#include "CrossTabTextIndex.h"
#include "platform/chart/ChartEvents.h"
#include "sources/DBChartDataSource.h"
#include "sources/SeriesDBSource.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TChartSeries;
class TCustomAxisPanel;
class TCustomSeriesList;
class TDataSet;
class TField;
class TCrossTabRecordFold;
struct TCrossTabColumns;
struct TCrossTabWalkMemory;

// What one cell of the cross table holds of the value field over its records.
enum TGroupFormula : std::uint8_t { gfCount = 0, gfSum = 1, gfMin = 2, gfMax = 3 };

// A series source that turns records into a cross table drawn as series: every distinct
// text of GroupField becomes one group series titled with it, every distinct text of
// LabelField one point (same position, same label) in every group series, and a point's
// value is the Formula over the ValueField of the records that carry that group and label.
//
// In detail mode (UseDetail, the default) the group series are detail series of the
// source's series and join its chart; after a load the source's series holds one
// aggregate point per group and is switched off, so the chart shows the groups. Outside
// detail mode the source's series takes the first group itself and new series of the same
// chart, tagged with it, take the others.
//
// This class holds the configuration and the cross-table machinery; TDBCrossTabSource
// reads the records of a data set into it.
class TCrossTabSource : public TSeriesDBSource, public IChartEventListener {
    CC_SOURCE_CLASS(TCrossTabSource)
public:
    explicit TCrossTabSource(TComponent* AOwner);

    // Writing a different value closes the source first; an equal value does nothing.
    bool CaseSensitive() const { return FCase; }
    void SetCaseSensitive(bool Value);
    TGroupFormula Formula() const { return FFormula; }
    void SetFormula(TGroupFormula Value);
    const QString& GroupField() const { return FGroup; }
    void SetGroupField(const QString& Value);
    const QString& LabelField() const { return FLabel; }
    void SetLabelField(const QString& Value);
    const QString& ValueField() const { return FValue; }
    void SetValueField(const QString& Value);
    // Stored only: it decides whether group series made from now on show in editors.
    bool HideSeries() const { return FHideSeries; }
    void SetHideSeries(bool Value) { FHideSeries = Value; }

    // The base setter, then the source leaves the listener list of its former chart.
    void SetSeries(TChartSeries* Value) override;

    // The chart on whose listener list the source is (the chart of its series at the last
    // load), or null.
    TCustomAxisPanel* ListenedChart() const { return IParentChart; }

    // The group series are detail series of the source's series. A plain switch.
    bool UseDetail = true;

    // Drops what the last load built when the source's series leaves its chart.
    void ChartEvent(const TChartEvent& AEvent) override;
    // Also forgets the listened chart when that is destroyed.
    void Notification(TComponent* AComponent, TOperation Operation) override;

    static void DefineProperties(TMetaClass& Meta);

protected:
    void Destroy() override;

    // The list in which group series are sought: the source series' detail list in detail
    // mode, otherwise its chart's series list (null when it has no chart).
    const TCustomSeriesList* GroupSeriesList();
    // The first series of GroupSeriesList titled Text under the CaseSensitive rule, or null.
    TChartSeries* FindGroupSeries(const QString& Text);
    // The group series for Text: found, or the source series while it has no title
    // (outside detail mode), or a new one; a series taken anew gets Text as title.
    TChartSeries* FindOrAddGroupSeries(const QString& Text);
    // A new group series set up like the source series, with a zero point for every label
    // known so far. Outside detail mode it needs the source series' chart.
    TChartSeries* NewGroupSeries();
    // Enters one record: Index is the point of Label in Series, or -1 for a label new to
    // it, which is appended and gives every other group series the filler points it lacks.
    void AccumulateValue(TChartSeries* Series, int Index, double Value, const QString& Label);
    // The same under gfSum for a whole exact sum of records, so that the point still
    // rounds once.
    void AccumulateSum(TChartSeries* Series, int Index, const TExactSum& Sum, const QString& Label);
    // Discards what the last load built.
    void ClearGroupSeries();
    // Moves the listener registration to AChart (or to none).
    void ListenToChart(TCustomAxisPanel* AChart);
    void PrepareLoad();

    // In detail mode: the source series' points are the totals a load of this source
    // wrote, which the next load empties first (points it had before stay, as on a first
    // load).
    bool FTotalsFromLoad = false;
    qint64 FPointBudget = 0;  // the points this load may build, taken as it begins
    // The exact sums behind the points while a load adds to them.
    TCrossTabExactSums FExactSums;

private:
    // Rebuilds a load from the engine's aggregate with the walk's own steps.
    friend class TCrossTabPushdown;
    // Enters the records of a walk with the walk's own steps.
    friend class TCrossTabRecordFold;

    // A configuration write: an equal value does nothing, another closes the source first.
    template <class T>
    void ChangeSetting(T& Field, const T& Value);
    // Detail mode only: keeps FGroupIndex in step with the detail list. The list changes
    // through this source alone during a walk, so a cheap check finds the rare other change.
    void SyncGroupIndex(const TCustomSeriesList& List);
    // Enters the group series just appended to List under Text, in constant time.
    void EnterNewGroup(const TCustomSeriesList& List, const QString& Text);

    bool FCase = true;
    TGroupFormula FFormula = gfSum;
    QString FGroup;
    bool FHideSeries = true;
    QString FLabel;
    QString FValue;
    TCustomAxisPanel* IParentChart = nullptr;

    // Group titles -> position in the detail list, answering as the scan from the first.
    TCrossTabTextIndex FGroupIndex;
    const TCustomSeriesList* FIndexedList = nullptr;
    int FIndexedCount = 0;
    TChartSeries* FIndexedLast = nullptr;
};

// The cross-tab source over a data set: Load walks the records once, with the data set's
// controls disabled, and puts the current record back afterwards. A private link follows
// the data set: its reopening and posted edits reload an active source, its closing drops
// the group series (unless KeepDataOnClose).
class TDBCrossTabSource : public TCrossTabSource {
    CC_SOURCE_CLASS(TDBCrossTabSource)
public:
    using TCrossTabSource::TCrossTabSource;

    TDataSet* DataSet() const { return FDataSet; }
    // Closes the source, replaces the link and binds the new one to Value (when set).
    void SetDataSet(TDataSet* Value);

    // The base setter; then, whenever the source is inactive afterwards, the group series
    // go as on the data set's closing.
    void SetActive(bool Value) override;

    void Load() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // True for any chart with title and legend (TCustomChart and its descendants).
    static bool ClassAvailable(TCustomAxisPanel* AChart);
    static QString ClassDescription();
    // The class registered as "TDBChartCrossTabEditor", or null when there is none.
    static const TMetaClass* ClassEditor();
    // True when ASeries' data source is a TDBCrossTabSource or a descendant.
    static bool ClassHasSeries(const TSeriesSourceClass& Asked, TChartSeries* ASeries);

    // The link's handlers: a reload, and the dropping of the group series.
    void HandleCheckDataSet(TDataSet* ADataSet);
    void HandleCloseDataSet(TDataSet* ADataSet);

    // True while a walk over the records runs.
    bool IsLoading() const { return LoadingDS; }
    // The loads so far that read the records. A load that finds nothing changed since the
    // last walk (same data set, settings and locale, content vouched unchanged by the data
    // set) rebuilds that walk's series from what it kept and does not count here.
    int RecordWalks() const { return FRecordWalks; }
    TDBChartDataSource* Link() const { return ISource.get(); }

    // Lets the database engine aggregate a load wherever that gives exactly what the walk
    // gives (a table on PostgreSQL); off, every load walks the records.
    bool EngineAggregates = true;
    // Whether the last load was built from the engine's aggregate instead of a walk.
    bool LastLoadAggregated() const { return FLastLoadAggregated; }
    // Whether the last load was cancelled by the user (and put back what it replaced).
    bool LastLoadCancelled() const { return FLastLoadCancelled; }

    static void DefineProperties(TMetaClass& Meta);

protected:
    void Destroy() override;
    void LoadRecords();

private:
    void WalkRecords();
    // The pass over the records: one scan of the fields the cross-tab reads, with the
    // group and label texts found by their bytes. Keeps what the walk built in Memory when
    // that is given.
    void ScanRecords(TField* GroupField, TField* LabelField, TField* ValueField, TChartSeries* SingleGroup,
                     TCrossTabWalkMemory* Memory);
    // Enters every record of the scan into Fold.
    void FoldRecords(TCrossTabRecordFold& Fold, const std::vector<TField*>& Fields, const TCrossTabColumns& Columns,
                     TField* GroupField, TField* LabelField, TField* ValueField);
    // Rebuilds the series the remembered walk built, without reading a record: in work that
    // follows the series, not their points, which the new series share with the old.
    void ReplayWalk(const TCrossTabWalkMemory& Memory, TChartSeries* SingleGroup);

    // After a cancel: the group series as the load found them, back in place.
    void PutBackGroupsBeforeLoad();

    TDataSet* FDataSet = nullptr;
    bool LoadingDS = false;
    bool FLastLoadCancelled = false;
    TCrossTabGroupsSnapshot FBeforeLoad;
    bool FLastLoadAggregated = false;
    TComponentPtr<TDBChartDataSource> ISource;
    std::shared_ptr<const TCrossTabWalkMemory> FLastWalk;
    int FRecordWalks = 0;
};

// Registers TDBCrossTabSource by name and lists it among the series source classes, once;
// undone at shutdown. Linking this module does it too, so calling it is only needed where
// the linker might drop the module.
void RegisterCrossTabSource();
