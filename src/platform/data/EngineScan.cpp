// SPDX-License-Identifier: MIT
#include "EngineScan.h"

#include "DBError.h"
#include "Engine.h"

#include <utility>

// Walks an engine cursor for a record scan, holding it only while there may be rows left. Step
// moves the cursor and drops it at the end or on failure; Cell and CopyRow then read the row it
// stands on. Once it is gone, Cell returns a default cell and CopyRow takes its row from NullRow.
TEngineScan::TEngineScan(std::unique_ptr<TEngineCursor> Cursor, std::vector<TFieldType> Types,
                         const TComponent* Context)
    : FCursor(std::move(Cursor)), FTypes(std::move(Types)), FContext(Context)
{}

TEngineScan::~TEngineScan() = default;

bool TEngineScan::Step()
{
    if (!FCursor)
        return false;
    try {
        if (FCursor->Step())
            return true;
    } catch (...) {
        // The cursor goes before the exception is passed on, so a later Step returns false instead
        // of stepping a failed statement again.
        FCursor.reset();
        RethrowForComponent(FContext);
    }
    FCursor.reset();
    return false;
}

std::unique_ptr<TEngineCursor> TEngineScan::CopyRow(int Columns)
{
    return FCursor ? CopyCurrentRow(*FCursor, Columns) : NullRow(Columns);
}

TScanCell TEngineScan::Cell(int Column)
{
    TScanCell cell;
    if (!FCursor)
        return cell;
    const TFieldType type = FTypes[static_cast<size_t>(Column)];
    const bool dateType = type == ftDate || type == ftTime || type == ftDateTime;
    cell.Kind = FCursor->CellKindOf(Column);
    switch (cell.Kind) {
    case ckNull:
        break;
    case ckInteger:
    case ckFloat:
        // A date the engine keeps as a number reads as the date it stands for, as the
        // table's cursor gives it.
        if (dateType) {
            // Kind changes together with the value: an integer cell in an ftDate column leaves as
            // ckDateTime with its serial in Double and Int64 unset.
            cell.Kind = ckDateTime;
            cell.Double = FCursor->DateTimeSerial(Column);
        } else if (cell.Kind == ckInteger) {
            cell.Int64 = FCursor->Int64(Column);
        } else {
            cell.Double = FCursor->Double(Column);
        }
        break;
    case ckDateTime:
        cell.Double = FCursor->DateTimeSerial(Column);
        break;
    case ckText:
    case ckBlob:
        cell.Utf8 = FCursor->Utf8(Column);
        break;
    }
    return cell;
}
