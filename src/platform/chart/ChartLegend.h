// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartPersistent.h"
#include "platform/core/Color.h"
#include "platform/core/Font.h"

#include <memory>

// A drop shadow; Transparency in percent (0 opaque, 100 invisible).
class TChartShadow : public TChartPersistent {
    CC_CLASS(TChartShadow)
public:
    TChartShadow() = default;
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    int Size() const { return FSize; }
    // Clamped to -100..100 before the compare: 250 is stored as 100, and setting 250 again finds
    // 100 already there and reports nothing.
    void SetSize(int Value) { SetField(FSize, ChartRanges::ShadowSize.Clamp(Value)); }
    int Transparency() const { return FTransparency; }
    // Clamped to 0..100 before the compare, so -5 is stored as 0 and counts as a change only if
    // the value was not 0 already.
    void SetTransparency(int Value) { SetField(FTransparency, ChartRanges::Percent.Clamp(Value)); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    bool FVisible = true;
    TColor FColor = clGray;
    int FSize = 3;
    int FTransparency = 50;
};

enum TLegendAlignment { laLeft, laRight, laTop, laBottom };

// The legend: one line per active series that shows in the legend (symbol and title).
class TChartLegend : public TChartPersistent {
    CC_CLASS(TChartLegend)
public:
    TChartLegend();
    ~TChartLegend() override;

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    TLegendAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TLegendAlignment Value) { SetField(FAlignment, Value); }
    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    // Font and shadow have no setters: callers edit the legend's own objects in place and must not
    // delete the returned pointers.
    TFont* Font() const { return FFont.get(); }
    TChartShadow* Shadow() const { return FShadow.get(); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    bool FVisible = true;
    TLegendAlignment FAlignment = laRight;
    TColor FColor = clWhite;
    // Both objects belong to the legend and are destroyed with it, so pointers from Font() and
    // Shadow() must not be kept longer than the legend.
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TChartShadow> FShadow;
};
