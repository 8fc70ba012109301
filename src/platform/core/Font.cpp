// SPDX-License-Identifier: MIT
#include "Font.h"

#include "Publish.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>

#include <cmath>

// Holds a font setting, publishes it to the streaming mechanism and turns it into a QFont. The
// setters pass through Change, which tells OnChange only when a value differs, while Assign copies
// the fields itself and tells it at most once. Only the height is stored; the size in points is
// worked out from it. InstalledFontFamily stands apart, with a cache shared by its callers.
CC_DEFINE_CLASS_PROPS(TFont, TPersistent)

void TFont::DefineProperties(TMetaClass& meta)
{
    // These defaults must equal the initial values of the fields in Font.h: a property at its
    // default is not written, so a reader gets the field's initial value instead.
    Publish(meta, "Charset", &TFont::Charset, &TFont::SetCharset, DEFAULT_CHARSET, CoreRanges::Charset);
    Publish(meta, "Color", &TFont::Color, &TFont::SetColor, clWindowText);
    Publish(meta, "Height", &TFont::Height, &TFont::SetHeight, -11, CoreRanges::FontHeight);
    Publish(meta, "Name", &TFont::Name, &TFont::SetName, QStringLiteral("Tahoma"));
    PublishSet(meta, "Style", &TFont::Style, &TFont::SetStyle, {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"},
               TFontStyles(0));
}

int TFont::Size() const
{
    return static_cast<int>(std::lround(-FHeight * 72.0 / 96.0));
}

template <class T>
void TFont::Change(T& Field, const T& Value)
{
    if (Field == Value)
        return;
    Field = Value;
    if (OnChange)
        OnChange();
}

void TFont::SetName(const QString& Value)
{
    Change(FName, Value);
}
void TFont::SetHeight(int Value)
{
    Change(FHeight, CoreRanges::FontHeight.Clamp(Value));
}
void TFont::SetColor(TColor Value)
{
    Change(FColor, Value);
}
void TFont::SetStyle(TFontStyles Value)
{
    Change(FStyle, Value);
}
void TFont::SetCharset(int Value)
{
    Change(FCharset, CoreRanges::Charset.Clamp(Value));
}

void TFont::SetSize(int Points)
{
    // 8 points are 10.67 pixels, stored as -11; Size turns that into 8.25 and gives 8 again.
    SetHeight(-static_cast<int>(std::lround(Points * 96.0 / 72.0)));
}

void TFont::Assign(const TPersistent& Source)
{
    if (auto* f = dynamic_cast<const TFont*>(&Source)) {
        if (f == this)
            return;
        // Compared before the copy, since afterwards both sides are equal.
        const bool changed = FName != f->FName || FHeight != f->FHeight || FColor != f->FColor || FStyle != f->FStyle ||
                             FCharset != f->FCharset;
        FName = f->FName;
        FHeight = f->FHeight;
        FColor = f->FColor;
        FStyle = f->FStyle;
        FCharset = f->FCharset;
        if (changed && OnChange)
            OnChange();
        return;
    }
    TPersistent::Assign(Source);
}

const QString& InstalledFontFamily(const QString& Name)
{
    // Designs name faces of another desktop (Tahoma, Verdana) that are seldom installed
    // here; asked every time, the font matcher would search its fallbacks again for every
    // size and style. Each name is looked up once, to itself where installed, else to the
    // first known sans face that is.
    static QHash<QString, QString> resolved;
    const auto found = resolved.constFind(Name);
    if (found != resolved.constEnd())
        return found.value();
    QString family = Name;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !QFontDatabase::hasFamily(Name))
        for (const char* fallback : {"DejaVu Sans", "Liberation Sans", "Arial", "Helvetica"})
            if (QFontDatabase::hasFamily(QLatin1String(fallback))) {
                family = QLatin1String(fallback);
                break;
            }
    // The reference points into the cache, and a later insertion may move it, so copy the text
    // before asking for another name.
    return *resolved.insert(Name, family);
}

QFont TFont::ToQFont() const
{
    QFont font(FName);
    // A height of 0 sets no size and leaves QFont's default; 16 gives 12 pixels, and 1 would give
    // 0 without the lower bound.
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
