// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartEvents.h"
#include "platform/chart/ChartGradient.h"
#include "platform/chart/ChartWall.h"
#include "platform/chart/SeriesList.h"
#include "platform/chart/View3DOptions.h"
#include "platform/core/Control.h"

#include <QString>

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class TChartSeries;
class TMetaClass;

using TValidDataSourceEvent =
    std::function<void(TObject* Sender, TChartSeries* ASeries, TComponent* AComponent, bool& Valid)>;

// The model of a chart with axes: its series in the order added, the listeners it
// broadcasts to, its palette, 3D view, walls, axes and background. The widget that paints
// it is its control peer, made by the view layer; Invalidate/Repaint reach it through the
// peer.
//
// Series are not owned by the chart: RemoveSeries and RemoveAllSeries leave them alive,
// and destroying the chart only detaches them.
class TCustomAxisPanel : public TControl {
    CC_CLASS(TCustomAxisPanel)
public:
    explicit TCustomAxisPanel(TComponent* AOwner);
    ~TCustomAxisPanel() override;

    // ---- series ----
    const TCustomSeriesList& SeriesList() const { return FSeriesList; }
    int SeriesCount() const { return FSeriesList.Count(); }
    // A series the user hid by clicking its legend entry: inactive, and still listed in
    // the legend (drawn as hidden) so that a second click shows it again. Showing or
    // hiding goes through SetActive; taking the series out of the chart forgets it.
    bool HiddenByLegend(const TChartSeries* ASeries) const;
    void ToggleByLegend(TChartSeries* ASeries);
    TChartSeries* Series(int Index) const { return FSeriesList.Items(Index); }
    // A new series of that class, owned by the chart's owner, named "Series<n>" with the
    // smallest n free among the owner's components, appended.
    TChartSeries* AddSeries(const TMetaClass& SeriesClass);
    // Moves ASeries here: out of its previous chart, appended to this one.
    TChartSeries* AddSeries(TChartSeries* ASeries);
    void RemoveSeries(TChartSeries* ASeries);
    // First to last, each series left alive with no chart.
    void RemoveAllSeries();
    // Swaps two series in the list (seSwap).
    void ExchangeSeries(int Index1, int Index2);

    // ---- listeners ----
    // Adds the listener unless it is already listed.
    void AddListener(IChartEventListener* AListener);
    void RemoveListener(IChartEventListener* AListener);
    int ListenerCount() const { return static_cast<int>(FListeners.size()); }
    // Sends the event to every listener; skipped while DoNotBroadcast or without listeners.
    void Broadcast(const TChartEvent& AEvent);
    void BroadcastSeriesEvent(TChartSeriesEvent AEvent, TChartSeries* ASeries);
    bool DoNotBroadcast = false;

    // ---- palette and colours ----
    int ColorPaletteIndex() const { return FColorPaletteIndex; }
    // Copies the palette into the chart's own and gives every series without an explicit
    // colour a new one by GetFreeSeriesColor.
    void SetColorPaletteIndex(int Value);
    const std::vector<TColor>& ColorPalette() const { return FPalette; }
    // The first palette colour, in palette order, that no series of the chart (but
    // Exclude) has as its series colour and, with CheckBackground, that differs from the
    // chart's Color and the back wall's Color. When every colour is taken the palette is
    // cycled by the number of series.
    TColor GetFreeSeriesColor(bool CheckBackground = true, const TChartSeries* Exclude = nullptr) const;

    // ---- look ----
    bool View3D() const { return FView3D; }
    // Announced to the listeners (TChartChangeEvent ccView3D).
    void SetView3D(bool Value);
    TView3DOptions* View3DOptions() const { return FView3DOptions.get(); }
    int Chart3DPercent() const { return FChart3DPercent; }
    void SetChart3DPercent(int Value);
    TChartGradient* Gradient() const { return FGradient.get(); }
    TChartWall* BackWall() const { return FBackWall.get(); }
    TChartWall* LeftWall() const { return FLeftWall.get(); }
    TChartWall* RightWall() const { return FRightWall.get(); }
    TChartWall* BottomWall() const { return FBottomWall.get(); }
    TChartAxis* LeftAxis() const { return FLeftAxis.get(); }
    TChartAxis* RightAxis() const { return FRightAxis.get(); }
    TChartAxis* TopAxis() const { return FTopAxis.get(); }
    TChartAxis* BottomAxis() const { return FBottomAxis.get(); }
    TChartAxis* DepthAxis() const { return FDepthAxis.get(); }
    TChartAxis* DepthTopAxis() const { return FDepthTopAxis.get(); }
    // The six axes: left, right, top, bottom, depth, depth top.
    int AxisCount() const { return 6; }
    TChartAxis* Axes(int Index) const;
    // The canvas the view draws through, by class name.
    const QString& DefaultCanvas() const { return FDefaultCanvas; }
    void SetDefaultCanvas(const QString& Value);

    void Repaint() { Invalidate(); }

    // ---- mouse ----
    // Raised by the view with the client position before anything else handles the move.
    TMouseMoveEvent OnMouseMove;
    // Raised by the view on a double-click of the left button, with the client position,
    // after the chart's own mouse work on it (which sees it as a press).
    TMouseMoveEvent OnDblClick;

    // ---- data sources of series ----
    // A series source is valid when its class is available for this chart; then
    // OnValidDataSource may change the answer. A series is valid for any other series
    // that it does not feed already.
    bool IsValidDataSource(TChartSeries* ASeries, TComponent* AComponent);
    // Reloads ASeries from its data source: refreshes a series source, copies the points
    // of a series. Nothing while ASeries is being read from a stream.
    virtual void CheckDatasource(TChartSeries* ASeries);
    // A data source leaves ASeries. A series source that is ASeries' DataSource and still
    // names ASeries is told, through its setter, that it has no series any more.
    virtual void DetachSeriesSource(TChartSeries* ASeries, TComponent* AComponent);
    // The base rule of that hook, which a series without a chart applies itself.
    static void DetachSourceFromSeries(TChartSeries* ASeries, TComponent* AComponent);
    TValidDataSourceEvent OnValidDataSource;

    static void DefineProperties(TMetaClass& meta);

protected:
    void Destroy() override;
    // A look setting changed: repaint and tell the listeners.
    void SettingsChanged(TChartChange AChange = ccSettings);

private:
    friend class TChartSeries;
    void InternalAddSeries(TChartSeries* ASeries);
    void InternalRemoveSeries(TChartSeries* ASeries);
    void SeriesDataChanged(TChartSeries* ASeries);
    // A listed series' colour changes from Old to New.
    void SeriesColorChanged(TColor Old, TColor New);
    void CountColorUse(TColor Color, int Change);
    void AdoptSetting(TChartPersistent& Setting, TChartChange AChange = ccSettings);

    TCustomSeriesList FSeriesList;
    std::vector<const TChartSeries*> FHiddenByLegend;
    std::vector<IChartEventListener*> FListeners;
    // How many listed series have each colour: handing out a free colour looks each
    // palette colour up here instead of scanning thousands of series for it.
    std::unordered_map<TColor, int> FColorUse;
    int FColorPaletteIndex = 0;
    std::vector<TColor> FPalette;
    bool FView3D = true;
    int FChart3DPercent = 15;
    QString FDefaultCanvas = QStringLiteral("TSmoothCanvas");
    std::unique_ptr<TView3DOptions> FView3DOptions;
    std::unique_ptr<TChartGradient> FGradient;
    std::unique_ptr<TChartWall> FBackWall;
    std::unique_ptr<TChartWall> FLeftWall;
    std::unique_ptr<TChartWall> FRightWall;
    std::unique_ptr<TChartWall> FBottomWall;
    std::unique_ptr<TChartAxis> FLeftAxis;
    std::unique_ptr<TChartAxis> FRightAxis;
    std::unique_ptr<TChartAxis> FTopAxis;
    std::unique_ptr<TChartAxis> FBottomAxis;
    std::unique_ptr<TChartAxis> FDepthAxis;
    std::unique_ptr<TChartAxis> FDepthTopAxis;
};
