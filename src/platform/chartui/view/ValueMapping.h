// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

// Maps axis values to pixel positions along one axis and back. Painting, the hit test and
// the mouse work all go through this one class, so a bar is hit exactly where it was drawn
// and a zoom rectangle turns into exactly the values under it.
//
// The axis shows the values [Minimum, Maximum] between the pixels StartPixel (where
// Minimum lies) and EndPixel (where Maximum lies). A vertical axis passes its bottom pixel
// as StartPixel, so values grow upwards; a horizontal one its left pixel.
class TValueMapping {
public:
    TValueMapping() = default;
    TValueMapping(double Minimum, double Maximum, int StartPixel, int EndPixel);

    double Minimum() const { return FMinimum; }
    double Maximum() const { return FMaximum; }
    int StartPixel() const { return FStartPixel; }
    int EndPixel() const { return FEndPixel; }
    // Pixels between the two ends; 0 for an axis without extent.
    int LengthPixels() const;
    double Range() const { return FMaximum - FMinimum; }

    // The pixel of a value, rounded to the nearest whole pixel and clamped far outside the
    // axis so that painting never meets an overflowing coordinate.
    int CalcPos(double Value) const;
    // The same without rounding, for sub-pixel placement (3D corners, anti-aliased lines).
    double CalcPosF(double Value) const;
    // The value at a pixel.
    double CalcValue(double Pixel) const;

    // Whether a value lies inside [Minimum, Maximum] (with a tolerance of half a pixel).
    bool IsVisible(double Value) const;

private:
    double FMinimum = 0;
    double FMaximum = 1;
    int FStartPixel = 0;
    int FEndPixel = 1;
    double FScale = 1;  // pixels per value unit, signed
};

// Readable axis steps: 1, 2 or 5 times a power of ten, the smallest such step that keeps
// the number of ticks across Range at or below MaxTicks. Range <= 0 or MaxTicks < 1 give 1.
double NiceAxisStep(double Range, int MaxTicks);

// The tick values from the first multiple of Step at or above Minimum up to Maximum.
// Values within a tiny fraction of Step of zero come out as exactly 0, so a "-0" label or
// a 1e-17 tick never shows. Never more than MaxCount values (a guard for absurd input).
std::vector<double> AxisTicks(double Minimum, double Maximum, double Step, int MaxCount = 1000);

// Automatic axis limits around the data: grows [DataMin, DataMax] outwards to whole steps
// of NiceAxisStep(range, MaxTicks) so the top tick sits at or above the largest value. An
// empty range (one value, or none) becomes a unit around that value.
struct TAxisLimits {
    double Minimum = 0;
    double Maximum = 0;
    double Step = 1;
};
TAxisLimits NiceAxisLimits(double DataMin, double DataMax, int MaxTicks);

// Label thinning for category labels: the smallest stride s (1, 2, 3, ...) so that
// showing every s-th label of labels spaced SpacingPixels apart leaves at least
// GapPixels between neighbours of width LabelWidthPixels. Spacing <= 0 gives a stride
// that shows one label only.
int LabelStride(double SpacingPixels, int LabelWidthPixels, int GapPixels, int LabelCount);
