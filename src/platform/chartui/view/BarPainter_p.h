// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/BarSeries.h"
#include "platform/chartui/view/ChartLayout.h"

#include <QColor>
#include <QPolygon>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;
class TChartPen;
class TValueMapping;

// Draws the bars of the chart's bar series and then their marks, in front of every
// series. For each series it records the geometry of the bars drawn (left edge, value and
// origin rows, the 3D outline) and the range of points drawn, which is what Clicked reads.
//
// Only the points whose bars fit on the plot are drawn. Bars narrower than a few pixels
// that land on one pixel column are painted as one, so a hundred thousand bars cost about
// as much as the plot is wide.
//
// Flat bars one pixel wide (thousands of series side by side, or more points than the plot
// has columns) crowd into the same pixel columns, where each hides the ones painted before
// it wherever it reaches. Consecutive series of such bars are drawn together: from the last
// bar painted back to the first, each pixel column keeps the rows already covered, and only
// bars that still show somewhere are painted (in their own order, so the picture is the one
// every bar would give), recorded for the hit test on the rows where they show, and given
// a mark. A drawing then costs the plot's pixels and its series, not its points.
class TBarPainter {
public:
    TBarPainter(QPainter& Painter, const TChartLayout& Layout);

    void PaintSeries(TBarSeries& Series, int LargestPointCount);
    // Draws what waits for the end: the 3D boxes, far ones first, and all marks, which it
    // returns as placed.
    std::vector<TDrawnMark> Finish();

    // Series with more bars in view than the plot has pixel columns show no marks: not one
    // of their texts could be read. Below that, marks stay inside the marks area, and a
    // mark that would overlap another mark or callout is left out, taller bars first.
    static constexpr int PixelsPerMark = 1;

private:
    // What drawing one series takes, worked out once for it.
    struct TPlan {
        TBarSeries* Series = nullptr;
        const TValueMapping* XMap = nullptr;
        const TValueMapping* YMap = nullptr;
        int Width = 0;
        int SideOffset = 0;
        int Origin = 0;  // the origin's pixel row, on the plot
        double OriginValue = 0;
        int First = -1, Last = -1;  // the points whose bars fit on the plot, -1 for none
        bool Ascending = true;
        bool ShowMarks = false;

        int LeftEdge(int Point) const;
        bool Fits(int Point, const QRect& Plot) const;
        // The value's pixel row, on the plot.
        int Row(int Point, const QRect& Plot) const;
    };
    TPlan MakePlan(TBarSeries& Series, int LargestPointCount);
    void PaintPlan(const TPlan& Plan);
    // Draws the series of one-pixel bars waiting in FRun, as described above.
    void FlushRun();
    void AddMark(const TPlan& Plan, int Point, int X, int Y);

    struct TBox {
        QRectF Front;
        QColor Color;
        double Distance = 0;
        bool Outlined = false;
        bool Painted = true;           // false: a null point, hit-tested but not drawn
        TBarSeries* Series = nullptr;  // the bar's series and geometry entry; none for a
        int Entry = -1;                // column of narrow bars painted as one
        QPolygon Outline;              // as recorded for the hit test
    };
    // The bar a box stands for, when it stands for one.
    struct TBarRef {
        TBarSeries* Series = nullptr;
        int Entry = -1;
        QPolygon Outline;
    };
    struct TMark {
        TBarSeries* Series = nullptr;
        int Index = -1;
        QPointF Anchor;
        bool Downwards = false;
        int Height = 0;  // of its bar, in pixels: the taller bar's mark wins a collision
    };
    struct TColumn {  // bars waiting to be painted as one pixel column
        int X = 0, Width = 0, Top = 0, Bottom = 0;
        QColor Color;
        bool Open = false;
    };

    void AddBar(int X, int Width, int Top, int Bottom, const QColor& Color, bool Outlined, const TChartPen& Pen,
                const TBarRef& Bar);
    // Hands each series the outlines of the boxes painted over its bars.
    void RecordCovers();
    void FlushColumn(const TChartPen& Pen);
    void PaintBar2D(const QRect& Bar, const QColor& Color, bool Outlined, const TChartPen& Pen);
    void PaintBox(const TBox& Box);
    std::vector<TDrawnMark> PaintMarks();

    QPainter& FPainter;
    const TChartLayout& FLayout;
    std::vector<TBox> FBoxes;
    std::vector<TMark> FMarks;
    TColumn FColumn;
    // Consecutive series of flat one-pixel bars on one origin row, drawn together.
    std::vector<TPlan> FRun;
    // Counted once for the drawing, not once per series.
    std::optional<TSideBySidePlaces> FSides;
    const TCustomAxisPanel* FSidesChart = nullptr;
};
