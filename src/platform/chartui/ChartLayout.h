#pragma once

#include "platform/chartui/Projection3D.h"
#include "platform/chartui/ValueMapping.h"

#include <QLineF>
#include <QRect>
#include <QRectF>

#include <vector>

class TChartAxis;
class TChartSeries;
class TCustomAxisPanel;

// Where one drawing put things: the whole chart, the plot area (the front plane of the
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

struct TChartLayout {
    QRect Bounds;          // the chart's rectangle on the device
    QRect PlotRect;        // the front plane: the axes' extent
    bool Is3D = false;
    double Depth = 0;      // pixels of depth in 3D, 0 when flat
    TProjection3D Projection;
    // By axis: left, right (vertical, StartPixel at the bottom), top, bottom (horizontal).
    TValueMapping LeftMap, RightMap, TopMap, BottomMap;
    bool Valid = false;    // false until the first drawing
    // Where marks may go: the plot, in 3D the whole projected box; never over the axes'
    // labels or the titles.
    QRectF MarksArea;
    std::vector<TDrawnMark> Marks;  // the marks drawn, in the order they were placed

    const TValueMapping& HorizMapping(const TChartSeries& Series) const;
    const TValueMapping& VertMapping(const TChartSeries& Series) const;
    // The mapping of one of the chart's four value axes; null for the depth axes.
    const TValueMapping* MappingOf(const TCustomAxisPanel& Chart, const TChartAxis* Axis) const;
};

// The points of a series whose X values lie in [XMinimum, XMaximum], as a first and last
// index (First > Last when none). Ascending X values, as Add gives them, are searched by
// bisection, so only the points in view are touched; other series are scanned.
struct TIndexRange {
    int First = 0;
    int Last = -1;
    bool Empty() const { return Last < First; }
};
TIndexRange PointsInXRange(const TChartSeries& Series, double XMinimum, double XMaximum);
bool HasAscendingX(const TChartSeries& Series);
