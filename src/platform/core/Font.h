// SPDX-License-Identifier: MIT
#pragma once

#include "Color.h"
#include "Object.h"

#include <QFont>
#include <QString>

#include <functional>

enum TFontStyle : unsigned { fsBold = 1u << 0, fsItalic = 1u << 1, fsUnderline = 1u << 2, fsStrikeOut = 1u << 3 };
using TFontStyles = unsigned;

constexpr int DEFAULT_CHARSET = 1;

// A font setting as designs store it. Height is in pixels, negative for the character
// height without internal leading (the usual way designs give it); Size is in points at
// 96 pixels per inch. Setting one recomputes the other.
class TFont : public TPersistent {
    CC_CLASS(TFont)
public:
    TFont() = default;

    const QString& Name() const { return FName; }
    void SetName(const QString& Value);
    int Height() const { return FHeight; }
    void SetHeight(int Value);
    int Size() const;
    void SetSize(int Points);
    TColor Color() const { return FColor; }
    void SetColor(TColor Value);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    int Charset() const { return FCharset; }
    void SetCharset(int Value);

    // Told after any setting changed (the holder repaints); not copied by Assign.
    std::function<void()> OnChange;

    void Assign(const TPersistent& Source) override;
    QFont ToQFont() const;

    static void DefineProperties(TMetaClass& meta);

private:
    template <class T>
    void Change(T& Field, const T& Value);

    QString FName = QStringLiteral("Tahoma");
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontStyles FStyle = 0;
    int FCharset = DEFAULT_CHARSET;
};

// The installed family that stands for a design's font name: the name itself where it is
// installed, else the first known sans face that is (resolved once per name).
const QString& InstalledFontFamily(const QString& Name);
