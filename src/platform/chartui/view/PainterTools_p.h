// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Color.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QString>

class QPainter;
class TChartBrush;
class TChartGradient;
class TChartPen;
class TFont;

// The chart's own drawing settings (its fonts, colours, pens, brushes and gradients) as the
// QPainter tools that draw them, for every painter of the view.

// The name of the anti-aliased canvas a chart's DefaultCanvas names; any other name draws
// without anti-aliasing.
inline const QString SmoothCanvasName = QStringLiteral("TSmoothCanvas");

// The font to draw a chart text with. Designs name Windows families (Verdana, Tahoma);
// where those are missing the stand-in is a sans-serif face like them, never a serif one.
QFont ChartQFont(const TFont& Font);

// Turns the chart's pen, brush and gradient settings into QPainter tools. Fallback stands
// in for clDefault (a bar's brush takes its point's colour).
QColor ChartColor(TColor Color, TColor Fallback = clBlack);
QPen ChartQPen(const TChartPen& Pen, TColor Fallback = clBlack);
// The brush for an area; a visible gradient of the brush ramps across Area.
QBrush ChartQBrush(const TChartBrush& Brush, TColor Fallback, const QRectF& Area);
// A gradient brush across Area in the gradient's direction (start colour where the
// direction starts, through the middle colour unless that is clNone, to the end colour).
QBrush GradientBrush(const TChartGradient& Gradient, const QRectF& Area);

// Fills a polygon with the gradient, no outline.
void FillGradient(QPainter& Painter, const QPolygonF& Area, const TChartGradient& Gradient);

// A face of a 3D box shaded for its side: the front keeps the colour, the top is lighter,
// the sides darker, so that a box reads as solid without a light model.
enum TFaceShade { fsFront, fsTop, fsSide, fsBottom };
QColor ShadeFace(const QColor& Color, TFaceShade Shade);
