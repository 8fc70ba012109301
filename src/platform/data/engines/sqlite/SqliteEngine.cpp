// SPDX-License-Identifier: MIT
#include "SqliteEngine.h"

#include "platform/core/DateText.h"
#include "platform/data/Alias.h"
#include "platform/data/DBError.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>

#include "platform/core/SmallFile.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <dlfcn.h>
#include <sqlite3.h>

namespace {

// SQLite keeps dates as ISO texts or as Julian day numbers; the date serial counts from
// 30 December 1899, Julian day 2415018.5.
constexpr double JulianOfSerialZero = 2415018.5;

// The engine's words for a failure, with what they mean for the user where the engine's
// own text points the wrong way.
QString FailureText(int Code, const QString& EngineText)
{
    switch (Code) {
    case SQLITE_BUSY:
    case SQLITE_BUSY_SNAPSHOT:
    case SQLITE_LOCKED:
        return EngineText + QStringLiteral(
                                ": another program kept it locked for longer than the alias's timeout; "
                                "try again (F5) once it has finished");
    case SQLITE_READONLY_ROLLBACK:
    case SQLITE_READONLY_RECOVERY:
        return QStringLiteral("The database needs recovery: open it once where its folder is writable.");
    default:
        return EngineText;
    }
}

[[noreturn]] void Fail(sqlite3* db, int rc, const QStringList& context)
{
    const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    throw EDBEngineError(EngineErrorLines(FailureText(code, text), code, context), code);
}

void Bind(sqlite3* db, const QStringList& context, sqlite3_stmt* stmt, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob64(stmt, index, bytes.constData(), static_cast<sqlite3_uint64>(bytes.size()),
                                     SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDate:
            rc = sqlite3_bind_text(stmt, index,
                                   value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        case QMetaType::QDateTime:
            rc = sqlite3_bind_text(stmt, index,
                                   IsoDateTimeText(DateTimeToSerial(value.toDateTime())).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        case QMetaType::QTime:
            rc = sqlite3_bind_text(stmt, index,
                                   value.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8().constData(), -1,
                                   SQLITE_TRANSIENT);
            break;
        default: {
            const QByteArray text = value.toString().toUtf8();
            rc = sqlite3_bind_text64(stmt, index, text.constData(), static_cast<sqlite3_uint64>(text.size()),
                                     SQLITE_TRANSIENT, SQLITE_UTF8);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        Fail(db, rc, context);
}

// The canonical ISO form of a stored date, "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" (a "T"
// may stand for the blank), of a real calendar day (years 1 to 9999) and time of day: put into Key as the
// 19 bytes "YYYY-MM-DD HH:MM:SS", whose byte order is the order of the dates. False for
// anything else, which is left to the engine's own date function.
bool CanonicalIsoKey(const char* Text, int Length, char* Key)
{
    TIsoParts parts;
    if ((Length != 10 && Length != 19) || !ParseIsoParts(Text, Length, parts))
        return false;
    std::memcpy(Key, Text, 10);
    if (Length == 10) {
        std::memcpy(Key + 10, " 00:00:00", 9);
    } else {
        Key[10] = ' ';
        std::memcpy(Key + 11, Text + 11, 8);
    }
    return true;
}

// crosschart_iso_compare(value, literal): -1, 0 or 1 as a stored date in canonical ISO form
// comes before, at or after the literal (19 bytes, as CanonicalIsoKey makes them); null for
// every other value. Comparing the texts costs the engine next to nothing, where its date
// function parses every row; for these values both give the same order.
void IsoCompare(sqlite3_context* Context, int, sqlite3_value** Args)
{
    char key[19];
    if (sqlite3_value_type(Args[0]) != SQLITE_TEXT || sqlite3_value_bytes(Args[1]) != 19 ||
        !CanonicalIsoKey(reinterpret_cast<const char*>(sqlite3_value_text(Args[0])), sqlite3_value_bytes(Args[0]),
                         key)) {
        sqlite3_result_null(Context);
        return;
    }
    const int c = std::memcmp(key, sqlite3_value_text(Args[1]), 19);
    sqlite3_result_int(Context, c < 0 ? -1 : (c > 0 ? 1 : 0));
}

// A prepared statement, finalized however the scope is left. Its failures carry the
// context lines (the file and the alias) that name what failed.
class TStatement {
public:
    TStatement(sqlite3* db, const QString& sql, const QVariantList& params, const QStringList& context)
        : FDb(db), FContext(context)
    {
        const QByteArray utf8 = sql.toUtf8();
        const int rc = sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &FStmt, nullptr);
        if (rc != SQLITE_OK)
            Fail(db, rc, FContext);
        for (qsizetype i = 0; i < params.size(); ++i)
            Bind(db, FContext, FStmt, static_cast<int>(i) + 1, params[i]);
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    bool Step()
    {
        const int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        Fail(FDb, rc, FContext);
    }
    sqlite3_stmt* Handle() const { return FStmt; }

private:
    sqlite3* FDb;
    QStringList FContext;
    sqlite3_stmt* FStmt = nullptr;
};

QString ColumnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

class TSqliteCursor : public TEngineCursor {
public:
    TSqliteCursor(sqlite3* db, const QString& sql, const QVariantList& params, const QStringList& context)
        : FStatement(db, sql, params, context)
    {}

    bool Step() override { return FStatement.Step(); }
    sqlite3_stmt* Handle() const { return FStatement.Handle(); }

    TCellKind CellKindOf(int Column) override
    {
        switch (sqlite3_column_type(FStatement.Handle(), Column)) {
        case SQLITE_INTEGER:
            return ckInteger;
        case SQLITE_FLOAT:
            return ckFloat;
        case SQLITE_TEXT:
            return ckText;
        case SQLITE_BLOB:
            return ckBlob;
        default:
            return ckNull;
        }
    }
    qint64 Int64(int Column) override { return sqlite3_column_int64(FStatement.Handle(), Column); }
    double Double(int Column) override { return sqlite3_column_double(FStatement.Handle(), Column); }
    QByteArrayView Utf8(int Column) override
    {
        sqlite3_stmt* stmt = FStatement.Handle();
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, Column));
        return QByteArrayView(text, sqlite3_column_bytes(stmt, Column));
    }
    double DateTimeSerial(int Column) override
    {
        sqlite3_stmt* stmt = FStatement.Handle();
        const int type = sqlite3_column_type(stmt, Column);
        if (type == SQLITE_INTEGER || type == SQLITE_FLOAT)
            return sqlite3_column_double(stmt, Column) - JulianOfSerialZero;
        const QByteArrayView text = Utf8(Column);
        double serial = 0;
        if (ParseIsoDateTime(text.data(), static_cast<int>(text.size()), serial))
            return serial;
        return 0;
    }
    QVariant Value(int Column) override
    {
        sqlite3_stmt* stmt = FStatement.Handle();
        switch (sqlite3_column_type(stmt, Column)) {
        case SQLITE_INTEGER:
            return QVariant::fromValue<qlonglong>(sqlite3_column_int64(stmt, Column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, Column);
        case SQLITE_TEXT:
            return ColumnText(stmt, Column);
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, Column)),
                              sqlite3_column_bytes(stmt, Column));
        default:
            return {};
        }
    }

private:
    TStatement FStatement;
};

// Whether the file's header names write-ahead logging (bytes 18 and 19 are 2).
bool IsWalFile(const QString& Path)
{
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}

// The snapshot interface, where the library was built with it (Debian's is not): looked
// up at run time, so the same program uses it wherever it is there.
struct TSnapshotApi {
    int (*Get)(sqlite3*, const char*, sqlite3_snapshot**) = nullptr;
    int (*Open)(sqlite3*, const char*, sqlite3_snapshot*) = nullptr;
    void (*Free)(sqlite3_snapshot*) = nullptr;
    bool Present() const { return Get && Open && Free; }
};

const TSnapshotApi& SnapshotApi()
{
    static const TSnapshotApi api = [] {
        TSnapshotApi found;
        if (!sqlite3_compileoption_used("ENABLE_SNAPSHOT"))
            return found;
        found.Get = reinterpret_cast<decltype(found.Get)>(dlsym(RTLD_DEFAULT, "sqlite3_snapshot_get"));
        found.Open = reinterpret_cast<decltype(found.Open)>(dlsym(RTLD_DEFAULT, "sqlite3_snapshot_open"));
        found.Free = reinterpret_cast<decltype(found.Free)>(dlsym(RTLD_DEFAULT, "sqlite3_snapshot_free"));
        return found;
    }();
    return api;
}

std::function<void(int)>& ReadViewHook()
{
    static std::function<void(int)> hook;
    return hook;
}

std::function<void()>& LockWaitHook()
{
    static std::function<void()> hook;
    return hook;
}

bool Exec(sqlite3* db, const char* Sql)
{
    return sqlite3_exec(db, Sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Starts a read transaction and reads, which is what takes the lock (a rollback journal)
// or fixes the snapshot (WAL).
bool BeginRead(sqlite3* db)
{
    if (!Exec(db, "BEGIN"))
        return false;
    if (Exec(db, "SELECT count(*) FROM sqlite_master"))
        return true;
    Exec(db, "ROLLBACK");
    return false;
}

class TSqliteConnection : public TEngineConnection {
public:
    explicit TSqliteConnection(const TDatabaseAlias& alias)
        : TSqliteConnection(alias.Database,
                            {QStringLiteral("File: ") + alias.Database, QStringLiteral("Alias: ") + alias.Name},
                            static_cast<int>(std::clamp<qint64>(qint64(alias.Timeout) * 1000, 0, INT_MAX)))
    {}
    // BusyMs: how long a statement waits for another connection's lock.
    TSqliteConnection(const QString& Path, const QStringList& Context, int BusyMs)
        : FPath(Path), FContext(Context), FBusyMs(BusyMs)
    {
        // A viewer reads: opened for reading only, a file in a read-only folder or on a
        // read-only medium opens too. The first write opens it again for writing.
        FDb = Open(SQLITE_OPEN_READONLY);
    }

    std::unique_ptr<TEngineReadView> OpenReadView(int Count) override;
    bool HasReadViews() const override { return true; }
    bool SampleRows(const QString& QuotedTable, const QStringList& Keys, const QString& Where,
                    const QVariantList& Params, int Count, TRowSample& Sample) override;
    int RowOrderColumn(const QString& QuotedTable, const QStringList& QuotedColumns, QString& QuotedBase) override;
    bool ReadInRowOrder(const QStringList& Statements) override;

    void PrepareForWriting() override
    {
        if (!FReadOnly)
            return;
        sqlite3* writer = Open(SQLITE_OPEN_READWRITE);
        sqlite3_close(FDb);
        FDb = writer;
        FReadOnly = false;
    }

    qint64 DataVersion() override
    {
        TStatement q(FDb, QStringLiteral("PRAGMA data_version"), {}, FContext);
        return q.Step() ? sqlite3_column_int64(q.Handle(), 0) : -1;
    }

    ~TSqliteConnection() override { sqlite3_close(FDb); }

    QStringList Tables() override
    {
        TStatement q(FDb,
                     QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"),
                     {}, FContext);
        QStringList names;
        while (q.Step())
            names << ColumnText(q.Handle(), 0);
        return names;
    }

    std::vector<TEngineColumn> Columns(const QString& Table) override
    {
        TStatement q(FDb, QStringLiteral("SELECT name, type, pk, \"notnull\" FROM pragma_table_info(?) ORDER BY cid"),
                     {Table}, FContext);
        std::vector<TEngineColumn> columns;
        while (q.Step()) {
            TEngineColumn c;
            c.Name = ColumnText(q.Handle(), 0);
            c.Type = SqliteFieldType(ColumnText(q.Handle(), 1));
            c.KeyPosition = sqlite3_column_int(q.Handle(), 2);
            c.Nullable = sqlite3_column_int(q.Handle(), 3) == 0;
            columns.push_back(c);
        }
        return columns;
    }

    QString RowidSql(const QString& Table) override
    {
        // A view answers for a rowid with NULLs, which orders and finds nothing.
        TStatement kind(FDb, QStringLiteral("SELECT type FROM sqlite_master WHERE name = ?"), {Table}, FContext);
        if (kind.Step() && ColumnText(kind.Handle(), 0) == u"view")
            return {};
        // WITHOUT ROWID tables have none; asking SQLite is the reliable test.
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = (QStringLiteral("SELECT rowid FROM ") + QuoteIdentifier(Table)).toUtf8();
        const int rc = sqlite3_prepare_v2(FDb, sql.constData(), -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        return rc == SQLITE_OK ? QStringLiteral("rowid") : QString();
    }

    QString QuoteIdentifier(const QString& Name) const override
    {
        QString quoted = Name;
        quoted.replace(u'"', QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    QString ComparableSql(const QString& QuotedColumn, TFieldType Type) const override
    {
        if (Type == ftDate || Type == ftDateTime)
            return QStringLiteral("julianday(") + QuotedColumn + u')';
        if (Type == ftTime)
            return QStringLiteral("(julianday('2000-01-01 ' || ") + QuotedColumn + QStringLiteral(") - 2451544.5)");
        return QuotedColumn;
    }
    QVariant DateParam(TFieldType Type, double Serial) const override
    {
        if (Type == ftTime)
            return Serial - std::trunc(Serial);
        return Serial + JulianOfSerialZero;
    }
    QString ParamSql(TFieldType) const override { return QStringLiteral("?"); }
    QString DateComparisonSql(const QString& QuotedColumn, TFieldType Type, const QString& Operator, double Serial,
                              QVariantList& Params) const override
    {
        // Stored ISO texts compare as texts; anything else goes through julianday() as
        // the general form would. A literal with milliseconds has no 19-byte form.
        QDate date;
        QTime time;
        if (Type == ftTime || !SerialToDateAndTime(Serial, date, time) || time.msec() != 0)
            return {};
        Params << QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(), time.hour(),
                                    time.minute(), time.second())
               << DateParam(Type, Serial);
        return QStringLiteral("coalesce(crosschart_iso_compare(%1, ?) %2 0, %3 %2 ?)")
            .arg(QuotedColumn, Operator, ComparableSql(QuotedColumn, Type));
    }
    QString LowerSql(const QString& Sql) const override { return QStringLiteral("lower(") + Sql + u')'; }

    std::unique_ptr<TEngineCursor> Query(const QString& Sql, const QVariantList& Params) override
    {
        WriterFor(Sql);
        return std::make_unique<TSqliteCursor>(FDb, Sql, Params, FContext);
    }
    qint64 Execute(const QString& Sql, const QVariantList& Params) override
    {
        WriterFor(Sql);
        TStatement statement(FDb, Sql, Params, FContext);
        while (statement.Step()) {
        }
        return sqlite3_last_insert_rowid(FDb);
    }
    qint64 ExecuteChanges(const QString& Sql, const QVariantList& Params) override
    {
        Execute(Sql, Params);
        return sqlite3_changes64(FDb);
    }
    // A deferred transaction would take the write lock at its first UPDATE, and a lock
    // met there cannot be waited for inside it.
    void BeginWrite() override { Execute(QStringLiteral("BEGIN IMMEDIATE"), {}); }
    void SetWaitHook(std::function<void()> Hook) override { FWaitHook = std::move(Hook); }
    QString SameValueSql(const QString& QuotedColumn, TFieldType Type) const override
    {
        // A date may be stored in another text form than the one it is bound in.
        if (Type == ftDate || Type == ftDateTime || Type == ftTime)
            return ComparableSql(QuotedColumn, Type) + QStringLiteral(" IS ") +
                   ComparableSql(QStringLiteral("?"), Type);
        return QuotedColumn + QStringLiteral(" IS ?");
    }
    QString SameCellSql(const QString& Selected, const TScanCell& Cell, QVariantList& Params) const override
    {
        // A column may hold values of every kind; a text is compared by its bytes, which
        // need not be UTF-8.
        switch (Cell.Kind) {
        case ckNull:
            return Selected + QStringLiteral(" IS NULL");
        case ckInteger:
            Params << QVariant::fromValue<qlonglong>(Cell.Int64);
            return QStringLiteral("(typeof(%1) = 'integer' AND %1 = ?)").arg(Selected);
        case ckFloat:
            Params << Cell.Double;
            return QStringLiteral("(typeof(%1) = 'real' AND %1 = ?)").arg(Selected);
        case ckText:
            Params << Cell.Utf8.toByteArray();
            return QStringLiteral("(typeof(%1) = 'text' AND CAST(%1 AS BLOB) = ?)").arg(Selected);
        case ckBlob:
            Params << Cell.Utf8.toByteArray();
            return QStringLiteral("(typeof(%1) = 'blob' AND %1 = ?)").arg(Selected);
        case ckDateTime:
            // A date kept as a Julian day number: the serial was made from it by one exact
            // subtraction, so the number comes back whole.
            Params << Cell.Double + JulianOfSerialZero;
            return QStringLiteral("(typeof(%1) IN ('integer', 'real') AND %1 = ?)").arg(Selected);
        }
        return {};
    }
    QStringList UniqueKey(const QString& Table) override
    {
        // Unique indexes over plain columns only (no expressions, no partial ones), each
        // column NOT NULL: SQLite lets a unique column hold any number of NULLs.
        TStatement indexes(FDb,
                           QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE \"unique\" = 1 AND partial = 0 "
                                          "ORDER BY seq"),
                           {Table}, FContext);
        QStringList names;
        while (indexes.Step())
            names << ColumnText(indexes.Handle(), 0);
        for (const QString& index : names) {
            TStatement columns(FDb,
                               QStringLiteral(
                                   "SELECT i.name, i.cid, coalesce(t.\"notnull\", 0) FROM pragma_index_info(?) i "
                                   "LEFT JOIN pragma_table_info(?) t ON t.cid = i.cid ORDER BY i.seqno"),
                               {index, Table}, FContext);
            QStringList key;
            bool usable = true;
            while (columns.Step()) {
                usable = usable && sqlite3_column_int(columns.Handle(), 1) >= 0 &&
                         sqlite3_column_int(columns.Handle(), 2) != 0;
                key << ColumnText(columns.Handle(), 0);
            }
            if (usable && !key.isEmpty())
                return key;
        }
        return {};
    }
    qint64 EstimateRows(const QString& QuotedTable, const QString& Where, const QVariantList& Params) override
    {
        // Nothing tells how many records a filter keeps without reading them.
        (void)Params;
        if (!Where.isEmpty())
            return -1;
        // The rowid's ends, each found in the key without a pass (both in one statement
        // would read the table): exact but for rows deleted in between.
        const auto end = [&](const char* Function, qint64& Value) {
            try {
                auto cursor = Query(
                    QStringLiteral("SELECT %1(rowid) FROM %2").arg(QLatin1String(Function), QuotedTable), {});
                if (!cursor->Step() || cursor->CellKindOf(0) != ckInteger)
                    return false;
                Value = cursor->Int64(0);
                return true;
            } catch (const EDBEngineError&) {
                return false;  // a WITHOUT ROWID table, a view
            }
        };
        qint64 first = 0, last = 0, span = 0;
        if (end("min", first) && end("max", last) && !__builtin_sub_overflow(last, first, &span) &&
            span < std::numeric_limits<qint64>::max())
            return span + 1;
        // Else what the last ANALYZE counted, where one ran: its first number is the rows.
        QString table = QuotedTable.mid(1, QuotedTable.size() - 2);
        table.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        try {
            TStatement stat(FDb,
                            QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = ? AND stat GLOB '[0-9]*' "
                                           "ORDER BY idx IS NOT NULL LIMIT 1"),
                            {table}, FContext);
            if (stat.Step())
                return ColumnText(stat.Handle(), 0).section(u' ', 0, 0).toLongLong();
        } catch (const EDBEngineError&) {
            // no statistics table
        }
        return -1;
    }
    bool SupportsReturning() const override { return false; }
    bool ConcurrentStatements() const override { return true; }
    QString OffsetSql() const override { return QStringLiteral(" LIMIT -1 OFFSET ?"); }
    bool ContentVersion(qint64& Handle, qint64& Changes, qint64& Others) override
    {
        // data_version moves with every commit of another connection (this process's
        // other tables included); this connection's own writes show in total_changes.
        // Both count per handle, and the first write opens a new one.
        const qint64 others = DataVersion();
        if (others < 0)
            return false;
        Handle = FOpenings;
        Changes = sqlite3_total_changes64(FDb);
        Others = others;
        return true;
    }

private:
    // A statement that writes gets a connection that may.
    void WriterFor(const QString& Sql)
    {
        if (!FReadOnly)
            return;
        const QByteArray utf8 = Sql.toUtf8();
        sqlite3_stmt* stmt = nullptr;
        const int rc = sqlite3_prepare_v2(FDb, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr);
        const bool reads = rc != SQLITE_OK || !stmt || sqlite3_stmt_readonly(stmt);
        sqlite3_finalize(stmt);
        if (!reads)
            PrepareForWriting();
    }

    sqlite3* Open(int Mode)
    {
        // A FIFO would block the engine's open for good, and a folder or a device is no
        // database either: only a regular file is handed to the engine.
        const QString notAFile = NotARegularFile(FPath);
        if (!notAFile.isEmpty())
            throw EDBEngineError(EngineErrorLines(QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)) +
                                                      QStringLiteral(": ") + notAFile,
                                                  SQLITE_CANTOPEN, FContext),
                                 SQLITE_CANTOPEN);
        sqlite3* db = OpenHandle(Mode);
        // A hot journal left by a writer that crashed must be rolled back before anyone
        // reads, which a read-only handle may not do: one read-write handle does it, if
        // the folder lets it, and reading goes on read-only.
        if (db == nullptr) {
            try {
                sqlite3_close(OpenHandle(SQLITE_OPEN_READWRITE));
            } catch (const EDBEngineError&) {
                // Said below, by the read-only handle that still meets the journal.
            }
            db = OpenHandle(Mode, true);
        }
        FReadOnly = (Mode & SQLITE_OPEN_READONLY) != 0;
        ++FOpenings;
        return db;
    }

    // A handle that has read the schema; null for a hot journal that a read-only handle
    // cannot roll back, unless Finally, where that is an error like any other.
    sqlite3* OpenHandle(int Mode, bool Finally = false)
    {
        sqlite3* db = nullptr;
        // Never SQLITE_OPEN_CREATE: a wrong path must not turn into an empty database.
        // One connection per table, used by one thread: no need for SQLite's own locking.
        const int rc = sqlite3_open_v2(FPath.toUtf8().constData(), &db, Mode | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const QString text = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(db);
            throw EDBEngineError(EngineErrorLines(text, rc, FContext), rc);
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_handler(db, &TSqliteConnection::BusyWait, this);
        sqlite3_create_function_v2(db, "crosschart_iso_compare", 2,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr, IsoCompare, nullptr,
                                   nullptr, nullptr);
        // SQLite reads the file lazily; a file that is no database fails here, with context.
        try {
            TStatement probe(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, FContext);
            probe.Step();
        } catch (const EDBEngineError& e) {
            const int code = e.ErrorCode();
            QString text = e.Message();
            sqlite3_close(db);
            if (code == SQLITE_READONLY_ROLLBACK && (Mode & SQLITE_OPEN_READONLY) && !Finally)
                return nullptr;
            if (code != SQLITE_READONLY_ROLLBACK && (Mode & SQLITE_OPEN_READONLY) && IsWalFile(FPath))
                throw EDBEngineError(
                    EngineErrorLines(
                        QStringLiteral(
                            "The database uses write-ahead logging (WAL), which SQLite cannot read without "
                            "writing its -shm and -wal files next to it: the folder must be writable, or the "
                            "database switched to journal_mode=DELETE (") +
                            FailureText(code, QString::fromUtf8(sqlite3_errstr(code))) + u')',
                        code, FContext),
                    code);
            throw;
        }
        return db;
    }

    // The busy handler of every handle: a read or a write that meets another
    // connection's lock waits through SqliteLockWait up to the alias's timeout, after
    // which SQLite reports the lock; the post's hook (a busy cursor) runs between the
    // sleeps.
    static int BusyWait(void* Self, int Count)
    {
        auto* connection = static_cast<TSqliteConnection*>(Self);
        if (Count == 0)
            connection->FWaiting.start();
        if (!SqliteLockWait(Count, connection->FWaiting.elapsed(), connection->FBusyMs))
            return 0;
        if (connection->FWaitHook)
            connection->FWaitHook();
        return 1;
    }

    QString FPath;
    QStringList FContext;
    int FBusyMs = 0;
    std::function<void()> FWaitHook;
    QElapsedTimer FWaiting;
    sqlite3* FDb = nullptr;
    bool FReadOnly = true;
    qint64 FOpenings = 0;  // handles opened so far: counters of different ones never compare

    friend class TSqliteReadView;
};

class TSqliteReadView : public TEngineReadView {
public:
    explicit TSqliteReadView(sqlite3* Main) : FMain(Main) {}
    ~TSqliteReadView() override { EndReads(); }
    TSqliteReadView(const TSqliteReadView&) = delete;
    TSqliteReadView& operator=(const TSqliteReadView&) = delete;

    int Readers() const override { return static_cast<int>(FReaders.size()); }
    TEngineConnection& Reader(int Index) override { return *FReaders.at(static_cast<size_t>(Index)); }

    // Opens the readers first, so that whatever is held while they join is held briefly.
    bool Form(const QString& Path, const QStringList& Context, int Count)
    {
        for (int i = 0; i < Count; ++i)
            FReaders.push_back(std::make_unique<TSqliteConnection>(Path, Context, 0));
        if (!JournalIsWal())
            return FormUnderReadLock();
        if (SnapshotApi().Present())
            return FormOnSnapshot();
        return FormBetweenCommits(Path, Context);
    }

private:
    bool JournalIsWal()
    {
        TStatement mode(FMain, QStringLiteral("PRAGMA journal_mode"), {}, {});
        return mode.Step() && ColumnText(mode.Handle(), 0).compare(u"wal", Qt::CaseInsensitive) == 0;
    }

    bool JoinReaders()
    {
        for (size_t i = 0; i < FReaders.size(); ++i) {
            if (!BeginRead(FReaders[i]->FDb))
                return false;
            FReading.push_back(FReaders[i]->FDb);
            if (ReadViewHook())
                ReadViewHook()(static_cast<int>(i) + 1);
        }
        return true;
    }

    bool JoinMain()
    {
        FMainReading = BeginRead(FMain);
        return FMainReading;
    }

    void EndReads()
    {
        for (sqlite3* reader : FReading)
            Exec(reader, "ROLLBACK");
        FReading.clear();
        if (FMainReading)
            Exec(FMain, "COMMIT");
        FMainReading = false;
    }

    // A rollback journal: no writer commits while any connection holds its read lock, and
    // the table's own connection holds one from before the first reader joins to the end.
    // A reader that cannot have its lock at once (a writer waiting to commit) gives up the
    // view rather than wait.
    bool FormUnderReadLock() { return JoinMain() && JoinReaders(); }

    // WAL with snapshots: every reader opens the snapshot of the table's connection.
    bool FormOnSnapshot()
    {
        const TSnapshotApi& api = SnapshotApi();
        sqlite3_snapshot* snapshot = nullptr;
        if (!JoinMain() || api.Get(FMain, "main", &snapshot) != SQLITE_OK)
            return false;
        bool joined = true;
        for (size_t i = 0; joined && i < FReaders.size(); ++i) {
            sqlite3* reader = FReaders[i]->FDb;
            joined = Exec(reader, "BEGIN") && api.Open(reader, "main", snapshot) == SQLITE_OK &&
                     Exec(reader, "SELECT count(*) FROM sqlite_master");
            if (joined)
                FReading.push_back(reader);
        }
        api.Free(snapshot);
        return joined;
    }

    // WAL without snapshots: the table's connection and every reader start their reads
    // between two readings of the file's commit counter on a connection of its own. When
    // both readings agree no commit came between, so all of them see the same one; when
    // they differ, the reads are given up and tried again. No lock is taken, so no other
    // program's commit is ever refused for the view's sake; a file that keeps changing
    // under a busy writer is walked on one thread instead.
    bool FormBetweenCommits(const QString& Path, const QStringList& Context)
    {
        constexpr int Tries = 4;
        TSqliteConnection counter(Path, Context, 0);
        for (int attempt = 0; attempt < Tries; ++attempt) {
            const qint64 before = counter.DataVersion();
            const bool joined = JoinMain() && JoinReaders();
            if (joined && before >= 0 && counter.DataVersion() == before)
                return true;
            EndReads();
        }
        return false;
    }

    sqlite3* FMain;
    bool FMainReading = false;
    std::vector<std::unique_ptr<TSqliteConnection>> FReaders;
    std::vector<sqlite3*> FReading;  // the readers inside a read transaction
};

// Rows of a table with a rowid, sampled by their rowids: the range of rowids is split into
// Count stretches of equal width, and in each the first rows found by a seek tell how many
// rows the stretch holds (the rows up to its end, or so many rows over so many rowids). The
// stretch's first row stands for them. A skewed or gapped range of rowids is thus sampled by
// its rows, not by its width, at the cost of Count seeks.
bool TSqliteConnection::SampleRows(const QString& QuotedTable, const QStringList& Keys, const QString& Where,
                                   const QVariantList& Params, int Count, TRowSample& Sample)
{
    Sample = {};
    const auto end = [&](const char* Function, qint64& Value) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql =
            QStringLiteral("SELECT %1(rowid) FROM %2").arg(QLatin1String(Function), QuotedTable).toUtf8();
        // A WITHOUT ROWID table has none; a view answers NULL.
        if (sqlite3_prepare_v2(FDb, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
        const bool found = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_INTEGER;
        Value = found ? sqlite3_column_int64(stmt, 0) : 0;
        sqlite3_finalize(stmt);
        return found;
    };
    qint64 low = 0, high = 0;
    if (Count < 1 || !end("min", low) || !end("max", high))
        return false;
    using TWide = __int128;
    const TWide span = TWide(high) - low + 1;
    constexpr int Window = 16;
    TSqliteCursor window(FDb,
                         QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid >= ? ORDER BY rowid LIMIT %3")
                             .arg(Keys.join(QStringLiteral(", ")), QuotedTable)
                             .arg(Window),
                         {QVariant::fromValue<qlonglong>(low)}, FContext);
    sqlite3_stmt* const windowHandle = window.Handle();
    // A stretch of rowids [From, To), its first row and how many rows it holds.
    struct TStretch {
        TWide From = 0, To = 0;
        qint64 First = 0;
        double Rows = 0;
        QVariantList Key;   // of the first row
        bool Exact = true;  // the key binds back as it is stored
    };
    const auto probe = [&](TWide From, TWide To) {
        TStretch stretch;
        stretch.From = From;
        stretch.To = To;
        sqlite3_reset(windowHandle);
        sqlite3_bind_int64(windowHandle, 1, static_cast<qint64>(From));
        int seen = 0, inside = 0;
        qint64 last = 0;
        while (seen < Window && window.Step()) {
            last = sqlite3_column_int64(windowHandle, 0);
            if (seen++ == 0) {
                stretch.First = last;
                for (int k = 1; k <= Keys.size(); ++k) {
                    // A text that is no UTF-8 would come back other than it is stored.
                    if (window.CellKindOf(k) == ckText) {
                        const QByteArrayView bytes = window.Utf8(k);
                        stretch.Exact = stretch.Exact && QString::fromUtf8(bytes).toUtf8() == bytes;
                    }
                    stretch.Key << window.Value(k);
                }
            }
            if (last < To)
                ++inside;
        }
        // All of the window inside the stretch: as many rows again over the rest of it.
        stretch.Rows = inside == Window ? Window * static_cast<double>(To - From) / static_cast<double>(last - From + 1)
                                        : inside;
        return stretch;
    };
    const auto split = [&](TWide From, TWide To, int Parts, std::vector<TStretch>& Into) {
        for (int p = 0; p < Parts; ++p)
            Into.push_back(probe(From + (To - From) * p / Parts, From + (To - From) * (p + 1) / Parts));
    };
    std::vector<TStretch> stretches;
    split(low, TWide(high) + 1, static_cast<int>(std::min<TWide>(Count, span)), stretches);
    // Rows crowded into a few stretches (a key whose values cluster) are looked at more
    // closely, so that no sample stands for much more than its share.
    double total = 0;
    for (const TStretch& stretch : stretches)
        total += stretch.Rows;
    const double share = std::max(1.0, total / Count);
    int budget = 3 * Count;
    for (bool refined = true; refined && budget > 0;) {
        refined = false;
        std::vector<TStretch> closer;
        for (const TStretch& stretch : stretches) {
            const TWide width = stretch.To - stretch.From;
            if (stretch.Rows <= 2 * share || width < 2 || budget <= 0) {
                closer.push_back(stretch);
                continue;
            }
            const int parts = static_cast<int>(
                std::min<TWide>({static_cast<TWide>(std::ceil(stretch.Rows / share)), width, budget}));
            budget -= parts;
            split(stretch.From, stretch.To, parts, closer);
            refined = true;
        }
        stretches = std::move(closer);
    }
    sqlite3_reset(windowHandle);
    // Whole numbers in rowid order (the rowid, an integer key stored in its order) compare
    // alike under every collation: already sorted. Anything else the engine sorts.
    std::vector<TStretch*> kept;
    bool sorted = Where.isEmpty() && Keys.size() == 1;
    for (TStretch& stretch : stretches) {
        if (stretch.Rows <= 0 || !stretch.Exact)
            continue;
        if (!kept.empty() && kept.back()->First == stretch.First) {
            kept.back()->Rows += stretch.Rows;
            continue;
        }
        const QVariant& key = stretch.Key.front();
        sorted = sorted && key.metaType().id() == QMetaType::LongLong &&
                 (kept.empty() || kept.back()->Key.front().toLongLong() <= key.toLongLong());
        kept.push_back(&stretch);
    }
    if (sorted) {
        for (const TStretch* stretch : kept) {
            Sample.Keys.push_back(stretch->Key);
            Sample.Rows.push_back(stretch->Rows);
        }
        return true;
    }
    if (kept.empty())
        return true;
    QStringList marks;
    QVariantList params;
    std::unordered_map<qint64, double> shares;
    for (const TStretch* stretch : kept) {
        marks << QStringLiteral("?");
        params << QVariant::fromValue<qlonglong>(stretch->First);
        shares[stretch->First] = stretch->Rows;
    }
    params += Params;
    TSqliteCursor byKey(FDb,
                        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid IN (%3)%4 ORDER BY %1")
                            .arg(Keys.join(QStringLiteral(", ")), QuotedTable, marks.join(QStringLiteral(", ")),
                                 Where.isEmpty() ? QString() : QStringLiteral(" AND (") + Where + u')'),
                        params, FContext);
    while (byKey.Step()) {
        QVariantList key;
        for (int k = 1; k <= Keys.size(); ++k)
            key << byKey.Value(k);
        Sample.Keys.push_back(std::move(key));
        Sample.Rows.push_back(shares[byKey.Int64(0)]);
    }
    return true;
}

// What the engine's program for a statement shows of the order of its rows: it reads one
// table (Root, its root page) once through by its rowid, forward, from its start or a seek,
// with nothing but expressions beside it (no sort, no second cursor, no aggregate, no
// limit, no subroutine), so its rows come in rowid order. RowidResult: the statement's one
// result column is that table's rowid, as it stands.
struct TRowOrderPlan {
    bool InRowOrder = false;
    int Root = 0;
    bool RowidResult = false;
};

TRowOrderPlan RowOrderPlanOf(sqlite3* Db, const QString& Sql)
{
    // The opcodes of expressions and of the one forward loop; anything else (a sorter, an
    // ephemeral table, an index, an aggregate, a limit, a coroutine, a backward loop)
    // leaves the order unproved.
    static const std::unordered_set<std::string> plain = {
        "Init",     "Goto",         "Halt",     "Transaction", "OpenRead",   "Rewind",  "SeekGE",    "SeekGT",
        "Next",     "Column",       "Rowid",    "ResultRow",   "Variable",   "Integer", "Int64",     "Real",
        "String8",  "String",       "Null",     "SoftNull",    "Blob",       "Copy",    "SCopy",     "IntCopy",
        "Affinity", "RealAffinity", "Cast",     "MustBeInt",   "Eq",         "Ne",      "Lt",        "Le",
        "Gt",       "Ge",           "IsNull",   "NotNull",     "ZeroOrNull", "If",      "IfNot",     "IsTrue",
        "And",      "Or",           "Not",      "BitAnd",      "BitOr",      "BitNot",  "ShiftLeft", "ShiftRight",
        "Add",      "Subtract",     "Multiply", "Divide",      "Remainder",  "Concat",  "Function",  "PureFunc",
        "CollSeq",  "Noop",         "ElseEq",   "IsType",      "Compare",    "Jump",    "Explain"};
    TRowOrderPlan plan;
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = (QStringLiteral("EXPLAIN ") + Sql).toUtf8();
    if (sqlite3_prepare_v2(Db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return plan;
    }
    int cursor = -1, opens = 0, loops = 0, results = 0, lastRowid = -1, previous = -1;
    bool known = true;
    while (known && sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string op = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
        const int p1 = sqlite3_column_int(stmt, 2), p2 = sqlite3_column_int(stmt, 3), p3 = sqlite3_column_int(stmt, 4);
        known = plain.count(op) != 0;
        if (op == "OpenRead") {
            // A table's cursor in the main database; an index's has its key's description.
            const auto* p4 = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 5));
            known = known && ++opens == 1 && p3 == 0 && (!p4 || std::strncmp(p4, "k(", 2) != 0);
            cursor = p1;
            plan.Root = p2;
        } else if (op == "Rewind" || op == "SeekGE" || op == "SeekGT" || op == "Next") {
            known = known && p1 == cursor;
            loops += op == "Next";
        } else if (op == "Column" || op == "Rowid") {
            known = known && p1 == cursor;
        } else if (op == "ResultRow") {
            ++results;
            plan.RowidResult = p2 == 1 && previous >= 0 && previous == p1 && lastRowid == p1;
        }
        previous = op == "Rowid" ? p2 : -1;
        if (op == "Rowid")
            lastRowid = p2;
    }
    sqlite3_finalize(stmt);
    plan.InRowOrder = known && opens == 1 && loops == 1 && results == 1;
    plan.RowidResult = plan.InRowOrder && plan.RowidResult;
    return plan;
}

int TSqliteConnection::RowOrderColumn(const QString& QuotedTable, const QStringList& QuotedColumns, QString& QuotedBase)
{
    // Where plans follow bound values (statistics of their ranges), the plan shown need not
    // be the one run.
    if (sqlite3_compileoption_used("ENABLE_STAT4"))
        return -1;
    for (qsizetype c = 0; c < QuotedColumns.size(); ++c) {
        const TRowOrderPlan plan = RowOrderPlanOf(
            FDb, QStringLiteral("SELECT %1 FROM %2").arg(QuotedColumns[c], QuotedTable));
        if (!plan.RowidResult)
            continue;
        TStatement base(FDb, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage = ?"),
                        {plan.Root}, FContext);
        if (!base.Step())
            return -1;
        QuotedBase = QuoteIdentifier(ColumnText(base.Handle(), 0));
        return static_cast<int>(c);
    }
    return -1;
}

bool TSqliteConnection::ReadInRowOrder(const QStringList& Statements)
{
    int root = 0;
    for (const QString& sql : Statements) {
        const TRowOrderPlan plan = RowOrderPlanOf(FDb, sql);
        if (!plan.InRowOrder || (root != 0 && plan.Root != root))
            return false;
        root = plan.Root;
    }
    return root != 0;
}

std::unique_ptr<TEngineReadView> TSqliteConnection::OpenReadView(int Count)
{
    // Inside a transaction, or with a statement running, this connection's view may be
    // older than the readers would get.
    if (Count < 1 || !sqlite3_get_autocommit(FDb))
        return nullptr;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(FDb, nullptr); stmt; stmt = sqlite3_next_stmt(FDb, stmt))
        if (sqlite3_stmt_busy(stmt))
            return nullptr;
    auto view = std::make_unique<TSqliteReadView>(FDb);
    try {
        if (!view->Form(FPath, FContext, Count))
            return nullptr;
    } catch (const Exception&) {
        return nullptr;
    }
    return view;
}

}  // namespace

void SetSqliteReadViewHook(std::function<void(int Joined)> Hook)
{
    ReadViewHook() = std::move(Hook);
}

bool SqliteLockWait(int Attempt, qint64 WaitedMs, int TimeoutMs)
{
    if (WaitedMs >= TimeoutMs)
        return false;
    if (Attempt == 0 && LockWaitHook())
        LockWaitHook()();
    // Short sleeps at first, as most locks are let go within milliseconds; then steps
    // small enough that the lock is taken soon after it is free.
    const qint64 step = std::min<qint64>({qint64(1) << std::min(Attempt, 6), 50, TimeoutMs - WaitedMs});
    std::this_thread::sleep_for(std::chrono::milliseconds(step));
    return true;
}

void SetSqliteLockWaitHook(std::function<void()> Hook)
{
    LockWaitHook() = std::move(Hook);
}

bool SqliteHasSnapshots()
{
    return SnapshotApi().Present();
}

TFieldType SqliteFieldType(const QString& DeclaredType)
{
    const QString t = DeclaredType.toUpper();
    if (t.isEmpty())
        return ftString;
    if (t.contains(u"BOOL"))
        return ftBoolean;
    if (t.contains(u"DATETIME") || t.contains(u"TIMESTAMP"))
        return ftDateTime;
    if (t.contains(u"DATE"))
        return ftDate;
    if (t.contains(u"TIME"))
        return ftTime;
    if (t.contains(u"CURRENCY") || t.contains(u"MONEY"))
        return ftCurrency;
    if (t.contains(u"INT"))
        return ftInteger;
    if (t.contains(u"CHAR") || t.contains(u"CLOB") || t.contains(u"TEXT"))
        return ftString;
    if (t.contains(u"BLOB"))
        return ftBlob;
    return ftFloat;  // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL and the rest of numeric affinity
}

std::unique_ptr<TEngineConnection> ConnectSqlite(const TDatabaseAlias& Alias)
{
    return std::make_unique<TSqliteConnection>(Alias);
}
