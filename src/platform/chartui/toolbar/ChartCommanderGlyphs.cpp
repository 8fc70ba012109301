// SPDX-License-Identifier: MIT
#include "platform/chartui/toolbar/ChartCommanderGlyphs_p.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace {
// Draws the toolbar's button pictures with QPainter instead of loading image files.
// ChartCommanderGlyph prepares a transparent pixmap and a painter, then hands the painter to the
// drawing function for the button's kind; ChartCommanderIcon joins two resolutions into one icon.
// The drawing functions use logical coordinates up to about 17 with y growing downwards, and the
// pixmap's device pixel ratio scales them. Pen and brush carry over from one shape to the next, so
// each function sets what it needs, and later shapes cover earlier ones.
const QColor Ink(64, 64, 64);
const QColor Accent(68, 102, 163);
const QColor Warm(243, 156, 53);
const QColor Paper(250, 250, 250);
const QColor Shade(180, 180, 180);

// An arrow head whose tip is at Tip, pointing along Angle (radians, screen y down).
QPolygonF ArrowHead(QPointF Tip, double Angle, double Length = 4.0, double Spread = 0.5)
{
    // Length is the slanted edge, not the height. With the tip at (0, 0), angle 0 and the default
    // arguments, the back corners lie at about (-3.5, 1.9) and (-3.5, -1.9).
    const QPointF a = Tip - Length * QPointF(std::cos(Angle - Spread), std::sin(Angle - Spread));
    const QPointF b = Tip - Length * QPointF(std::cos(Angle + Spread), std::sin(Angle + Spread));
    return QPolygonF({Tip, a, b});
}

// Leaves its pen and brush set on the painter; DrawEdit counts on that for the line across the
// pencil.
void FillPolygon(QPainter& p, const QPolygonF& poly, const QColor& fill, const QColor& line)
{
    p.setPen(QPen(line, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPolygon(poly);
}

// A box in oblique projection: front face at Front, depth D up and to the right.
void DrawBox(QPainter& p, const QRectF& Front, double D, const QColor& face)
{
    // Up is negative y on the screen. With D at 0 the top and side collapse onto the front's
    // edges, which DrawDepth uses for a flat square.
    const QPointF d(D, -D);
    const QPolygonF top({Front.topLeft(), Front.topLeft() + d, Front.topRight() + d, Front.topRight()});
    const QPolygonF side({Front.topRight(), Front.topRight() + d, Front.bottomRight() + d, Front.bottomRight()});
    FillPolygon(p, top, face.lighter(135), Ink);
    FillPolygon(p, side, face.darker(130), Ink);
    // The front comes last so that its outline lies over the edges it shares with the top and
    // side.
    FillPolygon(p, QPolygonF(Front), face, Ink);
}

void DrawNormal(QPainter& p)
{
    const QPolygonF pointer({{5, 2}, {5, 15}, {8, 12}, {10.5, 16.5}, {12.5, 15.5}, {10, 11}, {14, 11}});
    FillPolygon(p, pointer, Qt::white, Ink);
}

void DrawRotate(QPainter& p)
{
    const QRectF circle(3.5, 3.5, 11, 11);
    p.setPen(QPen(Accent, 2.0, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt angles run counter-clockwise from 3 o'clock in sixteenths of a degree.
    p.drawArc(circle, 100 * 16, 290 * 16);
    // The arc ends at 390 degrees, which is 30: cos 0.866 and sin 0.5 put the tip at about (13.8,
    // 6.3). The sine is subtracted because Qt's arc angles turn counter-clockwise while y grows
    // downwards.
    const double end = (100.0 + 290.0) * M_PI / 180.0;
    const QPointF tip(circle.center().x() + 5.5 * std::cos(end), circle.center().y() - 5.5 * std::sin(end));
    // Tangent of a counter-clockwise arc, in screen coordinates.
    const double tangent = std::atan2(-std::cos(end), -std::sin(end));
    // The head is pushed 1.5 further along the tangent, so that it reaches past the arc's end.
    FillPolygon(p, ArrowHead(tip + QPointF(std::cos(tangent), std::sin(tangent)) * 1.5, tangent, 4.5, 0.6), Accent,
                Accent);
}

void DrawMove(QPainter& p)
{
    p.setPen(QPen(Accent, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9, 3), QPointF(9, 15));
    p.drawLine(QPointF(3, 9), QPointF(15, 9));
    for (int k = 0; k < 4; ++k) {
        // Angles turn clockwise on the screen: k = 0 points right with its tip at (16.5, 9), k = 1
        // points down with its tip at (9, 16.5).
        const double angle = k * M_PI / 2.0;
        const QPointF tip(9 + 7.5 * std::cos(angle), 9 + 7.5 * std::sin(angle));
        FillPolygon(p, ArrowHead(tip, angle, 3.5, 0.7), Accent, Accent);
    }
}

void DrawZoom(QPainter& p)
{
    // The handle goes first so that the lens, filled afterwards, covers the handle's round inner
    // end.
    p.setPen(QPen(Ink, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(11.5, 11.5), QPointF(16, 16));
    p.setPen(QPen(Ink, 1.4));
    p.setBrush(QColor(220, 232, 248));
    p.drawEllipse(QPointF(7.5, 7.5), 5.0, 5.0);
    p.setPen(QPen(Accent, 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5, 7.5), QPointF(10, 7.5));
    p.drawLine(QPointF(7.5, 5), QPointF(7.5, 10));
}

void DrawDepth(QPainter& p)
{
    // A flat square pulled into depth.
    p.setPen(QPen(Shade, 1.0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7.5, 2.5, 8, 8));
    DrawBox(p, QRectF(2.5, 7.5, 8, 8), 0, Warm);
    p.setPen(QPen(Accent, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.5, 9.5), QPointF(13.5, 4.5));
    // Minus 45 degrees points up and to the right, the way from the solid square to the dashed
    // one.
    FillPolygon(p, ArrowHead(QPointF(14.5, 3.5), -M_PI / 4.0, 3.5, 0.7), Accent, Accent);
}

void Draw3D(QPainter& p)
{
    DrawBox(p, QRectF(2.5, 9.5, 4, 6), 2.5, Accent);
    DrawBox(p, QRectF(8.5, 5.5, 4, 10), 2.5, Warm);
    p.setPen(QPen(Ink, 1.0));
    p.drawLine(QPointF(1.5, 16.5), QPointF(16.5, 16.5));
}

void DrawEdit(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(Accent);
    p.drawRect(QRectF(2, 10, 3, 6));
    p.setBrush(Warm);
    p.drawRect(QRectF(6, 6, 3, 10));
    p.setPen(QPen(Ink, 1.0));
    p.drawLine(QPointF(1.5, 16.5), QPointF(16.5, 16.5));
    // The pencil, tip down to the left.
    const QPolygonF pencil({{10, 14}, {9.5, 16}, {11.5, 15.5}, {17, 10}, {15.5, 8.5}});
    FillPolygon(p, pencil, QColor(242, 192, 93), Ink);
    p.drawLine(QPointF(14.5, 9.5), QPointF(16, 11));
}

void DrawPrint(QPainter& p)
{
    // Painted back to front: the body hides the lower edge of this sheet, and the sheet coming out
    // lies over the body.
    FillPolygon(p, QPolygonF(QRectF(5.5, 1.5, 7, 6)), Paper, Ink);
    const QRectF body(1.5, 6.5, 15, 7);
    p.setPen(QPen(Ink, 1.0));
    p.setBrush(QColor(200, 200, 200));
    p.drawRoundedRect(body, 1.5, 1.5);
    FillPolygon(p, QPolygonF(QRectF(4.5, 11.5, 9, 5)), Paper, Ink);
    p.setPen(QPen(Accent, 1.0));
    p.drawLine(QPointF(6, 13.5), QPointF(12, 13.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(29, 123, 99));
    p.drawEllipse(QPointF(14, 8.8), 0.9, 0.9);
}

void DrawPage(QPainter& p, const QRectF& r)
{
    const double fold = 3;
    const QPolygonF page(
        {r.topLeft(), {r.right() - fold, r.top()}, {r.right(), r.top() + fold}, r.bottomRight(), r.bottomLeft()});
    FillPolygon(p, page, Paper, Ink);
    p.setPen(QPen(Shade, 1.0));
    // Lines start 4 below the top and stop short of the bottom edge: a page from 1.5 to 12.5 gets
    // them at 5.5, 8 and 10.5.
    for (double y = r.top() + 4; y < r.bottom() - 1.5; y += 2.5)
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
}

void DrawCopy(QPainter& p)
{
    // The rear page first, since the second one overlaps it.
    DrawPage(p, QRectF(2.5, 1.5, 9, 11));
    DrawPage(p, QRectF(6.5, 5.5, 9, 11));
}

void DrawSave(QPainter& p)
{
    const QPolygonF disk({{2.5, 2.5}, {13.5, 2.5}, {15.5, 4.5}, {15.5, 15.5}, {2.5, 15.5}});
    FillPolygon(p, disk, Accent, Ink);
    FillPolygon(p, QPolygonF(QRectF(5.5, 2.5, 7, 5)), Paper, Ink);
    p.setPen(Qt::NoPen);
    p.setBrush(Ink);
    p.drawRect(QRectF(10, 3.5, 1.5, 3));
    FillPolygon(p, QPolygonF(QRectF(4.5, 10.5, 9, 5)), QColor(230, 230, 230), Ink);
}
}  // namespace

QPixmap ChartCommanderGlyph(TChartCommanderControl Kind, qreal DevicePixelRatio)
{
    if (Kind == tcbSeparator || Kind == tcbLabel)
        return {};
    const int pixels = static_cast<int>(std::lround(ChartCommanderGlyphSize * DevicePixelRatio));
    QPixmap pixmap(pixels, pixels);
    // Set before the painter opens, so that the painter works in logical units: at ratio 2 the
    // same drawing code fills twice the pixels each way.
    pixmap.setDevicePixelRatio(DevicePixelRatio);
    // A new pixmap's contents are undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (Kind) {
    case tcbNormal:
        DrawNormal(p);
        break;
    case tcbRotate:
        DrawRotate(p);
        break;
    case tcbMove:
        DrawMove(p);
        break;
    case tcbZoom:
        DrawZoom(p);
        break;
    case tcbDepth:
        DrawDepth(p);
        break;
    case tcb3D:
        Draw3D(p);
        break;
    case tcbEdit:
        DrawEdit(p);
        break;
    case tcbPrintPreview:
        DrawPrint(p);
        break;
    case tcbCopy:
        DrawCopy(p);
        break;
    case tcbSave:
        DrawSave(p);
        break;
    case tcbSeparator:
    case tcbLabel:
        break;
    }
    return pixmap;
}

QIcon ChartCommanderIcon(TChartCommanderControl Kind)
{
    // Qt picks the pixmap that suits the screen's pixel ratio. For a separator or the label both
    // pixmaps are null, and the icon stays null.
    QIcon icon;
    icon.addPixmap(ChartCommanderGlyph(Kind, 1.0));
    icon.addPixmap(ChartCommanderGlyph(Kind, 2.0));
    return icon;
}
