// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartPersistent.h"
#include "platform/core/Color.h"
#include "platform/core/Font.h"

#include <memory>

// What a point's mark shows.
enum TSeriesMarksStyle {
    smsValue,              // the value in the series' ValueFormat
    smsPercent,            // the value's share of the series total, in PercentFormat
    smsLabel,              // the label when the point has one, else the value
    smsLabelPercent,       // label and percentage
    smsLabelValue,         // label and value
    smsLegend,             // as the legend shows the point (its label, else its value)
    smsPercentTotal,       // percentage "of" the total
    smsLabelPercentTotal,  // label, percentage "of" the total
    smsXValue,             // the X value in ValueFormat
};

// The line from the end of a bar to its mark.
class TMarksCallout : public TChartPersistent {
    CC_CLASS(TMarksCallout)
public:
    TMarksCallout();
    ~TMarksCallout() override;

    int Length() const { return FLength; }
    void SetLength(int Value) { SetField(FLength, ChartRanges::CalloutLength.Clamp(Value)); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    TChartPen* Pen() const { return FPen.get(); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    int FLength = 20;
    bool FVisible = true;
    std::unique_ptr<TChartPen> FPen;
};

// The mark settings of a series. The texts themselves come from the series
// (TChartSeries::GetMarkText), which composes them by Style and runs OnGetMarkText.
class TSeriesMarks : public TChartPersistent {
    CC_CLASS(TSeriesMarks)
public:
    TSeriesMarks();
    ~TSeriesMarks() override;

    TSeriesMarksStyle Style() const { return FStyle; }
    void SetStyle(TSeriesMarksStyle Value) { SetField(FStyle, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    // Marks that would overlap an earlier one are left out when drawing.
    bool Clip() const { return FClip; }
    void SetClip(bool Value) { SetField(FClip, Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { SetField(FTransparent, Value); }
    TColor BackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { SetField(FBackColor, Value); }
    TFont* Font() const { return FFont.get(); }
    TChartPen* Frame() const { return FFrame.get(); }
    TMarksCallout* Callout() const { return FCallout.get(); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    TSeriesMarksStyle FStyle = smsLabel;
    bool FVisible = true;
    bool FClip = false;
    bool FTransparent = false;
    TColor FBackColor = RGBColor(255, 255, 225);
    std::unique_ptr<TFont> FFont;
    std::unique_ptr<TChartPen> FFrame;
    std::unique_ptr<TMarksCallout> FCallout;
};
