// SPDX-License-Identifier: MIT
#include "platform/chartui/toolbar/ChartCommanderLayout.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// Holds the toolbar's rules as functions that keep no state between calls. A constant table lists
// the controls from left to right, and ChartCommanderLayout walks it to turn each row into an item
// with texts, group and bounds. For a drag, ChartCommanderDragFor first settles what the mode,
// keys and mouse button mean, and ApplyChartCommanderDrag takes that answer and returns changed 3D
// values. The remaining functions turn a mode into label text and translate between modes and
// their buttons.
struct TItemRow {
    TChartCommanderControl Kind;
    const char* Hint;
    const char* Tip;
    int Group;
    bool AllowAllUp;
};

// Row order is screen order, since the layout only moves right. Group 1 holds the five modes; 3D
// is alone in group 2 and may be raised, so it works as an on/off switch. The context in
// QT_TRANSLATE_NOOP must match the one given to translate() below, or the tips stay untranslated.
constexpr TItemRow ItemRows[] = {
    {tcbNormal, "Normal", QT_TRANSLATE_NOOP("ChartCommander", "Normal: drag to zoom, right button to scroll"), 1,
     false},
    {tcbSeparator, "", "", 0, false},
    {tcbRotate, "Rotate", QT_TRANSLATE_NOOP("ChartCommander", "Rotate the 3D view by dragging"), 1, false},
    {tcbMove, "Move", QT_TRANSLATE_NOOP("ChartCommander", "Move the 3D view by dragging"), 1, false},
    {tcbZoom, "Zoom", QT_TRANSLATE_NOOP("ChartCommander", "Zoom the 3D view by dragging"), 1, false},
    {tcbDepth, "Depth", QT_TRANSLATE_NOOP("ChartCommander", "Change the 3D depth by dragging"), 1, false},
    {tcb3D, "3D", QT_TRANSLATE_NOOP("ChartCommander", "Show the chart in 3D"), 2, true},
    {tcbSeparator, "", "", 0, false},
    {tcbEdit, "Edit", QT_TRANSLATE_NOOP("ChartCommander", "Edit the chart"), 0, false},
    {tcbPrintPreview, "Print", QT_TRANSLATE_NOOP("ChartCommander", "Print preview"), 0, false},
    {tcbCopy, "Copy", QT_TRANSLATE_NOOP("ChartCommander", "Copy the chart to the clipboard"), 0, false},
    {tcbSave, "Save", QT_TRANSLATE_NOOP("ChartCommander", "Save or export the chart"), 0, false},
    {tcbLabel, "", "", 0, false},
};

// The label's height: one line of its 8-point font with a little room.
constexpr int LabelHeight = 16;

int Wrapped360(int Degrees)
{
    // C++ gives the remainder the sign of the dividend, so negative angles need a full turn added:
    // -10 becomes 350, while 725 becomes 5.
    const int r = Degrees % 360;
    return r < 0 ? r + 360 : r;
}
}  // namespace

std::vector<TChartCommanderItem> ChartCommanderLayout(int ToolbarWidth, int ToolbarHeight)
{
    using namespace ChartCommanderMetrics;
    std::vector<TChartCommanderItem> items;
    items.reserve(std::size(ItemRows));
    int left = FirstLeft;
    for (const TItemRow& row : ItemRows) {
        TChartCommanderItem item;
        item.Kind = row.Kind;
        item.Hint = QString::fromLatin1(row.Hint);
        // The hints are the toolbar's fixed names; the longer tips are told in the user's language.
        item.Tip = QCoreApplication::translate("ChartCommander", row.Tip);
        item.Group = row.Group;
        item.AllowAllUp = row.AllowAllUp;
        // With the current metrics Normal stands at 4, the first separator at 33, Rotate at 39,
        // the second separator at 184, Edit at 190 and the label at 306.
        switch (row.Kind) {
        case tcbSeparator:
            item.Bounds = QRect(left, SeparatorTop, SeparatorWidth, std::max(0, ToolbarHeight - 4));
            left += SeparatorAdvance;
            break;
        case tcbLabel:
            // The label takes the rest of the width and does not advance left, so it has to stay
            // the last row. A 400-pixel toolbar gives it 94 pixels; one narrower than 306 gives it
            // none.
            item.Bounds = QRect(left, LabelTop, std::max(0, ToolbarWidth - left), LabelHeight);
            break;
        default:
            item.Bounds = QRect(left, ButtonTop, ButtonSize, ButtonSize);
            left += ButtonAdvance;
            break;
        }
        items.push_back(item);
    }
    return items;
}

TChartCommanderDrag ChartCommanderDragFor(TChartCommanderMode Mode, bool Shift, bool Ctrl, bool RightButton)
{
    // Tested before the right button, so that a right drag in Normal mode also yields cdNone.
    if (Mode == cmNormal)
        return cdNone;
    if (RightButton)
        return cdMove;
    switch (Mode) {
    case cmRotate:
        return Shift ? cdMove : Ctrl ? cdZoom : cdRotate;
    case cmMove:
        return Shift ? cdRotate : Ctrl ? cdZoom : cdMove;
    case cmZoom:
        return Shift ? cdMove : Ctrl ? cdRotate : cdZoom;
    // Depth has no Shift or Ctrl variant; only the right button changes its drag.
    case cmDepth:
        return cdDepth;
    case cmNormal:
        break;
    }
    return cdNone;
}

TChartCommander3DValues ApplyChartCommanderDrag(const TChartCommander3DValues& Values, TChartCommanderDrag Drag, int DX,
                                                int DY)
{
    using namespace ChartCommanderLimits;
    // Works on a copy: the caller's values stay as they were, and cdNone returns them unchanged.
    TChartCommander3DValues v = Values;
    switch (Drag) {
    case cdRotate:
        // Wrapping after the addition lets a drag pass through zero: 350 plus 20 gives 10.
        v.Rotation = Wrapped360(v.Rotation + DX);
        v.Elevation = Wrapped360(v.Elevation + DY);
        break;
    case cdMove:
        v.HorizOffset += DX;
        v.VertOffset += DY;
        break;
    case cdZoom:
        // Screen Y grows downwards, so an upward drag has a negative DY and subtracting it raises
        // the zoom: 100 with DY -5 gives 105, before clamping.
        v.Zoom = std::clamp(v.Zoom - DY, MinZoom, MaxZoom);
        break;
    case cdDepth:
        v.Chart3DPercent = std::clamp(v.Chart3DPercent - DY, MinDepth, MaxDepth);
        break;
    case cdNone:
        break;
    }
    return v;
}

QString ChartCommanderValueText(TChartCommanderMode Mode, const TChartCommander3DValues& Values)
{
    // Mode alone picks the text: for cmRotate it is the angles, even if a held key turned the drag
    // into a move.
    switch (Mode) {
    case cmRotate:
        return QString::asprintf("Rotation: %d\u00B0 Elevation: %d\u00B0", Values.Rotation, Values.Elevation);
    case cmMove:
        return QString::asprintf("Horiz.Offset: %d Vert.Offset: %d", Values.HorizOffset, Values.VertOffset);
    case cmZoom:
        return QString::asprintf("Zoom: %d %%", Values.Zoom);
    case cmDepth:
        return QString::asprintf("3D: %d %%", Values.Chart3DPercent);
    case cmNormal:
        break;
    }
    return {};
}

QString ChartCommanderModeText(TChartCommanderMode Mode, bool PanelIsChart, bool HasCircularSeries)
{
    // Each mode except Normal, which returns directly, must set this before the asprintf call; a
    // new mode needs its own case here.
    const char* pattern = nullptr;
    switch (Mode) {
    case cmNormal:
        return HasCircularSeries ? QStringLiteral("Drag a Pie Slice to Explode it")
                                 : QStringLiteral("Drag Left button to Zoom, Right button to Scroll");
    case cmRotate:
        pattern = "Drag %s to Rotate";
        break;
    case cmMove:
        pattern = "Drag %s to Move";
        break;
    case cmZoom:
        pattern = "Drag %s to Zoom";
        break;
    case cmDepth:
        pattern = "Drag %s to resize 3D";
        break;
    }
    return QString::asprintf(pattern, PanelIsChart ? "Chart" : "Panel");
}

TChartCommanderMode ChartCommanderModeOf(TChartCommanderControl Kind)
{
    switch (Kind) {
    case tcbRotate:
        return cmRotate;
    case tcbMove:
        return cmMove;
    case tcbZoom:
        return cmZoom;
    case tcbDepth:
        return cmDepth;
    // Kinds outside the mode group, such as tcb3D or tcbSave, also give cmNormal, so the mapping
    // can be reversed only for the five mode buttons.
    default:
        return cmNormal;
    }
}

TChartCommanderControl ChartCommanderButtonOf(TChartCommanderMode Mode)
{
    switch (Mode) {
    case cmRotate:
        return tcbRotate;
    case cmMove:
        return tcbMove;
    case cmZoom:
        return tcbZoom;
    case cmDepth:
        return tcbDepth;
    case cmNormal:
        break;
    }
    return tcbNormal;
}
