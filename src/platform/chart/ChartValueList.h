#pragma once

#include "platform/core/Object.h"

#include <QString>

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

    int Count() const { return static_cast<int>(FValues->size()); }
    // Raises ChartException "List index out of bounds (%d)" for a bad index.
    double Value(int Index) const;
    double operator[](int Index) const { return Value(Index); }
    void SetValue(int Index, double AValue);
    void SetValueNoNotify(int Index, double AValue);
    std::vector<double>& Values() { return Own(); }
    const std::vector<double>& Values() const { return *FValues; }

    // Set by every write through SetValue; whoever consumes the change may reset it.
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // Over all points; 0 for an empty list.
    double MinValue() const;
    double MaxValue() const;
    double Total() const;

    // Copies the values, the name and the date flag (not the owner).
    void Assign(const TPersistent& Source) override;

    // The block itself, for another list to share (see TSeriesPoints).
    using TShared = std::shared_ptr<const std::vector<double>>;
    TShared Shared() const { return FValues; }

private:
    friend class TChartSeries;
    void CheckIndex(int Index) const;
    // The block, made this list's own first while it is shared.
    std::vector<double>& Own();
    void Share(const TShared& Values);

    TChartSeries* FOwner = nullptr;
    QString FName;
    bool FDateTime = false;
    bool FModified = false;
    // Never null. Written only while this list is its sole holder. An empty list holds the
    // one empty block all lists share, so making and clearing a series allocates nothing.
    static const TShared& EmptyBlock();
    std::shared_ptr<std::vector<double>> FValues = std::const_pointer_cast<std::vector<double>>(EmptyBlock());
};
