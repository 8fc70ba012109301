// SPDX-License-Identifier: MIT
#pragma once

// The toolbar's plain logic, apart from any widget: which controls it builds and where,
// which 3D setting a drag changes, and the texts of its status label.

#include "platform/chart/ChartRanges.h"

#include <QRect>
#include <QString>

#include <vector>

// The toolbar's control kinds, in the order the toolbar builds them.
enum TChartCommanderControl {
    tcbNormal,
    tcbSeparator,
    tcbRotate,
    tcbMove,
    tcbZoom,
    tcbDepth,
    tcb3D,
    tcbEdit,
    tcbPrintPreview,
    tcbCopy,
    tcbSave,
    tcbLabel,
};

// One control as the toolbar lays it out. Group 0 is no group; the buttons of one group
// exclude one another, and AllowAllUp lets the last one of its group be raised as well.
struct TChartCommanderItem {
    TChartCommanderControl Kind = tcbNormal;
    QString Hint;  // the button's name ("Print"), also its accessible name
    QString Tip;   // what it does, shown as its tooltip with its key ("Print preview")
    int Group = 0;
    bool AllowAllUp = false;
    QRect Bounds;

    bool IsButton() const { return Kind != tcbSeparator && Kind != tcbLabel; }
};

// Button and separator geometry, in pixels at 96 per inch.
namespace ChartCommanderMetrics {
constexpr int ButtonSize = 25;
constexpr int ButtonTop = 4;
constexpr int FirstLeft = 4;
constexpr int ButtonAdvance = 29;
constexpr int SeparatorAdvance = 6;
constexpr int SeparatorWidth = 2;
constexpr int SeparatorTop = 2;
constexpr int LabelTop = 12;
}  // namespace ChartCommanderMetrics

// The thirteen controls left to right, placed for a toolbar of the given height (the
// separators are as tall as the toolbar less 4; the label reaches to the toolbar's end).
std::vector<TChartCommanderItem> ChartCommanderLayout(int ToolbarWidth, int ToolbarHeight);

// The toolbar's modes: the buttons of group 1.
enum TChartCommanderMode { cmNormal, cmRotate, cmMove, cmZoom, cmDepth };

// What one drag step changes in the chart's 3D view.
enum TChartCommanderDrag { cdNone, cdRotate, cdMove, cdZoom, cdDepth };

// The drag of a mode with the keys and button held: Shift and Ctrl swap in another drag
// (Shift wins when both are held), the right button always moves, Normal mode drags nothing
// (the chart keeps its own zoom and scroll).
TChartCommanderDrag ChartCommanderDragFor(TChartCommanderMode Mode, bool Shift, bool Ctrl, bool RightButton);

// The 3D view settings a drag works on.
struct TChartCommander3DValues {
    int Rotation = 0;
    int Elevation = 0;
    int Zoom = 100;
    int HorizOffset = 0;
    int VertOffset = 0;
    int Chart3DPercent = 15;

    bool operator==(const TChartCommander3DValues&) const = default;
};

// Limits the toolbar keeps the settings in while dragging.
namespace ChartCommanderLimits {
constexpr int MinZoom = ChartRanges::Zoom.Minimum;
constexpr int MaxZoom = ChartRanges::Zoom.Maximum;
constexpr int MinDepth = ChartRanges::Chart3DPercent.Minimum;
constexpr int MaxDepth = ChartRanges::Chart3DPercent.Maximum;
}  // namespace ChartCommanderLimits

// One drag step of DX, DY pixels: rotation and elevation turn with the pointer (kept in
// 0..359 degrees), the offsets follow it, an upward drag zooms in and deepens the 3D.
TChartCommander3DValues ApplyChartCommanderDrag(const TChartCommander3DValues& Values, TChartCommanderDrag Drag, int DX,
                                                int DY);

// The status label after a drag step: the values that the mode's own drag changes.
QString ChartCommanderValueText(TChartCommanderMode Mode, const TChartCommander3DValues& Values);

// The status label on entering a mode. PanelIsChart picks "Chart" or "Panel" for the
// dragged object; HasCircularSeries gives Normal mode the pie-slice hint.
QString ChartCommanderModeText(TChartCommanderMode Mode, bool PanelIsChart, bool HasCircularSeries);

// The mode a group-1 button sets, and the button of a mode.
TChartCommanderMode ChartCommanderModeOf(TChartCommanderControl Kind);
TChartCommanderControl ChartCommanderButtonOf(TChartCommanderMode Mode);
