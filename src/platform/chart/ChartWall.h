// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartPersistent.h"
#include "platform/core/Color.h"

#include <memory>

// A wall of the chart's box: the back wall behind the series, the left wall and the right
// wall (the floor under 3D bars). Size is its thickness in 3D.
class TChartWall : public TChartPersistent {
    CC_CLASS(TChartWall)
public:
    explicit TChartWall(TColor AColor = clWhite, bool ATransparent = false);
    ~TChartWall() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool Value) { SetField(FTransparent, Value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    int Size() const { return FSize; }
    void SetSize(int Value) { SetField(FSize, ChartRanges::WallSize.Clamp(Value)); }
    TChartBrush* Brush() const { return FBrush.get(); }
    TChartPen* Pen() const { return FPen.get(); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    TColor FColor;
    bool FTransparent;
    bool FVisible = true;
    int FSize = 0;
    std::unique_ptr<TChartBrush> FBrush;
    std::unique_ptr<TChartPen> FPen;
};
