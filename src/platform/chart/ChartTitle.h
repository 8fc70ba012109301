// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartPersistent.h"
#include "platform/core/Font.h"

#include <QString>
#include <QStringList>

#include <memory>

enum TTitleAlignment { taLeftJustify, taRightJustify, taCenter };

// A chart's title or foot: lines of text in a font.
class TChartTitle : public TChartPersistent {
    CC_CLASS(TChartTitle)
public:
    explicit TChartTitle(QStringList AText = QStringList());
    ~TChartTitle() override;

    const QStringList& Text() const { return FText; }
    void SetText(const QStringList& Value) { SetField(FText, Value); }
    // The lines joined by line breaks. Setting a non-empty text replaces the lines by its
    // lines (split at "\r\n", "\n" or "\r"); setting an empty text clears them.
    QString Caption() const;
    void SetCaption(const QString& Value);
    TFont* Font() const { return FFont.get(); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    TTitleAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TTitleAlignment Value) { SetField(FAlignment, Value); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    QStringList FText;
    std::unique_ptr<TFont> FFont;
    bool FVisible = true;
    TTitleAlignment FAlignment = taCenter;
};
