// SPDX-License-Identifier: MIT
// Marks as drawn: over each non-null bar with a non-empty text, nothing at all (no frame,
// no callout) for an empty text or a null point.
#include "ChartViewFixture.h"

#include "platform/core/Exception.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <set>

namespace {

// The strip above a bar where its mark and callout go.
QRect MarkStrip(const TBarSeries& s, int j)
{
    // Screen y grows downwards, so the upper end of the bar is the smaller of its value and origin
    // positions, whichever side of the origin the value lies on.
    const int top = std::min(s.CalcYPos(j), s.GetOriginPos(j));
    // With the bar's upper end at y 200, the strip covers rows 155 to 198 and so stays clear of
    // the bar's own outline. A bar of three pixels or fewer gives an empty strip.
    return QRect(s.CalcXPos(j) + 2, top - 45, s.BarWidth() - 3, 44);
}

// Compares pixel for pixel, so one differing pixel is enough. The rectangle must lie inside both
// images, and an empty one counts as the same.
bool SameRegion(const QImage& a, const QImage& b, const QRect& r)
{
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return false;
    return true;
}

// Renders the same chart twice with only the mark texts changed, so a difference in the strip
// above a bar can only come from its mark.
TEST(ChartMarks, EmptyTextAndNullPointsDrawNoMark)
{
    TChartViewFixture f;
    f.Chart->SetView3D(false);
    TBarSeries* s = f.AddBars({40, 0, 55});
    s->AddNull("gap");
    s->Add(70);
    s->Marks()->SetStyle(smsValue);
    s->Marks()->Callout()->Pen()->SetColor(clBlack);
    // A set drops repeats: the test fixes which points are asked, not how often.
    std::set<int> asked;
    bool blankAll = false;
    // Captures by reference, so setting blankAll later changes the next render without installing
    // a new handler.
    s->OnGetMarkText = [&](TChartSeries*, int index, QString& text) {
        // Recorded before the text is cleared, so point 1 counts as asked although it ends up
        // without a mark.
        asked.insert(index);
        if (blankAll || text == "0")
            text.clear();
    };
    const QImage withMarks = f.Render();
    EXPECT_EQ(asked, (std::set<int>{0, 1, 2, 4})) << "every non-null point in view is asked, the null one never";

    blankAll = true;
    const QImage withoutMarks = f.Render();
    struct Case {
        int index;
        bool marked;
        const char* why;
    };
    const Case cases[] = {
        {0, true, "plain value"}, {1, false, "handler blanked the text \"0\""},
        {2, true, "plain value"}, {3, false, "null point"},
        {4, true, "plain value"},
    };
    // The strips use the positions after the second render for both images, which relies on blank
    // texts leaving the bars in place. For point 1 both strips are equal, SameRegion is true and
    // its negation matches marked == false.
    for (const Case& c : cases)
        EXPECT_EQ(!SameRegion(withMarks, withoutMarks, MarkStrip(*s, c.index)), c.marked)
            << "point " << c.index << ": " << c.why;
}

TEST(ChartMarks, HiddenMarksAndDenseSeriesAskForNoText)
{
    TChartViewFixture f;
    f.Chart->SetView3D(false);
    TBarSeries* few = f.AddBars({1, 2, 3});
    int asked = 0;
    few->OnGetMarkText = [&](TChartSeries*, int, QString&) { ++asked; };
    few->Marks()->SetVisible(false);
    f.Render();
    EXPECT_EQ(asked, 0);

    // The counter is not reset: the hidden render added nothing, so the 3 expected below is one
    // call for each bar in this render alone.
    few->Marks()->SetVisible(true);
    f.Render();
    EXPECT_EQ(asked, 3);

    // Far more bars than pixels: no mark could be read, none is composed.
    TBarSeries* dense = f.AddBars(std::vector<double>(20000, 5.0));
    // Needs its own counter, because the first series is still in the chart and its handler goes
    // on raising the other one.
    int denseAsked = 0;
    dense->OnGetMarkText = [&](TChartSeries*, int, QString&) { ++denseAsked; };
    f.Render();
    EXPECT_EQ(denseAsked, 0);
}

TEST(ChartMarks, OverlappingMarksAreThinnedNeverShownForUndrawnBars)
{
    TChartViewFixture f(300, 300);
    f.Chart->SetView3D(false);
    TBarSeries* s = f.AddBars(std::vector<double>(60, 10.0));
    s->Marks()->SetStyle(smsValue);
    // Leaves bars out of view on both sides of the 60, so asking for one of them would show up in
    // the bounds below.
    f.Chart->BottomAxis()->SetMinMax(10, 40);
    std::set<int> asked;
    s->OnGetMarkText = [&](TChartSeries*, int index, QString& text) {
        asked.insert(index);
        text = "a long mark text";
    };
    f.Render();
    // Stops here when nothing was asked, since begin() and rbegin() of an empty set must not be
    // dereferenced.
    ASSERT_FALSE(asked.empty());
    // The set is sorted, so checking its smallest and largest index bounds the whole of it.
    EXPECT_GE(*asked.begin(), s->FirstValueIndex());
    EXPECT_LE(*asked.rbegin(), s->LastValueIndex());
}

// Where marks may go and how they share it: inside the plot (in 3D the projected box,
// right of the value axis), never over one another, and no callout through another
// mark's text; flat and in 3D, crowded, and with bars cut by a zoom.
TEST(ChartMarks, StayInsideThePlotAndClearOfEachOther)
{
    const struct {
        const char* what;
        bool view3D;
        bool zoomed;
    } cases[] = {{"flat", false, false},
                 {"3D", true, false},
                 {"flat, zoomed", false, true},
                 {"3D, zoomed", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TChartViewFixture f(500, 350);
        f.Chart->SetView3D(c.view3D);
        for (int i = 0; i < 4; ++i) {
            std::vector<double> values;
            // Heights step through seven values from 20 to 92: series 0 starts 20, 56, 92, 44,
            // while series 1 starts at 80. Neighbours differ in height, so marks of one series
            // meet the bars and callouts of another.
            for (int j = 0; j < 8; ++j)
                values.push_back(20 + ((i * 5 + j * 3) % 7) * 12);
            TBarSeries* s = f.AddBars(values);
            s->Marks()->SetStyle(smsValue);
            s->OnGetMarkText = [](TChartSeries*, int index, QString& text) {
                text = QStringLiteral("mark %1").arg(index);
            };
        }
        if (c.zoomed)
            f.Chart->LeftAxis()->SetMinMax(30, 60);  // the taller bars run off the top
        f.Render();
        const TChartLayout& layout = f.Chart->LastLayout();
        // Without a mark the loops below would check nothing and pass.
        ASSERT_FALSE(layout.Marks.empty());
        // In the flat view the area is known exactly: a plot of 400 by 250 pixels gives 401 by 251
        // from the same corner.
        if (!c.view3D) {
            EXPECT_EQ(layout.MarksArea, QRectF(layout.PlotRect.left(), layout.PlotRect.top(),
                                               layout.PlotRect.width() + 1, layout.PlotRect.height() + 1));
        }
        EXPECT_GE(layout.MarksArea.left(), layout.PlotRect.left()) << "clear of the value axis labels";
        EXPECT_GE(layout.MarksArea.top(), layout.Bounds.top() + 20) << "clear of the title";
        for (size_t a = 0; a < layout.Marks.size(); ++a) {
            const TDrawnMark& m = layout.Marks[a];
            EXPECT_TRUE(layout.MarksArea.contains(m.Frame)) << "mark " << a;
            // Visits both orders of a pair, because the callout check is one-sided: the callout of
            // a against the frame of b.
            for (size_t b = 0; b < layout.Marks.size(); ++b) {
                if (a == b)
                    continue;
                const TDrawnMark& other = layout.Marks[b];
                // QRectF::intersects does not count a shared edge, so marks may touch.
                EXPECT_FALSE(m.Frame.intersects(other.Frame)) << "marks " << a << " and " << b << " overlap";
                if (!m.Callout.isNull()) {
                    // A vertical callout has no width, and QRectF never reports an intersection
                    // for such a rectangle, so it is widened by half a pixel on each side.
                    // Normalizing allows either end to be the upper one: (50,80) to (50,60)
                    // becomes x 49.5 to 50.5, y 60 to 80.
                    const QRectF band = QRectF(m.Callout.p1(), m.Callout.p2()).normalized().adjusted(-0.5, 0, 0.5, 0);
                    EXPECT_FALSE(band.intersects(other.Frame)) << "the callout of " << a << " crosses mark " << b;
                }
            }
        }
    }
}

// Two marks that would collide: the taller bar keeps its mark, whichever series is first.
TEST(ChartMarks, ThinningKeepsTheMarkOfTheTallerBar)
{
    // Running both orders shows that height decides, not the order in which the series were added.
    for (bool tallerFirst : {false, true}) {
        SCOPED_TRACE(tallerFirst ? "taller series first" : "taller series second");
        TChartViewFixture f(300, 300);
        f.Chart->SetView3D(false);
        f.Chart->Legend()->SetVisible(false);
        TBarSeries* a = f.AddBars({tallerFirst ? 100.0 : 96.0});
        TBarSeries* b = f.AddBars({tallerFirst ? 96.0 : 100.0});
        for (TBarSeries* s : {a, b})
            s->OnGetMarkText = [](TChartSeries*, int, QString& text) { text = QStringLiteral("a rather long mark"); };
        f.Render();
        const TChartLayout& layout = f.Chart->LastLayout();
        // Must be an ASSERT, as Marks[0] is read next.
        ASSERT_EQ(layout.Marks.size(), 1u) << "the two marks collide, one is left out";
        EXPECT_EQ(layout.Marks[0].Series, tallerFirst ? a : b);
    }
}

TEST(ChartMarks, FailingMarkTextHandlerLeavesThePainterUsable)
{
    TChartViewFixture f;
    TBarSeries* s = f.AddBars({1, 2, 3});
    s->OnGetMarkText = [](TChartSeries*, int index, QString&) {
        if (index == 1)
            throw Exception("no text");
    };
    // Declared before the painter so that it is destroyed after it; a paint device has to outlive
    // its active painter.
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QTransform before = painter.transform();
    // Draws straight onto the test's own painter, because its state after the exception is what is
    // checked.
    EXPECT_THROW(f.Chart->Draw(painter, image.rect()), Exception);
    EXPECT_EQ(painter.transform(), before);
    EXPECT_FALSE(painter.hasClipping()) << "the chart's clip was undone";
    // With the handler gone, the same painter must carry a complete second draw.
    s->OnGetMarkText = nullptr;
    EXPECT_NO_THROW(f.Chart->Draw(painter, image.rect()));
}

}  // namespace
