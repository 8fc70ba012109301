// SPDX-License-Identifier: MIT
#pragma once

#include "CrossTabCellTexts_p.h"

#include <QString>

#include <unordered_set>
#include <vector>

class ILoadProgress;
class TChartSeries;
class TCrossTabBuilder;
class TCustomSeriesList;
class TField;
struct TCrossTabWalkMemory;

// The group series a detail-mode load holds in an update, each from its making to the end
// of the load: a point appended or filled in then tells nobody, and each group series raises
// its value-change notification once, when the load is over, instead of once per point.
// Every way of building a load (the walk, the engine's aggregate, the reuse of the last
// walk) holds them alike, so all of them tell the chart the same.
class TCrossTabHeldUpdates {
public:
    // Null outside detail mode: nothing is held there, the chart's other series take part.
    explicit TCrossTabHeldUpdates(const TCustomSeriesList* Detail) : FDetail(Detail) {}
    void Hold(TChartSeries* Series);
    // Ends the updates in list order (a series freed behind the load's back is no longer
    // listed, one still listed is alive). The first failure of a notification passes on
    // once every update has ended.
    void EndAll();

private:
    const TCustomSeriesList* FDetail;
    std::unordered_set<TChartSeries*> FHeld;
};

// Enters records, one after the other in the data set's order, into the cross table of a
// source through its builder: what a walk over the records does with each record, whether
// it reads them itself or gets them decoded from threads (the same steps in the same order
// give the same series, points and sums to the bit).
//
// In detail mode the group series are the walk's own: a text found once maps to its series
// for the rest of the walk, and since all group series carry the same labels in the same
// positions, a label found once maps to its position in every one of them. Outside detail
// mode the chart's other series take part, so only the texts are kept and each record is
// looked up as it stands.
//
// In detail mode the fold holds each group series in an update to the end of the walk
// (see TCrossTabHeldUpdates).
class TCrossTabRecordFold {
public:
    struct TGroupOf {
        TChartSeries* Series = nullptr;
    };
    using TGroupEntry = TCrossTabCellTexts<TGroupOf>::TEntry;
    using TLabelEntry = TCrossTabCellTexts<int>::TEntry;

    // Without GroupField every record goes to SingleGroup; without LabelField every group
    // has one point. Keeps what the walk built in Memory when that is given. Expected: the
    // watcher's estimate of the records (-1: none).
    TCrossTabRecordFold(TCrossTabBuilder& Builder, TField* GroupField, TField* LabelField, TChartSeries* SingleGroup,
                        TCrossTabWalkMemory* Memory, qint64 Expected = -1);
    ~TCrossTabRecordFold();
    TCrossTabRecordFold(const TCrossTabRecordFold&) = delete;
    TCrossTabRecordFold& operator=(const TCrossTabRecordFold&) = delete;

    // Before each record. Every few thousand records the watcher hears how far the walk
    // has got, and the detail list is checked: when something else changed it, the texts
    // found so far are looked up again. False then: entries kept from earlier records are
    // gone.
    bool BeginRecord()
    {
        ++FRecords;
        return !FWatcher || (FRecords & 4095) != 0 || Advanced();
    }
    // While records are awaited: the watcher hears that the walk goes on (and may cancel).
    void Waiting();
    // Before the records of slice Slice of Slices, which holds Records: from here the
    // watcher hears the share of the key range done.
    void SliceBegins(int Slice, int Slices, qint64 Records)
    {
        FSlice = Slice;
        FSlices = Slices;
        FSliceFirst = FRecords;
        FSliceRecords = Records;
    }

    // The group series of the record whose group cell is Cell. Entry is what an earlier
    // record with the same cell found (null: look it up), and is set to this record's.
    TChartSeries* Group(const TScanCell& Cell, TGroupEntry*& Entry);
    // Enters the record into Group with Value; LabelCell is null without a label field,
    // LabelEntry as for Group.
    void Enter(TChartSeries* Group, const TScanCell* LabelCell, TLabelEntry*& LabelEntry, double Value);
    // After the last record: the memory of the walk is complete when nothing else changed
    // the group series.
    void Finish();
    // Ends the updates the fold holds: the last step of a walk, also when it failed.
    void EndUpdates() { FHeld.EndAll(); }

private:
    bool Advanced();
    void Report();
    bool DetailAsLeft() const;

    TCrossTabBuilder& FBuilder;
    TField* FGroupField;
    TField* FLabelField;
    TChartSeries* FSingleGroup;
    TCrossTabWalkMemory* FMemory;
    ILoadProgress* FWatcher;
    bool FCaseSensitive;
    qint64 FRecords = 0;
    // The slice being entered (see SliceBegins); no share is known while FSlices is 0.
    int FSlice = 0;
    int FSlices = 0;
    qint64 FSliceFirst = 0;
    qint64 FSliceRecords = 0;
    TCrossTabCellTexts<TGroupOf> FGroups;
    TCrossTabCellTexts<int> FLabels;  // the label's position, -1 before it has one
    const TCustomSeriesList* FDetail;
    // The detail list as this walk last left it; anything else means someone changed it
    // behind the walk's back.
    int FKnownCount = 0;
    TChartSeries* FKnownLast = nullptr;
    TCrossTabHeldUpdates FHeld;
    const QString FNoLabel;
};
