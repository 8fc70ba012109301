// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chartui/grid/ChartGridOptions.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

#include <functional>
#include <vector>

// The column header of a chart grid: two fixed rows in one header (or the top row alone). The top row shows each
// series' legend symbol (a 12 by 12 box 4 pixels in) and title in the series' first
// column, the bottom row the column captions. The texts come from the model's header data
// (ChartGridTitleRole, ChartGridSymbolRole, Qt::DisplayRole).
class TChartGridHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit TChartGridHeaderView(QWidget* Parent = nullptr);

    // One header row's height for the current font.
    int RowHeight() const;
    void SetTwoRows(bool Value);
    bool TwoRows() const { return FTwoRows; }

    QSize sizeHint() const override;
    // The width a section needs for its header texts (symbol included).
    int SectionWidthForHeader(int LogicalIndex) const;

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;

private:
    void PaintTitleRow(QPainter* Painter, const QRect& Rect, int LogicalIndex) const;
    void PaintCaptionRow(QPainter* Painter, const QRect& Rect, int LogicalIndex) const;

    bool FTwoRows = true;
};

// Paints the cell lines the grid options ask for (the view's own grid is off).
class TChartGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TChartGridDelegate(QObject* Parent = nullptr) : QStyledItemDelegate(Parent) {}
    void SetLines(bool Vertical, bool Horizontal);
    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    bool FVertical = true;
    bool FHorizontal = true;
};

// The table of a chart grid: the vertical header is the fixed index column (30 pixels
// wide) with "#" in its caption row, the horizontal header the two fixed rows. Rows have
// one fixed height so that a hundred thousand of them cost nothing to lay out.
class TChartGridView : public QTableView {
    Q_OBJECT
public:
    static constexpr int IndexColumnWidth = 30;
    static constexpr int DefaultColumnWidth = 64;

    explicit TChartGridView(QWidget* Parent = nullptr);

    TChartGridHeaderView* ColumnHeader() const { return FColumnHeader; }
    void ApplyOptions(TGridOptions Options);
    // Columns are as wide as their header texts and the texts of the rows in view need, at
    // least the default width. Only the columns in view are measured, when they come into
    // view: a chart of thousands of series has thousands of columns.
    // Forgets every fit (the columns changed) and fits the columns in view.
    void RefitColumns();
    // Fits one column unless it was fitted since the last RefitColumns (a hidden view fits
    // to the header texts only, and again once it shows).
    void FitColumn(int Column);

    // The selected cells (or the current one) with a line of column names first and the
    // point index first on each line, apart by Separator ('\t', or a CSV's with quoting).
    QString SelectionText(QChar Separator) const;
    // Ctrl+C: the selection on the clipboard as tab-separated text and as CSV.
    void CopySelection() const;

    // Called before an editor may open, so that a refresh still waiting happens first and
    // not while the user types.
    std::function<void()> BeforeEdit;
    using QTableView::edit;

protected:
    bool edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    // With Tab moving from cell to cell, Tab on the last cell and Shift+Tab on the first
    // leave the grid, and Ctrl+Tab and Ctrl+Shift+Tab leave it from any cell: a grid must
    // never keep the keyboard for good.
    bool focusNextPrevChild(bool Next) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void scrollContentsBy(int DX, int DY) override;
    void resizeEvent(QResizeEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void PaintCorner(QWidget* Corner);
    void FitColumnsInView();

    // Per column: fitted since the last RefitColumns.
    std::vector<bool> FFitted;
    bool FFitting = false;

    TChartGridHeaderView* FColumnHeader;
    TChartGridDelegate* FDelegate;
};
