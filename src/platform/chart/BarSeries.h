// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartSeries.h"

#include <QPolygon>

#include <unordered_map>
#include <vector>

enum TBarStyle { bsRectangle, bsPyramid, bsInvPyramid, bsCilinder, bsEllipse, bsArrow, bsRectGradient, bsCone };
enum TMultiBar { mbNone, mbSide, mbStacked, mbStacked100, mbSideAll, mbSelfStack };

// The geometry of the last drawing of a bar series, recorded by the view and read by the
// hit test. Entry k belongs to point FirstIndex + k.
struct TBarDrawGeometry {
    int BarWidth = 0;
    bool Is3D = false;
    int FirstIndex = -1;
    std::vector<int> XPos;           // left edge of each bar
    std::vector<int> YPos;           // pixel row of the value
    std::vector<int> OriginPos;      // pixel row of the origin
    std::vector<QPolygon> Outlines;  // 3D only: the outline of the projected box
    // 3D only, may be empty: for each bar, the outlines of the boxes painted over it, so
    // that a bar answers only where it shows.
    std::vector<std::vector<QPolygon>> Covers;
    // Flat bars one pixel wide that crowd into the same pixel columns are recorded only
    // where they show: then Points holds each entry's point (ascending) and ShownTop and
    // ShownBottom the rows on which it shows, which is all it answers on. Empty otherwise:
    // entry k is point FirstIndex + k and answers on its whole bar.
    std::vector<int> Points;
    std::vector<int> ShownTop;
    std::vector<int> ShownBottom;

    int Size() const { return static_cast<int>(XPos.size()); }
    bool Sparse() const { return !Points.empty(); }
    // The point of entry K, and the entry of a point (-1 when it was not recorded).
    int PointOf(int K) const { return Sparse() ? Points[static_cast<size_t>(K)] : FirstIndex + K; }
    int EntryOf(int ValueIndex) const;
    void Clear();
    // Keeps Outline only while Is3D, so set Is3D before the first Append.
    void Append(int X, int Y, int Origin, QPolygon Outline = QPolygon());
    // An entry of a sparse recording, in ascending point order.
    void AppendShown(int Point, int X, int Y, int Origin, int FromRow, int ToRow);
};

// Bar width in pixels. With AutoBarSize each bar is BarWidthPercent percent of
// AxisLength / (AxisMaximum - AxisMinimum + 2), otherwise of AxisLength / LargestPointCount;
// then divided by the number of bars side by side, rounded, and one pixel wider when the
// result is odd. Degenerate input (no points, an empty range) counts as one.
int CalcBarWidth(bool AutoBarSize, int AxisLength, double AxisMinimum, double AxisMaximum, int LargestPointCount,
                 int BarWidthPercent, int BarsSideBySide);

class TBarSeries;

// NumSideBySide and SideIndex for every bar series of one chart, counted in one pass: a
// drawing asks them of each series, and a chart may hold thousands.
class TSideBySidePlaces {
public:
    explicit TSideBySidePlaces(const TCustomAxisPanel* Chart);
    int NumSideBySide(const TBarSeries& Series) const;
    int SideIndex(const TBarSeries& Series) const;

private:
    const TCustomAxisPanel* FChart;
    int FCount = 0;
    std::unordered_map<const TChartSeries*, int> FIndex;
};

class TBarSeries : public TChartSeries {
    CC_CLASS(TBarSeries)
public:
    explicit TBarSeries(TComponent* AOwner);

    TBarStyle BarStyle() const { return FBarStyle; }
    void SetBarStyle(TBarStyle Value);
    TMultiBar MultiBar() const { return FMultiBar; }
    void SetMultiBar(TMultiBar Value);
    double YOrigin() const { return FYOrigin; }
    void SetYOrigin(double Value);
    bool UseYOrigin() const { return FUseYOrigin; }
    void SetUseYOrigin(bool Value);
    int BarWidthPercent() const { return FBarWidthPercent; }
    void SetBarWidthPercent(int Value);
    // Bars sized by the axis range instead of the point count (see CalcBarWidth).
    bool AutoBarSize() const { return FAutoBarSize; }
    void SetAutoBarSize(bool Value);
    // A fixed bar width in pixels; 0 lets the width rule decide.
    int CustomBarWidth() const { return FCustomBarWidth; }
    void SetCustomBarWidth(int Value);

    // Active bar series of the chart drawn side by side with this one (mbSide), and this
    // one's position among them; 1 and 0 outside a chart or for other MultiBar modes.
    int NumSideBySide() const;
    int SideIndex() const;
    // Whether this series takes a place among the bars side by side.
    bool StandsSideBySide() const;

    // ---- the last drawing ----
    const TBarDrawGeometry& DrawGeometry() const { return FGeometry; }
    // The view records each drawing here, together with SetDrawnRange.
    void SetDrawGeometry(TBarDrawGeometry Geometry);
    // The 3D boxes painted over each bar, known only once every series is drawn.
    void SetDrawCovers(std::vector<std::vector<QPolygon>> Covers);
    int BarWidth() const { return FGeometry.BarWidth; }
    // Positions of point ValueIndex in the last drawing; 0 for a point not drawn.
    int CalcXPos(int ValueIndex) const;
    int CalcYPos(int ValueIndex) const;
    int GetOriginPos(int ValueIndex) const;
    // Where point ValueIndex shows in the last flat drawing, both corners included: its
    // whole bar, or the rows of it that the bars painted over it left in view. Empty for a
    // point not drawn or hidden there.
    QRect ShownBar(int ValueIndex) const;

    // The first point, from FirstValueIndex up to min(LastValueIndex, Count - 1), whose
    // drawn bar contains the position: in 2D the closed rectangle from CalcXPos to
    // CalcXPos + BarWidth and between CalcYPos and GetOriginPos; in 3D the part of the
    // projected outline that no box painted later covers. -1 when none, and at once while
    // either index is -1.
    int Clicked(int X, int Y) const override;

    // Takes the bar settings too, but not AutoBarSize.
    void AssignFormat(const TChartSeries& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    bool HitsBar(int Entry, int X, int Y) const;
    // The left edges the hit test bisects on (XPos in 2D, the outlines' bounding boxes in
    // 3D), whether they ascend, and how far right of its left edge a bar may reach.
    const std::vector<int>& LeftEdges() const { return FGeometry.Is3D ? FOutlineLefts : FGeometry.XPos; }

    TBarStyle FBarStyle = bsRectangle;
    TMultiBar FMultiBar = mbSide;
    double FYOrigin = 0;
    bool FUseYOrigin = true;
    int FBarWidthPercent = 70;
    bool FAutoBarSize = false;
    int FCustomBarWidth = 0;
    TBarDrawGeometry FGeometry;
    std::vector<QRect> FOutlineBounds;
    std::vector<int> FOutlineLefts;
    bool FLeftsAscending = true;
    int FMaxReach = 0;
};
