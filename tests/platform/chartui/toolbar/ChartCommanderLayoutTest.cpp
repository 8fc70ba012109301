// SPDX-License-Identifier: MIT
#include "platform/chartui/toolbar/ChartCommanderGlyphs_p.h"
#include "platform/chartui/toolbar/ChartCommanderLayout.h"

#include <gtest/gtest.h>

namespace {

// Checks the whole row of controls by kind, hint, group and place. The positions add up from the
// left: the first button at 4 advances by 29 to the separator at 33, which advances by 6 to the
// next button at 39.
TEST(ChartCommanderLayout, ThirteenControlsInOrderWithHintsGroupsAndPlaces)
{
    struct Expected {
        TChartCommanderControl Kind;
        const char* Hint;
        int Group;
        QRect Bounds;
    };
    // A 33 pixel high toolbar: buttons 25 square at top 4 advancing by 29, separators
    // 2 wide at top 2 as tall as the toolbar less 4 advancing by 6.
    const Expected expected[] = {
        {tcbNormal, "Normal", 1, QRect(4, 4, 25, 25)},  {tcbSeparator, "", 0, QRect(33, 2, 2, 29)},
        {tcbRotate, "Rotate", 1, QRect(39, 4, 25, 25)}, {tcbMove, "Move", 1, QRect(68, 4, 25, 25)},
        {tcbZoom, "Zoom", 1, QRect(97, 4, 25, 25)},     {tcbDepth, "Depth", 1, QRect(126, 4, 25, 25)},
        {tcb3D, "3D", 2, QRect(155, 4, 25, 25)},        {tcbSeparator, "", 0, QRect(184, 2, 2, 29)},
        {tcbEdit, "Edit", 0, QRect(190, 4, 25, 25)},    {tcbPrintPreview, "Print", 0, QRect(219, 4, 25, 25)},
        {tcbCopy, "Copy", 0, QRect(248, 4, 25, 25)},    {tcbSave, "Save", 0, QRect(277, 4, 25, 25)},
    };
    const auto items = ChartCommanderLayout(1174, 33);
    // One more than the table, for the label that closes the row and is checked on its own below.
    ASSERT_EQ(items.size(), std::size(expected) + 1);
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].Kind, expected[i].Kind);
        EXPECT_EQ(items[i].Hint, QString::fromLatin1(expected[i].Hint));
        EXPECT_EQ(items[i].Group, expected[i].Group);
        EXPECT_EQ(items[i].Bounds, expected[i].Bounds);
        // The 3D button is alone in group 2 and may be released again, so it works as a switch.
        // The mode buttons share group 1, where one stays down.
        EXPECT_EQ(items[i].AllowAllUp, expected[i].Kind == tcb3D);
    }
    const TChartCommanderItem& label = items.back();
    EXPECT_EQ(label.Kind, tcbLabel);
    EXPECT_FALSE(label.IsButton());
    // The label begins where another button would, at 277 + 29, and fills the rest of the width.
    // QRect::right() is the last pixel inside, so a width of 1174 gives 1173.
    EXPECT_EQ(label.Bounds.left(), 306);
    EXPECT_EQ(label.Bounds.top(), 12);
    EXPECT_EQ(label.Bounds.right(), 1173);
}

TEST(ChartCommanderLayout, SeparatorsFollowTheToolbarHeight)
{
    // Items 1 and 7 are the two separators. The heights give 0, 29 and 56, the first being the
    // smallest toolbar that needs no clamping.
    for (int height : {4, 33, 60}) {
        const auto items = ChartCommanderLayout(400, height);
        EXPECT_EQ(items[1].Bounds.height(), height - 4) << height;
        EXPECT_EQ(items[7].Bounds.height(), height - 4) << height;
    }
    // A toolbar 2 high would give a height of -2, which is held at 0.
    EXPECT_EQ(ChartCommanderLayout(400, 2)[1].Bounds.height(), 0);
}

TEST(ChartCommanderDrag, ModeKeysAndButtonPickTheDrag)
{
    struct Case {
        TChartCommanderMode Mode;
        bool Shift, Ctrl, Right;
        TChartCommanderDrag Drag;
    };
    // The right button moves in all modes but cmNormal, even with Ctrl held. Shift comes before
    // Ctrl: in cmZoom both together move, while Ctrl alone would rotate. Each modifier picks a
    // drag other than the mode's own, so Shift rotates in cmMove and Ctrl rotates in cmZoom.
    // cmDepth ignores both keys, and cmNormal drags nothing.
    const Case cases[] = {
        {cmRotate, false, false, false, cdRotate}, {cmRotate, true, false, false, cdMove},
        {cmRotate, false, true, false, cdZoom},    {cmRotate, false, false, true, cdMove},
        {cmMove, false, false, false, cdMove},     {cmMove, true, false, false, cdRotate},
        {cmMove, false, true, false, cdZoom},      {cmMove, false, false, true, cdMove},
        {cmZoom, false, false, false, cdZoom},     {cmZoom, true, false, false, cdMove},
        {cmZoom, false, true, false, cdRotate},    {cmZoom, false, false, true, cdMove},
        {cmDepth, false, false, false, cdDepth},   {cmDepth, true, false, false, cdDepth},
        {cmDepth, false, true, false, cdDepth},    {cmDepth, false, false, true, cdMove},
        {cmRotate, false, true, true, cdMove},     {cmZoom, true, true, false, cdMove},
        {cmNormal, false, false, false, cdNone},   {cmNormal, true, true, true, cdNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartCommanderDragFor(c.Mode, c.Shift, c.Ctrl, c.Right), c.Drag)
            << c.Mode << " shift " << c.Shift << " ctrl " << c.Ctrl << " right " << c.Right;
}

TEST(ChartCommanderDrag, StepsChangeOnlyTheirOwnValuesWithinLimits)
{
    TChartCommander3DValues start;
    // Rotation and elevation start near the end and the beginning of the circle, so that small
    // steps already wrap around.
    start.Rotation = 350;
    start.Elevation = 5;
    start.Zoom = 100;
    start.HorizOffset = -3;
    start.VertOffset = 7;
    start.Chart3DPercent = 15;

    struct Case {
        TChartCommanderDrag Drag;
        int DX, DY;
        TChartCommander3DValues Expect;
    };
    // Copies the start values and alters the named ones, so the comparison also fails if a drag
    // touches a value that is not its own.
    auto with = [&](auto change) {
        TChartCommander3DValues v = start;
        change(v);
        return v;
    };
    // Angles wrap: 350 + 20 gives 10, and 5 - 10 gives 355. Zoom and depth grow when dragging up
    // and ignore DX: 100 + 25 is 125 and 15 + 10 is 25. Both are clamped instead of wrapped, so
    // 100 - 500 ends at MinZoom and 15 + 400 at MaxDepth.
    const Case cases[] = {
        {cdRotate, 20, -10, with([](auto& v) {
             v.Rotation = 10;
             v.Elevation = 355;
         })},
        {cdMove, 4, -6, with([](auto& v) {
             v.HorizOffset = 1;
             v.VertOffset = 1;
         })},
        {cdZoom, 99, -25, with([](auto& v) { v.Zoom = 125; })},
        {cdZoom, 0, 500, with([](auto& v) { v.Zoom = ChartCommanderLimits::MinZoom; })},
        {cdZoom, 0, -5000, with([](auto& v) { v.Zoom = ChartCommanderLimits::MaxZoom; })},
        {cdDepth, 0, -10, with([](auto& v) { v.Chart3DPercent = 25; })},
        {cdDepth, 0, 40, with([](auto& v) { v.Chart3DPercent = ChartCommanderLimits::MinDepth; })},
        {cdDepth, 0, -400, with([](auto& v) { v.Chart3DPercent = ChartCommanderLimits::MaxDepth; })},
        {cdNone, 10, 10, start},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyChartCommanderDrag(start, c.Drag, c.DX, c.DY), c.Expect) << c.Drag << " " << c.DX << "," << c.DY;
}

TEST(ChartCommanderTexts, ValueAndModeLabels)
{
    TChartCommander3DValues v;
    v.Rotation = 345;
    v.Elevation = 12;
    v.HorizOffset = -4;
    v.VertOffset = 9;
    v.Zoom = 120;
    v.Chart3DPercent = 30;
    // The text holds the values of the given mode alone, although all six are set. The degree sign
    // needs the UTF-8 conversion.
    EXPECT_EQ(ChartCommanderValueText(cmRotate, v), QString::fromUtf8("Rotation: 345\u00B0 Elevation: 12\u00B0"));
    EXPECT_EQ(ChartCommanderValueText(cmMove, v), QStringLiteral("Horiz.Offset: -4 Vert.Offset: 9"));
    EXPECT_EQ(ChartCommanderValueText(cmZoom, v), QStringLiteral("Zoom: 120 %"));
    EXPECT_EQ(ChartCommanderValueText(cmDepth, v), QStringLiteral("3D: 30 %"));
    // Normal mode changes no value and so has an empty text.
    EXPECT_EQ(ChartCommanderValueText(cmNormal, v), QString());

    struct Case {
        TChartCommanderMode Mode;
        bool IsChart, Circular;
        const char* Text;
    };
    // IsChart picks the word Chart or Panel. Circular changes the hint in normal mode, where pie
    // slices can be dragged; in cmMove it makes no difference.
    const Case cases[] = {
        {cmNormal, true, false, "Drag Left button to Zoom, Right button to Scroll"},
        {cmNormal, true, true, "Drag a Pie Slice to Explode it"},
        {cmRotate, true, false, "Drag Chart to Rotate"},
        {cmRotate, false, false, "Drag Panel to Rotate"},
        {cmMove, true, true, "Drag Chart to Move"},
        {cmZoom, false, false, "Drag Panel to Zoom"},
        {cmDepth, true, false, "Drag Chart to resize 3D"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChartCommanderModeText(c.Mode, c.IsChart, c.Circular), QString::fromLatin1(c.Text)) << c.Text;
}

TEST(ChartCommanderGlyphs, EveryButtonHasItsOwnImage)
{
    std::vector<QImage> seen;
    for (const TChartCommanderItem& item : ChartCommanderLayout(400, 33)) {
        // Drawn at a pixel ratio of 2, so the size is compared in device-independent units below.
        const QPixmap glyph = ChartCommanderGlyph(item.Kind, 2.0);
        // Separators and the label have no image, and asking for one must give a null pixmap.
        if (!item.IsButton()) {
            EXPECT_TRUE(glyph.isNull());
            continue;
        }
        ASSERT_FALSE(glyph.isNull()) << item.Hint.toStdString();
        EXPECT_EQ(glyph.deviceIndependentSize().toSize(), QSize(ChartCommanderGlyphSize, ChartCommanderGlyphSize));
        const QImage image = glyph.toImage();
        // Comparing with all earlier images covers each pair of buttons once.
        for (const QImage& other : seen)
            EXPECT_NE(image, other) << item.Hint.toStdString() << " looks like another button";
        seen.push_back(image);
    }
    // Twelve controls before the label, less the two separators.
    EXPECT_EQ(seen.size(), 10u);
}

}  // namespace
