// SPDX-License-Identifier: MIT
#include "platform/chart/CustomAxisPanel.h"

#include "platform/chart/ChartException.h"
#include "platform/chart/ChartRanges.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ColorPalettes.h"
#include "platform/chart/DataSourcesList.h"
#include "platform/chart/SeriesSourceLink.h"
#include "platform/core/MetaClass.h"
#include "platform/core/Publish.h"
#include "platform/core/TryFinally.h"

#include <QCoreApplication>

#include <algorithm>

// Holds a chart's series, look settings and listeners, and turns changes to them into repaints and
// events. AddSeries and RemoveSeries only set the series' parent; the list, the colour counts and
// the events are handled by InternalAddSeries and InternalRemoveSeries. The colour counts let
// GetFreeSeriesColor pick from the palette without walking the series. Settings objects report
// through a callback that ends in SettingsChanged. The last part decides which components may feed
// a series and reloads it from them.
CC_DEFINE_CLASS_PROPS(TCustomAxisPanel, TControl)

TCustomAxisPanel::TCustomAxisPanel(TComponent* AOwner)
    : TControl(AOwner),
      FPalette(TColorPalettes::Palette(0)),
      FView3DOptions(std::make_unique<TView3DOptions>()),
      FGradient(std::make_unique<TChartGradient>()),
      FBackWall(std::make_unique<TChartWall>(clWhite, true)),
      FLeftWall(std::make_unique<TChartWall>(RGBColor(255, 255, 128))),
      FRightWall(std::make_unique<TChartWall>(clWhite)),
      FBottomWall(std::make_unique<TChartWall>(clWhite)),
      FLeftAxis(std::make_unique<TChartAxis>(false, false)),
      FRightAxis(std::make_unique<TChartAxis>(false, true)),
      FTopAxis(std::make_unique<TChartAxis>(true, true)),
      FBottomAxis(std::make_unique<TChartAxis>(true, false)),
      FDepthAxis(std::make_unique<TChartAxis>(false, false, true)),
      FDepthTopAxis(std::make_unique<TChartAxis>(false, true, true))
{
    // Hooked up in the body, once all the settings exist. The change kind tells listeners what
    // moved: the 3D options and the axes have their own, while the gradient and the walls use the
    // general one.
    AdoptSetting(*FView3DOptions, ccView3DOptions);
    for (TChartPersistent* setting :
         {static_cast<TChartPersistent*>(FGradient.get()), static_cast<TChartPersistent*>(FBackWall.get()),
          static_cast<TChartPersistent*>(FLeftWall.get()), static_cast<TChartPersistent*>(FRightWall.get()),
          static_cast<TChartPersistent*>(FBottomWall.get())})
        AdoptSetting(*setting);
    for (int i = 0; i < AxisCount(); ++i)
        AdoptSetting(*Axes(i), ccAxes);
}

TCustomAxisPanel::~TCustomAxisPanel() = default;

void TCustomAxisPanel::Destroy()
{
    // The series outlive the chart (their owner frees them); they only forget it. Nobody is
    // told one by one: the chart's listeners hear of its end through its free notification.
    for (TChartSeries* series : FSeriesList)
        series->FParentChart = nullptr;
    // Emptied before the base class tears down, so a broadcast raised during that finds no
    // listeners and returns at once.
    FSeriesList.Clear();
    FColorUse.clear();
    FListeners.clear();
    TControl::Destroy();
}

void TCustomAxisPanel::DefineProperties(TMetaClass& meta)
{
    // The values true, 15, 0 and TSmoothCanvas equal the initialisers of the fields in the class;
    // change both together.
    Publish(meta, "View3D", &TCustomAxisPanel::View3D, &TCustomAxisPanel::SetView3D, true);
    Publish(meta, "Chart3DPercent", &TCustomAxisPanel::Chart3DPercent, &TCustomAxisPanel::SetChart3DPercent, 15,
            ChartRanges::Chart3DPercent);
    Publish(meta, "ColorPaletteIndex", &TCustomAxisPanel::ColorPaletteIndex, &TCustomAxisPanel::SetColorPaletteIndex,
            0);
    Publish(meta, "DefaultCanvas", &TCustomAxisPanel::DefaultCanvas, &TCustomAxisPanel::SetDefaultCanvas,
            QStringLiteral("TSmoothCanvas"));
    // The objects below are published with a getter alone: the chart keeps the same instance for
    // life, and edits go into it.
    PublishObject(meta, "View3DOptions", &TCustomAxisPanel::View3DOptions);
    PublishObject(meta, "Gradient", &TCustomAxisPanel::Gradient);
    PublishObject(meta, "BackWall", &TCustomAxisPanel::BackWall);
    PublishObject(meta, "LeftWall", &TCustomAxisPanel::LeftWall);
    PublishObject(meta, "RightWall", &TCustomAxisPanel::RightWall);
    PublishObject(meta, "BottomWall", &TCustomAxisPanel::BottomWall);
    PublishObject(meta, "LeftAxis", &TCustomAxisPanel::LeftAxis);
    PublishObject(meta, "RightAxis", &TCustomAxisPanel::RightAxis);
    PublishObject(meta, "TopAxis", &TCustomAxisPanel::TopAxis);
    PublishObject(meta, "BottomAxis", &TCustomAxisPanel::BottomAxis);
    PublishObject(meta, "DepthAxis", &TCustomAxisPanel::DepthAxis);
    PublishObject(meta, "DepthTopAxis", &TCustomAxisPanel::DepthTopAxis);
}

void TCustomAxisPanel::AdoptSetting(TChartPersistent& Setting, TChartChange AChange)
{
    // Capturing this is sound because the chart owns the setting. The assignment replaces any
    // earlier handler, so a setting reports to one place.
    Setting.OnChange = [this, AChange] { SettingsChanged(AChange); };
}

void TCustomAxisPanel::SettingsChanged(TChartChange AChange)
{
    Invalidate();
    Broadcast(TChartChangeEvent(AChange));
}

TChartAxis* TCustomAxisPanel::Axes(int Index) const
{
    // The cases must cover 0 to AxisCount() - 1, since the constructor walks that range and would
    // raise on a gap.
    switch (Index) {
    case 0:
        return LeftAxis();
    case 1:
        return RightAxis();
    case 2:
        return TopAxis();
    case 3:
        return BottomAxis();
    case 4:
        return DepthAxis();
    case 5:
        return DepthTopAxis();
    default:
        throw ChartException(
            QCoreApplication::translate("CustomAxisPanel", "List index out of bounds (%1)").arg(Index));
    }
}

// ---- series ----

TChartSeries* TCustomAxisPanel::AddSeries(const TMetaClass& SeriesClass)
{
    // This test is what makes the unchecked static_cast below valid.
    if (!SeriesClass.InheritsFrom(TChartSeries::StaticClass()))
        throw ChartException(
            QCoreApplication::translate("CustomAxisPanel", "%1 is not a series class").arg(SeriesClass.ClassName()));
    auto* series = static_cast<TChartSeries*>(SeriesClass.CreateInstance(Owner()));
    // The series is named before it joins, so whoever hears of its arrival sees the final name. If
    // either step raises, the undo step frees the new series.
    TryOrUndo(
        [&] {
            series->SetName(UniqueComponentName(Owner(), QStringLiteral("Series")));
            series->SetParentChart(this);
        },
        [&] { series->Free(); });
    return series;
}

TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* ASeries)
{
    if (ASeries)
        ASeries->SetParentChart(this);
    return ASeries;
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* ASeries)
{
    // A series that sits in another chart is left there.
    if (ASeries && ASeries->ParentChart() == this)
        ASeries->SetParentChart(nullptr);
}

void TCustomAxisPanel::RemoveAllSeries()
{
    // Always takes the first, because the list shrinks with each detachment; an index counting up
    // would skip every second series.
    while (SeriesCount() > 0)
        Series(0)->SetParentChart(nullptr);
}

void TCustomAxisPanel::ExchangeSeries(int Index1, int Index2)
{
    if (Index1 == Index2)
        return;
    FSeriesList.Exchange(Index1, Index2);
    // Sent after the swap, so it carries the series that came from Index2: exchanging 0 and 2 in
    // A, B, C gives C, B, A and reports C.
    BroadcastSeriesEvent(seSwap, Series(Index1));
    Invalidate();
}

void TCustomAxisPanel::InternalAddSeries(TChartSeries* ASeries)
{
    FSeriesList.Add(ASeries);
    // The count and the parent must both be set before a colour is picked: GetFreeSeriesColor
    // subtracts the excluded series as a user only when its parent is this chart, which is right
    // only if it was counted.
    CountColorUse(ASeries->FSeriesColor, +1);
    ASeries->FParentChart = this;
    if (ASeries->FSeriesColor == clDefault) {
        ASeries->StoreSeriesColor(GetFreeSeriesColor(true, ASeries));
        // Marks the colour as replaceable, so a later change of palette gives the series a new
        // one.
        ASeries->FColorFromPalette = true;
    }
    // Comes last, so listeners find the series listed and already coloured.
    BroadcastSeriesEvent(seAdd, ASeries);
    Invalidate();
}

bool TCustomAxisPanel::HiddenByLegend(const TChartSeries* ASeries) const
{
    return std::find(FHiddenByLegend.begin(), FHiddenByLegend.end(), ASeries) != FHiddenByLegend.end();
}

void TCustomAxisPanel::ToggleByLegend(TChartSeries* ASeries)
{
    if (!ASeries || ASeries->ParentChart() != this)
        return;
    // A series that is inactive for another reason matches neither branch and stays as it is.
    if (HiddenByLegend(ASeries)) {
        // The mark changes before SetActive here and in the branch below, so code reacting to the
        // switch gets the right answer from HiddenByLegend.
        FHiddenByLegend.erase(std::find(FHiddenByLegend.begin(), FHiddenByLegend.end(), ASeries));
        ASeries->SetActive(true);
    } else if (ASeries->Active()) {
        FHiddenByLegend.push_back(ASeries);
        ASeries->SetActive(false);
        // Its bars are off the screen now: the hover must not find them where they were.
        ASeries->SetDrawnRange(-1, -1);
    }
}

void TCustomAxisPanel::InternalRemoveSeries(TChartSeries* ASeries)
{
    BroadcastSeriesEvent(seRemove, ASeries);  // listeners still find it in the list
    // The chart does not own the series, so a mark left behind could outlive it as a dangling
    // pointer.
    if (HiddenByLegend(ASeries))
        FHiddenByLegend.erase(std::find(FHiddenByLegend.begin(), FHiddenByLegend.end(), ASeries));
    FSeriesList.Remove(ASeries);
    // Pairs with the +1 made on joining; without it the colour would look taken for good.
    CountColorUse(ASeries->FSeriesColor, -1);
    ASeries->FParentChart = nullptr;
    // By now the series is out of the list and has no chart, unlike at seRemove.
    BroadcastSeriesEvent(seAfterRemove, ASeries);
    Invalidate();
}

void TCustomAxisPanel::SeriesColorChanged(TColor Old, TColor New)
{
    if (Old == New)
        return;
    CountColorUse(Old, -1);
    CountColorUse(New, +1);
}

void TCustomAxisPanel::CountColorUse(TColor Color, int Change)
{
    // A colour not yet in the map starts at 0. Entries that fall to 0 are erased, so a missing
    // entry means no users and the map holds only colours in use.
    const int users = (FColorUse[Color] += Change);
    if (users <= 0)
        FColorUse.erase(Color);
}

void TCustomAxisPanel::SeriesDataChanged(TChartSeries* ASeries)
{
    BroadcastSeriesEvent(seDataChanged, ASeries);
    Invalidate();
}

// ---- listeners ----

void TCustomAxisPanel::AddListener(IChartEventListener* AListener)
{
    // A second entry for the same listener would deliver each event to it twice.
    if (AListener && std::find(FListeners.begin(), FListeners.end(), AListener) == FListeners.end())
        FListeners.push_back(AListener);
}

void TCustomAxisPanel::RemoveListener(IChartEventListener* AListener)
{
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), AListener), FListeners.end());
}

void TCustomAxisPanel::Broadcast(const TChartEvent& AEvent)
{
    if (DoNotBroadcast || FListeners.empty())
        return;
    // A listener may add or remove listeners (itself included) while it is told.
    const std::vector<IChartEventListener*> listeners = FListeners;
    // The loop walks the copy but checks the live list before each call. If the first of three
    // listeners removes the third, the third is skipped, which matters as it may already be
    // destroyed. One added meanwhile hears only later events.
    for (IChartEventListener* listener : listeners)
        if (std::find(FListeners.begin(), FListeners.end(), listener) != FListeners.end())
            listener->ChartEvent(AEvent);
}

void TCustomAxisPanel::BroadcastSeriesEvent(TChartSeriesEvent AEvent, TChartSeries* ASeries)
{
    // Broadcast makes the same test; making it here saves building the event when nobody would get
    // it.
    if (DoNotBroadcast || FListeners.empty())
        return;
    Broadcast(TSeriesEvent(AEvent, ASeries));
}

// ---- palette and colours ----

void TCustomAxisPanel::SetColorPaletteIndex(int Value)
{
    if (FColorPaletteIndex == Value)
        return;
    FPalette = TColorPalettes::Palette(Value);  // raises for a bad index before anything changes
    FColorPaletteIndex = Value;
    // Every series whose colour came from the old palette takes a new one, in list order,
    // as if it had just joined.
    std::vector<TChartSeries*> recolour;
    // Two passes, so that old colours are given up before the first new one is picked. Crosschart
    // and Neon both contain 255, 0, 255: in a single pass, a later series still holding it would
    // keep an earlier one from taking it.
    for (TChartSeries* series : FSeriesList)
        if (series->FColorFromPalette || series->FSeriesColor == clDefault) {
            series->StoreSeriesColor(clDefault);
            recolour.push_back(series);
        }
    for (TChartSeries* series : recolour) {
        series->StoreSeriesColor(GetFreeSeriesColor(true, series));
        series->FColorFromPalette = true;
        BroadcastSeriesEvent(seChangeColor, series);
    }
    // One general change follows the colour events, so the repaint request and ccSettings come
    // once, however many series were recoloured.
    SettingsChanged();
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool CheckBackground, const TChartSeries* Exclude) const
{
    for (TColor candidate : FPalette) {
        // With the back wall at its initial white, the white fifth entry of Crosschart is passed
        // over.
        if (CheckBackground && (candidate == Color() || candidate == FBackWall->Color()))
            continue;
        const auto use = FColorUse.find(candidate);
        const int users = use == FColorUse.end() ? 0 : use->second;
        // The series being coloured must not block its own colour: if it is the only user, 1 - 1
        // leaves 0 and the candidate is free.
        const bool excludedUser = Exclude && Exclude->FParentChart == this && Exclude->SeriesColor() == candidate;
        if (users - (excludedUser ? 1 : 0) == 0)
            return candidate;
    }
    // Guards the modulo below against division by zero.
    if (FPalette.empty())
        return clBlack;
    // A joining series is already in the count: with 12 colours and 13 series listed, 13 % 12 = 1
    // selects the second colour. This choice may repeat a colour in use.
    return FPalette[static_cast<size_t>(SeriesCount()) % FPalette.size()];
}

// ---- look ----

void TCustomAxisPanel::SetView3D(bool Value)
{
    if (FView3D == Value)
        return;
    FView3D = Value;
    SettingsChanged(ccView3D);
}

void TCustomAxisPanel::SetChart3DPercent(int Value)
{
    // Clamped before the comparison, so an out-of-range value that lands on the current one causes
    // no repaint or event.
    Value = ChartRanges::Chart3DPercent.Clamp(Value);
    if (FChart3DPercent == Value)
        return;
    FChart3DPercent = Value;
    SettingsChanged(ccView3DOptions);
}

void TCustomAxisPanel::SetDefaultCanvas(const QString& Value)
{
    if (FDefaultCanvas == Value)
        return;
    FDefaultCanvas = Value;
    SettingsChanged();
}

// ---- data sources of series ----

namespace {
// Whether Series is fed, directly or through other series, by Source.
bool IsFedBy(const TChartSeries* Series, const TChartSeries* Source)
{
    // The cast serves only to reach the source list, which is read and not changed.
    auto* self = const_cast<TChartSeries*>(Series);
    const TDataSourcesList& list = self->DataSources();
    for (int i = 0; i < list.Count(); ++i) {
        auto* from = dynamic_cast<const TChartSeries*>(list.Items(i));
        // If C is fed by B and B by A, asking whether A feeds C finds B first and A one level
        // down. The recursion ends only because the existing links form no circle, which
        // IsValidDataSource is there to ensure.
        if (from && (from == Source || IsFedBy(from, Source)))
            return true;
    }
    return false;
}
}  // namespace

bool TCustomAxisPanel::IsValidDataSource(TChartSeries* ASeries, TComponent* AComponent)
{
    bool valid = false;
    // Null, or a component of neither kind, fails both casts and stays invalid.
    if (auto* source = dynamic_cast<ISeriesSource*>(AComponent))
        valid = source->IsAvailableFor(this);
    else if (auto* from = dynamic_cast<TChartSeries*>(AComponent))
        valid = from != ASeries && !IsFedBy(from, ASeries);  // no feeding in a circle
    // The handler gets the answer by reference and is asked only about accepted sources, so it can
    // refuse one but cannot admit one refused above.
    if (valid && OnValidDataSource)
        OnValidDataSource(this, ASeries, AComponent, valid);
    return valid;
}

void TCustomAxisPanel::CheckDatasource(TChartSeries* ASeries)
{
    if (!ASeries || ASeries->HasState(csLoading))
        return;
    TComponent* dataSource = ASeries->DataSource();
    // Without a data source both casts give null and the points stay as they are.
    if (auto* source = dynamic_cast<ISeriesSource*>(dataSource))
        source->Refresh();
    else if (auto* from = dynamic_cast<TChartSeries*>(dataSource))
        ASeries->AssignValues(*from);
}

void TCustomAxisPanel::DetachSeriesSource(TChartSeries* ASeries, TComponent* AComponent)
{
    DetachSourceFromSeries(ASeries, AComponent);
}

void TCustomAxisPanel::DetachSourceFromSeries(TChartSeries* ASeries, TComponent* AComponent)
{
    auto* source = dynamic_cast<ISeriesSource*>(AComponent);
    // The last condition spares a source that has already moved on to another series: clearing it
    // then would cut the new link.
    if (source && ASeries->DataSource() == AComponent && source->Series() == ASeries)
        source->SetSeries(nullptr);
}
