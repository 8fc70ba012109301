// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartPersistent.h"
#include "platform/core/Color.h"

// Holds the settings of a colour ramp: whether it shows, which way it runs, and its start, middle
// and end colours. The setters go through SetField, so writing an equal value is silent and a real
// change calls OnChange once.
enum TGradientDirection {
    gdTopBottom,
    gdBottomTop,
    gdLeftRight,
    gdRightLeft,
    gdFromCenter,
    gdFromTopLeft,
    gdFromBottomLeft,
};

// A colour ramp from StartColor over MidColor (clNone: no middle colour) to EndColor.
class TChartGradient : public TChartPersistent {
    CC_CLASS(TChartGradient)
public:
    TChartGradient() = default;

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    TGradientDirection Direction() const { return FDirection; }
    void SetDirection(TGradientDirection Value) { SetField(FDirection, Value); }
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor Value) { SetField(FStartColor, Value); }
    TColor MidColor() const { return FMidColor; }
    void SetMidColor(TColor Value) { SetField(FMidColor, Value); }
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor Value) { SetField(FEndColor, Value); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    // Off at first, so a brush keeps its plain fill until the gradient is switched on.
    bool FVisible = false;
    TGradientDirection FDirection = gdTopBottom;
    TColor FStartColor = clWhite;
    // With no middle colour the default ramp runs straight from white to yellow.
    TColor FMidColor = clNone;
    TColor FEndColor = clYellow;
};
