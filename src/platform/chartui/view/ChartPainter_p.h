// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chartui/view/ChartLayout.h"

#include <QRect>
#include <QString>

#include <vector>

class QPainter;
class QFontMetrics;
class TCustomChart;
class TFont;

// One drawing of a chart: background, title and foot, legend, walls, grid and axes, the
// series with their marks. It plans the layout first (PlanChartLayout, on the painter's
// device), draws only from that plan and returns it with the marks placed; drawing the
// bars records their geometry into the series.
class TChartPainter {
public:
    TChartPainter(TCustomChart& Chart, QPainter& Painter, const QRect& Bounds);
    TChartLayout Paint();

private:
    void PaintBackground();
    void PaintTitles();
    void PaintLegend();
    void PaintLegendBox();
    void PaintLegendItems();
    void PaintWalls();
    void PaintGrid();
    void PaintAxes();
    void PaintAxis(TAxisSlot Slot);
    // The axis line along the plot's edge, at depth Z.
    void PaintAxisLine(const TAxisLayout& Plan, double Edge, double Z);
    void PaintValueTicks(const TAxisLayout& Plan, const TValueMapping& Map, double Edge, double Z);
    void PaintTickMarks(const TAxisLayout& Plan, double Pos, double Edge, double Z);
    void PaintTickLabel(const TAxisLayout& Plan, const QFontMetrics& Metrics, double Value, double Pos, double Edge,
                        double Z);
    void PaintCategoryLabels(const TAxisLayout& Plan, const TValueMapping& Map, int Y);
    void PaintAxisTitle(const TAxisLayout& Plan);
    void PaintBoxEdges();
    void PaintSeries();

    void DrawLine3D(double X0, double Y0, double Z0, double X1, double Y1, double Z1);
    void DrawText(const TFont& Font, const QRectF& Rect, int Flags, const QString& Text);

    TCustomChart& FChart;
    QPainter& FPainter;
    QRect FBounds;
    // Text is measured as the device shows it (a printer's differs from the screen's).
    TDeviceMetrics FMetrics;
    TChartLayout FLayout;
};
