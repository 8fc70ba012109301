#include "Font.h"

#include "Publish.h"

#include <cmath>

CC_DEFINE_CLASS_PROPS(TFont, TPersistent)

void TFont::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Charset", &TFont::Charset, &TFont::SetCharset, DEFAULT_CHARSET);
    Publish(meta, "Color", &TFont::Color, &TFont::SetColor, clWindowText);
    Publish(meta, "Height", &TFont::Height, &TFont::SetHeight, -11);
    Publish(meta, "Name", &TFont::Name, &TFont::SetName, QStringLiteral("Tahoma"));
    PublishSet(meta, "Style", &TFont::Style, &TFont::SetStyle, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"},
               TFontStyles(0));
}

int TFont::Size() const
{
    return static_cast<int>(std::lround(-FHeight * 72.0 / 96.0));
}

void TFont::SetSize(int Points)
{
    FHeight = -static_cast<int>(std::lround(Points * 96.0 / 72.0));
}

void TFont::Assign(const TPersistent& Source)
{
    if (auto* f = dynamic_cast<const TFont*>(&Source)) {
        FName = f->FName;
        FHeight = f->FHeight;
        FColor = f->FColor;
        FStyle = f->FStyle;
        FCharset = f->FCharset;
        return;
    }
    TPersistent::Assign(Source);
}

QFont TFont::ToQFont() const
{
    QFont font(FName);
    if (FHeight < 0)
        font.setPixelSize(-FHeight);
    else if (FHeight > 0)
        font.setPixelSize(std::max(1, FHeight * 3 / 4));  // cell height includes leading
    font.setBold(FStyle & fsBold);
    font.setItalic(FStyle & fsItalic);
    font.setUnderline(FStyle & fsUnderline);
    font.setStrikeOut(FStyle & fsStrikeOut);
    return font;
}
