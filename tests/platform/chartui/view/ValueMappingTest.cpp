// SPDX-License-Identifier: MIT
#include "platform/chartui/view/ValueMapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the arithmetic behind a chart's axes: mapping values to pixels and back, choosing steps,
// placing ticks, widening limits around the data and thinning labels. Steps tie these together,
// since ticks stand on multiples of a step and limits end on whole steps. Input with no sensible
// answer, such as an empty range, a step of 0 or an infinite value, must still give a bounded
// result.
TEST(ValueMapping, MapsBothWaysOnHorizontalAndVerticalAxes)
{
    struct Case {
        const char* what;
        double min, max;
        int start, end;
        double value;
        int pixel;
    };
    // The pixel is start + (value - min) * (end - start) / (max - min), rounded. An end below the
    // start turns the axis round: 50 on 0 to 200, drawn from 300 to 100, gives 300 - 50 = 250.
    const Case cases[] = {
        {"left end", 0, 100, 10, 110, 0, 10},
        {"right end", 0, 100, 10, 110, 100, 110},
        {"middle", 0, 100, 10, 110, 50, 60},
        {"vertical: minimum at the bottom", 0, 200, 300, 100, 0, 300},
        {"vertical: maximum at the top", 0, 200, 300, 100, 200, 100},
        {"vertical: quarter", 0, 200, 300, 100, 50, 250},
        {"negative range", -50, 50, 0, 100, -25, 25},
        {"rounds to nearest", 0, 3, 0, 10, 1, 3},
        {"outside the axis still maps", 0, 10, 0, 100, 20, 200},
    };
    for (const Case& c : cases) {
        const TValueMapping m(c.min, c.max, c.start, c.end);
        EXPECT_EQ(m.CalcPos(c.value), c.pixel) << c.what;
        // The way back starts from the unrounded position. In the rounding case 1 maps to 3.33;
        // from pixel 3 it would come back as 0.9.
        EXPECT_NEAR(m.CalcValue(m.CalcPosF(c.value)), c.value, 1e-9) << c.what;
    }
}

TEST(ValueMapping, DegenerateAndExtremeInputStayFinite)
{
    // Minimum and maximum are equal, so there is no range to divide by: values go to the middle
    // pixel, and pixels go back to 5.
    const TValueMapping empty(5, 5, 0, 100);
    EXPECT_EQ(empty.CalcPos(5), 50);
    EXPECT_EQ(empty.CalcPos(1e300), 50);
    EXPECT_EQ(empty.CalcValue(17), 5);

    // Unclamped, 1e12 would land at pixel 1e21, far beyond what an int holds.
    const TValueMapping zoomed(0, 1e-6, 0, 1000);
    const int far = zoomed.CalcPos(1e12);
    EXPECT_GT(far, 1000);
    EXPECT_LT(far, 1 << 21) << "clamped so painting never overflows";
    EXPECT_LT(zoomed.CalcPos(-1e12), 0);
    EXPECT_GT(zoomed.CalcPos(std::numeric_limits<double>::infinity()), 1000);
}

TEST(ValueMapping, VisibilityHasHalfAPixelOfTolerance)
{
    const TValueMapping m(0, 100, 0, 100);  // one value unit per pixel
    EXPECT_TRUE(m.IsVisible(0));
    // 0.4 past the end is within half a pixel, 0.6 is not, and the same goes for the other end.
    EXPECT_TRUE(m.IsVisible(100.4));
    EXPECT_FALSE(m.IsVisible(100.6));
    EXPECT_FALSE(m.IsVisible(-0.6));
}

TEST(AxisSteps, AreOneTwoOrFiveTimesAPowerOfTen)
{
    struct Case {
        double range;
        int maxTicks;
        double step;
    };
    // The step is the smallest 1, 2 or 5 times a power of ten that is not below range / maxTicks:
    // 100 / 4 = 25 gives 50, and 12345 / 8 = 1543 gives 2000. A range or tick count of 0 or less
    // gives 1.
    const Case cases[] = {
        {100, 10, 10},   {100, 5, 20}, {100, 4, 50},     {100, 3, 50},     {100, 2, 50}, {100, 1, 100}, {1, 10, 0.1},
        {0.3, 10, 0.05}, {7, 10, 1},   {12345, 8, 2000}, {1e6, 6, 200000}, {0, 10, 1},   {-5, 10, 1},   {10, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(NiceAxisStep(c.range, c.maxTicks), c.step) << c.range << " / " << c.maxTicks;
}

TEST(AxisSteps, TicksStartAtAMultipleAndNeverShowMinusZero)
{
    const auto ticks = AxisTicks(-0.3, 0.3, 0.1);
    ASSERT_EQ(ticks.size(), 7u);
    EXPECT_EQ(ticks[3], 0.0);
    // Minus zero compares equal to 0.0, so the check above can't see it; only the sign bit tells
    // them apart.
    EXPECT_FALSE(std::signbit(ticks[3]));
    EXPECT_NEAR(ticks.front(), -0.3, 1e-12);
    EXPECT_NEAR(ticks.back(), 0.3, 1e-12);

    // Ticks stand on multiples of the step and do not count from the lower limit, so the first is
    // 10 and not 3 or 13.
    const auto offGrid = AxisTicks(3, 47, 10);
    EXPECT_EQ(offGrid, (std::vector<double>{10, 20, 30, 40}));
    EXPECT_TRUE(AxisTicks(0, 10, 0).empty());
    EXPECT_TRUE(AxisTicks(10, 0, 1).empty());
    EXPECT_EQ(AxisTicks(0, 1e12, 1, 50).size(), 50u) << "capped";
}

TEST(AxisLimits, EncloseTheDataOnWholeSteps)
{
    struct Case {
        double lo, hi;
        int maxTicks;
        double min, max;
    };
    // For -12 to 37 a step of 5 would need 11 steps, from -15 to 40, so the step becomes 10 and
    // the limits -20 and 40. When both ends are equal the limits open to both sides, 50 becoming
    // 25 to 75.
    const Case cases[] = {
        {0, 95, 10, 0, 100}, {0, 100, 10, 0, 100}, {3, 97, 5, 0, 100},          {-12, 37, 10, -20, 40},
        {0, 0, 10, -1, 1},   {50, 50, 10, 25, 75}, {0, 1234567, 8, 0, 1400000},
    };
    for (const Case& c : cases) {
        const TAxisLimits l = NiceAxisLimits(c.lo, c.hi, c.maxTicks);
        EXPECT_DOUBLE_EQ(l.Minimum, c.min) << c.lo << ".." << c.hi;
        EXPECT_DOUBLE_EQ(l.Maximum, c.max) << c.lo << ".." << c.hi;
        EXPECT_LE(l.Minimum, c.lo);
        EXPECT_GE(l.Maximum, c.hi);
        // The small allowance covers rounding in the division.
        EXPECT_LE((l.Maximum - l.Minimum) / l.Step, c.maxTicks + 1e-9);
    }
}

TEST(LabelThinning, ShowsEveryLabelOnlyWhenTheyFit)
{
    struct Case {
        double spacing;
        int width, gap, count;
        int stride;
    };
    // The stride is (width + gap) / spacing, rounded up and held to the count: 44 / 0.5 = 88,
    // while 404 / 1 is cut to 3.
    const Case cases[] = {
        {50, 40, 4, 10, 1},                          // room to spare
        {44, 40, 4, 10, 1},                          // exactly fits
        {43, 40, 4, 10, 2},                          // one pixel short
        {10, 40, 4, 100, 5},                         // 44 / 10 -> every fifth
        {0.5, 40, 4, 100000, 88}, {0, 40, 4, 7, 7},  // no spacing: only one label
        {1, 400, 4, 3, 3},                           // never beyond the count
    };
    for (const Case& c : cases)
        EXPECT_EQ(LabelStride(c.spacing, c.width, c.gap, c.count), c.stride) << c.spacing << "/" << c.width;
}

}  // namespace
