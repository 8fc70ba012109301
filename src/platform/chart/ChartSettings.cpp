// SPDX-License-Identifier: MIT
// The small setting objects of charts and series: pens, gradients, brushes, marks, axes,
// walls, titles, legend and 3D view.
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartGradient.h"
#include "platform/chart/ChartLegend.h"
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chart/ChartWall.h"
#include "platform/chart/SeriesMarks.h"
#include "platform/chart/View3DOptions.h"
#include "platform/core/Publish.h"

#include <QRegularExpression>

#include <utility>

// Implements the setting objects as property holders that share one pattern. A static
// DefineProperties publishes the class's values under names, many with a default and some with a
// range, and publishes its sub-objects through a getter alone. Constructors create the
// sub-objects, which unique_ptr members own, and pass them to Adopt. Assign copies from a source
// of the same class, lets nested parts copy themselves, and ends with Changed; a source of another
// class goes to the base class. A new copied setting therefore needs its line in both
// DefineProperties and Assign.
CC_DEFINE_CLASS(TChartPersistent, TPersistent)

namespace {
// The position of a name has to match its enumerator, as PublishEnum gets no other link between
// the two. Add or move a name only together with the enum.
const QStringList PenStyleNames = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear"};
const QStringList GradientDirectionNames = {"gdTopBottom",  "gdBottomTop",   "gdLeftRight",     "gdRightLeft",
                                            "gdFromCenter", "gdFromTopLeft", "gdFromBottomLeft"};
const QStringList BrushStyleNames = {"bsSolid",     "bsClear",     "bsHorizontal", "bsVertical",
                                     "bsFDiagonal", "bsBDiagonal", "bsCross",      "bsDiagCross"};

// Returns a fresh font on each call, owned by the caller, so marks, axis labels, titles and legend
// each keep a font of their own and changing one leaves the others alone.
std::unique_ptr<TFont> NewFont()
{
    return std::make_unique<TFont>();
}
}  // namespace

// ---- TChartPen ----

CC_DEFINE_CLASS_PROPS(TChartPen, TChartPersistent)

TChartPen::TChartPen(TColor AColor, int AWidth, TPenStyle AStyle) : FColor(AColor), FWidth(AWidth), FStyle(AStyle) {}

// Color, Width and Style carry no default because this method is static and describes the class,
// while each pen gets these three from its constructor: an axis line starts black with width 2,
// its grid gray, width 1 and dotted.
void TChartPen::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Color", &TChartPen::Color, &TChartPen::SetColor);
    // The empty braces fill the place of the default so that the range can follow it.
    Publish(meta, "Width", &TChartPen::Width, &TChartPen::SetWidth, {}, ChartRanges::PenWidth);
    PublishEnum(meta, "Style", &TChartPen::Style, &TChartPen::SetStyle, PenStyleNames);
    Publish(meta, "Visible", &TChartPen::Visible, &TChartPen::SetVisible, true);
}

// Works for a source of this class or one derived from it, since dynamic_cast accepts both. The
// owners of pens below call this to copy them, so a field left out here is lost in their copies
// too.
void TChartPen::Assign(const TPersistent& Source)
{
    auto* p = dynamic_cast<const TChartPen*>(&Source);
    if (!p)
        return TChartPersistent::Assign(Source);
    // The fields are written directly rather than through the setters, so the pen itself calls
    // Changed once, after the last of them, and does so even when the values were equal.
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FVisible = p->FVisible;
    Changed();
}

// ---- TChartGradient ----

CC_DEFINE_CLASS_PROPS(TChartGradient, TChartPersistent)

void TChartGradient::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Visible", &TChartGradient::Visible, &TChartGradient::SetVisible, false);
    PublishEnum(meta, "Direction", &TChartGradient::Direction, &TChartGradient::SetDirection, GradientDirectionNames,
                gdTopBottom);
    Publish(meta, "StartColor", &TChartGradient::StartColor, &TChartGradient::SetStartColor, clWhite);
    Publish(meta, "MidColor", &TChartGradient::MidColor, &TChartGradient::SetMidColor, clNone);
    Publish(meta, "EndColor", &TChartGradient::EndColor, &TChartGradient::SetEndColor, clYellow);
}

// The gradient has no sub-objects here, so copying the five values is the whole job.
// TChartBrush::Assign relies on it for the nested gradient.
void TChartGradient::Assign(const TPersistent& Source)
{
    auto* g = dynamic_cast<const TChartGradient*>(&Source);
    if (!g)
        return TChartPersistent::Assign(Source);
    FVisible = g->FVisible;
    FDirection = g->FDirection;
    FStartColor = g->FStartColor;
    FMidColor = g->FMidColor;
    FEndColor = g->FEndColor;
    Changed();
}

// ---- TChartBrush ----

CC_DEFINE_CLASS_PROPS(TChartBrush, TChartPersistent)

TChartBrush::TChartBrush(TColor AColor) : FColor(AColor), FGradient(std::make_unique<TChartGradient>())
{
    // The gradient exists before this line because the initialiser list created it. It is never
    // replaced in the code here; Assign copies into it.
    Adopt(*FGradient);
}

// Defaulted here, where the includes make the gradient's type complete, as unique_ptr needs that
// to delete it. The other defaulted destructors below follow the same rule.
TChartBrush::~TChartBrush() = default;

void TChartBrush::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Color", &TChartBrush::Color, &TChartBrush::SetColor);
    PublishEnum(meta, "Style", &TChartBrush::Style, &TChartBrush::SetStyle, BrushStyleNames, bsSolid);
    // Published with a getter and no setter: a user of the property changes the gradient's own
    // values and cannot put another object in its place, which would break the brush's ownership.
    PublishObject(meta, "Gradient", &TChartBrush::Gradient);
}

void TChartBrush::Assign(const TPersistent& Source)
{
    auto* b = dynamic_cast<const TChartBrush*>(&Source);
    if (!b)
        return TChartPersistent::Assign(Source);
    FColor = b->FColor;
    FStyle = b->FStyle;
    // Copies the contents, not the pointer. Both brushes keep their own gradient, and the
    // gradient's own Changed runs before the brush's.
    FGradient->Assign(*b->FGradient);
    Changed();
}

// ---- TMarksCallout, TSeriesMarks ----

CC_DEFINE_CLASS_PROPS(TMarksCallout, TChartPersistent)

TMarksCallout::TMarksCallout() : FPen(std::make_unique<TChartPen>(clWhite))
{
    // Each level adopts just its direct parts: the callout adopts its pen here, and TSeriesMarks
    // adopts the callout but not that pen.
    Adopt(*FPen);
}

TMarksCallout::~TMarksCallout() = default;

void TMarksCallout::DefineProperties(TMetaClass& meta)
{
    // The last two arguments are the default, 20, and the allowed range.
    Publish(meta, "Length", &TMarksCallout::Length, &TMarksCallout::SetLength, 20, ChartRanges::CalloutLength);
    Publish(meta, "Visible", &TMarksCallout::Visible, &TMarksCallout::SetVisible, true);
    PublishObject(meta, "Pen", &TMarksCallout::Pen);
}

void TMarksCallout::Assign(const TPersistent& Source)
{
    auto* c = dynamic_cast<const TMarksCallout*>(&Source);
    if (!c)
        return TChartPersistent::Assign(Source);
    FLength = c->FLength;
    FVisible = c->FVisible;
    FPen->Assign(*c->FPen);
    Changed();
}

CC_DEFINE_CLASS_PROPS(TSeriesMarks, TChartPersistent)

TSeriesMarks::TSeriesMarks()
    : FFont(NewFont()), FFrame(std::make_unique<TChartPen>(clBlack)), FCallout(std::make_unique<TMarksCallout>())
{
    // A part added to the marks needs the same three steps as these: creation in the initialiser
    // list, Adopt here, and a nested Assign below.
    Adopt(*FFrame);
    Adopt(*FCallout);
    Adopt(*FFont);
}

TSeriesMarks::~TSeriesMarks() = default;

void TSeriesMarks::DefineProperties(TMetaClass& meta)
{
    // The names are listed in place as no other class here uses them; their order must follow the
    // style enum. The default, smsLabel, is the third name.
    PublishEnum(meta, "Style", &TSeriesMarks::Style, &TSeriesMarks::SetStyle,
                {"smsValue", "smsPercent", "smsLabel", "smsLabelPercent", "smsLabelValue", "smsLegend",
                 "smsPercentTotal", "smsLabelPercentTotal", "smsXValue"},
                smsLabel);
    Publish(meta, "Visible", &TSeriesMarks::Visible, &TSeriesMarks::SetVisible, true);
    Publish(meta, "Clip", &TSeriesMarks::Clip, &TSeriesMarks::SetClip, false);
    Publish(meta, "Transparent", &TSeriesMarks::Transparent, &TSeriesMarks::SetTransparent, false);
    Publish(meta, "BackColor", &TSeriesMarks::BackColor, &TSeriesMarks::SetBackColor, RGBColor(255, 255, 225));
    PublishObject(meta, "Font", &TSeriesMarks::Font);
    PublishObject(meta, "Frame", &TSeriesMarks::Frame);
    PublishObject(meta, "Callout", &TSeriesMarks::Callout);
}

void TSeriesMarks::Assign(const TPersistent& Source)
{
    auto* m = dynamic_cast<const TSeriesMarks*>(&Source);
    if (!m)
        return TChartPersistent::Assign(Source);
    FStyle = m->FStyle;
    FVisible = m->FVisible;
    FClip = m->FClip;
    FTransparent = m->FTransparent;
    FBackColor = m->FBackColor;
    // Font, frame and callout copy themselves, and the callout goes on to copy its pen, so the
    // whole tree is copied while both marks keep their own objects.
    FFont->Assign(*m->FFont);
    FFrame->Assign(*m->FFrame);
    FCallout->Assign(*m->FCallout);
    Changed();
}

// ---- axes ----

CC_DEFINE_CLASS_PROPS(TAxisLabelsFormat, TChartPersistent)

TAxisLabelsFormat::TAxisLabelsFormat() : FFont(NewFont())
{
    Adopt(*FFont);
}
TAxisLabelsFormat::~TAxisLabelsFormat() = default;

void TAxisLabelsFormat::DefineProperties(TMetaClass& meta)
{
    PublishObject(meta, "Font", &TAxisLabelsFormat::Font);
}

// The font is all there is to copy; Changed still runs on this object, not just whatever the font
// does itself.
void TAxisLabelsFormat::Assign(const TPersistent& Source)
{
    auto* f = dynamic_cast<const TAxisLabelsFormat*>(&Source);
    if (!f)
        return TChartPersistent::Assign(Source);
    FFont->Assign(*f->FFont);
    Changed();
}

CC_DEFINE_CLASS_PROPS(TAxisTitle, TChartPersistent)

TAxisTitle::TAxisTitle() : FFont(NewFont())
{
    Adopt(*FFont);
}
TAxisTitle::~TAxisTitle() = default;

void TAxisTitle::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Caption", &TAxisTitle::Caption, &TAxisTitle::SetCaption, QString());
    PublishObject(meta, "Font", &TAxisTitle::Font);
}

void TAxisTitle::Assign(const TPersistent& Source)
{
    auto* t = dynamic_cast<const TAxisTitle*>(&Source);
    if (!t)
        return TChartPersistent::Assign(Source);
    FCaption = t->FCaption;
    FFont->Assign(*t->FFont);
    Changed();
}

CC_DEFINE_CLASS_PROPS(TChartAxis, TChartPersistent)

TChartAxis::TChartAxis(bool AHorizontal, bool AOtherSide, bool ADepth)
    : FHorizontal(AHorizontal),
      FOtherSide(AOtherSide),
      FDepth(ADepth),
      FAxis(std::make_unique<TChartPen>(clBlack, 2)),
      FGrid(std::make_unique<TChartPen>(clGray, 1, psDot)),
      FTicks(std::make_unique<TChartPen>(RGBColor(64, 64, 64))),
      FTicksInner(std::make_unique<TChartPen>(RGBColor(64, 64, 64))),
      FLabelsFormat(std::make_unique<TAxisLabelsFormat>()),
      FTitle(std::make_unique<TAxisTitle>())
{
    // The casts give the list one element type; the pens, the labels format and the title have
    // different pointer types, and a braced list in a range-for cannot be deduced from mixed ones.
    for (TChartPersistent* part :
         {static_cast<TChartPersistent*>(FAxis.get()), static_cast<TChartPersistent*>(FGrid.get()),
          static_cast<TChartPersistent*>(FTicks.get()), static_cast<TChartPersistent*>(FTicksInner.get()),
          static_cast<TChartPersistent*>(FLabelsFormat.get()), static_cast<TChartPersistent*>(FTitle.get())})
        Adopt(*part);
}

TChartAxis::~TChartAxis() = default;

// The three constructor flags for the axis's orientation and side are not published here, so they
// are not reachable as properties.
void TChartAxis::DefineProperties(TMetaClass& meta)
{
    PublishObject(meta, "Axis", &TChartAxis::Axis);
    PublishObject(meta, "Grid", &TChartAxis::Grid);
    PublishObject(meta, "Ticks", &TChartAxis::Ticks);
    PublishObject(meta, "TicksInner", &TChartAxis::TicksInner);
    PublishObject(meta, "LabelsFormat", &TChartAxis::LabelsFormat);
    PublishObject(meta, "Title", &TChartAxis::Title);
    Publish(meta, "Visible", &TChartAxis::Visible, &TChartAxis::SetVisible, true);
    Publish(meta, "Labels", &TChartAxis::Labels, &TChartAxis::SetLabels, true);
    Publish(meta, "Inverted", &TChartAxis::Inverted, &TChartAxis::SetInverted, false);
    Publish(meta, "Automatic", &TChartAxis::Automatic, &TChartAxis::SetAutomatic, true);
    Publish(meta, "Minimum", &TChartAxis::Minimum, &TChartAxis::SetMinimum, 0.0);
    Publish(meta, "Maximum", &TChartAxis::Maximum, &TChartAxis::SetMaximum, 0.0);
}

// Sets a fixed range and switches the automatic one off. The bounds may come in either order:
// SetMinMax(10, 2) swaps them and stores 2 to 10.
void TChartAxis::SetMinMax(double AMinimum, double AMaximum)
{
    if (AMinimum > AMaximum)
        std::swap(AMinimum, AMaximum);
    // Equal bounds count as unchanged only if the axis is already fixed. An automatic axis holding
    // 0 and 0 must still go on for SetMinMax(0, 0), or it would stay automatic.
    if (!FAutomatic && FMinimum == AMinimum && FMaximum == AMaximum)
        return;
    // All three values are in place before the single Changed, so no notice goes out with just one
    // bound updated.
    FAutomatic = false;
    FMinimum = AMinimum;
    FMaximum = AMaximum;
    Changed();
}

// FHorizontal, FOtherSide and FDepth are left alone: the target keeps its own orientation and side
// and takes over the source's look and range.
void TChartAxis::Assign(const TPersistent& Source)
{
    auto* a = dynamic_cast<const TChartAxis*>(&Source);
    if (!a)
        return TChartPersistent::Assign(Source);
    FAxis->Assign(*a->FAxis);
    FGrid->Assign(*a->FGrid);
    FTicks->Assign(*a->FTicks);
    FTicksInner->Assign(*a->FTicksInner);
    FLabelsFormat->Assign(*a->FLabelsFormat);
    FTitle->Assign(*a->FTitle);
    // The parts above have already run their own Changed while these values were still the old
    // ones; only the Changed at the end comes with the whole axis copied.
    FVisible = a->FVisible;
    FLabels = a->FLabels;
    FInverted = a->FInverted;
    // Copied as a plain field along with the bounds. Going through SetMinMax would force it to
    // false and lose the automatic setting of the source.
    FAutomatic = a->FAutomatic;
    FMinimum = a->FMinimum;
    FMaximum = a->FMaximum;
    Changed();
}

// ---- walls ----

CC_DEFINE_CLASS_PROPS(TChartWall, TChartPersistent)

TChartWall::TChartWall(TColor AColor, bool ATransparent)
    : FColor(AColor),
      FTransparent(ATransparent),
      FBrush(std::make_unique<TChartBrush>()),
      FPen(std::make_unique<TChartPen>(clBlack))
{
    Adopt(*FBrush);
    Adopt(*FPen);
}

TChartWall::~TChartWall() = default;

void TChartWall::DefineProperties(TMetaClass& meta)
{
    // Color and Transparent have no default, as the constructor sets them wall by wall. This
    // colour is a value of the wall itself, separate from the colour inside its brush.
    Publish(meta, "Color", &TChartWall::Color, &TChartWall::SetColor);
    Publish(meta, "Transparent", &TChartWall::Transparent, &TChartWall::SetTransparent);
    Publish(meta, "Visible", &TChartWall::Visible, &TChartWall::SetVisible, true);
    Publish(meta, "Size", &TChartWall::Size, &TChartWall::SetSize, 0, ChartRanges::WallSize);
    PublishObject(meta, "Brush", &TChartWall::Brush);
    PublishObject(meta, "Pen", &TChartWall::Pen);
}

void TChartWall::Assign(const TPersistent& Source)
{
    auto* w = dynamic_cast<const TChartWall*>(&Source);
    if (!w)
        return TChartPersistent::Assign(Source);
    FColor = w->FColor;
    FTransparent = w->FTransparent;
    FVisible = w->FVisible;
    FSize = w->FSize;
    // The brush copies its gradient in turn, so a wall's copy reaches two levels down.
    FBrush->Assign(*w->FBrush);
    FPen->Assign(*w->FPen);
    Changed();
}

// ---- titles ----

CC_DEFINE_CLASS_PROPS(TChartTitle, TChartPersistent)

TChartTitle::TChartTitle(QStringList AText) : FText(std::move(AText)), FFont(NewFont())
{
    Adopt(*FFont);
}
TChartTitle::~TChartTitle() = default;

void TChartTitle::DefineProperties(TMetaClass& meta)
{
    // Published without a default because the initial lines come from the constructor. The
    // defaults of Visible and Alignment repeat the field initialisers in the header, so change
    // both places together.
    Publish(meta, "Text", &TChartTitle::Text, &TChartTitle::SetText);
    PublishObject(meta, "Font", &TChartTitle::Font);
    Publish(meta, "Visible", &TChartTitle::Visible, &TChartTitle::SetVisible, true);
    // The names stand in the order of TTitleAlignment, where taCenter comes last.
    PublishEnum(meta, "Alignment", &TChartTitle::Alignment, &TChartTitle::SetAlignment,
                {"taLeftJustify", "taRightJustify", "taCenter"}, taCenter);
}

// No lines and one empty line both give an empty string, so the caption alone cannot tell them
// apart.
QString TChartTitle::Caption() const
{
    return FText.join(QLatin1Char('\n'));
}

// Line breaks are normalised on the way: setting "a\r\nb" stores "a" and "b", and Caption then
// returns "a\nb".
void TChartTitle::SetCaption(const QString& Value)
{
    // The two-character break must come first in the pattern. With "\r" ahead of it, "a\r\nb"
    // would split twice and gain an empty line in the middle. Being static, the expression is
    // built once, on the first call.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Splitting an empty string would give a list with one empty line, so that case passes an
    // empty list instead. Empty parts are kept otherwise: "a\n" becomes "a" and an empty line.
    SetText(Value.isEmpty() ? QStringList() : Value.split(lineBreak));
}

void TChartTitle::Assign(const TPersistent& Source)
{
    auto* t = dynamic_cast<const TChartTitle*>(&Source);
    if (!t)
        return TChartPersistent::Assign(Source);
    FText = t->FText;
    // The font object stays the same and takes over the values, so a pointer obtained from Font()
    // remains valid after the copy.
    FFont->Assign(*t->FFont);
    FVisible = t->FVisible;
    FAlignment = t->FAlignment;
    Changed();
}

// ---- legend ----

CC_DEFINE_CLASS_PROPS(TChartShadow, TChartPersistent)

void TChartShadow::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Visible", &TChartShadow::Visible, &TChartShadow::SetVisible, true);
    Publish(meta, "Color", &TChartShadow::Color, &TChartShadow::SetColor, clGray);
    Publish(meta, "Size", &TChartShadow::Size, &TChartShadow::SetSize, 3, ChartRanges::ShadowSize);
    // Transparency shares the range constant Percent with the Perspective of the 3D view, so
    // changing that constant affects both.
    Publish(meta, "Transparency", &TChartShadow::Transparency, &TChartShadow::SetTransparency, 50,
            ChartRanges::Percent);
}

void TChartShadow::Assign(const TPersistent& Source)
{
    auto* s = dynamic_cast<const TChartShadow*>(&Source);
    if (!s)
        return TChartPersistent::Assign(Source);
    FVisible = s->FVisible;
    FColor = s->FColor;
    FSize = s->FSize;
    FTransparency = s->FTransparency;
    Changed();
}

CC_DEFINE_CLASS_PROPS(TChartLegend, TChartPersistent)

TChartLegend::TChartLegend() : FFont(NewFont()), FShadow(std::make_unique<TChartShadow>())
{
    Adopt(*FShadow);
    Adopt(*FFont);
}

TChartLegend::~TChartLegend() = default;

void TChartLegend::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Visible", &TChartLegend::Visible, &TChartLegend::SetVisible, true);
    PublishEnum(meta, "Alignment", &TChartLegend::Alignment, &TChartLegend::SetAlignment,
                {"laLeft", "laRight", "laTop", "laBottom"}, laRight);
    Publish(meta, "Color", &TChartLegend::Color, &TChartLegend::SetColor, clWhite);
    PublishObject(meta, "Font", &TChartLegend::Font);
    PublishObject(meta, "Shadow", &TChartLegend::Shadow);
}

void TChartLegend::Assign(const TPersistent& Source)
{
    auto* l = dynamic_cast<const TChartLegend*>(&Source);
    if (!l)
        return TChartPersistent::Assign(Source);
    FVisible = l->FVisible;
    FAlignment = l->FAlignment;
    FColor = l->FColor;
    FFont->Assign(*l->FFont);
    // The shadow copies its own values; the legend does not touch them itself, so a new shadow
    // setting belongs in TChartShadow::Assign.
    FShadow->Assign(*l->FShadow);
    Changed();
}

// ---- 3D view ----

CC_DEFINE_CLASS_PROPS(TView3DOptions, TChartPersistent)

void TView3DOptions::DefineProperties(TMetaClass& meta)
{
    // Rotation and Elevation use the same default and the same range constant.
    Publish(meta, "Rotation", &TView3DOptions::Rotation, &TView3DOptions::SetRotation, 345, ChartRanges::Angle);
    Publish(meta, "Elevation", &TView3DOptions::Elevation, &TView3DOptions::SetElevation, 345, ChartRanges::Angle);
    Publish(meta, "Zoom", &TView3DOptions::Zoom, &TView3DOptions::SetZoom, 100, ChartRanges::Zoom);
    Publish(meta, "HorizOffset", &TView3DOptions::HorizOffset, &TView3DOptions::SetHorizOffset, 0, ChartRanges::Offset);
    Publish(meta, "VertOffset", &TView3DOptions::VertOffset, &TView3DOptions::SetVertOffset, 0, ChartRanges::Offset);
    Publish(meta, "Perspective", &TView3DOptions::Perspective, &TView3DOptions::SetPerspective, 15,
            ChartRanges::Percent);
    Publish(meta, "Orthogonal", &TView3DOptions::Orthogonal, &TView3DOptions::SetOrthogonal, true);
    Publish(meta, "OrthoAngle", &TView3DOptions::OrthoAngle, &TView3DOptions::SetOrthoAngle, 45,
            ChartRanges::OrthoAngle);
}

// All the published view settings are plain values, so the fields are copied in one go and Changed
// follows once, with no half-copied view announced before it.
void TView3DOptions::Assign(const TPersistent& Source)
{
    auto* v = dynamic_cast<const TView3DOptions*>(&Source);
    if (!v)
        return TChartPersistent::Assign(Source);
    FRotation = v->FRotation;
    FElevation = v->FElevation;
    FZoom = v->FZoom;
    FHorizOffset = v->FHorizOffset;
    FVertOffset = v->FVertOffset;
    FPerspective = v->FPerspective;
    FOrthogonal = v->FOrthogonal;
    FOrthoAngle = v->FOrthoAngle;
    Changed();
}
