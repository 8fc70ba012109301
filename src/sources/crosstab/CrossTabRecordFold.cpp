// SPDX-License-Identifier: MIT
#include "CrossTabRecordFold_p.h"

#include "CrossTabSource.h"
#include "CrossTabWalkMemory_p.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesDetailBase.h"
#include "platform/chart/SeriesList.h"
#include "platform/core/TryFinally.h"
#include "platform/data/Field.h"
#include "sources/LoadProgress.h"

#include <algorithm>

// Enters one record at a time into the cross table: Group turns the group cell into a series,
// Enter turns the label cell into a point position and hands the value to the builder. Both
// remember what a cell led to, and those memories hold only while the detail list stays as the
// walk left it. A caller runs BeginRecord, Group and Enter per record, then Finish, and EndUpdates
// last even after a failure.
TCrossTabRecordFold::TCrossTabRecordFold(TCrossTabBuilder& Builder, TField* GroupField, TField* LabelField,
                                         TChartSeries* SingleGroup, TCrossTabWalkMemory* Memory, qint64 Expected)
    : FBuilder(Builder),
      FGroupField(GroupField),
      FLabelField(LabelField),
      FSingleGroup(SingleGroup),
      FMemory(Memory),
      FWatcher(LoadProgress()),
      FCaseSensitive(Builder.Source().CaseSensitive()),
      FDetail(Builder.Source().UseDetail ? &Builder.Source().Series()->Detail() : nullptr),
      FHeld(FDetail)
{
    FKnownCount = FDetail ? FDetail->Count() : 0;
    FKnownLast = FKnownCount > 0 ? FDetail->Items(FKnownCount - 1) : nullptr;
    if (FSingleGroup)
        FHeld.Hold(FSingleGroup);
    if (FWatcher)
        FWatcher->LoadBegins(Expected);
}

void TCrossTabHeldUpdates::Hold(TChartSeries* Series)
{
    if (FDetail && FHeld.insert(Series).second)
        Series->BeginUpdate();
}

void TCrossTabHeldUpdates::EndAll()
{
    if (!FDetail || FHeld.empty())
        return;
    std::vector<TChartSeries*> held;
    for (TChartSeries* series : *FDetail)
        if (FHeld.count(series) != 0)
            held.push_back(series);
    // Emptied before the updates end, so a second call, even after a notification threw, ends none
    // of them twice.
    FHeld.clear();
    RunEachStep(held, [](TChartSeries* Series) { Series->EndUpdate(); });
}

TCrossTabRecordFold::~TCrossTabRecordFold()
{
    if (FWatcher)
        FWatcher->LoadEnds();
}

bool TCrossTabRecordFold::DetailAsLeft() const
{
    // The count is compared first, which keeps the index in range; the last series is compared by
    // address only.
    return FDetail->Count() == FKnownCount && (FKnownCount == 0 || FDetail->Items(FKnownCount - 1) == FKnownLast);
}

bool TCrossTabRecordFold::Advanced()
{
    // Every few thousand records: cheap enough to leave no trace in the walk's time, often
    // enough for a window to follow.
    Report();
    if (FDetail && !DetailAsLeft()) {
        FGroups.Clear();
        FLabels.Clear();
        // Group soon records the changed list as the known one, so Finish could no longer tell;
        // without a memory it marks nothing complete.
        FMemory = nullptr;
        return false;
    }
    return true;
}

// Needs a watcher: both callers test for one first.
void TCrossTabRecordFold::Report()
{
    if (FSlices > 0) {
        // With 500 of 1000 records entered in slice 2 of 8, the share is (2 + 0.5) / 8 = 0.3125.
        // An empty slice counts as done.
        const double inSlice = FSliceRecords > 0 ? double(FRecords - FSliceFirst) / double(FSliceRecords) : 1.0;
        FWatcher->LoadShareDone(std::clamp((FSlice + std::clamp(inSlice, 0.0, 1.0)) / FSlices, 0.0, 1.0));
    }
    FWatcher->LoadAdvanced(FRecords);
}

void TCrossTabRecordFold::Waiting()
{
    if (FWatcher)
        Report();
}

TChartSeries* TCrossTabRecordFold::Group(const TScanCell& Cell, TGroupEntry*& Entry)
{
    if (!FGroupField)
        return FSingleGroup;
    if (!Entry)
        Entry = FGroups.Find(Cell);
    if (Entry && FDetail)
        return Entry->Extra.Series;
    QString text = Entry ? Entry->Text : FGroupField->TextOf(Cell);
    TChartSeries* group = FBuilder.FindOrAddGroupSeries(text);
    FHeld.Hold(group);
    if (!Entry)
        Entry = &FGroups.AddLastFound(std::move(text), TGroupOf{group});
    // The walk's own new series must become part of the known state, or the next check would take
    // it for a foreign change.
    if (FDetail) {
        FKnownCount = FDetail->Count();
        FKnownLast = FKnownCount > 0 ? FDetail->Items(FKnownCount - 1) : nullptr;
    }
    return group;
}

void TCrossTabRecordFold::Enter(TChartSeries* Group, const TScanCell* LabelCell, TLabelEntry*& LabelEntry, double Value)
{
    const QString* label = &FNoLabel;
    int* labelPosition = nullptr;
    int index;
    if (LabelCell) {
        if (!LabelEntry)
            LabelEntry = FLabels.Find(*LabelCell);
        if (!LabelEntry)
            LabelEntry = &FLabels.AddLastFound(FLabelField->TextOf(*LabelCell), -1);
        label = &LabelEntry->Text;
        if (FDetail) {
            labelPosition = &LabelEntry->Extra;
            index = *labelPosition >= 0 ? *labelPosition : Group->Labels().IndexOfLabel(*label, FCaseSensitive);
        } else {
            index = Group->Labels().IndexOfLabel(*label, FCaseSensitive);
        }
    } else {
        index = Group->Count() > 0 ? 0 : -1;
    }
    FBuilder.AccumulateValue(Group, index, Value, *label);
    // The builder appended the point, so it is the last: 3 points before make 4, index 3. The
    // other groups were filled to the same count, so 3 serves them too.
    if (index == -1)
        index = Group->Count() - 1;
    if (labelPosition)
        *labelPosition = index;
}

void TCrossTabRecordFold::Finish()
{
    // The exact sums are written into the points before the memory takes their values;
    // nothing adds to them after the last record, so they are written once.
    FBuilder.FlushSums();
    // Checked again because records may have followed the last periodic check, and without a
    // watcher there was none.
    if (FMemory && FDetail && DetailAsLeft()) {
        FMemory->KeepGroups(*FDetail);
        FMemory->Complete = true;
    }
}
