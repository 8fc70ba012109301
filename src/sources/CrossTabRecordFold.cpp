/*
 * Folds the records of a load into the group series one at a time. Group finds or makes the series
 * for a record, Enter adds the value to that series' point for the label, and Finish writes the
 * exact sums and completes the walk memory. Group has to run before Enter, because it leaves in
 * FOrdinal the number under which Enter notes the cell as seen. FGroups and FLabels cache texts,
 * series pointers and label positions, so Advanced drops them when the detail list is no longer as
 * the fold last knew it.
 */
#include "sources/CrossTabRecordFold_p.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesDetailBase.h"
#include "platform/chart/SeriesList.h"
#include "platform/data/Field.h"
#include "sources/CrossTabSource.h"
#include "sources/CrossTabWalkMemory_p.h"
#include "sources/LoadProgress.h"

TCrossTabRecordFold::TCrossTabRecordFold(TCrossTabSource& Source, TField* GroupField, TField* LabelField,
                                         TChartSeries* SingleGroup, TCrossTabWalkMemory* Memory)
    : FSource(Source),
      FGroupField(GroupField),
      FLabelField(LabelField),
      FSingleGroup(SingleGroup),
      FMemory(Memory),
      FWatcher(LoadProgress()),
      FCaseSensitive(Source.CaseSensitive()),
      FDetail(Source.UseDetail ? &Source.Series()->Detail() : nullptr)
{
    FKnownCount = FDetail ? FDetail->Count() : 0;
    FKnownLast = FKnownCount > 0 ? FDetail->Items(FKnownCount - 1) : nullptr;
    if (FWatcher)
        FWatcher->LoadBegins(-1);
}

TCrossTabRecordFold::~TCrossTabRecordFold()
{
    if (FWatcher)
        FWatcher->LoadEnds();
}

bool TCrossTabRecordFold::DetailAsLeft() const
{
    // The count and the last series stand for the whole list, which keeps the check cheap however
    // many groups there are.
    return FDetail->Count() == FKnownCount && (FKnownCount == 0 || FDetail->Items(FKnownCount - 1) == FKnownLast);
}

bool TCrossTabRecordFold::Advanced()
{
    // Every few thousand records: cheap enough to leave no trace in the walk's time, often
    // enough for a window to follow.
    FWatcher->LoadAdvanced(FRecords);
    // Cached series pointers and label positions may no longer hold once the list has changed.
    // Dropping FMemory keeps Finish from marking the walk as a complete result.
    if (FDetail && !DetailAsLeft()) {
        FGroups.Clear();
        FLabels.Clear();
        FMemory = nullptr;
        return false;
    }
    return true;
}

void TCrossTabRecordFold::Waiting()
{
    if (FWatcher)
        FWatcher->LoadAdvanced(FRecords);
}

TChartSeries* TCrossTabRecordFold::Group(const TScanCell& Cell, TGroupEntry*& Entry)
{
    if (!FGroupField) {
        FOrdinal = 0;
        return FSingleGroup;
    }
    if (!Entry)
        Entry = FGroups.Find(Cell);
    // Only a detail list is watched through DetailAsLeft, so only then is the cached series used
    // directly; otherwise the source is asked again with the cached text.
    if (Entry && FDetail) {
        FOrdinal = Entry->Extra.Ordinal;
        return Entry->Extra.Series;
    }
    QString text = Entry ? Entry->Text : FGroupField->TextOf(Cell);
    TChartSeries* group = FSource.FindOrAddGroupSeries(text);
    // Series are numbered as they are first met: the third new one gets 2, and one already known
    // keeps its number, even when reached through another text.
    FOrdinal = FOrdinals.try_emplace(group, static_cast<int>(FOrdinals.size())).first->second;
    if (!Entry)
        Entry = &FGroups.AddLastFound(std::move(text), TGroupOf{group, FOrdinal});
    // The source may just have added a series itself; noting the new end of the list keeps
    // DetailAsLeft from taking that for a change from elsewhere.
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
            // A position of -1 means not yet known. The cached one is kept per label, not per
            // group, so this path relies on a label having the same index in all detail series.
            index = *labelPosition >= 0 ? *labelPosition : Group->Labels().IndexOfLabel(*label, FCaseSensitive);
        } else {
            index = Group->Labels().IndexOfLabel(*label, FCaseSensitive);
        }
    } else {
        // Without a label field all records of a group go into its point 0.
        index = Group->Count() > 0 ? 0 : -1;
    }
    FSource.AccumulateValue(Group, index, Value, *label);
    // An index of -1 meant that no point existed yet; the one made for this value is taken to be
    // the last.
    if (index == -1)
        index = Group->Count() - 1;
    if (labelPosition)
        *labelPosition = index;

    if (FMemory) {
        if (static_cast<size_t>(FOrdinal) >= FSeen.size())
            FSeen.resize(static_cast<size_t>(FOrdinal) + 1);
        // One row per series ordinal, one flag per point: ordinal 2 with index 3 grows FSeen to at
        // least 3 rows and that row to at least 4 flags. Only a cell's first record is remembered.
        std::vector<bool>& cells = FSeen[static_cast<size_t>(FOrdinal)];
        if (static_cast<size_t>(index) >= cells.size())
            cells.resize(static_cast<size_t>(index) + 1);
        if (!cells[static_cast<size_t>(index)]) {
            cells[static_cast<size_t>(index)] = true;
            FMemory->FirstRecords.push_back({Group == FSingleGroup ? QString() : Group->Title(), *label, Value});
        }
    }
}

void TCrossTabRecordFold::Finish()
{
    // The exact sums are written into the points before the memory takes their values.
    FSource.FExactSums.Flush(FSource.GroupSeriesList());
    // If the list changed during the walk, Complete is left unset and no end values are stored.
    if (FMemory && FDetail && DetailAsLeft()) {
        for (TChartSeries* series : *FDetail)
            FMemory->Values.push_back(series->MandatoryValueList()->Values());
        FMemory->Complete = true;
    }
}
