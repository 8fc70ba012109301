#pragma once

#include "platform/chartui/ChartLayout.h"

#include <QRect>
#include <QString>

#include <array>
#include <vector>

class QPainter;
class TChartAxis;
class TChartSeries;
class TCustomChart;
class TFont;

// The series the legend lists, in chart order: the active ones that show in the legend.
std::vector<const TChartSeries*> LegendSeries(const TCustomChart& Chart);
// A series' line in the legend: its title, or its name while it has none.
QString LegendText(const TChartSeries& Series);

// One drawing of a chart: background, title and foot, legend, walls, grid and axes, the
// series with their marks. It lays the chart out first and returns that layout; drawing
// the bars records their geometry into the series.
class TChartPainter {
public:
    TChartPainter(TCustomChart& Chart, QPainter& Painter, const QRect& Bounds);
    TChartLayout Paint();

    // What an axis shows, worked out before anything is drawn.
    struct TAxisPlan {
        TChartAxis* Axis = nullptr;
        bool Vertical = false;
        bool OtherSide = false;  // right or top
        bool Used = false;       // some active series is drawn against it
        bool HasBars = false;
        bool HasData = false;
        bool HasMarks = false;
        double DataMin = 0, DataMax = 0;
        double Minimum = 0, Maximum = 1, Step = 1;
        const TChartSeries* LabelSource = nullptr;  // category labels come from its points
        int LabelExtent = 0;     // pixels the labels and the title take beside the axis
    };

private:
    enum TAxisSlot { axLeft, axRight, axTop, axBottom };

    void PaintBackground();
    QRect PaintTitles(QRect Area);
    QRect PaintLegend(QRect Area);
    void PlanAxes(const QRect& Area);
    void PlanHorizontalRange(TAxisPlan& Plan, TAxisSlot Slot);
    void PlanVerticalRange(TAxisPlan& Plan, TAxisSlot Slot);
    void FinishVerticalScale(TAxisPlan& Plan, int Height, int MarksMargin);
    void PlaceFront(const QRect& Plot);
    void WidenForBars(TAxisPlan& Plan, TAxisSlot Slot);
    void MakeMappings();
    void PaintWalls();
    void PaintGrid();
    void PaintAxes();
    void PaintAxis(TAxisSlot Slot);
    // The points whose labels a category axis shows: every stride-th one in view.
    std::vector<int> CategoryIndexes(const TAxisPlan& Plan, const TValueMapping& Map) const;
    void PaintCategoryLabels(const TAxisPlan& Plan, const TValueMapping& Map, int Y);
    void PaintBoxEdges();
    void PaintSeries();

    const TValueMapping& MapOf(TAxisSlot Slot) const;
    std::vector<double> TickValues(const TAxisPlan& Plan) const;
    QString TickText(const TAxisPlan& Plan, double Value) const;
    bool UsesAxis(const TChartSeries& Series, TAxisSlot Slot) const;
    void DrawLine3D(double X0, double Y0, double Z0, double X1, double Y1, double Z1);
    // Text sizes on the device drawn on (a printer's differ from the screen's).
    double LineHeight(const TFont& Font) const;
    void DrawText(const TFont& Font, const QRectF& Rect, int Flags, const QString& Text);

    TCustomChart& FChart;
    QPainter& FPainter;
    QRect FBounds;
    TChartLayout FLayout;
    std::array<TAxisPlan, 4> FPlans;
    int FLargestCount = 0;
};
