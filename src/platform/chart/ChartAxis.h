// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartPersistent.h"
#include "platform/core/Font.h"

#include <QString>

#include <memory>

// The text settings of an axis' labels.
class TAxisLabelsFormat : public TChartPersistent {
    CC_CLASS(TAxisLabelsFormat)
public:
    TAxisLabelsFormat();
    ~TAxisLabelsFormat() override;
    TFont* Font() const { return FFont.get(); }
    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    // Owned here; Font() only lends it, so callers must not delete it or keep it longer than this
    // object.
    std::unique_ptr<TFont> FFont;
};

// The caption and font of an axis title. The caption is replaced through its setter; the font has
// none and is changed in place through Font().
class TAxisTitle : public TChartPersistent {
    CC_CLASS(TAxisTitle)
public:
    TAxisTitle();
    ~TAxisTitle() override;
    const QString& Caption() const { return FCaption; }
    void SetCaption(const QString& Value) { SetField(FCaption, Value); }
    TFont* Font() const { return FFont.get(); }
    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    QString FCaption;
    std::unique_ptr<TFont> FFont;
};

// One axis of a chart. While Automatic, the view scales it to the data; zooming and
// scrolling set Minimum and Maximum (SetMinMax switches Automatic off).
class TChartAxis : public TChartPersistent {
    CC_CLASS(TChartAxis)
public:
    // The default is a horizontal axis, neither on the other side nor a depth axis.
    TChartAxis() : TChartAxis(true, false) {}
    TChartAxis(bool AHorizontal, bool AOtherSide, bool ADepth = false);
    ~TChartAxis() override;

    bool Horizontal() const { return FHorizontal; }
    bool OtherSide() const { return FOtherSide; }
    bool IsDepthAxis() const { return FDepth; }

    // This pointer and those of the other pens, the labels format and the title are lent: the axis
    // owns the objects, and callers change them in place.
    TChartPen* Axis() const { return FAxis.get(); }
    TChartPen* Grid() const { return FGrid.get(); }
    TChartPen* Ticks() const { return FTicks.get(); }
    TChartPen* TicksInner() const { return FTicksInner.get(); }
    TAxisLabelsFormat* LabelsFormat() const { return FLabelsFormat.get(); }
    TAxisTitle* Title() const { return FTitle.get(); }

    bool Visible() const { return FVisible; }
    void SetVisible(bool Value) { SetField(FVisible, Value); }
    bool Labels() const { return FLabels; }
    void SetLabels(bool Value) { SetField(FLabels, Value); }
    bool Inverted() const { return FInverted; }
    void SetInverted(bool Value) { SetField(FInverted, Value); }

    bool Automatic() const { return FAutomatic; }
    // Passes on only the flag; the present Minimum and Maximum are not arguments here, unlike in
    // SetMinMax.
    void SetAutomatic(bool Value) { SetField(FAutomatic, Value); }
    double Minimum() const { return FMinimum; }
    // Sets one end without comparing it with the other and without switching Automatic off. Moving
    // 0 to 10 up to 20 to 30 this way passes through 20 to 10; SetMinMax sets both ends together.
    void SetMinimum(double Value) { SetField(FMinimum, Value); }
    double Maximum() const { return FMaximum; }
    void SetMaximum(double Value) { SetField(FMaximum, Value); }
    // Both ends at once (swapped when given the wrong way round); Automatic off.
    void SetMinMax(double AMinimum, double AMaximum);

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    // These three have no initial value here, so a constructor has to set them; no setter changes
    // them afterwards.
    bool FHorizontal;
    bool FOtherSide;
    bool FDepth;
    std::unique_ptr<TChartPen> FAxis;
    std::unique_ptr<TChartPen> FGrid;
    std::unique_ptr<TChartPen> FTicks;
    std::unique_ptr<TChartPen> FTicksInner;
    std::unique_ptr<TAxisLabelsFormat> FLabelsFormat;
    std::unique_ptr<TAxisTitle> FTitle;
    bool FVisible = true;
    bool FLabels = true;
    bool FInverted = false;
    // By these initial values an axis starts automatic with both ends at 0, a range of no length,
    // so code dividing by Maximum minus Minimum must allow for zero.
    bool FAutomatic = true;
    double FMinimum = 0;
    double FMaximum = 0;
};
