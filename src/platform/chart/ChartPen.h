// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartPersistent.h"
#include "platform/core/Color.h"

// Holds the settings of a drawn line: colour, width, style and visibility. Each setter passes
// through SetField, so OnChange is called only when the stored value really changes.
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };

// A line setting: axis lines, grid lines, ticks, bar outlines, mark frames.
class TChartPen : public TChartPersistent {
    CC_CLASS(TChartPen)
public:
    explicit TChartPen(TColor AColor = clBlack, int AWidth = 1, TPenStyle AStyle = psSolid);

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    int Width() const { return FWidth; }
    // The width is clamped to 0..100 before the compare, so 500 is stored as 100 and a second 500
    // reports nothing.
    void SetWidth(int Value) { SetField(FWidth, ChartRanges::PenWidth.Clamp(Value)); }
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle Value) { SetField(FStyle, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    TColor FColor;
    int FWidth;
    TPenStyle FStyle;
    bool FVisible = true;
};
