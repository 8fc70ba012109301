// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartGradient.h"
#include "platform/chart/ChartPersistent.h"
#include "platform/core/Color.h"

#include <memory>

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// A fill setting. Color clDefault means "the colour of whatever is filled" (a bar takes
// its point's colour); a visible Gradient replaces the plain fill.
class TChartBrush : public TChartPersistent {
    CC_CLASS(TChartBrush)
public:
    explicit TChartBrush(TColor AColor = clDefault);
    ~TChartBrush() override;

    TColor Color() const { return FColor; }
    void SetColor(TColor Value) { SetField(FColor, Value); }
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle Value) { SetField(FStyle, Value); }
    TChartGradient* Gradient() const { return FGradient.get(); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    TColor FColor;
    TBrushStyle FStyle = bsSolid;
    std::unique_ptr<TChartGradient> FGradient;
};
