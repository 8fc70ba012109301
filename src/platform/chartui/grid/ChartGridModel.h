// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chartui/grid/ChartGridLayout.h"

#include <QAbstractTableModel>

// Extra header data of a chart grid's columns.
enum TChartGridRole {
    ChartGridTitleRole = Qt::UserRole + 1,  // header row 0: the series' title
    ChartGridSymbolRole,                    // header row 0: the legend symbol's QColor
};
constexpr int ChartGridSymbolSize = 12;
constexpr int ChartGridSymbolInset = 4;

// The item model of a chart grid over its layout. Model rows are the data rows and model
// columns the grid columns after the index column; the index column is the vertical
// header and the two header rows are the horizontal header. Nothing is stored per cell:
// every text is asked of the layout when a view paints it.
class TChartGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TChartGridModel(QObject* Parent = nullptr);

    const TChartGridLayout& Layout() const { return FLayout; }
    const TCustomAxisPanel* Chart() const { return FChart; }

    // Lays out again. A layout with the same columns and rows keeps the views' selection
    // and scroll place (only the texts are refreshed); any other change resets them.
    bool Rebuild(const TCustomAxisPanel* Chart, const TChartGridSettings& Settings,
                 const TChartGridLayout::TExcluded& Exclude = {});
    // A series leaves: the layout lets go of it at once (see TChartGridLayout::ForgetSeries);
    // a rebuild is expected to follow.
    void ForgetSeries(const TChartSeries* Series)
    {
        FLayout.ForgetSeries(Series);
        FPlainX.Forget(Series);
    }
    // A series' points may have changed: what the layout remembers of them is worked out
    // again at the next rebuild.
    void SeriesPointsChanged(const TChartSeries* Series) { FPlainX.Forget(Series); }
    // How many layouts were built: series events are gathered, and tests and benchmarks
    // count how well.
    int BuildCount() const { return FBuildCount; }

    // Grid coordinates of a model index.
    static int GridCol(const QModelIndex& Index) { return Index.column() + TChartGridLayout::FixedCols; }
    int GridRow(const QModelIndex& Index) const { return Index.row() + FLayout.FixedRows(); }

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

    // Editing on or off (the grid's goEditing).
    void SetEditable(bool Value) { FEditable = Value; }

private:
    TChartGridLayout FLayout;
    TPlainXValues FPlainX;
    const TCustomAxisPanel* FChart = nullptr;
    bool FEditable = true;
    int FBuildCount = 0;
};
