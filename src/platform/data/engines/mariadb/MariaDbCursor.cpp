// SPDX-License-Identifier: MIT
#include "MariaDbCursor.h"

#include "platform/core/CNumberText.h"
#include "platform/core/DateText.h"
#include "platform/data/DBError.h"

#include <QDateTime>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// The binary character set's number: such a column holds bytes.
constexpr unsigned BinaryCharset = 63;
// What a text or a decimal is fetched into first; a longer one is fetched again whole.
constexpr unsigned long FirstBytes = 256;

// The types fetched into TCell::Integer, whatever their width on the server; a YEAR counts as a
// number, not as a date.
bool IsInteger(enum_field_types Type)
{
    switch (Type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_YEAR:
        return true;
    default:
        return false;
    }
}

// The types fetched into TCell::Time. TIME is one of them though it carries no date, so code that
// needs a year, month and day has to test for it apart.
bool IsTemporal(enum_field_types Type)
{
    switch (Type) {
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIME:
        return true;
    default:
        return false;
    }
}

// Decimals are fetched as text into Bytes, yet CellKindOf reports them as ckFloat.
bool IsDecimal(enum_field_types Type)
{
    return Type == MYSQL_TYPE_DECIMAL || Type == MYSQL_TYPE_NEWDECIMAL;
}

// A date the server calls zero ("0000-00-00") or with a zero month or day is no date.
bool IsRealDate(const MYSQL_TIME& Time)
{
    return Time.year > 0 && Time.month > 0 && Time.day > 0;
}

}  // namespace

// Takes over an executed statement: from here on the cursor closes it, at its last row, on a
// failure or in the destructor.
TMariaDbCursor::TMariaDbCursor(const TMariaDbClient& Api, MYSQL_STMT* Statement, THooks Hooks)
    : FApi(Api), FStatement(Statement), FHooks(std::move(Hooks))
{
    MYSQL_RES* meta = FApi.mysql_stmt_result_metadata(FStatement);
    if (!meta) {
        // A statement without rows.
        FDone = true;
        // This calls Ended while the cursor is still being built. The connection's Query then
        // finds that the statement is no longer its running one and does not note the cursor as
        // streaming.
        Finish();
        return;
    }
    const unsigned count = FApi.mysql_num_fields(meta);
    const MYSQL_FIELD* fields = FApi.mysql_fetch_fields(meta);
    FCells.resize(count);
    for (unsigned c = 0; c < count; ++c) {
        TCell& cell = FCells[c];
        cell.FieldType = fields[c].type;
        cell.Unsigned = (fields[c].flags & UNSIGNED_FLAG) != 0;
        // Numbers and dates carry the binary character set too, so the charset alone would turn
        // them into bytes.
        cell.Binary = fields[c].charsetnr == BinaryCharset && !IsInteger(cell.FieldType) &&
                      !IsTemporal(cell.FieldType) && !IsDecimal(cell.FieldType) &&
                      cell.FieldType != MYSQL_TYPE_DOUBLE && cell.FieldType != MYSQL_TYPE_FLOAT;
        cell.Bytes.resize(FirstBytes);
    }
    FApi.mysql_free_result(meta);
    // The binds hold addresses inside FCells, so FCells must not be resized after this.
    BindResult();
}

// A short rest is read off, which keeps the connection; a longer one costs the connection. A
// cursor that was given up has FDone set and goes straight to Finish, which frees its statement.
TMariaDbCursor::~TMariaDbCursor()
{
    if (FStatement && !FDone && !Drain(DrainLimit))
        FHooks.Drop();
    Finish();
}

// Points each bind at the storage of its own cell. Runs again whenever a Bytes buffer has grown,
// since resizing may move it.
void TMariaDbCursor::BindResult()
{
    FBinds.assign(FCells.size(), MYSQL_BIND{});
    for (size_t c = 0; c < FCells.size(); ++c) {
        TCell& cell = FCells[c];
        MYSQL_BIND& bind = FBinds[c];
        bind.is_null = &cell.IsNull;
        bind.error = &cell.Truncated;
        bind.length = &cell.Length;
        if (IsInteger(cell.FieldType)) {
            // The library widens smaller integers to 64 bits. An unsigned value keeps its bits in
            // the signed field: 18446744073709551615 is held as -1, which CellKindOf and Double
            // allow for.
            bind.buffer_type = MYSQL_TYPE_LONGLONG;
            bind.buffer = &cell.Integer;
            bind.is_unsigned = cell.Unsigned;
        } else if (cell.FieldType == MYSQL_TYPE_DOUBLE) {
            bind.buffer_type = MYSQL_TYPE_DOUBLE;
            bind.buffer = &cell.Real;
        } else if (cell.FieldType == MYSQL_TYPE_FLOAT) {
            bind.buffer_type = MYSQL_TYPE_FLOAT;
            bind.buffer = &cell.Single;
        } else if (IsTemporal(cell.FieldType)) {
            // FieldType itself stays NEWDATE, so the readers below test for both date types.
            bind.buffer_type = cell.FieldType == MYSQL_TYPE_NEWDATE ? MYSQL_TYPE_DATE : cell.FieldType;
            bind.buffer = &cell.Time;
            bind.buffer_length = sizeof cell.Time;
        } else {
            bind.buffer_type = cell.Binary ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            bind.buffer = cell.Bytes.data();
            bind.buffer_length = static_cast<unsigned long>(cell.Bytes.size());
        }
    }
    if (!FBinds.empty() && FApi.mysql_stmt_bind_result(FStatement, FBinds.data()))
        FHooks.Fails(FStatement);
}

bool TMariaDbCursor::Step()
{
    FOnRow = false;
    // Tested before FDone, which GiveUp sets as well: otherwise a query cut short would look like
    // one that had run out of rows.
    if (!FGivenUp.isEmpty())
        throw EDBEngineError(FGivenUp, 0);
    if (FDone)
        return false;
    const int result = FApi.mysql_stmt_fetch(FStatement);
    if (result == MYSQL_NO_DATA) {
        FDone = true;
        // Closing at the last row, not in the destructor, frees the connection for the next
        // statement while the cursor still exists.
        Finish();
        return false;
    }
    if (result == 1) {
        FDone = true;
        MYSQL_STMT* failed = FStatement;
        // Cleared first, so that the destructor does not close the statement a second time once
        // Fails has thrown. Ended has to precede Fails, which may run a ROLLBACK on the same
        // connection: that would otherwise find this cursor still streaming and try to drain it.
        FStatement = nullptr;
        FHooks.Ended();
        // The statement is closed after its error has been read.
        struct TClose {
            const TMariaDbClient& Api;
            MYSQL_STMT* Statement;
            ~TClose() { Api.mysql_stmt_close(Statement); }
        } close{FApi, failed};
        FHooks.Fails(failed);
    }
    if (result == MYSQL_DATA_TRUNCATED) {
        // A text longer than its buffer: fetched again whole, and the bigger buffer kept for
        // the rows after it.
        bool grown = false;
        for (size_t c = 0; c < FCells.size(); ++c) {
            TCell& cell = FCells[c];
            // Only a cell whose value outgrew its buffer is fetched again. A text of 300 bytes
            // grows the first 256 to 300; a later one of 280 then fits, and one of 400 grows it
            // again.
            if (!cell.Truncated || cell.IsNull || cell.Length <= cell.Bytes.size())
                continue;
            cell.Bytes.resize(cell.Length);
            FBinds[c].buffer = cell.Bytes.data();
            FBinds[c].buffer_length = cell.Length;
            if (FApi.mysql_stmt_fetch_column(FStatement, &FBinds[c], static_cast<unsigned>(c), 0))
                FHooks.Fails(FStatement);
            grown = true;
        }
        // The library works from its own copy of the binds, so the next fetch would still write to
        // the old buffers, which resizing may have freed.
        if (grown)
            BindResult();
    }
    FOnRow = true;
    return true;
}

// The fetch that finds the end counts towards Limit: with 256, up to 255 remaining rows give true,
// and 256 give false.
bool TMariaDbCursor::Drain(int Limit)
{
    if (!FStatement || FDone)
        return true;
    for (int i = 0; i < Limit; ++i) {
        const int result = FApi.mysql_stmt_fetch(FStatement);
        // A failed fetch also ends the statement, and its error is not raised, since nobody is
        // waiting for these rows.
        if (result == MYSQL_NO_DATA || result == 1) {
            FDone = true;
            Finish();
            return true;
        }
    }
    return false;
}

void TMariaDbCursor::GiveUp(const QStringList& Why)
{
    // Whatever rows are left are not this cursor's to read: its connection has moved on
    // (read them off) or gone, and a statement of a closed connection may only be freed.
    FGivenUp = Why;
    // From here on Cell finds no value, so the readers answer null, zero or empty.
    FOnRow = false;
    // Keeps the destructor from fetching. FStatement stays set if it was still open, so that
    // Finish can close it.
    FDone = true;
}

// May be called repeatedly; only the first call with an open statement acts. Ended compares
// statements, so a cursor given up earlier does not disturb the one running now.
void TMariaDbCursor::Finish()
{
    if (!FStatement)
        return;
    MYSQL_STMT* statement = FStatement;
    FStatement = nullptr;
    FHooks.Ended();
    FApi.mysql_stmt_close(statement);
}

// The one gate for all readers: null when off a row, for a column out of range, for an SQL NULL
// and for a date that is none. TIME skips the date test because its year, month and day are zero.
const TMariaDbCursor::TCell* TMariaDbCursor::Cell(int Column) const
{
    if (!FOnRow || Column < 0 || Column >= static_cast<int>(FCells.size()))
        return nullptr;
    const TCell& cell = FCells[static_cast<size_t>(Column)];
    if (cell.IsNull || cell.FieldType == MYSQL_TYPE_NULL)
        return nullptr;
    if (IsTemporal(cell.FieldType) && cell.FieldType != MYSQL_TYPE_TIME && !IsRealDate(cell.Time))
        return nullptr;
    return &cell;
}

TCellKind TMariaDbCursor::CellKindOf(int Column)
{
    const TCell* cell = Cell(Column);
    if (!cell)
        return ckNull;
    if (IsInteger(cell->FieldType))
        return cell->Unsigned && cell->Integer < 0 ? ckFloat : ckInteger;
    if (cell->FieldType == MYSQL_TYPE_DOUBLE || cell->FieldType == MYSQL_TYPE_FLOAT || IsDecimal(cell->FieldType))
        return ckFloat;
    if (IsTemporal(cell->FieldType))
        return ckDateTime;
    return cell->Binary ? ckBlob : ckText;
}

qint64 TMariaDbCursor::Int64(int Column)
{
    const TCell* cell = Cell(Column);
    if (!cell)
        return 0;
    if (IsInteger(cell->FieldType) && CellKindOf(Column) == ckInteger)
        return cell->Integer;
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Decimals come this way too.
    if (CellKindOf(Column) == ckFloat)
        return std::llround(Double(Column));
    std::int64_t value = 0;
    const QByteArray text = Utf8(Column).toByteArray();
    CTextToInt64(text.constData(), value);
    return value;
}

double TMariaDbCursor::Double(int Column)
{
    const TCell* cell = Cell(Column);
    if (!cell)
        return 0;
    if (IsInteger(cell->FieldType))
        return cell->Unsigned ? static_cast<double>(static_cast<quint64>(cell->Integer))
                              : static_cast<double>(cell->Integer);
    if (cell->FieldType == MYSQL_TYPE_DOUBLE)
        return cell->Real;
    double value = 0;
    if (cell->FieldType == MYSQL_TYPE_FLOAT) {
        // A FLOAT is the number its shortest text shows (2.1, not the 2.0999999046 its
        // single precision widens to), as the server's own client shows it.
        char text[32];
        // One byte is held back because to_chars writes no terminator, and CTextToDouble is given
        // none but the pointer.
        const auto written = std::to_chars(text, text + sizeof text - 1, cell->Single);
        *written.ptr = '\0';
        CTextToDouble(text, value);
        return value;
    }
    // A decimal comes as its exact text, rounded once to the nearest double.
    const QByteArray text = Utf8(Column).toByteArray();
    CTextToDouble(text.constData(), value);
    return value;
}

// The view points into the cell's own buffer and holds only until the next Step, which may
// overwrite or move it. Decimals give their digits and blobs their bytes; types kept outside Bytes
// give an empty view.
QByteArrayView TMariaDbCursor::Utf8(int Column)
{
    const TCell* cell = Cell(Column);
    if (!cell || IsInteger(cell->FieldType) || IsTemporal(cell->FieldType) || cell->FieldType == MYSQL_TYPE_DOUBLE ||
        cell->FieldType == MYSQL_TYPE_FLOAT)
        return {};
    // Length is the value's full size on the server, which can exceed what the buffer holds.
    return QByteArrayView(cell->Bytes.data(),
                          static_cast<qsizetype>(std::min<size_t>(cell->Length, cell->Bytes.size())));
}

// The serial counts days. A TIME is a signed span that may pass 24 hours: 12:00:00 gives 0.5,
// 30:00:00 gives 1.25 and -06:00:00 gives -0.25.
double TMariaDbCursor::DateTimeSerial(int Column)
{
    const TCell* cell = Cell(Column);
    if (!cell || !IsTemporal(cell->FieldType))
        return 0;
    const MYSQL_TIME& t = cell->Time;
    if (cell->FieldType == MYSQL_TYPE_TIME) {
        const double seconds = (t.hour * 60.0 + t.minute) * 60.0 + t.second + t.second_part / 1e6;
        return (t.neg ? -seconds : seconds) / 86400.0;
    }
    // Read through the text form the other engines read, so that a date gives every engine
    // the same serial to the bit.
    char text[40];
    int length = 0;
    if (cell->FieldType == MYSQL_TYPE_DATE || cell->FieldType == MYSQL_TYPE_NEWDATE)
        length = std::snprintf(text, sizeof text, "%04u-%02u-%02u", t.year, t.month, t.day);
    else
        length = std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u.%06lu", t.year, t.month, t.day, t.hour,
                               t.minute, t.second, t.second_part);
    double serial = 0;
    return ParseIsoDateTime(text, length, serial) ? serial : 0;
}

QVariant TMariaDbCursor::Value(int Column)
{
    switch (CellKindOf(Column)) {
    case ckNull:
        return {};
    case ckInteger:
        return QVariant::fromValue<qlonglong>(Int64(Column));
    case ckFloat:
        return Double(Column);
    case ckDateTime: {
        const TCell* cell = Cell(Column);
        // QTime holds a single day, so whole days are cut off: 30:00:00 is 1.25 days, leaves 0.25
        // and becomes 06:00:00.
        if (cell->FieldType == MYSQL_TYPE_TIME)
            return QTime::fromMSecsSinceStartOfDay(
                static_cast<int>(std::llround(std::fmod(DateTimeSerial(Column), 1.0) * 86400000.0)));
        // Built from the fields directly, with no detour through a serial.
        if (cell->FieldType == MYSQL_TYPE_DATE || cell->FieldType == MYSQL_TYPE_NEWDATE)
            return QDate(static_cast<int>(cell->Time.year), static_cast<int>(cell->Time.month),
                         static_cast<int>(cell->Time.day));
        return SerialToDateTime(DateTimeSerial(Column));
    }
    case ckBlob:
        // Copied, so that the value outlives the row.
        return Utf8(Column).toByteArray();
    case ckText:
        return QString::fromUtf8(Utf8(Column));
    }
    return {};
}
