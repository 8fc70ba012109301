// SPDX-License-Identifier: MIT
// The bar hit test on geometry set by hand, and the bar width rule.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Three bars 8 pixels wide: two up from the origin row 100, the third down to row 120.
class BarHitTest : public ::testing::Test {
protected:
    // Geometry and drawn range are both set by hand, because a hit needs both. Append takes the
    // left column, the value's row and the origin row, and the point values themselves play no
    // part in where a bar is hit.
    void SetUp() override
    {
        for (double v : {5.0, 3.0, -2.0})
            Series.Add(v);
        TBarDrawGeometry g;
        g.BarWidth = 8;
        g.FirstIndex = 0;
        g.Append(10, 50, 100);
        g.Append(20, 70, 100);
        g.Append(30, 120, 100);
        Series.SetDrawGeometry(g);
        Series.SetDrawnRange(0, 2);
    }
    // Made without an owner, so the fixture alone destroys it.
    TBarSeries Series{nullptr};
};

TEST_F(BarHitTest, ClosedRectanglesIn2D)
{
    struct Case {
        int x, y, expected;
    };
    // Both edges belong to the bar, so a width of 8 covers nine columns: bar 0 takes 10 to 18 and
    // bar 1 starts at 20, which leaves column 19 empty. Bar 2 has its value row below the origin,
    // so its rows run from 100 to 120.
    const Case cases[] = {
        {14, 75, 0},  {10, 50, 0},    {18, 100, 0}, {18, 50, 0},  // inside and on all four edges
        {9, 75, -1},  {19, 75, -1},   {14, 49, -1}, {14, 101, -1}, {20, 70, 1},  {28, 99, 1}, {24, 69, -1},
        {34, 110, 2}, {30, 100, 2},   {38, 120, 2}, {34, 121, -1}, {34, 99, -1},  // a bar below its origin
        {0, 0, -1},   {100, 100, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Series.Clicked(c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(BarHitTest, NoAnswerUntilDrawnOrAfterClear)
{
    // One missing end of the range is enough to silence the series; both ends are tried in turn.
    Series.SetDrawnRange(-1, 2);
    EXPECT_EQ(Series.Clicked(14, 75), -1);
    Series.SetDrawnRange(0, -1);
    EXPECT_EQ(Series.Clicked(14, 75), -1);
    // The valid range is put back first, so that the -1 after Clear can only come from Clear
    // itself.
    Series.SetDrawnRange(0, 2);
    Series.Clear();
    EXPECT_EQ(Series.FirstValueIndex(), -1);
    EXPECT_EQ(Series.LastValueIndex(), -1);
    EXPECT_EQ(Series.Clicked(14, 75), -1);
}

TEST_F(BarHitTest, OnlyTheDrawnRangeAndExistingPointsAnswer)
{
    // Bar 0 still has geometry, but it lies before the drawn range and must not answer.
    Series.SetDrawnRange(1, 2);
    EXPECT_EQ(Series.Clicked(14, 75), -1);
    EXPECT_EQ(Series.Clicked(24, 75), 1);
    Series.SetDrawnRange(0, 10);  // beyond the points: limited to Count - 1
    // Deleting leaves the recorded geometry alone. Two points remain, so the search stops at index
    // 1 and the third bar's rectangle no longer answers.
    Series.Delete(2);
    EXPECT_EQ(Series.Clicked(34, 110), -1);
    EXPECT_EQ(Series.Clicked(24, 75), 1);
    // Making a series inactive keeps what it last drew.
    Series.SetActive(false);
    EXPECT_EQ(Series.Clicked(24, 75), 1);
}

TEST_F(BarHitTest, ASharedEdgeColumnGoesToTheLowerPointAndNullBarsAnswerOnTheOriginRow)
{
    TBarSeries s(nullptr);
    s.Add(1);
    s.AddNull();
    // Bar 0 spans columns 10 to 18 and bar 1 spans 18 to 26, so both contain column 18. On the
    // origin row the lower index wins there, and column 19 is the first that belongs to the null
    // bar.
    TBarDrawGeometry g;
    g.BarWidth = 8;
    g.FirstIndex = 0;
    g.Append(10, 60, 100);
    g.Append(18, 100, 100);  // the null bar: a single row at the origin
    s.SetDrawGeometry(g);
    s.SetDrawnRange(0, 1);
    EXPECT_EQ(s.Clicked(18, 100), 0);
    EXPECT_EQ(s.Clicked(19, 100), 1);
    EXPECT_EQ(s.Clicked(26, 100), 1);
    EXPECT_EQ(s.Clicked(22, 99), -1);
    EXPECT_EQ(s.Clicked(22, 101), -1);
}

TEST_F(BarHitTest, GeometryMayStartAtALaterPoint)
{
    TBarSeries s(nullptr);
    for (int i = 0; i < 10; ++i)
        s.Add(i);
    TBarDrawGeometry g;
    g.BarWidth = 4;
    // Geometry slot k belongs to point FirstIndex + k. Point 9 is slot 3 at column 30, so a click
    // at column 32 finds it, and point 8 is slot 2 at column 20.
    g.FirstIndex = 6;
    for (int k = 0; k < 4; ++k)
        g.Append(10 * k, 0, 50);
    s.SetDrawGeometry(g);
    s.SetDrawnRange(6, 9);
    EXPECT_EQ(s.Clicked(2, 10), 6);
    EXPECT_EQ(s.Clicked(32, 10), 9);
    EXPECT_EQ(s.CalcXPos(8), 20);
    EXPECT_EQ(s.CalcXPos(5), 0);  // not drawn
}

// One-pixel bars crowded into two pixel columns, recorded only where they show: points 1
// and 4 were hidden, point 0 shows above point 2, which stands in front of it.
TEST_F(BarHitTest, CrowdedBarsAnswerOnlyWhereTheyShow)
{
    TBarSeries s(nullptr);
    for (double v : {9.0, 2.0, 5.0, 4.0, 1.0, 7.0})
        s.Add(v);
    // AppendShown takes the point index, the column, the value and origin rows, and last the first
    // and last row that are visible. Point 0 reaches down to row 100 but shows only in rows 10 to
    // 49, so row 50 already answers 2.
    TBarDrawGeometry g;
    g.FirstIndex = 0;
    g.AppendShown(0, 10, 10, 100, 10, 49);  // bar from row 10 to the origin, 50 on behind point 2
    g.AppendShown(2, 10, 50, 100, 50, 100);
    g.AppendShown(3, 11, 60, 100, 60, 100);
    g.AppendShown(5, 12, 30, 100, 30, 100);
    s.SetDrawGeometry(g);
    s.SetDrawnRange(0, 5);
    const struct {
        int X, Y, Expected;
    } cases[] = {
        {10, 10, 0},  {10, 49, 0}, {10, 50, 2},  {10, 100, 2}, {10, 9, -1},  {11, 60, 3},
        {11, 59, -1}, {12, 30, 5}, {12, 100, 5}, {9, 50, -1},  {13, 50, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.Clicked(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
    EXPECT_EQ(s.CalcXPos(2), 10);
    EXPECT_EQ(s.CalcYPos(0), 10) << "the value's row, whatever covers it";
    EXPECT_EQ(s.CalcXPos(1), 0) << "hidden: not recorded";
    // The rectangle has the visible rows, not the full bar, while CalcYPos still gives the value's
    // own row. A point that was not recorded has an empty rectangle.
    EXPECT_EQ(s.ShownBar(0), QRect(QPoint(10, 10), QPoint(10, 49)));
    EXPECT_TRUE(s.ShownBar(4).isEmpty());
    // Points deleted since the drawing no longer answer.
    s.Delete(4, 2);
    // Removing points 4 and 5 leaves four points, so the geometry recorded for point 5 lies past
    // the last index, while point 3 answers as before.
    EXPECT_EQ(s.Clicked(12, 50), -1);
    EXPECT_EQ(s.Clicked(11, 70), 3);
}

TEST_F(BarHitTest, InsideTheProjectedOutlineIn3D)
{
    TBarSeries s(nullptr);
    s.Add(1);
    s.Add(2);
    TBarDrawGeometry g;
    g.Is3D = true;
    g.BarWidth = 10;
    g.FirstIndex = 0;
    // Front face plus the depth, drawn up and to the right.
    g.Append(10, 50, 100,
             QPolygon(
                 {QPoint(10, 100), QPoint(10, 50), QPoint(15, 45), QPoint(25, 45), QPoint(25, 95), QPoint(20, 100)}));
    g.Append(40, 30, 100, QPolygon({QPoint(40, 100), QPoint(40, 30), QPoint(55, 30), QPoint(55, 100)}));
    s.SetDrawGeometry(g);
    s.SetDrawnRange(0, 1);
    // In 3D the outline decides, not the front rectangle. That rectangle ends at column 20, but
    // the depth reaches column 25. The left slant runs from (10, 50) to (15, 45), so at column 12
    // it is at row 48 and row 47 is already outside.
    EXPECT_EQ(s.Clicked(22, 47), 0);   // on the top face, outside the 2D rectangle's columns
    EXPECT_EQ(s.Clicked(12, 47), -1);  // the cut-off corner above the front face
    EXPECT_EQ(s.Clicked(50, 60), 1);
    EXPECT_EQ(s.Clicked(30, 60), -1);
}

// The ascending scan the hit test must agree with, whatever shortcut it takes.
int ReferenceClicked(const TBarSeries& s, int x, int y)
{
    const TBarDrawGeometry& g = s.DrawGeometry();
    if (s.FirstValueIndex() == -1 || s.LastValueIndex() == -1)
        return -1;
    // Goes upward and returns at the first match, which defines who wins when bars overlap: the
    // lowest index. The end is capped at Count - 1 because the drawn range may reach past the
    // points.
    for (int j = s.FirstValueIndex(); j <= std::min(s.LastValueIndex(), s.Count() - 1); ++j) {
        // Turns a point index into a geometry slot; points before FirstIndex or past the recorded
        // bars have no slot and are skipped.
        const int k = j - g.FirstIndex;
        if (k < 0 || k >= g.Size())
            continue;
        const int left = g.XPos[k];
        // Value and origin rows are put in order first, since a bar below its origin has the
        // larger row as its value.
        const int top = std::min(g.YPos[k], g.OriginPos[k]);
        const int bottom = std::max(g.YPos[k], g.OriginPos[k]);
        if (x >= left && x <= left + g.BarWidth && y >= top && y <= bottom)
            return j;
    }
    return -1;
}

TEST(BarHitRandomTest, AgreesWithTheAscendingScan)
{
    // The fixed seed makes every run produce the same bars and probes, so a failing round can be
    // repeated.
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        TBarSeries s(nullptr);
        const int n = 1 + static_cast<int>(rng() % 40);
        for (int i = 0; i < n; ++i)
            s.Add(i);
        TBarDrawGeometry g;
        // Widths go from 0 to 11; 0 is still a bar of one column because both edges count.
        g.BarWidth = static_cast<int>(rng() % 12);
        g.FirstIndex = static_cast<int>(rng() % 3);
        // Even rounds have columns that never decrease, with repeats and overlaps, where a search
        // by column could be used. Odd rounds scatter them, so a hit test that relies on sorted
        // columns without checking would fail.
        const bool sorted = round % 2 == 0;
        int x = 0;
        for (int k = 0; k < n; ++k) {
            x = sorted ? x + static_cast<int>(rng() % 10) : static_cast<int>(rng() % 300);
            g.Append(x, static_cast<int>(rng() % 100), static_cast<int>(rng() % 100));
        }
        s.SetDrawGeometry(g);
        // The start may lie past the end, and the end may lie up to index n + 4, past the last
        // point, so empty and overlong ranges are tried too.
        s.SetDrawnRange(static_cast<int>(rng() % 4), static_cast<int>(rng() % (n + 5)));
        for (int probe = 0; probe < 200; ++probe) {
            // Probes run from -10 to 309 across and -5 to 104 down, so some fall outside the rows
            // that bars can occupy.
            const int px = static_cast<int>(rng() % 320) - 10;
            const int py = static_cast<int>(rng() % 110) - 5;
            ASSERT_EQ(s.Clicked(px, py), ReferenceClicked(s, px, py)) << "round " << round << " at " << px << "," << py;
        }
    }
}

// The 3D counterpart of the scan above: same range, same cap and same lowest index first, but
// membership is decided by the outline polygon. Bar width and rows are not consulted.
int ReferenceClicked3D(const TBarSeries& s, int x, int y)
{
    const TBarDrawGeometry& g = s.DrawGeometry();
    if (s.FirstValueIndex() == -1 || s.LastValueIndex() == -1)
        return -1;
    for (int j = s.FirstValueIndex(); j <= std::min(s.LastValueIndex(), s.Count() - 1); ++j) {
        const int k = j - g.FirstIndex;
        if (k >= 0 && k < static_cast<int>(g.Outlines.size()) &&
            g.Outlines[static_cast<size_t>(k)].containsPoint(QPoint(x, y), Qt::OddEvenFill))
            return j;
    }
    return -1;
}

TEST(BarHitRandomTest, AgreesWithTheAscendingScanIn3D)
{
    std::mt19937 rng(13);
    for (int round = 0; round < 100; ++round) {
        TBarSeries s(nullptr);
        const int n = 1 + static_cast<int>(rng() % 30);
        for (int i = 0; i < n; ++i)
            s.Add(i);
        TBarDrawGeometry g;
        g.Is3D = true;
        g.BarWidth = 6;
        g.FirstIndex = static_cast<int>(rng() % 2);
        const bool ascending = round % 2 == 0;
        int x = 0;
        for (int k = 0; k < n; ++k) {
            x = ascending ? x + static_cast<int>(rng() % 8) : static_cast<int>(rng() % 200);
            // The face width is drawn separately from BarWidth, so an answer taken from BarWidth
            // instead of the outline would disagree. A depth of 0 flattens the outline to the
            // front face.
            const int w = 2 + static_cast<int>(rng() % 10), depth = static_cast<int>(rng() % 6);
            // The bottom is at least one row below the top, so no outline has zero height.
            const int top = static_cast<int>(rng() % 80), bottom = top + 1 + static_cast<int>(rng() % 40);
            g.Append(x, top, bottom,
                     QPolygon({QPoint(x, bottom), QPoint(x, top), QPoint(x + depth, top - depth),
                               QPoint(x + w + depth, top - depth), QPoint(x + w + depth, bottom - depth),
                               QPoint(x + w, bottom)}));
        }
        s.SetDrawGeometry(g);
        s.SetDrawnRange(static_cast<int>(rng() % 3), static_cast<int>(rng() % (n + 3)));
        for (int probe = 0; probe < 300; ++probe) {
            const int px = static_cast<int>(rng() % 230) - 10;
            const int py = static_cast<int>(rng() % 140) - 10;
            ASSERT_EQ(s.Clicked(px, py), ReferenceClicked3D(s, px, py))
                << "round " << round << " at " << px << "," << py;
        }
    }
}

TEST(BarWidthTest, TheWidthRule)
{
    struct Case {
        const char* name;
        bool autoBarSize;
        int axisLength;
        double minimum, maximum;
        int points, percent, side, expected;
    };
    // The space per bar is the axis length divided by the points, or by maximum - minimum + 2 when
    // sizing is automatic; then come the percentage, the division by side, rounding, and one more
    // pixel if the result is odd. For 2 to 4: 500 / 4 * 70% = 87.5, rounded to 88. For two points
    // on length 5: 2.5 gives 3, then 4. The 99 points in the second row must have no effect.
    const Case cases[] = {
        {"by points: 500/10*70% = 35, odd, so 36", false, 500, 0, 0, 10, 70, 1, 36},
        {"by range: 500/(8-0+2)*70% = 35, so 36", true, 500, 0, 8, 99, 70, 1, 36},
        {"side by side: 35/3 = 11.67 rounds to 12", true, 500, 0, 8, 0, 70, 3, 12},
        {"a smaller range widens the bars", true, 500, 2, 4, 0, 70, 1, 88},
        {"rounding half away from zero, then odd", false, 5, 0, 0, 2, 100, 1, 4},
        {"even stays", false, 400, 0, 0, 10, 100, 1, 40},
        {"no points counts as one", false, 100, 0, 0, 0, 50, 1, 50},
        {"an empty range counts as one", true, 100, 5, 2, 0, 50, 1, 50},
        {"too narrow to show", false, 10, 0, 0, 100, 70, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcBarWidth(c.autoBarSize, c.axisLength, c.minimum, c.maximum, c.points, c.percent, c.side),
                  c.expected)
            << c.name;
}

TEST(BarSideBySideTest, CountsTheActiveSideBySideBarsOfTheChart)
{
    TBarSeries loose(nullptr);
    // A series without a chart counts itself, so the number is 1 and not 0, and dividing a width
    // by it stays defined.
    EXPECT_EQ(loose.NumSideBySide(), 1);
    EXPECT_EQ(loose.SideIndex(), 0);
}

}  // namespace
