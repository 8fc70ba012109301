// SPDX-License-Identifier: MIT
#include "platform/chartui/grid/ChartGridView.h"

#include "platform/chartui/grid/ChartGridModel.h"
#include "platform/core/CsvText.h"
#include "platform/core/TryFinally.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <set>

namespace {
// Presents the chart grid as a table view with a painted header, its own grid lines, clipboard
// export and column widths fitted on demand. The column header draws a title row and, when asked,
// a caption row, both read from the model through header roles; the corner button is painted to
// match. The option mask is spread over the delegate, the headers and the view's own settings.
// Widths are worked out only for columns in view: RefitColumns clears the per-column flags, and
// scrolling sideways, resizing or showing the view fits whatever has come into sight.
constexpr int CellPadding = 3;

// The fixed cells' look: button face with a darker line right and below.
void PaintFixedCell(QPainter* Painter, const QRect& Rect, const QPalette& Palette)
{
    Painter->fillRect(Rect, Palette.button());
    Painter->setPen(Palette.color(QPalette::Mid));
    // Both lines run on the last pixel column and row inside the cell, so neighbouring cells do
    // not paint over each other's edges.
    Painter->drawLine(Rect.topRight(), Rect.bottomRight());
    Painter->drawLine(Rect.bottomLeft(), Rect.bottomRight());
}
}  // namespace

TChartGridHeaderView::TChartGridHeaderView(QWidget* Parent) : QHeaderView(Qt::Horizontal, Parent)
{
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

int TChartGridHeaderView::RowHeight() const
{
    // The taller of text and symbol decides. A font 13 pixels high asks for 17, but the 12-pixel
    // symbol with its margins asks for 18, so the row is 18 high.
    return std::max(fontMetrics().height() + 4, ChartGridSymbolSize + 6);
}

void TChartGridHeaderView::SetTwoRows(bool Value)
{
    if (FTwoRows == Value)
        return;
    FTwoRows = Value;
    // The size hint depends on the number of rows, so the geometry has to be renewed as well as
    // the picture.
    updateGeometry();
    viewport()->update();
}

QSize TChartGridHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(RowHeight() * (FTwoRows ? 2 : 1));
    return size;
}

int TChartGridHeaderView::SectionWidthForHeader(int LogicalIndex) const
{
    if (!model())
        return 0;
    const QFontMetrics metrics = fontMetrics();
    const QString title = model()->headerData(LogicalIndex, Qt::Horizontal, ChartGridTitleRole).toString();
    // Must agree with the spacing in PaintTitleRow. A 50-pixel title takes 56 with its padding,
    // and 72 once a symbol adds its inset of 4 and size of 12.
    int width = metrics.horizontalAdvance(title) + 2 * CellPadding;
    if (model()->headerData(LogicalIndex, Qt::Horizontal, ChartGridSymbolRole).isValid())
        width += ChartGridSymbolInset + ChartGridSymbolSize;
    if (FTwoRows) {
        const QString caption = model()->headerData(LogicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
        width = std::max(width, metrics.horizontalAdvance(caption) + 2 * CellPadding);
    }
    return width;
}

void TChartGridHeaderView::PaintTitleRow(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    PaintFixedCell(Painter, Rect, palette());
    int textLeft = Rect.left() + CellPadding;
    const QVariant symbol = model()->headerData(LogicalIndex, Qt::Horizontal, ChartGridSymbolRole);
    if (symbol.isValid()) {
        const QRect box(Rect.left() + ChartGridSymbolInset, Rect.top() + ChartGridSymbolInset, ChartGridSymbolSize,
                        ChartGridSymbolSize);
        Painter->fillRect(box, symbol.value<QColor>());
        Painter->setPen(palette().color(QPalette::Dark));
        // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
        // height; shrinking it keeps the frame on the filled box.
        Painter->drawRect(box.adjusted(0, 0, -1, -1));
        // QRect::right() is the last pixel inside the box, hence the extra 1: in a cell starting
        // at 0 the box covers 4 to 15 and the text starts at 19.
        textLeft = box.right() + 1 + CellPadding;
    }
    const QString title = model()->headerData(LogicalIndex, Qt::Horizontal, ChartGridTitleRole).toString();
    Painter->setPen(palette().color(QPalette::ButtonText));
    Painter->drawText(QRect(textLeft, Rect.top(), Rect.right() - textLeft, Rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, title);
}

void TChartGridHeaderView::PaintCaptionRow(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    PaintFixedCell(Painter, Rect, palette());
    const QString caption = model()->headerData(LogicalIndex, Qt::Horizontal, Qt::DisplayRole).toString();
    Painter->setPen(palette().color(QPalette::ButtonText));
    Painter->drawText(Rect.adjusted(CellPadding, 0, -CellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter, caption);
}

void TChartGridHeaderView::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const
{
    if (!model())
        return;
    // The painter is shared by the header's sections, so the clip and pen set here must be undone
    // before the next one is drawn.
    Painter->save();
    TryFinally(
        [&] {
            Painter->setClipRect(Rect);
            // An odd height leaves its spare pixel to the caption row: 37 splits into 18 and 19,
            // with no gap at the bottom.
            const int rowHeight = FTwoRows ? Rect.height() / 2 : Rect.height();
            PaintTitleRow(Painter, QRect(Rect.left(), Rect.top(), Rect.width(), rowHeight), LogicalIndex);
            if (FTwoRows)
                PaintCaptionRow(Painter,
                                QRect(Rect.left(), Rect.top() + rowHeight, Rect.width(), Rect.height() - rowHeight),
                                LogicalIndex);
        },
        [&] { Painter->restore(); });
}

void TChartGridDelegate::SetLines(bool Vertical, bool Horizontal)
{
    FVertical = Vertical;
    FHorizontal = Horizontal;
}

void TChartGridDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
    // The base class paints the background and selection first; lines drawn before it would be
    // covered.
    QStyledItemDelegate::paint(Painter, Option, Index);
    if (!FVertical && !FHorizontal)
        return;
    Painter->save();
    TryFinally(
        [&] {
            Painter->setPen(Option.palette.color(QPalette::Mid));
            const QRect& r = Option.rect;
            if (FVertical)
                Painter->drawLine(r.topRight(), r.bottomRight());
            if (FHorizontal)
                Painter->drawLine(r.bottomLeft(), r.bottomRight());
        },
        [&] { Painter->restore(); });
}

TChartGridView::TChartGridView(QWidget* Parent)
    : QTableView(Parent), FColumnHeader(new TChartGridHeaderView(this)), FDelegate(new TChartGridDelegate(this))
{
    setHorizontalHeader(FColumnHeader);
    setItemDelegate(FDelegate);
    // The built-in grid is either wholly on or wholly off. The delegate draws the lines instead,
    // so that vertical and horizontal ones can be chosen apart.
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    QHeaderView* rows = verticalHeader();
    rows->setFixedWidth(IndexColumnWidth);
    rows->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rows->setDefaultSectionSize(FColumnHeader->RowHeight());
    rows->setMinimumSectionSize(4);
    rows->setHighlightSections(false);
    // Measuring a column's texts looks at the rows in view only, not a thousand of them.
    rows->setResizeContentsPrecision(0);
    FColumnHeader->setResizeContentsPrecision(0);
    FColumnHeader->setDefaultSectionSize(DefaultColumnWidth);
    FColumnHeader->setMinimumSectionSize(4);
    // The corner button is a direct child of the table view; filtering its events lets eventFilter
    // paint it like the other fixed cells.
    for (QAbstractButton* corner : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        corner->installEventFilter(this);
    // Comes last because it works on the delegate and on the header installed above.
    ApplyOptions(DefaultChartGridOptions);
}

void TChartGridView::ApplyOptions(TGridOptions Options)
{
    FDelegate->SetLines(HasGridOption(Options, goVertLine), HasGridOption(Options, goHorzLine));
    setSelectionBehavior(HasGridOption(Options, goRowSelect) ? SelectRows : SelectItems);
    setSelectionMode(HasGridOption(Options, goRangeSelect) ? ExtendedSelection : SingleSelection);
    // Fixed sizing keeps the row layout free of per-row work.
    verticalHeader()->setSectionResizeMode(HasGridOption(Options, goRowSizing) ? QHeaderView::Interactive
                                                                               : QHeaderView::Fixed);
    FColumnHeader->setSectionResizeMode(HasGridOption(Options, goColSizing) ? QHeaderView::Interactive
                                                                            : QHeaderView::Fixed);
    verticalHeader()->setSectionsMovable(HasGridOption(Options, goRowMoving));
    FColumnHeader->setSectionsMovable(HasGridOption(Options, goColMoving));
    // Switching editing off takes precedence over goAlwaysShowEditor. With both set, that option
    // adds CurrentChanged, so an editor opens as soon as a cell becomes current.
    if (!HasGridOption(Options, goEditing))
        setEditTriggers(NoEditTriggers);
    else if (HasGridOption(Options, goAlwaysShowEditor))
        setEditTriggers(CurrentChanged | DoubleClicked | EditKeyPressed | AnyKeyPressed);
    else
        setEditTriggers(DoubleClicked | EditKeyPressed | AnyKeyPressed);
    setTabKeyNavigation(HasGridOption(Options, goTabs));
    verticalScrollBar()->setTracking(HasGridOption(Options, goThumbTracking));
    horizontalScrollBar()->setTracking(HasGridOption(Options, goThumbTracking));
    // A change of the delegate's line flags does not repaint anything by itself.
    viewport()->update();
}

bool TChartGridView::focusNextPrevChild(bool Next)
{
    const QModelIndex current = currentIndex();
    const QAbstractItemModel* cells = model();
    // Tab leaves the grid at its ends instead of wrapping round. With 3 rows and 4 columns, going
    // forward stops at row 2, column 3, and going back at row 0, column 0. No model or no current
    // cell counts as an end too.
    const bool atEnd = !cells || !current.isValid() ||
                       (Next ? current.row() == cells->rowCount() - 1 && current.column() == cells->columnCount() - 1
                             : current.row() == 0 && current.column() == 0);
    if (tabKeyNavigation() && !atEnd)
        return QTableView::focusNextPrevChild(Next);
    // Calls QWidget directly, because the table view's version would turn the Tab into another
    // cell move.
    return QWidget::focusNextPrevChild(Next);
}

void TChartGridView::keyPressEvent(QKeyEvent* Event)
{
    const bool tab = Event->key() == Qt::Key_Tab || Event->key() == Qt::Key_Backtab;
    // Ctrl+Tab gets out of the grid from any cell, whatever the goTabs option says.
    if (tab && (Event->modifiers() & Qt::ControlModifier)) {
        // Qt usually reports Shift+Tab as Key_Backtab, but a plain Key_Tab with Shift held is
        // taken as backwards too.
        const bool back = Event->key() == Qt::Key_Backtab || (Event->modifiers() & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(!back);
        Event->accept();
        return;
    }
    if (Event->matches(QKeySequence::Copy)) {
        CopySelection();
        Event->accept();
        return;
    }
    QTableView::keyPressEvent(Event);
}

// Exports the smallest table that covers the selection, under a line of column names. With cells
// (0, 0) and (2, 1) selected, it has rows 0 and 2 and columns 0 and 1, and the two unselected
// crossings are left empty so that the columns stay aligned.
QString TChartGridView::SelectionText(QChar Separator) const
{
    const QModelIndexList cells = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    const QAbstractItemModel* source = model();
    if (!source)
        return {};
    // The rows and columns that hold a selected cell, in the grid's order; with nothing
    // selected, the current cell.
    std::set<int> rows;
    std::set<int> columns;
    for (const QModelIndex& cell : cells.isEmpty() ? QModelIndexList{currentIndex()} : cells)
        if (cell.isValid()) {
            rows.insert(cell.row());
            columns.insert(cell.column());
        }
    // Reached with no selection and no valid current cell; the result is then empty, without even
    // a header line.
    if (rows.empty())
        return {};
    auto field = [&](const QString& Text) {
        // Tab-separated text is written without quoting, so a tab inside a title or label would
        // start a new field and becomes a space. Other separators are left to CsvField.
        return Separator == u'\t' ? QString(Text).replace(u'\t', u' ') : CsvField(Text, Separator);
    };
    QStringList line{field(QStringLiteral("#"))};
    for (const int column : columns)
        line << field(source->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString());
    QString text = line.join(Separator) + QLatin1Char('\n');
    for (const int row : rows) {
        line = QStringList{field(source->headerData(row, Qt::Vertical).toString())};
        for (const int column : columns) {
            const QModelIndex cell = source->index(row, column);
            // With nothing selected the current cell stands in for the selection, though the
            // selection model does not report it as selected.
            const bool selected = cells.isEmpty() || selectionModel()->isSelected(cell);
            line << (selected ? field(source->data(cell, Qt::EditRole).toString()) : QString());
        }
        text += line.join(Separator) + QLatin1Char('\n');
    }
    return text;
}

void TChartGridView::CopySelection() const
{
    // Tab-separated text with the columns' series and value names, as spreadsheets paste
    // it, and the same as CSV; numbers at full precision, in the locale's notation.
    auto* data = new QMimeData;
    data->setText(SelectionText(QLatin1Char('\t')));
    // Where the decimal point is a comma, a value such as 1,5 would clash with a comma separator,
    // so fields are parted by semicolons.
    const QChar separator = QLocale().decimalPoint() == QStringLiteral(",") ? QLatin1Char(';') : QLatin1Char(',');
    data->setData(QStringLiteral("text/csv"), SelectionText(separator).toUtf8());
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
}

void TChartGridView::RefitColumns()
{
    // Holds one flag per model column. Since FitColumn ignores columns beyond this list, it has to
    // be sized anew whenever the column count changes.
    FFitted.assign(model() ? static_cast<size_t>(model()->columnCount()) : 0, false);
    FitColumnsInView();
}

void TChartGridView::FitColumn(int Column)
{
    // A column already fitted keeps its width, including one the user has dragged since, until
    // RefitColumns clears the flags.
    if (!model() || Column < 0 || static_cast<size_t>(Column) >= FFitted.size() || FFitted[static_cast<size_t>(Column)])
        return;
    // Wide enough for the header texts and for the texts of the rows in view, so that a
    // date or a large total is not cut off; only the rows in view are measured, so this
    // stays cheap with any number of points. A hidden view cannot tell which rows are in
    // view (it would measure them all): the header texts do until it shows.
    int width = std::max(DefaultColumnWidth, FColumnHeader->SectionWidthForHeader(Column));
    if (isVisible()) {
        width = std::max(width, sizeHintForColumn(Column));
        // Set only when the rows were really measured. A fit made while hidden leaves the flag
        // clear, so the column is fitted again once the view shows.
        FFitted[static_cast<size_t>(Column)] = true;
    }
    FColumnHeader->resizeSection(Column, width);
}

void TChartGridView::FitColumnsInView()
{
    // Resizing a section can scroll or resize the viewport and so call back into this method; the
    // flag stops such nested runs.
    if (!model() || FFitting || FFitted.empty())
        return;
    FFitting = true;
    // Left to right from the first column in view; each fit may widen a column and push the
    // next ones out of view, so the edge is measured again after every one.
    const int width = viewport()->width();
    // Walks in visual order, which differs from the model's once columns have been moved.
    // visualIndexAt answers -1 when no section lies at the left edge, and the loop then does
    // nothing.
    for (int visual = FColumnHeader->visualIndexAt(0); visual >= 0 && visual < FColumnHeader->count(); ++visual) {
        const int column = FColumnHeader->logicalIndex(visual);
        if (FColumnHeader->isSectionHidden(column))
            continue;
        // The position is asked afresh each time. In a 250-pixel viewport with 100-pixel columns,
        // widening the first to 180 puts the third at 280, so only two are fitted.
        if (FColumnHeader->sectionViewportPosition(column) >= width)
            break;
        FitColumn(column);
    }
    FFitting = false;
}

void TChartGridView::scrollContentsBy(int DX, int DY)
{
    QTableView::scrollContentsBy(DX, DY);
    // Vertical scrolling brings no new column into view, and fitted widths stay as they are while
    // other rows pass by.
    if (DX != 0)
        FitColumnsInView();
}

void TChartGridView::resizeEvent(QResizeEvent* Event)
{
    QTableView::resizeEvent(Event);
    FitColumnsInView();
}

void TChartGridView::showEvent(QShowEvent* Event)
{
    QTableView::showEvent(Event);
    // The view counts as visible by now, so columns sized from their headers alone are measured
    // against their rows here.
    FitColumnsInView();
}

bool TChartGridView::edit(const QModelIndex& Index, EditTrigger Trigger, QEvent* Event)
{
    if (!BeforeEdit || !Index.isValid())
        return QTableView::edit(Index, Trigger, Event);
    // Taken before the callback, because a model reset would leave Index invalid.
    const int row = Index.row();
    const int column = Index.column();
    // Qt also calls edit() for clicks and keys that open no editor, so the callback may run
    // without an edit following.
    BeforeEdit();
    // A refresh may have reset the model: the same cell, asked anew.
    return QTableView::edit(model()->index(row, column), Trigger, Event);
}

bool TChartGridView::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::Paint) {
        if (auto* corner = qobject_cast<QAbstractButton*>(Watched); corner && corner->parent() == this) {
            PaintCorner(corner);
            // Answering true keeps the button's own paint code from drawing over the corner.
            return true;
        }
    }
    return QTableView::eventFilter(Watched, Event);
}

void TChartGridView::PaintCorner(QWidget* Corner)
{
    QPainter painter(Corner);
    const QRect all = Corner->rect();
    // Halved the same way as in paintSection, so the corner's dividing line meets that of the
    // column header.
    const int rowHeight = FColumnHeader->TwoRows() ? all.height() / 2 : all.height();
    const QRect top(all.left(), all.top(), all.width(), rowHeight);
    const QRect bottom(all.left(), all.top() + rowHeight, all.width(), all.height() - rowHeight);
    PaintFixedCell(&painter, top, palette());
    // With a single header row there is no caption row, and so no place for the index column's
    // "#".
    if (!FColumnHeader->TwoRows())
        return;
    PaintFixedCell(&painter, bottom, palette());
    painter.setPen(palette().color(QPalette::ButtonText));
    painter.drawText(bottom.adjusted(CellPadding, 0, -CellPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("#"));
}
