// SPDX-License-Identifier: MIT
#include "platform/chartui/grid/ChartGridModel.h"

#include "platform/chart/ChartSeries.h"

#include <QColor>

// Serves a chart grid layout to Qt views, turning model indexes into grid coordinates and item
// roles into layout queries. Rebuild lays out into a fresh object, compares it with the one held,
// and then either refreshes the texts in place or resets the model. Reads and writes shift an
// index by the fixed column and by the header rows: with both header rows, model cell (0, 0) is
// grid column 1, row 2. Edits pass through the layout to the chart.
TChartGridModel::TChartGridModel(QObject* Parent) : QAbstractTableModel(Parent) {}

bool TChartGridModel::Rebuild(const TCustomAxisPanel* Chart, const TChartGridSettings& Settings,
                              const TChartGridLayout::TExcluded& Exclude)
{
    // Counted before the shapes are compared, so a rebuild that only refreshes texts counts too.
    ++FBuildCount;
    // The remembered answers are keyed by series address, so those gathered for another chart must
    // not carry over.
    if (Chart != FChart)
        FPlainX.Clear();
    TChartGridLayout next;
    next.Build(Chart, Settings, Exclude, &FPlainX);
    // Columns compare by kind, series, list and first-of-series flag, so swapping one series for
    // another resets the model even when the counts agree.
    const bool sameShape = next.Columns() == FLayout.Columns() && next.RowCount() == FLayout.RowCount() &&
                           next.FixedRows() == FLayout.FixedRows();
    if (sameShape) {
        // Titles and captions are not part of a column's equality. They have to be compared before
        // the move below replaces the old layout.
        bool sameHeaders = true;
        for (int c = 0; c < next.ColCount() && sameHeaders; ++c)
            sameHeaders = next.TitleText(c) == FLayout.TitleText(c) && next.CaptionText(c) == FLayout.CaptionText(c);
        FLayout = std::move(next);
        FChart = Chart;
        // An empty grid has no corner cells to name in the signal.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole, Qt::EditRole});
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        // With the shape kept, true means that a header text differs; changed cell values alone
        // answer false.
        return !sameHeaders;
    }
    // The swap must sit between the begin and end calls, so that views drop their old indexes
    // before the counts change.
    beginResetModel();
    FLayout = std::move(next);
    FChart = Chart;
    endResetModel();
    return true;
}

int TChartGridModel::rowCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FLayout.DataRowCount();
}

int TChartGridModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() ? 0 : FLayout.ColCount() - TChartGridLayout::FixedCols;
}

QVariant TChartGridModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid())
        return {};
    const int col = GridCol(Index);
    const int row = GridRow(Index);
    switch (Role) {
    case Qt::DisplayRole:
        return FLayout.Cells(col, row);
    case Qt::EditRole:
        return FLayout.EditText(col, row);
    case Qt::DecorationRole: {
        const TColor color = FLayout.CellColor(col, row);
        // An invalid variant tells the view that the cell has no decoration, so no swatch is
        // drawn.
        return color == clNone ? QVariant() : QVariant(ColorToQColor(color));
    }
    case Qt::TextAlignmentRole: {
        const TChartGridColumnKind kind = FLayout.Column(col).Kind;
        return (kind == gckX || kind == gckValues) ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                   : QVariant(int(Qt::AlignLeft | Qt::AlignVCenter));
    }
    default:
        return {};
    }
}

bool TChartGridModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (!Index.isValid() || Role != Qt::EditRole || !FEditable)
        return false;
    // The write reaches the chart, whose listeners lay this model out again.
    return FLayout.SetCellText(GridCol(Index), GridRow(Index), Value.toString());
}

Qt::ItemFlags TChartGridModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (FEditable && FLayout.IsEditable(GridCol(Index), GridRow(Index)))
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant TChartGridModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation == Qt::Vertical) {
        if (Role == Qt::DisplayRole)
            return FLayout.Cells(0, Section + FLayout.FixedRows());
        return {};
    }
    const int col = Section + TChartGridLayout::FixedCols;
    switch (Role) {
    case Qt::DisplayRole:
        return FLayout.CaptionText(col);
    case ChartGridTitleRole:
        return FLayout.TitleText(col);
    case Qt::AccessibleTextRole: {
        // A reader hears "UPS Bar", not "Bar" for every series.
        const QString title = FLayout.TitleText(col);
        return title.isEmpty() ? FLayout.CaptionText(col) : title + QLatin1Char(' ') + FLayout.CaptionText(col);
    }
    case ChartGridSymbolRole: {
        const TColor color = FLayout.SymbolColor(col);
        return color == clNone ? QVariant() : QVariant(ColorToQColor(color));
    }
    default:
        return {};
    }
}
