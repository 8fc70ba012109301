// SPDX-License-Identifier: MIT
#include "ValueMapping.h"

#include <algorithm>
#include <cmath>

namespace {
// Far enough outside any screen that clamped points still draw as "off the edge", small
// enough that QPainter's fixed-point rasteriser never overflows.
constexpr double kPixelLimit = 1 << 20;
}  // namespace

// Fits a linear map from values to pixels. Values 0 to 100 on pixels 300 to 0 give a scale of -3,
// so 25 lands on 225; a reversed axis needs no special case. A scale of 0 marks a degenerate axis
// (no range, a range that is not finite, or no pixels), and the other methods test for it before
// dividing.
TValueMapping::TValueMapping(double Minimum, double Maximum, int StartPixel, int EndPixel)
    : FMinimum(Minimum), FMaximum(Maximum), FStartPixel(StartPixel), FEndPixel(EndPixel)
{
    const double range = FMaximum - FMinimum;
    FScale = (range != 0 && std::isfinite(range)) ? (FEndPixel - FStartPixel) / range : 0;
}

int TValueMapping::LengthPixels() const
{
    return std::abs(FEndPixel - FStartPixel);
}

double TValueMapping::CalcPosF(double Value) const
{
    // A degenerate axis puts every value in its middle rather than dividing by zero.
    const double pos = FScale == 0 ? (FStartPixel + FEndPixel) / 2.0 : FStartPixel + (Value - FMinimum) * FScale;
    // NaN fails the comparison and so goes to the negative limit.
    if (!std::isfinite(pos))
        return pos > 0 ? kPixelLimit : -kPixelLimit;
    return std::clamp(pos, -kPixelLimit, kPixelLimit);
}

int TValueMapping::CalcPos(double Value) const
{
    // CalcPosF has already clamped the position, so the rounded number fits an int.
    return static_cast<int>(std::lround(CalcPosF(Value)));
}

double TValueMapping::CalcValue(double Pixel) const
{
    // No pixel can be told from another here, so the minimum stands for all of them.
    if (FScale == 0)
        return FMinimum;
    return FMinimum + (Pixel - FStartPixel) / FScale;
}

bool TValueMapping::IsVisible(double Value) const
{
    // Half a pixel expressed in axis units, so a value that rounds onto the end pixel still counts
    // as visible: at 3 pixels per unit the slack is about 0.17.
    const double half = FScale == 0 ? 0 : 0.5 / std::abs(FScale);
    return Value >= FMinimum - half && Value <= FMaximum + half;
}

double NiceAxisStep(double Range, int MaxTicks)
{
    // Written as a negation so that NaN is caught too.
    if (!(Range > 0) || !std::isfinite(Range) || MaxTicks < 1)
        return 1;
    const double rough = Range / MaxTicks;
    // Starts at the power of ten at or below the rough step and climbs 1, 2, 5, 10. A range of 70
    // with 10 ticks has a rough step of 7: 1, 2 and 5 are too small, so the answer is 10.
    double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (;;) {
        for (double factor : {1.0, 2.0, 5.0}) {
            const double step = factor * power;
            // A tiny relative slack keeps 100/10 from going to 20 on rounding noise.
            if (step >= rough * (1 - 1e-9))
                return step;
        }
        power *= 10;
    }
}

std::vector<double> AxisTicks(double Minimum, double Maximum, double Step, int MaxCount)
{
    std::vector<double> ticks;
    if (!(Step > 0) || !std::isfinite(Minimum) || !std::isfinite(Maximum) || Maximum < Minimum)
        return ticks;
    const double tolerance = Step * 1e-9;
    // Ticks are whole multiples of Step, counted from this index: a minimum of 3 with step 5
    // starts at 5. Multiplying each time, rather than adding Step, keeps rounding errors from
    // piling up.
    const double first = std::ceil((Minimum - tolerance) / Step);
    for (int i = 0; i < MaxCount; ++i) {
        double value = (first + i) * Step;
        if (value > Maximum + tolerance)
            break;
        // Rounding residue around zero becomes exactly 0.
        if (std::abs(value) < Step * 1e-9)
            value = 0;
        ticks.push_back(value);
    }
    return ticks;
}

TAxisLimits NiceAxisLimits(double DataMin, double DataMax, int MaxTicks)
{
    TAxisLimits limits;
    if (!std::isfinite(DataMin) || !std::isfinite(DataMax) || DataMax < DataMin) {
        limits.Minimum = 0;
        limits.Maximum = 1;
        limits.Step = NiceAxisStep(1, MaxTicks);
        return limits;
    }
    if (DataMax == DataMin) {
        // A single value still needs a range: 40 widens to 20 to 60, and 0 to -1 to 1.
        const double half = DataMin == 0 ? 1 : std::abs(DataMin) * 0.5;
        DataMin -= half;
        DataMax += half;
    }
    limits.Step = NiceAxisStep(DataMax - DataMin, MaxTicks);
    limits.Minimum = std::floor(DataMin / limits.Step + 1e-9) * limits.Step;
    limits.Maximum = std::ceil(DataMax / limits.Step - 1e-9) * limits.Step;
    // Widening to whole steps may need a coarser step to stay within MaxTicks.
    while ((limits.Maximum - limits.Minimum) / limits.Step > MaxTicks + 1e-9 && MaxTicks >= 1) {
        // Data from 8 to 52 with 5 ticks first gets step 10 and limits 0 to 60, which is 6 steps.
        // The factor 1.001 makes the rough step 10.01, just past 10, so 20 is chosen and 0 to 60
        // takes 3 steps.
        limits.Step = NiceAxisStep(limits.Step * 1.001 * MaxTicks, MaxTicks);  // the next step up
        limits.Minimum = std::floor(DataMin / limits.Step + 1e-9) * limits.Step;
        limits.Maximum = std::ceil(DataMax / limits.Step - 1e-9) * limits.Step;
    }
    return limits;
}

int LabelStride(double SpacingPixels, int LabelWidthPixels, int GapPixels, int LabelCount)
{
    const int count = std::max(1, LabelCount);
    // Without positive spacing, NaN included, the widest stride is returned.
    if (!(SpacingPixels > 0))
        return count;
    const double needed = std::max(1, LabelWidthPixels + GapPixels);
    // Labels 40 wide with a gap of 5 on ticks 12 apart need 45 / 12 = 3.75, so a stride of 4. The
    // slack keeps an exact fit from rounding up.
    const double stride = std::ceil(needed / SpacingPixels - 1e-9);
    return static_cast<int>(std::clamp(stride, 1.0, static_cast<double>(count)));
}
