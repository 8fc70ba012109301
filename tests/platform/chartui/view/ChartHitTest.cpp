// SPDX-License-Identifier: MIT
// The bar hit test against real drawings: the geometry a drawing records must be exactly
// the pixels it painted, and Clicked must answer on the closed rectangle of each bar.
#include "ChartViewFixture.h"

#include "platform/chartui/view/PainterTools_p.h"

#include <QColor>

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TBarBox {
    int Left, Right, Top, Bottom;  // closed pixel rectangle
};

TBarBox BoxOf(const TBarSeries& s, int j)
{
    const int x = s.CalcXPos(j), y = s.CalcYPos(j), o = s.GetOriginPos(j);
    return {x, x + s.BarWidth(), std::min(y, o), std::max(y, o)};
}

class BarHitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        f.Chart->SetView3D(false);
        first = f.AddBars({40, 75, 20, 60, 90}, "A");
        second = f.AddBars({55, 10, 85, 30, 45}, "B");
        image = f.Render();
    }
    TChartViewFixture f;
    TBarSeries* first = nullptr;
    TBarSeries* second = nullptr;
    QImage image;
};

TEST_F(BarHitTest, EdgesOfABarBelongToIt)
{
    ASSERT_EQ(first->FirstValueIndex(), 0);
    ASSERT_EQ(first->LastValueIndex(), 4);
    ASSERT_GT(first->BarWidth(), 4);
    for (int j = 0; j < first->Count(); ++j) {
        const TBarBox b = BoxOf(*first, j);
        const int midX = (b.Left + b.Right) / 2, midY = (b.Top + b.Bottom) / 2;
        struct Probe {
            const char* where;
            int x, y;
            int expected;
        };
        const Probe probes[] = {
            {"left edge column", b.Left, midY, j},
            {"right edge column", b.Right, midY, j},
            {"top row", midX, b.Top, j},
            {"bottom row", midX, b.Bottom, j},
            {"top left corner", b.Left, b.Top, j},
            {"bottom right corner", b.Right, b.Bottom, j},
            {"left of the bar", b.Left - 1, midY, -1},
            {"above the bar", midX, b.Top - 1, -1},
            {"below the origin", midX, b.Bottom + 1, -1},
        };
        for (const Probe& p : probes)
            EXPECT_EQ(first->Clicked(p.x, p.y), p.expected) << "point " << j << ": " << p.where;
        // One column beyond the right edge is the neighbour's shared edge or nothing.
        EXPECT_NE(first->Clicked(b.Right + 1, midY), j) << "point " << j;
    }
}

TEST_F(BarHitTest, RecordedGeometryIsWhatWasPainted)
{
    const QColor wallSample = image.pixelColor(f.Chart->LastLayout().PlotRect.left() + 2,
                                               f.Chart->LastLayout().PlotRect.top() + 2);
    for (int j = 0; j < first->Count(); ++j) {
        const TBarBox b = BoxOf(*first, j);
        const int midY = (b.Top + b.Bottom) / 2;
        // The first series' left edge is its outline; the column before is the wall.
        EXPECT_LT(image.pixelColor(b.Left, midY).lightness(), 90) << "outline at the left edge, point " << j;
        EXPECT_GT(image.pixelColor(b.Left - 1, midY).lightness(), 120) << "wall left of point " << j;
        // The second series' right edge is its outline; the column after is background.
        const TBarBox c = BoxOf(*second, j);
        const int midY2 = (c.Top + c.Bottom) / 2;
        EXPECT_LT(image.pixelColor(c.Right, midY2).lightness(), 90) << "outline at the right edge, point " << j;
        EXPECT_GT(image.pixelColor(c.Right + 1, midY2).lightness(), 120) << "beyond point " << j;
        // The top row is outline, the row above is not (off the middle, where the
        // mark's callout starts).
        EXPECT_LT(image.pixelColor(b.Left + 2, b.Top).lightness(), 90);
        EXPECT_GT(image.pixelColor(b.Left + 2, b.Top - 1).lightness(), 120);
    }
    EXPECT_GT(wallSample.lightness(), 150);
}

TEST_F(BarHitTest, SharedEdgeColumnGoesToTheLowerSeriesPosition)
{
    for (int j = 0; j < first->Count(); ++j) {
        const TBarBox a = BoxOf(*first, j);
        const TBarBox b = BoxOf(*second, j);
        ASSERT_EQ(a.Right, b.Left) << "side by side bars share their edge column";
        const int y = std::max(a.Top, b.Top) + 1;  // inside both bars' rows
        EXPECT_EQ(first->Clicked(a.Right, y), j);
        EXPECT_EQ(second->Clicked(a.Right, y), j);
        EXPECT_EQ(HitSearch(*f.Chart, a.Right, y), (THit{0, j}));
        EXPECT_EQ(HitSearch(*f.Chart, a.Right + 1, y), (THit{1, j}));
    }
}

TEST(BarHitTestStates, NoAnswerBeforeTheFirstDrawingAndAfterClear)
{
    TChartViewFixture f;
    f.Chart->SetView3D(false);
    TBarSeries* s = f.AddBars({10, 20, 30});
    EXPECT_EQ(s->FirstValueIndex(), -1);
    EXPECT_EQ(s->LastValueIndex(), -1);
    for (int x = 0; x < 600; x += 7)
        for (int y = 0; y < 400; y += 7)
            ASSERT_EQ(s->Clicked(x, y), -1);
    f.Render();
    const TBarBox b = BoxOf(*s, 1);
    ASSERT_EQ(s->Clicked(b.Left, b.Bottom), 1);
    s->Clear();
    EXPECT_EQ(s->Clicked(b.Left, b.Bottom), -1);
}

TEST(BarHitTestStates, NullPointAnswersOnItsOneOriginRow)
{
    TChartViewFixture f;
    f.Chart->SetView3D(false);
    TBarSeries* s = f.AddBars({30, 50});
    s->AddNull("filler");
    s->Add(40);
    f.Render();
    ASSERT_EQ(s->LastValueIndex(), 3);
    const TBarBox b = BoxOf(*s, 2);
    EXPECT_EQ(b.Top, b.Bottom) << "a null bar is a single row";
    EXPECT_EQ(b.Top, s->GetOriginPos(0)) << "at the origin";
    EXPECT_EQ(s->Clicked(b.Left, b.Top), 2);
    EXPECT_EQ(s->Clicked(b.Right, b.Top), 2);
    EXPECT_EQ(s->Clicked(b.Left + 1, b.Top - 1), -1);
    EXPECT_EQ(s->Clicked(b.Left + 1, b.Top + 1), -1);
}

TEST(BarHitTestStates, InactiveSeriesIsNotDrawnAndKeepsItsLastRange)
{
    TChartViewFixture f;
    f.Chart->SetView3D(false);
    TBarSeries* hidden = f.AddBars({10, 20, 30});
    TBarSeries* shown = f.AddBars({15, 25, 35});
    hidden->SetActive(false);
    f.Render();
    EXPECT_EQ(hidden->FirstValueIndex(), -1) << "never drawn while active";
    EXPECT_EQ(hidden->Clicked(shown->CalcXPos(0), shown->CalcYPos(0)), -1);

    hidden->SetActive(true);
    f.Render();
    ASSERT_EQ(hidden->LastValueIndex(), 2);
    const TBarBox last = BoxOf(*hidden, 1);
    hidden->SetActive(false);
    hidden->Add(50);  // more points while hidden do not widen the drawn range
    f.Render();
    EXPECT_EQ(hidden->FirstValueIndex(), 0);
    EXPECT_EQ(hidden->LastValueIndex(), 2);
    EXPECT_EQ(hidden->Clicked(last.Left, last.Bottom), 1) << "its last drawn bars still answer";
}

TEST(BarHitTestStates, ZoomedChartDrawsAndRecordsOnlyThePointsInView)
{
    TChartViewFixture f;
    f.Chart->SetView3D(false);
    std::vector<double> values(100000);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = double(i % 97) + 1;
    TBarSeries* s = f.AddBars(values);
    f.Chart->BottomAxis()->SetMinMax(50000, 50040);
    f.Render();
    EXPECT_GE(s->FirstValueIndex(), 50000);
    EXPECT_LE(s->LastValueIndex(), 50040);
    EXPECT_GT(s->LastValueIndex() - s->FirstValueIndex(), 30);
    EXPECT_EQ(s->DrawGeometry().Size(), s->LastValueIndex() - s->FirstValueIndex() + 1);
    const int j = s->FirstValueIndex() + 5;
    const TBarBox b = BoxOf(*s, j);
    EXPECT_EQ(s->Clicked((b.Left + b.Right) / 2, b.Bottom), j);
}

struct TCrowdCase {
    const char* what;
    int seriesCount;
    int points;
    bool autoBarSize;
};

// Side-by-side groups of many series round their bar widths up to even pixels; the first
// and last groups must still fit on the plot, and neighbouring groups must not overlap,
// so that every bar is drawn and answers the hover. Chart widths are swept, since the
// rounding bites only at some of them; widths whose plot has less than two pixel columns
// per bar cannot show every bar and are left out.
TEST(BarHitTestCrowds, EveryBarOfEverySeriesIsDrawnAndAnswers)
{
    const TCrowdCase cases[] = {
        {"one series", 1, 5, false},
        {"seven shipping methods, as the window starts", 7, 30, true},
        {"seven methods, widths by point count", 7, 25, false},
        {"the parent made active beside seven methods", 8, 7, true},
        {"twenty series", 20, 12, false},
        {"forty series", 40, 6, true},
        {"one point, many series", 30, 1, false},
    };
    for (const TCrowdCase& c : cases) {
        int shown = 0;
        for (int chartWidth = 400; chartWidth <= 1000; chartWidth += 11) {
            TChartViewFixture f(chartWidth, 400);
            f.Chart->SetView3D(false);
            f.Chart->Legend()->SetVisible(false);
            std::vector<TBarSeries*> series;
            for (int i = 0; i < c.seriesCount; ++i) {
                std::vector<double> values;
                for (int j = 0; j < c.points; ++j)
                    values.push_back(50 + 7 * ((i + 3 * j) % 9));
                series.push_back(f.AddBars(values));
                series.back()->SetAutoBarSize(c.autoBarSize);
            }
            f.Render();
            const QRect plot = f.Chart->LastLayout().PlotRect;
            const TValueMapping& x = f.Chart->LastLayout().BottomMap;
            if (x.LengthPixels() / x.Range() < 2 * c.seriesCount)
                continue;
            ++shown;
            const std::string where = std::string(c.what) + ", chart " + std::to_string(chartWidth) + " wide";
            for (int i = 0; i < c.seriesCount; ++i) {
                const TBarSeries& s = *series[size_t(i)];
                ASSERT_GE(s.BarWidth(), 2) << where;
                ASSERT_EQ(s.FirstValueIndex(), 0) << where << ": series " << i;
                ASSERT_EQ(s.LastValueIndex(), c.points - 1) << where << ": series " << i;
                for (int j = 0; j <= s.LastValueIndex(); ++j) {
                    const TBarBox b = BoxOf(s, j);
                    ASSERT_GE(b.Left, plot.left()) << where;
                    ASSERT_LE(b.Right, plot.right()) << where;
                    ASSERT_EQ(HitSearch(*f.Chart, (b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2), (THit{i, j}))
                        << where << ": series " << i << ", point " << j;
                }
            }
        }
        EXPECT_GT(shown, 5) << c.what;
    }
}

// Where groups are wider than the room between points (a fixed bar width, or more bars
// than the plot has pixels for), the axis still leaves room for the outer half of the
// first and last groups, so the outermost bars are drawn and answer on their outer edge.
TEST(BarHitTestCrowds, GroupsWiderThanTheirRoomStillShowTheOuterBars)
{
    const struct {
        const char* what;
        int seriesCount, points, customWidth;
    } cases[] = {
        {"a fixed width of 30 pixels", 1, 40, 30},
        {"three fixed-width series", 3, 20, 16},
        {"twenty series over thirty dates", 20, 30, 0},
    };
    for (const auto& c : cases) {
        TChartViewFixture f(600, 400);
        f.Chart->SetView3D(false);
        f.Chart->Legend()->SetVisible(false);
        std::vector<TBarSeries*> series;
        for (int i = 0; i < c.seriesCount; ++i) {
            series.push_back(f.AddBars(std::vector<double>(size_t(c.points), 40.0 + i)));
            series.back()->SetAutoBarSize(true);
            series.back()->SetCustomBarWidth(c.customWidth);
        }
        f.Render();
        for (const TBarSeries* s : series) {
            EXPECT_EQ(s->FirstValueIndex(), 0) << c.what;
            EXPECT_EQ(s->LastValueIndex(), c.points - 1) << c.what;
        }
        const TBarBox first = BoxOf(*series.front(), 0);
        const TBarBox last = BoxOf(*series.back(), c.points - 1);
        EXPECT_EQ(HitSearch(*f.Chart, first.Left, first.Bottom - 1), (THit{0, 0})) << c.what;
        EXPECT_EQ(HitSearch(*f.Chart, last.Right, last.Bottom - 1), (THit{c.seriesCount - 1, c.points - 1})) << c.what;
    }
}

struct TViewCase {
    const char* what;
    bool orthogonal;
    int rotation, elevation, zoom, horizOffset, vertOffset, perspective;
};

class BarHitTest3D : public ::testing::TestWithParam<TViewCase> {};

void Show3D(TCustomChart& Chart, const TViewCase& v)
{
    Chart.SetView3D(true);
    TView3DOptions& o = *Chart.View3DOptions();
    o.SetOrthogonal(v.orthogonal);
    o.SetRotation(v.rotation);
    o.SetElevation(v.elevation);
    o.SetZoom(v.zoom);
    o.SetHorizOffset(v.horizOffset);
    o.SetVertOffset(v.vertOffset);
    o.SetPerspective(v.perspective);
}

TEST_P(BarHitTest3D, AnswersInsideTheProjectedBox)
{
    TChartViewFixture f;
    Show3D(*f.Chart, GetParam());
    TBarSeries* s = f.AddBars({40, 80, 60});
    const QImage image = f.Render();
    const TBarDrawGeometry& g = s->DrawGeometry();
    ASSERT_TRUE(g.Is3D);
    ASSERT_EQ(g.Size(), 3);
    const double depth = f.Chart->LastLayout().Depth;
    ASSERT_GT(depth, 4);
    QRect all;
    for (const QPolygon& outline : g.Outlines)
        all |= outline.boundingRect();
    EXPECT_EQ(s->Clicked(all.left() - 2, all.center().y()), -1);
    EXPECT_EQ(s->Clicked(all.right() + 2, all.center().y()), -1);
    for (int j = 0; j < 3; ++j) {
        const QPolygon& outline = g.Outlines[size_t(j)];
        ASSERT_GE(outline.size(), 4);
        const QRect bounds = outline.boundingRect();
        const QPoint centre = bounds.center();
        EXPECT_EQ(s->Clicked(centre.x(), centre.y()), j) << "middle of box " << j;
        // The middle of the top face, which only the 3D outline covers.
        const QPointF top = f.Chart->LastLayout().Projection.Project(s->CalcXPos(j) + s->BarWidth() / 2.0,
                                                                     s->CalcYPos(j), depth / 2);
        EXPECT_EQ(s->Clicked(int(std::round(top.x())), int(std::round(top.y())) + 1), j) << "top face of box " << j;
        EXPECT_NE(s->Clicked(bounds.left() - 2, centre.y()), j);
        EXPECT_EQ(s->Clicked(centre.x(), bounds.top() - 2), -1);
        // What answers is painted as the bar, not the wall.
        const QColor painted = image.pixelColor(centre);
        EXPECT_GT(painted.saturation(), 60) << "box " << j << " is coloured where it answers";
    }
}

// Side-by-side boxes overlap in 3D; the bar that answers is the one painted where the
// pointer is, told apart here by its series' hue.
TEST_P(BarHitTest3D, TheBarThatAnswersIsTheOneThatShows)
{
    TChartViewFixture f;
    Show3D(*f.Chart, GetParam());
    f.Chart->Legend()->SetVisible(false);
    const TColor colors[] = {0x0000E0, 0x00C000, 0xE00000, 0x00C0E0};  // red, green, blue, yellow
    for (TColor color : colors) {
        TBarSeries* s = f.AddBars({40, 80, 60, 70});
        s->SetSeriesColor(color);
        s->Pen()->SetVisible(false);
    }
    const QImage image = f.Render();
    // Pixels inside one face only: near an edge, rounding and smoothing blend the colours.
    auto inside = [&image](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        if (c.saturation() < 80)
            return false;  // an edge line, the wall or the background
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor n = image.pixelColor(x + dx, y + dy);
                if (n.saturation() < 80 || std::abs(n.hue() - c.hue()) > 8)
                    return false;
            }
        return true;
    };
    int hits = 0, wrong = 0;
    for (int y = 2; y < image.height() - 2; y += 2)
        for (int x = 2; x < image.width() - 2; x += 2) {
            const THit hit = HitSearch(*f.Chart, x, y);
            if (hit.Series < 0 || !inside(x, y))
                continue;
            ++hits;
            const int diff = std::abs(image.pixelColor(x, y).hue() - ChartColor(colors[hit.Series], clGray).hue());
            if (std::min(diff, 360 - diff) > 20)
                ++wrong;
        }
    ASSERT_GT(hits, 500);
    EXPECT_EQ(wrong, 0) << wrong << " of " << hits << " hits report a bar that does not show there";
}

// A point in the outline's bounding box but outside the outline is no hit: the outline
// is the projected box, not its bounds.
TEST_P(BarHitTest3D, CornersOfTheBoundsOutsideTheOutlineAreNoHit)
{
    TChartViewFixture f;
    Show3D(*f.Chart, GetParam());
    TBarSeries* s = f.AddBars({40, 80, 60});
    f.Render();
    const TBarDrawGeometry& g = s->DrawGeometry();
    int probed = 0;
    for (int j = 0; j < g.Size(); ++j) {
        const QPolygon& outline = g.Outlines[size_t(j)];
        const QRect b = outline.boundingRect();
        for (const QPoint corner : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()}) {
            // Two pixels towards the middle, still outside the slanted edges of the box.
            const QPoint probe = corner +
                                 QPoint(corner.x() < b.center().x() ? 2 : -2, corner.y() < b.center().y() ? 2 : -2);
            if (outline.containsPoint(probe, Qt::OddEvenFill))
                continue;
            ++probed;
            EXPECT_NE(s->Clicked(probe.x(), probe.y()), j) << "box " << j << " at " << probe.x() << "," << probe.y();
        }
    }
    EXPECT_GE(probed, 2 * g.Size()) << "each box leaves at least two corners of its bounds";
}

INSTANTIATE_TEST_SUITE_P(Views, BarHitTest3D,
                         ::testing::Values(TViewCase{"oblique", true, 345, 345, 100, 0, 0, 15},
                                           TViewCase{"oblique zoomed and moved", true, 345, 345, 130, 25, -15, 15},
                                           TViewCase{"turned", false, 335, 345, 100, 0, 0, 0},
                                           TViewCase{"turned the other way", false, 20, 340, 100, 0, 0, 0},
                                           TViewCase{"turned with perspective", false, 330, 350, 90, -10, 10, 40}),
                         [](const ::testing::TestParamInfo<TViewCase>& info) {
                             std::string name = info.param.what;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace
