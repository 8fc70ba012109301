// SPDX-License-Identifier: MIT
#pragma once

#include "CrossTabGroupsSnapshot.h"
#include "CrossTabSource.h"
#include "sources/DBChartDataSource.h"

#include <QString>

#include <memory>

class TChartSeries;
class TCustomAxisPanel;
class TDataSet;
class TField;
struct TCrossTabWalkMemory;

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
    // Builds the load by the first road that can (see the top of the source file).
    void BuildLoad();
    // The scan roads: one pass over the fields the cross-tab reads, with the group and
    // label texts found by their bytes, sliced on threads where the table offers it. Keeps
    // what the walk built in Memory when that is given.
    void ScanRecords(TField* GroupField, TField* LabelField, TField* ValueField, TChartSeries* SingleGroup,
                     TCrossTabWalkMemory* Memory);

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
