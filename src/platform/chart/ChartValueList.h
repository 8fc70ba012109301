// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TChartSeries;

// One named list of doubles of a series ("X", "Y", "Bar"), one entry per point.
//
// Two ways to write a value in place:
//   SetValue(i, v)          "through the value list": the change is recorded (Modified) and
//                           the series raises its value-change notification;
//   SetValueNoNotify(i, v)  or Values()[i] = v: a raw write, nothing is told (loaders that
//                           accumulate many values write this way and notify once at the end).
// Points are appended and removed by the series only, so all its lists stay equally long.
//
// The values are one contiguous block shared copy-on-write: a copy of the series (the hover's
// second chart, a load rebuilding what the last one built) costs no value until one side
// writes. Reading through a const list never copies; every write, and the non-const
// Values(), first takes a block of its own while another holder shares it.
//
// A list that holds 0, 1, 2, ... (the X values of points appended with Add, which is every
// X of a cross-tab) keeps only its length. Read as a whole it hands out one block of those
// numbers shared by every list of that length; written, it takes a block of its own.
//
// The list knows whether its values ascend (Ascending), so that a look-up by value can
// bisect without a pass over every value first: appending keeps the answer (a value below
// the last one ends it), any other write leaves it to be found again, once, when next asked.
class TChartValueList : public TPersistent {
    CC_CLASS(TChartValueList)
public:
    TChartValueList() = default;
    TChartValueList(TChartSeries* AOwner, QString AName);

    TChartSeries* Owner() const { return FOwner; }
    const QString& Name() const { return FName; }
    void SetName(const QString& Value) { FName = Value; }
    // Values are dates (days since 30 December 1899, time as the fraction).
    bool DateTime() const { return FDateTime; }
    void SetDateTime(bool Value) { FDateTime = Value; }

    int Count() const { return FIndexes ? FIndexCount : static_cast<int>(FValues->size()); }
    // Raises ChartException "List index out of bounds (%d)" for a bad index.
    double Value(int Index) const;
    double operator[](int Index) const { return Value(Index); }
    void SetValue(int Index, double AValue);
    void SetValueNoNotify(int Index, double AValue);
    // Writable values: the list no longer knows whether they ascend.
    std::vector<double>& Values()
    {
        FOrder = TOrder::Unknown;
        return Own();
    }
    const std::vector<double>& Values() const;

    // Set by every write through SetValue; whoever consumes the change may reset it.
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // Whether every value is at least the one before it (as std::is_sorted compares them;
    // an empty list ascends). Constant time while only appends came since it was last known.
    bool Ascending() const;

    // Over all points; 0 for an empty list.
    double MinValue() const;
    double MaxValue() const;
    double Total() const;

    // Copies the values, the name and the date flag (not the owner).
    void Assign(const TPersistent& Source) override;

    // The values as a handle another list can share (see TSeriesPoints).
    // Whether values ascend, as far as the list knows without looking.
    enum class TOrder : std::uint8_t { Ascending, Unordered, Unknown };

    struct TShared {
        std::shared_ptr<const std::vector<double>> Block;
        int Indexes = -1;  // from 0 up to this, without a block of its own; -1: Block
        TOrder Order = TOrder::Unknown;
    };
    TShared Shared() const;

private:
    friend class TChartSeries;
    void CheckIndex(int Index) const;
    // The block, made this list's own first while it is shared.
    std::vector<double>& Own();
    void Share(const TShared& Values);
    // The hot path of a load: a list that owns its block appends in place.
    void Append(double Value)
    {
        if (!FIndexes && FValues.use_count() == 1) {
            if (FOrder == TOrder::Ascending && !FValues->empty() && Value < FValues->back())
                FOrder = TOrder::Unordered;
            FValues->push_back(Value);
        } else {
            AppendSlowPath(Value);
        }
    }
    // A list of indexes counting on, or one whose block must become its own first.
    void AppendSlowPath(double Value);
    void Erase(int Start, int Quantity);
    void Reserve(int Capacity);
    // Empty, with the shared empty block.
    void Clear();

    TChartSeries* FOwner = nullptr;
    QString FName;
    bool FDateTime = false;
    bool FModified = false;
    using TBlock = std::shared_ptr<const std::vector<double>>;
    // One empty block all empty lists share, so making and clearing a series allocates
    // nothing; and the blocks of 0 to N - 1 that lists of indexes hand out.
    static const TBlock& EmptyBlock();
    static TBlock IndexBlock(int Count);

    // Never null. Written only while this list is its sole holder and holds no indexes;
    // while FIndexes, a block of 0 to FIndexCount - 1 once read whole (else empty).
    mutable std::shared_ptr<std::vector<double>> FValues = std::const_pointer_cast<std::vector<double>>(EmptyBlock());
    bool FIndexes = true;
    int FIndexCount = 0;
    // Always Ascending while FIndexes.
    mutable TOrder FOrder = TOrder::Ascending;
};
