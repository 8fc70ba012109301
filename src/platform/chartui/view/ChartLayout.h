// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chartui/view/Projection3D.h"
#include "platform/chartui/view/ValueMapping.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QLineF>
#include <QRect>
#include <QRectF>
#include <QString>

#include <array>
#include <vector>

class QPaintDevice;
class TChartAxis;
class TChartSeries;
class TCustomAxisPanel;
class TCustomChart;
class TFont;

// What the layout measures text with: the fonts as the device drawn on shows them (a
// printer's logical DPI differs from the screen's). No painter is needed to measure, so a
// layout can be planned, and tested, without drawing anything.
class TDeviceMetrics {
public:
    // The metrics of Device; null measures as the screen does.
    explicit TDeviceMetrics(const QPaintDevice* Device = nullptr) : FDevice(Device) {}

    QFontMetrics Metrics(const TFont& Font) const;
    QFontMetricsF MetricsF(const TFont& Font) const;
    // The height of one line of text in the font, unrounded.
    double LineHeight(const TFont& Font) const;

private:
    const QPaintDevice* FDevice;
};

// Where one drawing puts things: the whole chart, the plot area (the front plane of the
// axes' box), the value mapping of each axis and the 3D projection. The view keeps the
// layout of its last drawing so that the mouse work turns pixels into exactly the values
// that were drawn there.

// A mark as the last drawing placed it: its frame and the callout line to its bar.
struct TDrawnMark {
    const TChartSeries* Series = nullptr;
    int Index = -1;
    QRectF Frame;
    QLineF Callout;  // null when no callout was drawn
};

// One line of the chart's title, subtitle or foot, where it is drawn.
struct TTitleLine {
    const TFont* Font = nullptr;
    QRectF Rect;
    int Flags = 0;  // Qt alignment flags
    QString Text;
};

// The legend's box and its items, each a symbol and a text (elided to fit).
struct TLegendItem {
    const TChartSeries* Series = nullptr;
    QRect Symbol;
    QRect TextRect;
    QString Text;
};
struct TLegendLayout {
    bool Visible = false;  // false when hidden or when no series shows in it
    QRect Box;
    int Shadow = 0;  // pixels of shadow below and right of the box
    std::vector<TLegendItem> Items;
};

// The four value axes, in the order the layout keeps them.
enum TAxisSlot { axLeft, axRight, axTop, axBottom };

// What an axis shows, worked out before anything is drawn.
struct TAxisLayout {
    const TChartAxis* Axis = nullptr;
    bool Vertical = false;
    bool OtherSide = false;  // right or top
    bool Used = false;       // some active series is drawn against it
    bool HasBars = false;
    bool HasData = false;
    bool HasMarks = false;
    double DataMin = 0, DataMax = 0;
    double Minimum = 0, Maximum = 1, Step = 1;
    const TChartSeries* LabelSource = nullptr;  // category labels come from its points
    int LabelExtent = 0;                        // pixels the labels and the title take beside the axis
    // The points of LabelSource whose labels a shown category axis draws: every stride-th
    // one in view. Empty for a value axis.
    std::vector<int> CategoryIndexes;

    std::vector<double> TickValues() const;
};

// The text of a value axis' tick label.
QString AxisTickText(double Value);

// Fixed distances of the layout, in pixels, that the painting shares.
inline constexpr int kChartOuterMargin = 6;  // between the chart's edge and anything drawn
inline constexpr int kAxisTickLength = 4;    // outer ticks
inline constexpr int kAxisInnerTickLength = 3;
inline constexpr int kAxisLabelGap = 3;  // between a tick and its label
inline constexpr int kPlotPadding = 10;  // on a side without an axis' labels

struct TChartLayout {
    QRect Bounds;    // the chart's rectangle on the device
    QRect PlotRect;  // the front plane: the axes' extent
    bool Is3D = false;
    double Depth = 0;  // pixels of depth in 3D, 0 when flat
    TProjection3D Projection;
    // By axis: left, right (vertical, StartPixel at the bottom), top, bottom (horizontal).
    TValueMapping LeftMap, RightMap, TopMap, BottomMap;
    bool Valid = false;  // false until laid out (a view's before its first drawing)
    // Where marks may go: the plot, in 3D the whole projected box; never over the axes'
    // labels or the titles.
    QRectF MarksArea;
    std::vector<TDrawnMark> Marks;  // the marks drawn, in the order they were placed

    std::vector<TTitleLine> Titles;
    TLegendLayout Legend;
    std::array<TAxisLayout, 4> Axes;  // by TAxisSlot
    // The most points of any drawn bar series, which automatic bar widths divide by.
    int LargestPointCount = 0;

    const TValueMapping& HorizMapping(const TChartSeries& Series) const;
    const TValueMapping& VertMapping(const TChartSeries& Series) const;
    // The mapping of one of the chart's four value axes; null for the depth axes.
    const TValueMapping* MappingOf(const TCustomAxisPanel& Chart, const TChartAxis* Axis) const;
    const TValueMapping& MappingOf(TAxisSlot Slot) const;
};

// Lays the chart out in Bounds: titles and foot, legend, the axes' ranges, steps and label
// room, the plot rectangle, the 3D box and the value mappings. Painting draws from this
// layout and the hit test reads it; Marks stays empty, since marks are placed as they are
// drawn.
TChartLayout PlanChartLayout(const TCustomChart& Chart, const QRect& Bounds, const TDeviceMetrics& Metrics);

// The series the legend lists, in chart order: the active ones that show in the legend.
std::vector<const TChartSeries*> LegendSeries(const TCustomChart& Chart);
// A series' line in the legend: its title, or its name while it has none.
QString LegendText(const TChartSeries& Series);

// The points of a series whose X values lie in [XMinimum, XMaximum], as a first and last
// index (First > Last when none). Ascending X values, as Add gives them, are searched by
// bisection, so only the points in view are touched (the value list knows whether its
// values ascend without a pass over them); other series are scanned.
struct TIndexRange {
    int First = 0;
    int Last = -1;
    bool Empty() const { return Last < First; }
};
TIndexRange PointsInXRange(const TChartSeries& Series, double XMinimum, double XMaximum);
// The same for a caller that already knows whether the series' X values ascend.
TIndexRange PointsInXRange(const TChartSeries& Series, double XMinimum, double XMaximum, bool Ascending);
