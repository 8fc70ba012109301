// SPDX-License-Identifier: MIT
#include "platform/chart/ChartValueList.h"

#include "platform/chart/ChartException.h"
#include "platform/chart/ChartSeries.h"

#include <QCoreApplication>

#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <utility>

// Keeps a series' numbers in one of two forms: a bare length standing for 0, 1, 2, ..., or a
// vector behind a shared pointer. Reads answer from the current form, and a write that needs a
// private vector gets it from Own(), which leaves the index form or a shared block behind.
// Shared() and Share() pass the state between lists without copying a value. FOrder travels with
// it, so Ascending() scans only when the order is unknown.
CC_DEFINE_CLASS(TChartValueList, TPersistent)

TChartValueList::TChartValueList(TChartSeries* AOwner, QString AName) : FOwner(AOwner), FName(std::move(AName)) {}

void TChartValueList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ChartException(QCoreApplication::translate("ChartValueList", "List index out of bounds (%1)").arg(Index));
}

const TChartValueList::TBlock& TChartValueList::EmptyBlock()
{
    // This static is itself a holder, so even a single list on the empty block sees a use count of
    // 2 and copies before writing.
    static const TBlock empty = std::make_shared<const std::vector<double>>();
    return empty;
}

TChartValueList::TBlock TChartValueList::IndexBlock(int Count)
{
    // Weakly kept: a block lives as long as a list reads it. The group series of a cross-tab
    // all have one length, so they share one. Series live on the GUI thread, and so does
    // this table.
    static std::unordered_map<int, std::weak_ptr<const std::vector<double>>> blocks;
    if (Count == 0)
        return EmptyBlock();
    // The slot is created when absent; an expired one locks to null and is refilled below.
    std::weak_ptr<const std::vector<double>>& slot = blocks[Count];
    if (TBlock block = slot.lock())
        return block;
    auto block = std::make_shared<std::vector<double>>(static_cast<size_t>(Count));
    std::iota(block->begin(), block->end(), 0.0);
    slot = block;
    // The sweep cannot drop the new entry, because the local pointer still holds its block.
    if (blocks.size() > 64)
        std::erase_if(blocks, [](const auto& Entry) { return Entry.second.expired(); });
    return block;
}

const std::vector<double>& TChartValueList::Values() const
{
    // The length doubles as the staleness test: after a whole read at 5 entries, appending 5.0
    // makes the count 6 while the block still has 5, so the next read fetches another. A reference
    // from the earlier read may dangle from then on.
    if (FIndexes && static_cast<int>(FValues->size()) != FIndexCount)
        FValues = std::const_pointer_cast<std::vector<double>>(IndexBlock(FIndexCount));
    return *FValues;
}

TChartValueList::TShared TChartValueList::Shared() const
{
    return FIndexes ? TShared{EmptyBlock(), FIndexCount, TOrder::Ascending} : TShared{FValues, -1, FOrder};
}

bool TChartValueList::Ascending() const
{
    // An index list never gets here with Unknown, so its possibly empty or outdated block is not
    // scanned.
    if (FOrder == TOrder::Unknown) {
        const std::vector<double>& values = *FValues;
        FOrder = std::is_sorted(values.begin(), values.end()) ? TOrder::Ascending : TOrder::Unordered;
    }
    return FOrder == TOrder::Ascending;
}

std::vector<double>& TChartValueList::Own()
{
    // The shared index block cannot serve here, as the caller is about to write. FOrder stays,
    // since the values are the same; callers adjust it for what they write.
    if (FIndexes) {
        auto block = std::make_shared<std::vector<double>>(static_cast<size_t>(FIndexCount));
        std::iota(block->begin(), block->end(), 0.0);
        FValues = std::move(block);
        FIndexes = false;
    } else if (FValues.use_count() > 1) {
        FValues = std::make_shared<std::vector<double>>(*FValues);
    }
    return *FValues;
}

void TChartValueList::Share(const TShared& Values)
{
    // Every write goes through Own(), which copies while the block has another holder, so
    // the block is never written while shared even though this list may hold it mutable.
    FIndexes = Values.Indexes >= 0;
    // An Indexes of -1 becomes a count of 0; Block must then be non-null, because FValues is
    // dereferenced without a test.
    FIndexCount = std::max(Values.Indexes, 0);
    FValues = std::const_pointer_cast<std::vector<double>>(FIndexes ? EmptyBlock() : Values.Block);
    FOrder = FIndexes ? TOrder::Ascending : Values.Order;
}

void TChartValueList::AppendSlowPath(double Value)
{
    // With 0, 1, 2 held, appending 3.0 only raises the count to 4, while 7.0 first writes out the
    // three values. NaN equals nothing, so it takes the second way too.
    if (FIndexes && Value == static_cast<double>(FIndexCount)) {
        ++FIndexCount;
        return;
    }
    std::vector<double>& values = Own();
    if (FOrder == TOrder::Ascending && !values.empty() && Value < values.back())
        FOrder = TOrder::Unordered;
    values.push_back(Value);
}

void TChartValueList::Erase(int Start, int Quantity)
{
    // Cutting the tail keeps the index form: Erase(7, 3) on ten entries leaves 7. Erase(0, 3)
    // leaves 3 to 9, which needs a real vector. The range is not checked here, so it must lie
    // within the list.
    if (FIndexes && Start + Quantity == FIndexCount) {
        FIndexCount = Start;  // what is left still counts up from 0
        return;
    }
    std::vector<double>& values = Own();
    values.erase(values.begin() + Start, values.begin() + Start + Quantity);
    // Found again when asked: with a NaN among them, ascending neighbours need not stay so
    // once the value between them goes.
    FOrder = TOrder::Unknown;
}

void TChartValueList::Reserve(int Capacity)
{
    if (!FIndexes)
        Own().reserve(static_cast<size_t>(std::max(Capacity, 0)));
}

void TChartValueList::Clear()
{
    // A count of 0 rather than -1 restarts the index form, so points appended as 0, 1, 2 need no
    // block again.
    Share({EmptyBlock(), 0});
}

double TChartValueList::Value(int Index) const
{
    CheckIndex(Index);
    return FIndexes ? static_cast<double>(Index) : (*FValues)[static_cast<size_t>(Index)];
}

void TChartValueList::SetValue(int Index, double AValue)
{
    // Checked before Own(), so a bad index raises without costing a copy.
    CheckIndex(Index);
    Own()[static_cast<size_t>(Index)] = AValue;
    FOrder = TOrder::Unknown;
    // Set before the owner is notified, so whoever reacts already finds the list modified.
    FModified = true;
    if (FOwner)
        FOwner->NotifyValueChanged();
}

void TChartValueList::SetValueNoNotify(int Index, double AValue)
{
    CheckIndex(Index);
    Own()[static_cast<size_t>(Index)] = AValue;
    FOrder = TOrder::Unknown;
}

double TChartValueList::MinValue() const
{
    const std::vector<double>& v = Values();
    // For an empty range min_element returns end(), which must not be dereferenced.
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double TChartValueList::MaxValue() const
{
    const std::vector<double>& v = Values();
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

double TChartValueList::Total() const
{
    const std::vector<double>& v = Values();
    return std::accumulate(v.begin(), v.end(), 0.0);
}

void TChartValueList::Assign(const TPersistent& Source)
{
    auto* list = dynamic_cast<const TChartValueList*>(&Source);
    if (!list)
        return TPersistent::Assign(Source);
    FName = list->FName;
    FDateTime = list->FDateTime;
    // The owner and the Modified flag stay as they were, and nobody is notified.
    Share(list->Shared());
}
