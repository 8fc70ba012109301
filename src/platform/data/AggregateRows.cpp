// SPDX-License-Identifier: MIT
#include "AggregateRows.h"

#include "DBError.h"
#include "Engine.h"

#include <QCoreApplication>
#include <QHash>

// Holds the rows of an engine's aggregate in memory as a read-only data set. Fill drains a cursor
// into one flat array of cells, merges the parts of a sum where there is one, and opens the set;
// the Internal methods then move FRow and the Cell methods read at it. FCells, FColumns and
// FRowCount must change together, because a cell is found at row times column count plus column.
// Closing drops the cells, so rows come back only through another Fill.
CC_DEFINE_CLASS(TAggregateRows, TDataSet)

namespace {

bool IsDateType(TFieldType Type)
{
    return Type == ftDate || Type == ftTime || Type == ftDateTime;
}

// The whole number a server wrote as text; false when it is none or past 2^127.
bool WholeNumber(QByteArrayView Text, __int128& Value)
{
    Value = 0;
    qsizetype i = 0;
    const bool negative = !Text.isEmpty() && Text[0] == '-';
    if (negative)
        ++i;
    // Refuses an empty text and a lone minus sign.
    if (i == Text.size())
        return false;
    constexpr __int128 limit = (static_cast<__int128>(1) << 126) / 5;
    for (; i < Text.size(); ++i) {
        const char c = Text[i];
        // A false result can leave the digits read so far in Value ("12x" leaves 12), so a caller
        // must check the result before using it.
        if (c < '0' || c > '9' || Value > limit)
            return false;
        Value = Value * 10 + (c - '0');
    }
    if (negative)
        Value = -Value;
    return true;
}

// The cells that tell a group apart, as one key.
void AppendCellKey(QByteArray& Key, TCellKind Kind, qint64 Integer, double Number, const QByteArray& Text)
{
    // The kind comes first so that a null and a stored 0 make different keys.
    Key += static_cast<char>(Kind);
    Key.append(reinterpret_cast<const char*>(&Integer), sizeof Integer);
    // Doubles are compared by their bits, so 0.0 and -0.0 count as different groups.
    Key.append(reinterpret_cast<const char*>(&Number), sizeof Number);
    const qsizetype size = Text.size();
    // The length keeps neighbouring texts apart: without it "ab", "c" and "a", "bc" would give the
    // same run of letters.
    Key.append(reinterpret_cast<const char*>(&size), sizeof size);
    Key += Text;
}

}  // namespace

TAggregateRows::TAggregateRows(TComponent* AOwner) : TDataSet(AOwner) {}

// Columns must describe the cursor's columns in order. A negative SumColumn means there is nothing
// to merge; otherwise the column right after it must be the scale.
void TAggregateRows::Fill(TEngineCursor& Cursor, const std::vector<TColumnType>& Columns, int SumColumn)
{
    CheckInactive();
    FColumns = Columns;
    FCells.clear();
    FSums.clear();
    FRowCount = 0;
    while (Cursor.Step()) {
        for (int c = 0; c < static_cast<int>(Columns.size()); ++c) {
            TCell cell;
            cell.Kind = Cursor.CellKindOf(c);
            // A number in a date column is a date, as a table reads it.
            if ((cell.Kind == ckInteger || cell.Kind == ckFloat) && IsDateType(Columns[static_cast<size_t>(c)].Type))
                cell.Kind = ckDateTime;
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
                // The cell keeps its own bytes, as it is read after the cursor has moved on.
                cell.Text = Cursor.Utf8(c).toByteArray();
                break;
            }
            FCells.push_back(std::move(cell));
        }
        ++FRowCount;
    }
    if (SumColumn >= 0)
        MergeSumParts(SumColumn);
    // Opening comes last: the merge changes the column list that InternalOpen reports, and a
    // failure before this point leaves the set closed.
    Open();
}

// Expects the columns as keys, sum part, scale, flags. Rows with equal keys become one row without
// the scale: parts for A, A and B give two rows, with both A parts added in FSums[0] and B's in
// FSums[1].
void TAggregateRows::MergeSumParts(int SumColumn)
{
    const std::size_t width = FColumns.size();
    const auto sum = static_cast<std::size_t>(SumColumn);
    std::vector<TCell> cells;
    QHash<QByteArray, int> rowOf;
    std::vector<bool> anyPart;
    QByteArray key;
    for (int r = 0; r < FRowCount; ++r) {
        TCell* raw = &FCells[static_cast<std::size_t>(r) * width];
        key.clear();
        // With the sum in column 0 the key stays empty and all rows fall into one group.
        for (std::size_t c = 0; c < sum; ++c)
            AppendCellKey(key, raw[c].Kind, raw[c].Integer, raw[c].Number, raw[c].Text);
        auto found = rowOf.constFind(key);
        if (found == rowOf.constEnd()) {
            // The size before the append is the new row's index. FSums, anyPart and cells grow
            // together, and groups keep the order in which the engine first delivered them.
            found = rowOf.insert(key, static_cast<int>(FSums.size()));
            for (std::size_t c = 0; c < width; ++c)
                if (c != sum + 1)
                    cells.push_back(raw[c]);
            FSums.emplace_back();
            anyPart.push_back(false);
        }
        const auto row = static_cast<std::size_t>(found.value());
        // Taken only after the appends above, since they may move the array.
        TCell* merged = &cells[row * (width - 1)];
        const TCell& steps = raw[sum];
        const TCell& scale = raw[sum + 1];
        // Null parts add nothing and leave anyPart false, which tells a group of nulls from one
        // whose sum is 0.
        if (steps.Kind != ckNull && scale.Kind != ckNull) {
            __int128 value = 0;
            // A steps cell that is not text is passed as an empty view, which WholeNumber refuses,
            // so it ends in the error too.
            if (!WholeNumber(steps.Kind == ckText ? QByteArrayView(steps.Text) : QByteArrayView(), value))
                DatabaseError(
                    QCoreApplication::translate("AggregateRows", "The engine's sum part '%1' is not a whole number")
                        .arg(QString::fromUtf8(steps.Text)));
            FSums[row].AddSteps(value, static_cast<int>(scale.Integer));
            anyPart[row] = true;
        }
        // A flag after the sum is set for the group when any of its parts had it.
        for (std::size_t c = sum + 2; c < width; ++c)
            if (raw[c].Kind == ckInteger && raw[c].Integer != 0)
                merged[c - 1] = raw[c];
    }
    for (std::size_t row = 0; row < FSums.size(); ++row) {
        TCell& total = cells[row * (width - 1) + sum];
        // Removes the text of the first part copied above, so a group without any part does not
        // show it.
        total = TCell{};
        if (anyPart[row]) {
            total.Kind = ckFloat;
            total.Number = FSums[row].Rounded();
        }
    }
    FColumns[sum].Type = ftFloat;
    // The column list shrinks only now, together with the cells, because the loops above still
    // count in the old width.
    FColumns.erase(FColumns.begin() + SumColumn + 1);
    FCells = std::move(cells);
    FRowCount = static_cast<int>(FSums.size());
}

// Gives the unrounded sum of the current row, or null when Fill merged no parts.
const TExactSum* TAggregateRows::ExactSum() const
{
    return FSums.empty() || FRow >= static_cast<int>(FSums.size()) ? nullptr : &FSums[static_cast<std::size_t>(FRow)];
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
    // On the last row FRow stays where it is, so the cells remain readable: of 3 rows, row 2
    // returns false and is still current.
    if (FRow + 1 >= FRowCount)
        return false;
    ++FRow;
    return true;
}

TBookmark TAggregateRows::InternalBookmark() const
{
    TBookmark bookmark;
    // The bookmark is a plain row number, so it has meaning only for the rows of the same Fill.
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
    // An inexact search takes a negative position to the first row; one past the end fails either
    // way.
    if (!Exact && row < 0 && FRowCount > 0) {
        FRow = 0;
        return true;
    }
    return false;
}

QVariantList TAggregateRows::InternalPost(bool, const std::vector<QVariant>&, const std::vector<bool>&)
{
    DatabaseError(QCoreApplication::translate("AggregateRows", "Cannot modify a read-only dataset"));
}

bool TAggregateRows::InternalRefilter(const QString&, bool, TFilterOptions)
{
    // The engine applied the table's filter already; these rows take no other.
    DatabaseError(QCoreApplication::translate("AggregateRows", "Cannot filter the rows of an aggregate"));
}

int TAggregateRows::InternalRecordCount()
{
    return FRowCount;
}

const TAggregateRows::TCell& TAggregateRows::Cell(int Index) const
{
    // Index must be below the column count, as a larger one would land in the next row; at()
    // checks only the whole array and throws when there are no rows.
    return FCells.at(static_cast<size_t>(FRow) * FColumns.size() + static_cast<size_t>(Index));
}

TCellKind TAggregateRows::CellKind(int Index)
{
    return Cell(Index).Kind;
}
qint64 TAggregateRows::CellInt64(int Index)
{
    return Cell(Index).Integer;
}
double TAggregateRows::CellDouble(int Index)
{
    // Fill sets only the field that fits the kind, so an integer cell has its value in Integer and
    // not here; check CellKind first.
    return Cell(Index).Number;
}
QByteArrayView TAggregateRows::CellUtf8(int Index)
{
    // The view points into FCells and ends with the next Fill or close.
    return Cell(Index).Text;
}
double TAggregateRows::CellDateTime(int Index)
{
    return Cell(Index).Number;
}
