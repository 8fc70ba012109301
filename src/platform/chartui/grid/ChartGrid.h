// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartEvents.h"
#include "platform/chartui/grid/ChartGridLayout.h"
#include "platform/chartui/grid/ChartGridOptions.h"
#include "platform/core/Control.h"

#include <QPointer>

#include <unordered_set>

class TCustomAxisPanel;
class TChartGridModel;
class TChartGridView;

// The data grid of a chart: the points of every series of its chart as rows and columns
// (see TChartGridLayout), kept up to date by listening to the chart, with values and
// labels editable in place. It never touches a database; edits go to the series.
class TChartGrid : public TControl, public IChartEventListener {
    CC_CLASS(TChartGrid)
public:
    explicit TChartGrid(TComponent* AOwner);
    ~TChartGrid() override;

    TCustomAxisPanel* Chart() const { return FChart; }
    void SetChart(TCustomAxisPanel* Value);

    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions Value);
    bool ShowLabels() const { return FSettings.ShowLabels; }
    void SetShowLabels(bool Value);
    bool ShowColors() const { return FSettings.ShowColors; }
    void SetShowColors(bool Value);
    TChartGridShow ShowXValues() const { return FSettings.ShowXValues; }
    void SetShowXValues(TChartGridShow Value);
    TChartGridShow ShowVisuals() const { return FSettings.ShowVisuals; }
    void SetShowVisuals(TChartGridShow Value);
    bool ShowFields() const { return FSettings.ShowFields; }
    void SetShowFields(bool Value);

    // What the grid shows now, in grid coordinates (a rebuild still waiting is done first).
    const TChartGridLayout& Layout() const;
    int ColCount() const { return Layout().ColCount(); }
    int RowCount() const { return Layout().RowCount(); }
    int FixedRows() const { return Layout().FixedRows(); }
    QString Cells(int Col, int Row) const { return Layout().Cells(Col, Row); }
    // Stores typed text into a cell as the grid's editor does (ignored without goEditing).
    bool SetCellText(int Col, int Row, const QString& Text);
    // The column's width on screen, in pixels (a column not yet fitted to its texts is
    // fitted first).
    int ColWidths(int Col) const;

    // Lays out rows and columns again from the chart.
    void RecalcCells();

    // The view and its item model, laid out: a rebuild still waiting is done first.
    TChartGridView* View() const;
    TChartGridModel* Model() const;
    // How many times the grid was laid out since it was made.
    int LayoutCount() const;

    void ChartEvent(const TChartEvent& AEvent) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    static void DefineProperties(TMetaClass& meta);

protected:
    void Destroy() override;

private:
    // Lays out at once; the layout lives in the model, so this changes no setting.
    void Rebuild() const;
    // Series events come in bursts (a load adds, titles and colours thousands of series and
    // appends point after point): they mark the grid, and one rebuild follows when the
    // update that sent them ends, or from the event loop, or sooner when someone asks.
    void SeriesChanged(TChartSeriesEvent Event, TChartSeries* Series);
    void ScheduleRebuild();
    void FlushRebuild() const;
    // The series whose EndUpdate ends the burst: the changed series itself or the parent
    // it is a detail of, when either is inside an update.
    void WatchUpdateOf(const TChartSeries* Series);
    template <class T>
    void ChangeSetting(T TChartGridSettings::*Field, T Value);

    TCustomAxisPanel* FChart = nullptr;
    TGridOptions FOptions = DefaultChartGridOptions;
    TChartGridSettings FSettings;
    QPointer<TChartGridView> FView;
    QPointer<TChartGridModel> FModel;
    mutable bool FRebuildPending = false;
    // What the pending rebuild has to take in: series added since the last layout (not in
    // it, so their own changes need nothing more), and whether anything already laid out
    // changed. A series added and removed again before the rebuild costs nothing.
    mutable std::unordered_set<const TChartSeries*> FAddedSinceLayout;
    mutable bool FLayoutStale = false;
    // Series told to be leaving (seRemove) that are still in the chart's list.
    TChartGridLayout::TExcluded FLeaving;
    mutable const TChartSeries* FUpdatingSeries = nullptr;
};
