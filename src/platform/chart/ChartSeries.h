// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartEvents.h"
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartValueList.h"
#include "platform/chart/LabelsList.h"
#include "platform/chart/PointColors.h"
#include "platform/chart/SeriesMarks.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCustomAxisPanel;
class TDataSourcesList;
class TSeriesDetailBase;

enum THorizAxis { aTopAxis, aBottomAxis, aBothHorizAxis };
enum TVertAxis { aLeftAxis, aRightAxis, aBothVertAxis };

// Which changes of a detail series update its parent's aggregate point. Empty switches the
// update off.
enum TSeriesRecalcOption : unsigned {
    rOnDelete = 1u << 0,
    rOnModify = 1u << 1,
    rOnInsert = 1u << 2,
    rOnClear = 1u << 3
};
using TSeriesRecalcOptions = unsigned;
constexpr TSeriesRecalcOptions DefaultRecalcOptions = rOnDelete | rOnModify | rOnInsert | rOnClear;

class TChartSeries;

// Every point of a series (values, labels, colours, custom mark texts) as a handle on its
// storage, shared copy-on-write: taking it and handing it to another series costs no point,
// and whichever side writes later copies only what it writes to.
struct TSeriesPoints {
    TChartValueList::TShared X;
    TChartValueList::TShared Y;
    std::shared_ptr<const TPointColors> Colors;
    TLabelsList::TShared Labels;
    std::vector<QString> MarkTexts;
};

using TSeriesOnGetMarkText = std::function<void(TChartSeries* Sender, int ValueIndex, QString& MarkText)>;

// A chart series: an ordered list of points. A point has an X value (its index when
// appended with Add), a value in the mandatory value list, a label (empty when none) and a
// colour (clDefault: drawn in the series' colour; clNone: the point is null).
//
// A point costs its values: contiguous doubles per value list, a bit for its null flag, an
// entry only for a colour of its own, and a share of a label store that the series of one
// cross-tab hold once between them (see TLabelsList); all of it shared copy-on-write with
// copies of the series (see TSeriesPoints).
//
// The value-change notification is raised when a point is appended outside an update, when
// points are deleted, when a value is written through a value list, when the series is
// cleared, and when its outermost EndUpdate ends; never inside an update. It first makes
// every series fed by this one check its data source, then, under the conditions of
// TSeriesDetailBase::DetailChanged, tells the parent's detail list, then tells the chart
// (seDataChanged and a repaint).
//
// A series is owned by its owner (a form, or the parent series for detail series), never by
// its chart. Freeing it takes it out of its chart (seRemove first) and out of its parent's
// detail list, and detaches its data sources.
class TChartSeries : public TComponent {
    CC_CLASS(TChartSeries)
public:
    explicit TChartSeries(TComponent* AOwner);
    ~TChartSeries() override;

    // ---- points ----
    int Count() const { return FCount; }
    // Appends a point with X = its index; returns the index.
    int Add(double AValue, const QString& ALabel = QString(), TColor AColor = clDefault);
    int AddXY(double AXValue, double AYValue, const QString& ALabel = QString(), TColor AColor = clDefault);
    // Appends a null point: value DefaultNullValue, colour clNone.
    int AddNull(const QString& ALabel = QString());
    // Raise ChartException "List index out of bounds (%d)" for a bad index or range.
    void Delete(int ValueIndex);
    void Delete(int Start, int Quantity);
    // Removes every point; detaches and frees the detail list (with its series); resets
    // FirstValueIndex and LastValueIndex to -1.
    void Clear();
    // Makes room for that many points ahead of a bulk load.
    void Reserve(int Capacity);

    bool IsNull(int ValueIndex) const
    {
        CheckPointIndex(ValueIndex);
        return FColors->IsNull(ValueIndex);
    }
    // Null: colour clNone (the value stays); not null: colour clDefault.
    void SetNull(int ValueIndex, bool Null = true);
    double DefaultNullValue() const { return FDefaultNullValue; }
    void SetDefaultNullValue(double Value) { FDefaultNullValue = Value; }

    // The colour stored for the point (clDefault, clNone or a colour).
    TColor ValueColor(int ValueIndex) const;
    void SetValueColor(int ValueIndex, TColor AColor);
    // The colour to draw the point with: the stored one, or SeriesColor for clDefault.
    TColor PointColor(int ValueIndex) const;

    // A const series hands out its lists const, so reading its values never copies a block
    // it shares (see TChartValueList).
    TChartValueList* XValues() { return FXValues.get(); }
    const TChartValueList* XValues() const { return FXValues.get(); }
    TChartValueList* YValues() { return FYValues.get(); }
    const TChartValueList* YValues() const { return FYValues.get(); }
    // The values Add fills; for a bar series its YValues, named "Bar".
    virtual TChartValueList* MandatoryValueList() { return YValues(); }
    const TChartValueList* MandatoryValueList() const { return const_cast<TChartSeries*>(this)->MandatoryValueList(); }
    // Every value list the series keeps, X first.
    int ValuesListCount() const { return 2; }
    TChartValueList* ValuesList(int Index);
    const TChartValueList* ValuesList(int Index) const { return const_cast<TChartSeries*>(this)->ValuesList(Index); }
    double XValue(int ValueIndex) const { return FXValues->Value(ValueIndex); }
    double YValue(int ValueIndex) const { return FYValues->Value(ValueIndex); }

    TLabelsList& Labels() { return FLabels; }
    const TLabelsList& Labels() const { return FLabels; }

    // A mark text stored for one point; it replaces the text composed by the style.
    QString CustomMarkText(int ValueIndex) const;
    void SetCustomMarkText(int ValueIndex, const QString& Text);

    // ---- updates and notification ----
    void BeginUpdate() { ++FUpdateCount; }
    // The outermost EndUpdate raises the value-change notification. Unbalanced calls are
    // ignored.
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    int UpdateCount() const { return FUpdateCount; }
    // Asks the chart to draw again (nothing without a chart).
    void Repaint();

    // ---- settings ----
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& Value);
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    // clDefault until set or handed out by the chart (see TCustomAxisPanel).
    TColor SeriesColor() const { return FSeriesColor; }
    void SetSeriesColor(TColor Value);
    TChartBrush* Brush() const { return FBrush.get(); }
    TChartPen* Pen() const { return FPen.get(); }
    TSeriesMarks* Marks() const { return FMarks.get(); }
    bool ShowInLegend() const { return FShowInLegend; }
    void SetShowInLegend(bool Value);
    bool ShowInEditor() const { return FShowInEditor; }
    void SetShowInEditor(bool Value) { FShowInEditor = Value; }
    // Not stored with the chart.
    bool DontSerialize() const { return FDontSerialize; }
    void SetDontSerialize(bool Value) { FDontSerialize = Value; }
    TSeriesRecalcOptions RecalcOptions() const { return FRecalcOptions; }
    void SetRecalcOptions(TSeriesRecalcOptions Value) { FRecalcOptions = Value; }
    const QString& ValueFormat() const { return FValueFormat; }
    void SetValueFormat(const QString& Value);
    const QString& PercentFormat() const { return FPercentFormat; }
    void SetPercentFormat(const QString& Value);
    THorizAxis HorizAxis() const { return FHorizAxis; }
    void SetHorizAxis(THorizAxis Value);
    TVertAxis VertAxis() const { return FVertAxis; }
    void SetVertAxis(TVertAxis Value);

    // The points were entered directly, not by a data source. Linking a data source resets it.
    bool ManualData = false;

    // ---- marks ----
    // Composes the text by Marks()->Style() (or takes the custom text of the point), then
    // lets OnGetMarkText change it. Drawing skips marks whose text ends up empty.
    QString GetMarkText(int ValueIndex);
    TSeriesOnGetMarkText OnGetMarkText;

    // ---- drawing range (set by the view) ----
    // The points drawn by the last drawing of the series while active; -1 before the first
    // such drawing and after Clear.
    int FirstValueIndex() const { return FFirstValueIndex; }
    int LastValueIndex() const { return FLastValueIndex; }
    void SetDrawnRange(int First, int Last);
    // The point whose drawn shape contains the client position, or -1. The base series has
    // no shape to hit.
    virtual int Clicked(int X, int Y) const;

    // ---- chart ----
    TCustomAxisPanel* ParentChart() const { return FParentChart; }
    // Leaves the old chart (seRemove, then out of its list) and is appended to the new one.
    void SetParentChart(TCustomAxisPanel* Value);

    // ---- detail series ----
    TChartSeries* ParentSeries() const { return FParentSeries; }
    void SetParentSeries(TChartSeries* Value) { FParentSeries = Value; }
    // The series' detail list, created empty on first read through DetailFactory and owned
    // by the series.
    TSeriesDetailBase& Detail();
    bool HasDetail() const { return FDetail != nullptr; }
    // Installed once at start-up by the layer that implements the detail list; empty gives
    // a plain TSeriesDetailBase.
    static std::function<std::unique_ptr<TSeriesDetailBase>(TChartSeries* Parent)> DetailFactory;

    // ---- data sources ----
    TDataSourcesList& DataSources();
    // The first data source, or null.
    TComponent* DataSource() const;
    // Attaches a data source (validated by the chart first; raises ChartException
    // "No valid DataSource: %s" or "No ParentChart to validate DataSource" before anything
    // changes), or detaches the current one with null.
    void SetDataSource(TComponent* Value);
    // Reloads from the data source through the chart, unless inside an update or without
    // a chart.
    void CheckDataSource();
    // The series' handling of a data source that leaves it (set to null, dropped from the
    // list, or destroyed).
    void DataSourceRemoved(TComponent* AComponent);
    // Drops AComponent from the data sources without clearing the series and without
    // telling the component: for a source that moved to another series.
    void ForgetDataSource(TComponent* AComponent);

    // ---- copying ----
    // The look: colour, brush, pen, marks, formats, axes, legend and recalc settings and
    // the class's own look settings. Not the title, the active flag, the points or events.
    virtual void AssignFormat(const TChartSeries& Source);
    // All points with values, labels, colours and custom mark texts.
    void AssignValues(const TChartSeries& Source);
    // The points as a shared handle, and the points replaced by such a handle as
    // AssignValues replaces them (in an update of the series' own), without copying one.
    TSeriesPoints SharePoints() const;
    void AdoptPoints(const TSeriesPoints& Points);
    // An empty series starts on the label store of Other, so that appending Other's labels
    // in Other's order holds each text once for both.
    void ShareLabelsOf(const TChartSeries& Other) { FLabels.ShareStoreOf(Other.FLabels); }
    // AssignFormat, Title, Active, then AssignValues. Event handlers are not copied.
    void Assign(const TPersistent& Source) override;

    void Notification(TComponent* AComponent, TOperation Operation) override;
    static void DefineProperties(TMetaClass& meta);

protected:
    void Destroy() override;
    // Subclasses rename their lists ("Bar").
    void SetMandatoryName(const QString& Name) { FYValues->SetName(Name); }

private:
    friend class TChartValueList;
    friend class TLabelsList;
    friend class TDataSourcesList;
    friend class TCustomAxisPanel;
    // Every write of the series colour goes here, so the chart keeps its count of colours
    // in use true.
    void StoreSeriesColor(TColor Value);

    int AppendPoint(double AXValue, double AYValue, const QString& ALabel, TColor AColor);
    void CheckPointIndex(int Index) const;
    // The colours, made this series' own first while a copy shares them.
    TPointColors& OwnColors();
    void NotifyValueChanged();
    void BroadcastChange(TChartSeriesEvent Event);
    void FreeDetail();

    // Kept beside the lists: a cross-tab asks once per record, and the lists' blocks are a
    // few pointers away.
    int FCount = 0;
    std::unique_ptr<TChartValueList> FXValues;
    std::unique_ptr<TChartValueList> FYValues;
    TLabelsList FLabels;
    // Never null; an empty series holds the one empty store all share (see TChartValueList).
    static const std::shared_ptr<const TPointColors>& EmptyColors();
    std::shared_ptr<TPointColors> FColors = std::const_pointer_cast<TPointColors>(EmptyColors());
    std::vector<QString> FMarkTexts;  // sized on demand
    double FDefaultNullValue = 0;

    int FUpdateCount = 0;
    QString FTitle;
    bool FActive = true;
    TColor FSeriesColor = clDefault;
    bool FColorFromPalette = false;  // handed out by the chart, so a palette change recolours it
    std::unique_ptr<TChartBrush> FBrush;
    std::unique_ptr<TChartPen> FPen;
    std::unique_ptr<TSeriesMarks> FMarks;
    bool FShowInLegend = true;
    bool FShowInEditor = true;
    bool FDontSerialize = false;
    TSeriesRecalcOptions FRecalcOptions = DefaultRecalcOptions;
    QString FValueFormat = QStringLiteral("#,##0.###");
    QString FPercentFormat = QStringLiteral("##0.## %");
    THorizAxis FHorizAxis = aBottomAxis;
    TVertAxis FVertAxis = aLeftAxis;

    int FFirstValueIndex = -1;
    int FLastValueIndex = -1;

    TCustomAxisPanel* FParentChart = nullptr;
    TChartSeries* FParentSeries = nullptr;
    std::unique_ptr<TSeriesDetailBase> FDetail;
    std::unique_ptr<TDataSourcesList> FDataSources;
    std::vector<TChartSeries*> FDependents;  // series that have this one as a data source
};
