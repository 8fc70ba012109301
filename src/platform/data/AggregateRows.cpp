/*
 * Copies a cursor's rows into one flat array of cells and serves them as a data set. Fill stores
 * the column types and cells and then opens; from there the navigation methods move FRow, and the
 * cell readers look up the current row through Cell. Closing drops the rows but keeps the columns,
 * so rows are shown again only after another Fill.
 */
#include "AggregateRows.h"

#include "DBError.h"
#include "Engine.h"

CC_DEFINE_CLASS(TAggregateRows, TDataSet)

namespace {

bool IsDateType(TFieldType Type)
{
    return Type == ftDate || Type == ftTime || Type == ftDateTime;
}

}  // namespace

TAggregateRows::TAggregateRows(TComponent* AOwner) : TDataSet(AOwner) {}

void TAggregateRows::Fill(TEngineCursor& Cursor, const std::vector<TColumnType>& Columns)
{
    // Comes first, so that an open set keeps its rows when the call is refused.
    CheckInactive();
    FColumns = Columns;
    FCells.clear();
    FRowCount = 0;
    while (Cursor.Step()) {
        for (int c = 0; c < static_cast<int>(Columns.size()); ++c) {
            TCell cell;
            cell.Kind = Cursor.CellKindOf(c);
            // A number in a date column is a date, as a table reads it.
            if ((cell.Kind == ckInteger || cell.Kind == ckFloat) && IsDateType(Columns[static_cast<size_t>(c)].Type))
                cell.Kind = ckDateTime;
            // Only the member matching the kind is filled; the others keep their zero or empty
            // defaults.
            switch (cell.Kind) {
            case ckNull:
                break;
            case ckInteger:
                cell.Integer = Cursor.Int64(c);
                break;
            case ckFloat:
                cell.Number = Cursor.Double(c);
                break;
            case ckDateTime:
                cell.Number = Cursor.DateTimeSerial(c);
                break;
            case ckText:
            case ckBlob:
                // The cell keeps its own copy of the bytes, so it does not depend on the cursor
                // once that steps on.
                cell.Text = Cursor.Utf8(c).toByteArray();
                break;
            }
            FCells.push_back(std::move(cell));
        }
        ++FRowCount;
    }
    // Must come last: InternalOpen builds its columns from FColumns, and InternalFirst needs the
    // row count.
    Open();
}

std::vector<TDataSet::TColumn> TAggregateRows::InternalOpen()
{
    std::vector<TColumn> columns;
    for (const TColumnType& c : FColumns)
        columns.push_back({c.Name, c.Type, false});
    return columns;
}

void TAggregateRows::InternalClose()
{
    FCells.clear();
    FRowCount = 0;
    FRow = 0;
}

bool TAggregateRows::InternalFirst()
{
    FRow = 0;
    return FRowCount > 0;
}

bool TAggregateRows::InternalNext()
{
    // On the last row FRow stays where it is, so the current cells remain readable. Adding 1 on
    // the left also makes this hold for an empty set.
    if (FRow + 1 >= FRowCount)
        return false;
    ++FRow;
    return true;
}

TBookmark TAggregateRows::InternalBookmark() const
{
    TBookmark bookmark;
    // With no rows the bookmark keeps its default position instead of naming row 0.
    if (FRowCount > 0)
        bookmark.Position = FRow;
    return bookmark;
}

bool TAggregateRows::InternalGotoBookmark(const TBookmark& Bookmark, bool Exact)
{
    const qint64 row = Bookmark.Position;
    if (row >= 0 && row < FRowCount) {
        FRow = static_cast<int>(row);
        return true;
    }
    // An inexact search takes a negative position to the first row; a position past the end fails
    // either way.
    if (!Exact && row < 0 && FRowCount > 0) {
        FRow = 0;
        return true;
    }
    return false;
}

QVariantList TAggregateRows::InternalPost(bool, const std::vector<QVariant>&, const std::vector<bool>&)
{
    DatabaseError(QStringLiteral("Cannot modify a read-only dataset"));
}

bool TAggregateRows::InternalRefilter(const QString&, bool, TFilterOptions)
{
    // The engine applied the table's filter already; these rows take no other.
    DatabaseError(QStringLiteral("Cannot filter the rows of an aggregate"));
}

int TAggregateRows::InternalRecordCount()
{
    return FRowCount;
}

const TAggregateRows::TCell& TAggregateRows::Cell(int Index) const
{
    // Cells lie row after row: with 3 columns, column 1 of row 2 is cell 2 * 3 + 1 = 7. The row is
    // widened before multiplying so that the product is not computed as an int, and at() throws on
    // an index past the array, as when there are no rows.
    return FCells.at(static_cast<size_t>(FRow) * FColumns.size() + static_cast<size_t>(Index));
}

TCellKind TAggregateRows::CellKind(int Index)
{
    return Cell(Index).Kind;
}
qint64 TAggregateRows::CellInt64(int Index)
{
    // No conversion between kinds: a float cell gives 0 here, so callers go by CellKind first.
    return Cell(Index).Integer;
}
double TAggregateRows::CellDouble(int Index)
{
    return Cell(Index).Number;
}
QByteArrayView TAggregateRows::CellUtf8(int Index)
{
    // The view points into the stored cell and holds only until the rows are cleared or filled
    // again.
    return Cell(Index).Text;
}
double TAggregateRows::CellDateTime(int Index)
{
    // Dates share Number with floats, since a cell is only ever one of the two.
    return Cell(Index).Number;
}
