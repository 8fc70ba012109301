// SPDX-License-Identifier: MIT
#include "CrossTabSlices_p.h"

#include "CrossTabCellTexts_p.h"
#include "CrossTabRecordFold_p.h"
#include "platform/data/Field.h"
#include "platform/data/SlicedScan.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The distinct cells of one column within a slice, numbered in the order they came.
class TSliceTexts {
public:
    std::uint32_t IdOf(const TScanCell& Cell)
    {
        CrossTabCellKey(Cell, FKey);
        const auto found = FIds.try_emplace(FKey, static_cast<std::uint32_t>(FKeys.size()));
        if (found.second)
            FKeys.push_back(FKey);
        return found.first->second;
    }
    // The cells by id, pointing into this table.
    std::vector<TScanCell> Cells() const
    {
        std::vector<TScanCell> cells;
        cells.reserve(FKeys.size());
        for (const std::string& key : FKeys)
            cells.push_back(CrossTabCellOfKey(key));
        return cells;
    }

    void Clear()
    {
        FIds.clear();
        FKeys.clear();
    }

private:
    std::string FKey;
    std::unordered_map<std::string, std::uint32_t> FIds;
    std::vector<std::string> FKeys;
};

// One slice as a worker decoded it.
struct TSlice {
    struct TRecord {
        std::uint32_t Group = 0;
        std::uint32_t Label = 0;
        double Value = 1.0;
    };
    // A record whose value cell the fold converts.
    struct TFieldValue {
        std::size_t Record = 0;
        std::uint32_t Cell = 0;
    };
    TSliceTexts Groups;
    TSliceTexts Labels;
    TSliceTexts Values;
    std::vector<TRecord> Records;
    std::vector<TFieldValue> FieldValues;

    void Clear()
    {
        Groups.Clear();
        Labels.Clear();
        Values.Clear();
        Records.clear();
        FieldValues.clear();
    }
};

void Decode(TSlicedScan& Scan, int Index, TRecordScan& Records, TSlice& Slice, const TCrossTabColumns& Columns)
{
    while (Records.Next()) {
        if ((Records.RecordsRead() & 1023) == 0 && Scan.Abandoned(Index))
            return;
        TSlice::TRecord record;
        if (Columns.Group >= 0)
            record.Group = Slice.Groups.IdOf(Records.Cell(Columns.Group));
        if (Columns.Label >= 0)
            record.Label = Slice.Labels.IdOf(Records.Cell(Columns.Label));
        if (Columns.Value >= 0) {
            const TScanCell value = Records.Cell(Columns.Value);
            if (!TField::PlainFloatOf(value, record.Value))
                Slice.FieldValues.push_back({Slice.Records.size(), Slice.Values.IdOf(value)});
        }
        Slice.Records.push_back(record);
    }
}

void Fold(TCrossTabRecordFold& Into, const TSlice& Slice, const TCrossTabColumns& Columns, TField* ValueField)
{
    const std::vector<TScanCell> groups = Slice.Groups.Cells();
    const std::vector<TScanCell> labels = Slice.Labels.Cells();
    const std::vector<TScanCell> values = Slice.Values.Cells();
    // What the first record of each id found, for the slice's other records with it.
    std::vector<TCrossTabRecordFold::TGroupEntry*> groupEntries(std::max<std::size_t>(groups.size(), 1), nullptr);
    std::vector<TCrossTabRecordFold::TLabelEntry*> labelEntries(std::max<std::size_t>(labels.size(), 1), nullptr);
    const TScanCell noGroup;
    std::size_t nextFieldValue = 0;
    for (std::size_t r = 0; r < Slice.Records.size(); ++r) {
        if (!Into.BeginRecord()) {
            std::fill(groupEntries.begin(), groupEntries.end(), nullptr);
            std::fill(labelEntries.begin(), labelEntries.end(), nullptr);
        }
        const TSlice::TRecord& record = Slice.Records[r];
        TChartSeries* group = Into.Group(Columns.Group >= 0 ? groups[record.Group] : noGroup,
                                         groupEntries[record.Group]);
        double value = record.Value;
        if (nextFieldValue < Slice.FieldValues.size() && Slice.FieldValues[nextFieldValue].Record == r)
            value = ValueField->FloatOf(values[Slice.FieldValues[nextFieldValue++].Cell]);
        Into.Enter(group, Columns.Label >= 0 ? &labels[record.Label] : nullptr, labelEntries[record.Label], value);
    }
}

}  // namespace

void FoldCrossTabSlices(TSlicedScan& Scan, TCrossTabRecordFold& Into, const TCrossTabColumns& Columns,
                        TField* ValueField)
{
    // Each slot is filled by the worker that decodes its slice and read here once the
    // scan says that slice is done. A folded slice goes back to the spares, emptied with
    // its memory kept: a pass touches the memory of the slices in flight, not of all.
    std::vector<std::unique_ptr<TSlice>> slices(static_cast<std::size_t>(Scan.Slices()));
    std::mutex sparesMutex;
    std::vector<std::unique_ptr<TSlice>> spares;
    Scan.Run(
        [&](int Index, TRecordScan& Records) {
            std::unique_ptr<TSlice> slice;
            {
                std::lock_guard<std::mutex> lock(sparesMutex);
                if (!spares.empty()) {
                    slice = std::move(spares.back());
                    spares.pop_back();
                }
            }
            if (!slice)
                slice = std::make_unique<TSlice>();
            TSlice* filling = slice.get();
            slices[static_cast<std::size_t>(Index)] = std::move(slice);
            Decode(Scan, Index, Records, *filling, Columns);
        },
        [&](int Index) {
            std::unique_ptr<TSlice> slice = std::move(slices[static_cast<std::size_t>(Index)]);
            if (slice) {
                Into.SliceBegins(Index, Scan.Slices(), static_cast<qint64>(slice->Records.size()));
                Fold(Into, *slice, Columns, ValueField);
                slice->Clear();
                std::lock_guard<std::mutex> lock(sparesMutex);
                spares.push_back(std::move(slice));
            }
            return true;
        },
        [&] { Into.Waiting(); });
}
