// SPDX-License-Identifier: MIT
#include "PainterTools_p.h"

#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartGradient.h"
#include "platform/chart/ChartPen.h"
#include "platform/core/Font.h"
#include "platform/core/TryFinally.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

// Turns the chart's font, colour, pen, brush and gradient settings into Qt objects and draws
// nothing itself, except for the polygon fill at the end. Pen, brush and gradient all resolve
// their colours through ChartColor, so default colours and the dark desktop are handled in one
// place. A brush with a visible gradient hands over to GradientBrush, which FillGradient uses as
// well. No state is kept between calls.
QFont ChartQFont(const TFont& Font)
{
    // The family comes resolved once per design name (see InstalledFontFamily): a missing
    // design family falls to a known sans face instead of whatever the font matcher ranks
    // first (a math or serif face).
    QFont font = Font.ToQFont();
    font.setFamily(InstalledFontFamily(Font.Name()));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QColor ChartColor(TColor Color, TColor Fallback)
{
    // Two steps, because Fallback may itself be clDefault: black is the last resort, so clDefault
    // never reaches the conversion below.
    if (Color == clDefault)
        Color = Fallback;
    if (Color == clDefault)
        Color = clBlack;
    // A chart draws in its designed colours: under a dark desktop its texts would otherwise
    // take the palette's light text colour on the chart's light background.
    return ColorToDesignedQColor(Color);
}

QPen ChartQPen(const TChartPen& Pen, TColor Fallback)
{
    if (!Pen.Visible() || Pen.Style() == psClear)
        return QPen(Qt::NoPen);
    QPen pen(ChartColor(Pen.Color(), Fallback));
    // Qt takes width 0 as a cosmetic pen that stays one pixel wide under any scaling; at least 1
    // keeps the line scaling with the painter.
    pen.setWidth(std::max(1, Pen.Width()));
    switch (Pen.Style()) {
    case psDash:
        pen.setStyle(Qt::DashLine);
        break;
    case psDot:
        pen.setStyle(Qt::DotLine);
        break;
    case psDashDot:
        pen.setStyle(Qt::DashDotLine);
        break;
    case psDashDotDot:
        pen.setStyle(Qt::DashDotDotLine);
        break;
    default:
        pen.setStyle(Qt::SolidLine);
        break;
    }
    return pen;
}

QBrush ChartQBrush(const TChartBrush& Brush, TColor Fallback, const QRectF& Area)
{
    // A visible gradient wins over colour and style, so even a bsClear brush fills when its
    // gradient is shown.
    if (Brush.Gradient() && Brush.Gradient()->Visible())
        return GradientBrush(*Brush.Gradient(), Area);
    const QColor color = ChartColor(Brush.Color(), Fallback);
    switch (Brush.Style()) {
    case bsClear:
        return QBrush(Qt::NoBrush);
    case bsHorizontal:
        return QBrush(color, Qt::HorPattern);
    case bsVertical:
        return QBrush(color, Qt::VerPattern);
    case bsFDiagonal:
        return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal:
        return QBrush(color, Qt::BDiagPattern);
    case bsCross:
        return QBrush(color, Qt::CrossPattern);
    case bsDiagCross:
        return QBrush(color, Qt::DiagCrossPattern);
    default:
        return QBrush(color);
    }
}

// The ramp is laid out in the coordinates of Area, so Area must be in the same coordinates as the
// shape later painted with the brush.
QBrush GradientBrush(const TChartGradient& Gradient, const QRectF& Area)
{
    const QColor start = ChartColor(Gradient.StartColor(), clWhite);
    const QColor end = ChartColor(Gradient.EndColor(), clWhite);
    // Both clNone and clDefault mean no middle colour: the ramp then blends straight from start to
    // end.
    const bool hasMid = Gradient.MidColor() != clNone && Gradient.MidColor() != clDefault;
    auto stops = [&](QGradient& g) {
        g.setColorAt(0, start);
        if (hasMid)
            g.setColorAt(0.5, ChartColor(Gradient.MidColor()));
        g.setColorAt(1, end);
    };
    if (Gradient.Direction() == gdFromCenter) {
        // Half the diagonal, so the ramp just reaches the corners: a 300 by 400 area gives 250.
        // The floor of 1 below keeps a usable radius for an empty area.
        const double radius = std::hypot(Area.width(), Area.height()) / 2;
        QRadialGradient g(Area.center(), std::max(1.0, radius));
        // From the centre: the start colour is outside, the end colour in the middle.
        g.setColorAt(0, end);
        if (hasMid)
            g.setColorAt(0.5, ChartColor(Gradient.MidColor()));
        g.setColorAt(1, start);
        return QBrush(g);
    }
    QPointF from, to;
    switch (Gradient.Direction()) {
    case gdTopBottom:
        from = Area.topLeft();
        to = Area.bottomLeft();
        break;
    case gdBottomTop:
        from = Area.bottomLeft();
        to = Area.topLeft();
        break;
    case gdLeftRight:
        from = Area.topLeft();
        to = Area.topRight();
        break;
    case gdRightLeft:
        from = Area.topRight();
        to = Area.topLeft();
        break;
    case gdFromTopLeft:
        from = Area.topLeft();
        to = Area.bottomRight();
        break;
    case gdFromBottomLeft:
        from = Area.bottomLeft();
        to = Area.topRight();
        break;
    // Any other direction ramps from top to bottom.
    default:
        from = Area.topLeft();
        to = Area.bottomLeft();
        break;
    }
    QLinearGradient g(from, to);
    stops(g);
    return QBrush(g);
}

void FillGradient(QPainter& Painter, const QPolygonF& Area, const TChartGradient& Gradient)
{
    Painter.save();
    TryFinally(
        [&] {
            Painter.setPen(Qt::NoPen);
            // The ramp spans the bounding rectangle, so a polygon that misses its corners may not
            // show the outermost colours.
            Painter.setBrush(GradientBrush(Gradient, Area.boundingRect()));
            Painter.drawPolygon(Area);
        },
        [&] { Painter.restore(); });
}

QColor ShadeFace(const QColor& Color, TFaceShade Shade)
{
    // Qt scales the brightness in percent: a brightness of 200 becomes 240 on top, about 153 at
    // the side and 133 at the bottom. Black stays black on every face.
    switch (Shade) {
    case fsTop:
        return Color.lighter(120);
    case fsSide:
        return Color.darker(130);
    case fsBottom:
        return Color.darker(150);
    default:
        return Color;
    }
}
