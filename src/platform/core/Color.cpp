// SPDX-License-Identifier: MIT
#include "Color.h"

#include <QGuiApplication>
#include <QPalette>

// Translates between platform colour values and Qt colours. The marker values are sorted out
// first, then system colours by their low byte, and the rest is split into red, green and blue.
// One reading of system colours follows the live palette, the other uses fixed light-desktop
// values and hands all other colours to the first. The hex text also builds on the first reading,
// so it changes with the palette.
QColor ColorToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    if (color == clDefault)
        return QColor();
    // Only the low byte picks the role; a number without a case of its own gets the window colour.
    if ((static_cast<std::uint32_t>(color) & 0xFF000000u) == 0xFF000000u) {
        const QPalette palette = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                     ? QGuiApplication::palette()
                                     : QPalette();
        switch (color & 0xFF) {
        case 5:
            return palette.color(QPalette::Base);
        case 8:
            return palette.color(QPalette::Text);
        case 13:
            return palette.color(QPalette::Highlight);
        case 14:
            return palette.color(QPalette::HighlightedText);
        case 15:
            return palette.color(QPalette::Button);
        case 16:
            return palette.color(QPalette::Dark);
        case 17:
            return palette.color(QPalette::PlaceholderText);
        case 18:
            return palette.color(QPalette::ButtonText);
        default:
            return palette.color(QPalette::Window);
        }
    }
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

QColor ColorToDesignedQColor(TColor color)
{
    if ((static_cast<std::uint32_t>(color) & 0xFF000000u) != 0xFF000000u || color == clNone || color == clDefault)
        return ColorToQColor(color);
    switch (color & 0xFF) {
    case 5:
        return QColor(255, 255, 255);
    case 8:
    case 18:
        return QColor(0, 0, 0);
    case 13:
        return QColor(0, 120, 215);
    case 14:
        return QColor(255, 255, 255);
    case 16:
        return QColor(160, 160, 160);
    case 17:
        return QColor(109, 109, 109);
    default:
        return QColor(240, 240, 240);
    }
}

TColor QColorToColor(const QColor& color)
{
    if (!color.isValid())
        return clDefault;
    // Only full transparency becomes clNone; a partly transparent colour loses its alpha and comes
    // back opaque.
    if (color.alpha() == 0)
        return clNone;
    return RGBColor(color.red(), color.green(), color.blue());
}

QString ColorToHex(TColor color)
{
    const QColor c = ColorToQColor(color);
    // clDefault gives an invalid QColor, so it reads as black here.
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("#000000");
}
