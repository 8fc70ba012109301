// SPDX-License-Identifier: MIT
#include "PgEngine.h"

#include "PgAggregate.h"
#include "platform/core/CNumberText.h"
#include "platform/core/DateText.h"
#include "platform/data/Alias.h"
#include "platform/data/DBError.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include <poll.h>
#include "PgClientCalls_p.h"

// PostgreSQL through libpq itself, so that no wait for the server is without a bound: the
// connection is made without blocking and every wait for an answer is a poll on the socket
// with the alias' timeout. A server that does not answer in time gives a clear error and
// the connection is dropped; the next statement connects afresh, so the program works
// again once the server is back.

namespace {

// The type identifiers of the built-in types the cells are read by.
constexpr Oid BoolOid = 16;
constexpr Oid ByteaOid = 17;
constexpr Oid Int8Oid = 20;
constexpr Oid Int2Oid = 21;
constexpr Oid Int4Oid = 23;
constexpr Oid OidOid = 26;
constexpr Oid Float4Oid = 700;
constexpr Oid Float8Oid = 701;
constexpr Oid NumericOid = 1700;
constexpr Oid DateOid = 1082;
constexpr Oid TimeOid = 1083;
constexpr Oid TimestampOid = 1114;
constexpr Oid TimestamptzOid = 1184;
constexpr Oid TimetzOid = 1266;

// Rows an abandoned stream may still read to reach its end; past that the connection is
// dropped rather than the rest of a large result carried to the client in vain.
constexpr int DrainLimit = 256;

TFieldType FieldTypeOf(Oid Type)
{
    switch (Type) {
    case BoolOid:
        return ftBoolean;
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return ftInteger;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return ftFloat;
    case DateOid:
        return ftDate;
    case TimeOid:
    case TimetzOid:
        return ftTime;
    case TimestampOid:
    case TimestamptzOid:
        return ftDateTime;
    case ByteaOid:
        return ftBlob;
    default:
        return ftString;
    }
}

struct TResultFree {
    void operator()(PGresult* Result) const { PQclear(Result); }
};
using TResult = std::unique_ptr<PGresult, TResultFree>;

QString Trimmed(const char* Text)
{
    return Text ? QString::fromUtf8(Text).trimmed() : QString();
}

// The engine's code of a failure: its SQLSTATE read as hexadecimal where it is one.
int CodeOf(const PGresult* Result)
{
    if (!Result)
        return 0;
    bool numeric = false;
    const int code = QString::fromLatin1(PQresultErrorField(Result, PG_DIAG_SQLSTATE)).toInt(&numeric, 16);
    return numeric ? code : 0;
}

// The signals of another session's commit to a table, for the object id Oid (an SQL
// expression): the server's WAL position (any commit anywhere moves it), then the table's
// counts of rows inserted, updated and deleted with the files it is kept in (a truncation
// or rewrite gives new ones), over its partitions for a partitioned table. Both only read
// what the server keeps anyway.
QByteArray ChangeSignalsSql(const QByteArray& Oid)
{
    return "CASE WHEN pg_catalog.pg_is_in_recovery() THEN pg_catalog.pg_last_wal_replay_lsn() "
           "ELSE pg_catalog.pg_current_wal_lsn() END::text, "
           "(SELECT COALESCE(sum(pg_catalog.pg_stat_get_tuples_inserted(p.r) + pg_catalog.pg_stat_get_tuples_updated(p.r) "
           "+ pg_catalog.pg_stat_get_tuples_deleted(p.r)), 0)::text || '/' || "
           "COALESCE(string_agg(COALESCE(pg_catalog.pg_relation_filenode(p.r), 0)::text, ',' ORDER BY p.r), '') "
           "FROM (SELECT " +
           Oid + " AS r UNION SELECT relid::oid FROM pg_catalog.pg_partition_tree(" + Oid + ") WHERE isleaf) AS p)";
}

// The "?" marks of the program's SQL as libpq's numbered ones, outside quoted texts and
// names.
QByteArray NumberedMarks(const QString& Sql)
{
    const QByteArray in = Sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int number = 0;
    char quote = 0;
    for (const char c : in) {
        if (quote) {
            if (c == quote)
                quote = 0;
            out += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
            out += c;
        } else if (c == '?') {
            out += '$';
            out += QByteArray::number(++number);
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray ParamText(const QVariant& Value)
{
    // Dates go as ISO texts (the SQL casts them where the type is not clear from the
    // column), so no time zone of the client ever shifts them.
    switch (Value.metaType().id()) {
    case QMetaType::Bool:
        return Value.toBool() ? "t" : "f";
    case QMetaType::Double:
    case QMetaType::Float:
        return QByteArray::number(Value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return Value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
    case QMetaType::QDateTime:
        return IsoDateTimeText(DateTimeToSerial(Value.toDateTime())).toUtf8();
    case QMetaType::QTime:
        return Value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toUtf8();
    case QMetaType::QByteArray:
        return "\\x" + Value.toByteArray().toHex();
    default:
        return Value.toString().toUtf8();
    }
}

// A time of day as a fraction of a day, from "HH:MM:SS[.ffffff][+zone]".
double TimeFraction(const char* Text)
{
    double fraction = 0;
    CTimeTextToDayFraction(Text, fraction);
    return fraction;
}

class TPgConnection;

class TPgCursor : public TEngineCursor {
public:
    TPgCursor(TPgConnection& Connection, TResult First);
    ~TPgCursor() override;

    bool Step() override;
    // The statement ends here; what it still sends is read off or the connection dropped.
    void Abandon();
    // The connection runs another statement: this one is given up, and a later Step says
    // so rather than end as if the rows were all read.
    void GiveUp(const QStringList& Why)
    {
        Abandon();
        FGivenUp = Why;
    }

    TCellKind CellKindOf(int Column) override
    {
        if (!FRow || PQgetisnull(FRow.get(), 0, Column))
            return ckNull;
        switch (PQftype(FRow.get(), Column)) {
        case BoolOid:
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid:
            return ckInteger;
        case Float4Oid:
        case Float8Oid:
        case NumericOid:
            return ckFloat;
        case DateOid:
        case TimeOid:
        case TimetzOid:
        case TimestampOid:
        case TimestamptzOid:
            return ckDateTime;
        case ByteaOid:
            return ckBlob;
        default:
            return ckText;
        }
    }
    qint64 Int64(int Column) override
    {
        const char* text = Text(Column);
        if (PQftype(FRow.get(), Column) == BoolOid)
            return *text == 't' ? 1 : 0;
        if (CellKindOf(Column) == ckFloat)
            return std::llround(Double(Column));
        std::int64_t value = 0;
        CTextToInt64(text, value);
        return value;
    }
    double Double(int Column) override
    {
        if (CellKindOf(Column) == ckInteger)
            return static_cast<double>(Int64(Column));
        double value = 0;
        CTextToDouble(Text(Column), value);
        return value;
    }
    QByteArrayView Utf8(int Column) override
    {
        if (!FRow)
            return {};
        if (PQftype(FRow.get(), Column) == ByteaOid) {
            FBytes = Bytes(Column);
            return FBytes;
        }
        return QByteArrayView(PQgetvalue(FRow.get(), 0, Column), PQgetlength(FRow.get(), 0, Column));
    }
    double DateTimeSerial(int Column) override
    {
        const char* text = Text(Column);
        const Oid type = FRow ? PQftype(FRow.get(), Column) : 0;
        if (type == TimeOid || type == TimetzOid)
            return TimeFraction(text);
        int length = static_cast<int>(std::strlen(text));
        // The zone after a timestamptz's time ("+02", "-05:30") is not part of what the
        // walk shows.
        if (type == TimestamptzOid)
            for (int i = 19; i < length; ++i)
                if (text[i] == '+' || text[i] == '-') {
                    length = i;
                    break;
                }
        double serial = 0;
        return ParseIsoDateTime(text, length, serial) ? serial : 0;
    }
    QVariant Value(int Column) override
    {
        if (CellKindOf(Column) == ckNull)
            return {};
        switch (PQftype(FRow.get(), Column)) {
        case BoolOid:
            return Int64(Column) != 0;
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid:
            return QVariant::fromValue<qlonglong>(Int64(Column));
        case Float4Oid:
        case Float8Oid:
        case NumericOid:
            return Double(Column);
        case DateOid:
            return SerialToDateTime(DateTimeSerial(Column)).date();
        case TimeOid:
        case TimetzOid:
            return QTime::fromMSecsSinceStartOfDay(
                static_cast<int>(std::llround(TimeFraction(Text(Column)) * 86400000.0)));
        case TimestampOid:
        case TimestamptzOid:
            return SerialToDateTime(DateTimeSerial(Column));
        case ByteaOid:
            return Bytes(Column);
        default:
            return QString::fromUtf8(PQgetvalue(FRow.get(), 0, Column), PQgetlength(FRow.get(), 0, Column));
        }
    }

private:
    const char* Text(int Column) const { return FRow ? PQgetvalue(FRow.get(), 0, Column) : ""; }
    QByteArray Bytes(int Column) const
    {
        size_t length = 0;
        unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(Text(Column)), &length);
        if (!raw)
            return {};
        QByteArray bytes(reinterpret_cast<const char*>(raw), static_cast<qsizetype>(length));
        PQfreemem(raw);
        return bytes;
    }

    TPgConnection* FConnection;
    TResult FPending;  // the first answer, read when the query was sent
    TResult FRow;      // the current row (one row per result, or row 0 of a whole result)
    bool FDone = false;
    QStringList FGivenUp;  // why the statement ended before its rows did
    QByteArray FBytes;
};

class TPgConnection : public TEngineConnection {
public:
    explicit TPgConnection(const TDatabaseAlias& alias)
        : FAlias(alias), FContext{QStringLiteral("Alias: ") + alias.Name}
    {
        Connect();
    }
    ~TPgConnection() override
    {
        if (FStreaming)
            FStreaming->Abandon();
        Drop();
    }

    QStringList Tables() override
    {
        QStringList names;
        auto q = Query(QStringLiteral(
                           "SELECT c.relname FROM pg_catalog.pg_class c "
                           "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND pg_catalog.pg_table_is_visible(c.oid) "
                           "AND n.nspname NOT IN ('pg_catalog', 'information_schema') ORDER BY 1"),
                       {});
        while (q->Step())
            names << q->Value(0).toString();
        return names;
    }

    std::vector<TEngineColumn> Columns(const QString& Table) override
    {
        // Domains count as their base type; a key position counts from 1.
        auto q = Query(
            QStringLiteral(
                "SELECT a.attname, CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END::int, "
                "COALESCE((SELECT array_position(i.indkey::int2[], a.attnum) - array_lower(i.indkey::int2[], 1) + 1 "
                "FROM pg_catalog.pg_index i WHERE i.indrelid = a.attrelid AND i.indisprimary), 0) "
                "FROM pg_catalog.pg_attribute a JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
                "WHERE a.attrelid = (SELECT c.oid FROM pg_catalog.pg_class c WHERE c.relname = ? "
                "AND pg_catalog.pg_table_is_visible(c.oid) LIMIT 1) AND a.attnum > 0 AND NOT a.attisdropped "
                "ORDER BY a.attnum"),
            {Table});
        std::vector<TEngineColumn> columns;
        while (q->Step()) {
            TEngineColumn c;
            c.Name = q->Value(0).toString();
            c.Type = FieldTypeOf(static_cast<Oid>(q->Int64(1)));
            c.KeyPosition = static_cast<int>(q->Int64(2));
            c.NumberFromText = q->Int64(1) == Float4Oid;
            columns.push_back(c);
        }
        return columns;
    }

    QString RowidSql(const QString& Table) override
    {
        // A plain table's row address orders and finds its rows; views, partitioned and
        // foreign tables have none that is unique.
        auto q = Query(QStringLiteral("SELECT c.relkind::text FROM pg_catalog.pg_class c WHERE c.relname = ? "
                                      "AND pg_catalog.pg_table_is_visible(c.oid) LIMIT 1"),
                       {Table});
        if (q->Step()) {
            const QString kind = q->Value(0).toString();
            if (kind == u"r" || kind == u"m")
                return QStringLiteral("ctid");
        }
        return {};
    }

    TEngineCatalogue Catalogue(const QString& Name, bool HoldSnapshot) override
    {
        // One round trip: the snapshot's start and the look-up go as one simple query, the
        // name in it as hex digits, which no quoting rule can read as anything but a text.
        QByteArray sql = HoldSnapshot ? QByteArrayLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY; ")
                                      : QByteArray();
        // A writer's NOTIFY on the alias' channel reaches the program from the commit on.
        if (!FAlias.Notify.isEmpty())
            sql += "LISTEN " + QuoteIdentifier(FAlias.Notify).toUtf8() + "; ";
        sql +=
            "SELECT c.relname, c.relkind::text, a.attname, "
            "CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE t.oid END::int, "
            "COALESCE((SELECT array_position(i.indkey::int2[], a.attnum) - array_lower(i.indkey::int2[], 1) + 1 "
            "FROM pg_catalog.pg_index i WHERE i.indrelid = c.oid AND i.indisprimary), 0), c.oid::bigint, " +
            ChangeSignalsSql("c.oid") +
            " FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
            "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped "
            "LEFT JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
            "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') AND pg_catalog.pg_table_is_visible(c.oid) "
            "AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
            "AND lower(c.relname) = lower(convert_from(decode('";
        sql += Name.toUtf8().toHex();
        sql += "', 'hex'), 'UTF8')) ORDER BY c.relname, a.attnum";
        const TResult rows = RunSimple(sql, HoldSnapshot);
        FListening = !FAlias.Notify.isEmpty();

        TEngineCatalogue found;
        const int count = rows ? PQntuples(rows.get()) : 0;
        auto text = [&](int Row, int Column) { return QString::fromUtf8(PQgetvalue(rows.get(), Row, Column)); };
        for (int r = 0; r < count && found.Table.isEmpty(); ++r)
            if (text(r, 0) == Name)
                found.Table = Name;
        for (int r = 0; r < count && found.Table.isEmpty(); ++r)
            if (text(r, 0).compare(Name, Qt::CaseInsensitive) == 0)
                found.Table = text(r, 0);
        if (found.Table.isEmpty())
            return found;
        QString kind;
        bool keyed = false;
        for (int r = 0; r < count; ++r) {
            if (text(r, 0) != found.Table)
                continue;
            kind = text(r, 1);
            FRelation = std::strtoll(PQgetvalue(rows.get(), r, 5), nullptr, 10);
            FSignals = {text(r, 6), text(r, 7)};
            if (PQgetisnull(rows.get(), r, 2))
                continue;  // a relation without columns
            TEngineColumn c;
            c.Name = text(r, 2);
            const auto type = static_cast<Oid>(std::strtoll(PQgetvalue(rows.get(), r, 3), nullptr, 10));
            c.Type = FieldTypeOf(type);
            c.KeyPosition = static_cast<int>(std::strtoll(PQgetvalue(rows.get(), r, 4), nullptr, 10));
            c.NumberFromText = type == Float4Oid;
            keyed = keyed || c.KeyPosition > 0;
            found.Columns.push_back(c);
        }
        // A plain table's row address orders and finds its rows; views, partitioned and
        // foreign tables have none that is unique.
        if (!keyed && (kind == u"r" || kind == u"m"))
            found.RowidSql = QStringLiteral("ctid");
        FRelationKind = kind;
        return found;
    }

    void EndSnapshot() override
    {
        if (!FSnapshot)
            return;
        FSnapshot = false;
        if (FConn && PQstatus(FConn) == CONNECTION_OK)
            Execute(QStringLiteral("COMMIT"), {});
    }

    // A write goes outside the start-up's read-only snapshot, which would refuse it.
    void PrepareForWriting() override { EndSnapshot(); }

    bool FollowsTable() const override { return FRelation != 0; }

    bool TableChanged() override
    {
        if (!FRelation)
            return false;
        bool notified = false;
        if (!FAlias.Notify.isEmpty()) {
            if (!FListening || !FConn || PQstatus(FConn) != CONNECTION_OK) {
                // A new connection listens again; what was sent meanwhile is lost, so the
                // signals below decide.
                Execute(QStringLiteral("LISTEN ") + QuoteIdentifier(FAlias.Notify), {});
                FListening = true;
            } else if (!FStreaming) {
                if (!PQconsumeInput(FConn))
                    LostConnection();
                while (PGnotify* note = PQnotifies(FConn)) {
                    notified = true;
                    PQfreemem(note);
                }
            }
        }
        // The object id goes in twice: the signals name it twice.
        auto rows = Query(QString::fromUtf8("SELECT " + ChangeSignalsSql("CAST(? AS oid)")), {FRelation, FRelation});
        TSignals now;
        if (rows->Step())
            now = {rows->Value(0).toString(), rows->Value(1).toString()};
        rows.reset();
        // A table's own counters say whether a commit was to it; a backend reports them a
        // moment after its commit, so they are compared with those of the last reload, not
        // of the last look. A view has none of its own: any commit counts.
        const bool plain = FRelationKind != u"v" && FRelationKind != u"f";
        const bool changed = notified || (now.Wal != FSignals.Wal && (!plain || now.Counters != FSignals.Counters));
        if (changed)
            FSignals = now;
        return changed;
    }

    bool ContentVersion(qint64& Handle, qint64& Changes, qint64& Others) override
    {
        // Inside the snapshot every read sees one state of the database; outside it a
        // server cannot tell cheaply and for sure that nothing was committed.
        return SnapshotContentVersion(FSnapshot, FSnapshotSerial, Handle, Changes, Others);
    }

    QString QuoteIdentifier(const QString& Name) const override { return QuotedName(Name, u'"'); }
    QString ComparableSql(const QString& QuotedColumn, TFieldType) const override { return QuotedColumn; }
    QVariant DateParam(TFieldType Type, double Serial) const override
    {
        if (Type == ftDate)
            return IsoDateText(Serial);
        if (Type == ftTime)
            return SerialToDateTime(Serial - std::trunc(Serial)).time().toString(QStringLiteral("HH:mm:ss.zzz"));
        return IsoDateTimeText(Serial);
    }
    QString ParamSql(TFieldType Type) const override
    {
        switch (Type) {
        case ftInteger:
            return QStringLiteral("CAST(? AS bigint)");
        case ftFloat:
        case ftCurrency:
            return QStringLiteral("CAST(? AS double precision)");
        case ftBoolean:
            return QStringLiteral("CAST(? AS boolean)");
        case ftDate:
            return QStringLiteral("CAST(? AS date)");
        case ftTime:
            return QStringLiteral("CAST(? AS time)");
        case ftDateTime:
            return QStringLiteral("CAST(? AS timestamp)");
        default:
            return QStringLiteral("CAST(? AS text)");
        }
    }
    QString LowerSql(const QString& Sql) const override { return QStringLiteral("lower(") + Sql + u')'; }
    QString SelectSql(const QString& QuotedColumn, TFieldType Type) const override
    {
        // Dates come as ISO texts, the form the walk reads fastest.
        if (Type == ftDate)
            return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(QuotedColumn);
        if (Type == ftDateTime)
            return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS.MS')").arg(QuotedColumn);
        return QuotedColumn;
    }

    QString AggregateSql(const TAggregateStatement& Statement) const override { return PgAggregateSql(Statement); }

    std::unique_ptr<TEngineCursor> Query(const QString& Sql, const QVariantList& Params) override
    {
        // One row at a time, as the walk reads them: the client never holds more than
        // the row it is on.
        Send(Sql, Params, true);
        TResult first = Await();
        if (first && PQresultStatus(first.get()) == PGRES_FATAL_ERROR) {
            const TResult error = std::move(first);
            Finish();
            FailWith(error.get());
        }
        auto cursor = std::make_unique<TPgCursor>(*this, std::move(first));
        FStreaming = cursor.get();
        return cursor;
    }
    qint64 Execute(const QString& Sql, const QVariantList& Params) override
    {
        Send(Sql, Params, false);
        TResult error;
        while (TResult result = Await())
            if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR && !error)
                error = std::move(result);
        if (error)
            FailWith(error.get());
        return 0;
    }
    qint64 ExecuteChanges(const QString& Sql, const QVariantList& Params) override
    {
        Send(Sql, Params, false);
        TResult error;
        qint64 changed = 0;
        while (TResult result = Await()) {
            if (PQresultStatus(result.get()) == PGRES_FATAL_ERROR && !error)
                error = std::move(result);
            else if (PQresultStatus(result.get()) == PGRES_COMMAND_OK)
                changed = QByteArray(PQcmdTuples(result.get())).toLongLong();
        }
        if (error)
            FailWith(error.get());
        return changed;
    }
    void BeginWrite() override
    {
        Execute(QStringLiteral("BEGIN"), {});
        // The server gives up on a row lock a little before this side would stop waiting
        // for its answer: the user reads that the record is locked, not that the server
        // is gone, and the connection stays.
        const qint64 ms = std::max<qint64>(qint64(FAlias.Timeout) * 1000 - 250, 1);
        Execute(QStringLiteral("SELECT set_config('lock_timeout', ?, true)"), {QString::number(ms)});
    }
    void SetWaitHook(std::function<void()> Hook) override { FWaitHook = std::move(Hook); }
    QString SameValueSql(const QString& QuotedColumn, TFieldType Type) const override
    {
        // Timestamps are read to the millisecond; the parameter takes the column's own type
        // (a real compares as a real, a numeric exactly).
        if (Type == ftDateTime)
            return QStringLiteral("date_trunc('milliseconds', %1) IS NOT DISTINCT FROM ?").arg(QuotedColumn);
        return QuotedColumn + QStringLiteral(" IS NOT DISTINCT FROM ?");
    }
    QString SameCellSql(const QString& Selected, const TScanCell& Cell, QVariantList& Params) const override
    {
        // A number is read from the server's text of it: compared the same way, a real or
        // a numeric matches the value the reader made of it.
        if (Cell.Kind == ckFloat) {
            Params << Cell.Double;
            return QStringLiteral("CAST(CAST(%1 AS text) AS double precision) = CAST(? AS double precision)")
                .arg(Selected);
        }
        return TEngineConnection::SameCellSql(Selected, Cell, Params);
    }
    // Texts go to the server as C strings.
    bool StoresNulInText() const override { return false; }
    QStringList UniqueKey(const QString& Table) override
    {
        // The first unique index (no expressions, no predicate) whose columns are all NOT
        // NULL, its columns in key order.
        auto q = Query(
            QStringLiteral(
                "SELECT a.attname FROM (SELECT i.indrelid, i.indkey FROM pg_catalog.pg_index i "
                "WHERE i.indrelid = (SELECT c.oid FROM pg_catalog.pg_class c WHERE c.relname = ? "
                "AND pg_catalog.pg_table_is_visible(c.oid) LIMIT 1) AND i.indisunique AND i.indpred IS NULL "
                "AND i.indexprs IS NULL AND NOT EXISTS (SELECT 1 FROM unnest(i.indkey::int2[]) k(attnum) "
                "JOIN pg_catalog.pg_attribute b ON b.attrelid = i.indrelid AND b.attnum = k.attnum "
                "WHERE NOT b.attnotnull) ORDER BY i.indexrelid LIMIT 1) u "
                "CROSS JOIN LATERAL unnest(u.indkey::int2[]) WITH ORDINALITY k(attnum, n) "
                "JOIN pg_catalog.pg_attribute a ON a.attrelid = u.indrelid AND a.attnum = k.attnum ORDER BY k.n"),
            {Table});
        QStringList key;
        while (q->Step())
            key << q->Value(0).toString();
        return key;
    }
    bool SupportsReturning() const override { return true; }
    bool ConcurrentStatements() const override { return false; }

    qint64 EstimateRows(const QString& QuotedTable, const QString& Where, const QVariantList& Params) override
    {
        // The planner's count from the table's statistics and size, filter and all; it
        // plans the statement and runs none of it.
        auto plan = Query(QStringLiteral("EXPLAIN (FORMAT JSON) SELECT 1 FROM ") + QuotedTable + Where, Params);
        QByteArray json;
        while (plan->Step())
            json += plan->Utf8(0).toByteArray();
        const QJsonValue rows = QJsonDocument::fromJson(json).array().at(
            0)[QLatin1String("Plan")][QLatin1String("Plan Rows")];
        return rows.isDouble() ? static_cast<qint64>(rows.toDouble()) : -1;
    }

    // The next answer of the running statement within the bound, which counts from the
    // statement's sending (a server that trickles rows cannot stretch it); null when it
    // has no more.
    TResult Await()
    {
        while (PQisBusy(FConn)) {
            WaitFor(POLLIN, FStatementSent);
            if (!PQconsumeInput(FConn))
                LostConnection();
        }
        TResult result(PQgetResult(FConn));
        if (!result && PQstatus(FConn) == CONNECTION_BAD)
            LostConnection();
        return result;
    }

    // Reads what the statement still sends; a long rest drops the connection instead.
    void Drain()
    {
        if (!FConn)
            return;
        try {
            for (int i = 0; i < DrainLimit; ++i)
                if (!Await())
                    return;
        } catch (const Exception&) {
            return;  // the connection is gone already; the next statement connects again
        }
        Drop();
    }
    void StreamEnded(TPgCursor* Cursor)
    {
        if (FStreaming == Cursor)
            FStreaming = nullptr;
    }
    // A failure of the statement: the server's own words, else the connection's.
    [[noreturn]] void FailWith(const PGresult* Result)
    {
        QString text = Trimmed(PQresultErrorField(Result, PG_DIAG_MESSAGE_PRIMARY));
        if (text.isEmpty())
            text = Trimmed(PQresultErrorMessage(Result));
        if (text.isEmpty() || PQstatus(FConn) == CONNECTION_BAD)
            LostConnection(text);
        const QStringList lines = EngineErrorLines(text, CodeOf(Result));
        const int code = CodeOf(Result);
        // A failed statement aborts the snapshot's transaction, which would refuse every
        // later one: it ends here, and the reads after it stand alone.
        if (FSnapshot) {
            FSnapshot = false;
            try {
                Execute(QStringLiteral("ROLLBACK"), {});
            } catch (const Exception&) {
            }
        }
        throw EDBEngineError(lines, code);
    }

private:
    // A query of several statements without parameters, in one round trip; the last
    // result that carries rows. A snapshot begun by it counts from the first of them.
    TResult RunSimple(const QByteArray& Sql, bool BeginsSnapshot)
    {
        Prepare();
        if (!PQsendQuery(FConn, Sql.constData()))
            LostConnection();
        TResult rows, error;
        while (TResult result = Await()) {
            const ExecStatusType status = PQresultStatus(result.get());
            if (status == PGRES_FATAL_ERROR && !error)
                error = std::move(result);
            else if (status == PGRES_TUPLES_OK)
                rows = std::move(result);
            else if (status == PGRES_COMMAND_OK && BeginsSnapshot && !error) {
                FSnapshot = true;
                FSnapshotSerial = ++SnapshotSerials;
            }
        }
        if (error)
            FailWith(error.get());
        return rows;
    }

    void Finish()
    {
        while (FConn && Await()) {
        }
    }

    void Connect()
    {
        const QByteArray timeout = QByteArray::number(FAlias.Timeout);
        const QByteArray idle = QByteArray::number(std::max(1, FAlias.Timeout / 3));
        const QByteArray userTimeout = QByteArray::number(qint64(FAlias.Timeout) * 1000);
        std::vector<std::pair<QByteArray, QByteArray>> settings = {
            {"dbname", FAlias.Database.toUtf8()},
            {"connect_timeout", timeout},
            {"keepalives", "1"},
            {"keepalives_idle", idle},
            {"keepalives_interval", idle},
            {"keepalives_count", "3"},
            {"tcp_user_timeout", userTimeout},
            {"client_encoding", "UTF8"},
            {"application_name", "crosschart"},
            {"options", "-c datestyle=ISO,YMD"},
        };
        if (!FAlias.Host.isEmpty())
            settings.emplace_back("host", FAlias.Host.toUtf8());
        if (FAlias.Port > 0)
            settings.emplace_back("port", QByteArray::number(FAlias.Port));
        if (!FAlias.User.isEmpty())
            settings.emplace_back("user", FAlias.User.toUtf8());
        if (!FAlias.Password.isEmpty())
            settings.emplace_back("password", FAlias.Password.toUtf8());
        std::vector<const char*> keys, values;
        for (const auto& [key, value] : settings) {
            keys.push_back(key.constData());
            values.push_back(value.constData());
        }
        keys.push_back(nullptr);
        values.push_back(nullptr);

        FConn = PQconnectStartParams(keys.data(), values.data(), 0);
        if (!FConn)
            throw EDBEngineError(
                EngineErrorLines(QStringLiteral("Out of memory while connecting to the database server"), 0, FContext),
                0);
        QElapsedTimer waited;
        waited.start();
        PostgresPollingStatusType state = PGRES_POLLING_WRITING;
        while (PQstatus(FConn) != CONNECTION_BAD && state != PGRES_POLLING_OK && state != PGRES_POLLING_FAILED) {
            WaitFor(state == PGRES_POLLING_READING ? POLLIN : POLLOUT, waited);
            state = PQconnectPoll(FConn);
        }
        if (state != PGRES_POLLING_OK || PQstatus(FConn) != CONNECTION_OK)
            LostConnection();
        FConnected = true;
    }

    // Readies the connection for a statement: a stream still running is given up, a lost
    // connection made again.
    void Prepare()
    {
        if (FStreaming)
            FStreaming->GiveUp(
                EngineErrorLines(QStringLiteral("The query was given up: another statement ran on its connection"), 0,
                                 FContext));
        if (!FConn || PQstatus(FConn) != CONNECTION_OK) {
            Drop();
            Connect();
        }
        CountServerStatement();
        FStatementSent.start();
    }

    void Send(const QString& Sql, const QVariantList& Params, bool OneRowAtATime)
    {
        Prepare();
        const QByteArray sql = NumberedMarks(Sql);
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        texts.reserve(static_cast<size_t>(Params.size()));
        for (const QVariant& p : Params) {
            if (!p.isValid() || p.isNull()) {
                texts.emplace_back();
                values.push_back(nullptr);
            } else {
                texts.push_back(ParamText(p));
                values.push_back(texts.back().constData());
            }
        }
        if (!PQsendQueryParams(FConn, sql.constData(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0))
            LostConnection();
        if (OneRowAtATime)
            PQsetSingleRowMode(FConn);
    }

    // Waits until the socket is ready for Events, or raises when the bound has passed.
    void WaitFor(short Events, const QElapsedTimer& Waited)
    {
        const qint64 bound = qint64(FAlias.Timeout) * 1000;
        for (;;) {
            const qint64 left = bound - Waited.elapsed();
            if (left <= 0)
                TimedOut();
            pollfd fd{PQsocket(FConn), Events, 0};
            if (fd.fd < 0)
                LostConnection();
            // With a wait hook (a post that may meet a lock) the wait goes in short steps,
            // so that the window keeps painting in between.
            const qint64 step = FWaitHook ? 20 : 1000;
            const int ready = poll(&fd, 1, static_cast<int>(std::min<qint64>(left, step)));
            if (ready > 0)
                return;
            if (FWaitHook)
                FWaitHook();
            if (ready < 0 && errno != EINTR)
                LostConnection(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }

    [[noreturn]] void TimedOut()
    {
        Drop();
        throw EDBEngineError(
            EngineErrorLines(QStringLiteral("The database server did not answer within %1 s").arg(FAlias.Timeout), 0,
                             FContext),
            0);
    }

    // The connection is no good any more: its own message (or the given one), with the
    // alias. The next statement connects again.
    [[noreturn]] void LostConnection(const QString& Given = {})
    {
        QString text = Given;
        if (text.isEmpty() && FConn)
            text = Trimmed(PQerrorMessage(FConn));
        if (text.isEmpty())
            text = QStringLiteral("The connection to the database server was lost");
        // A connection that worked and then broke (the server restarted, the network
        // went): what to do first, the server's words after.
        if (FConnected)
            text = QStringLiteral("The connection to the server was lost; press F5 to reconnect.\n") + text;
        Drop();
        throw EDBEngineError(EngineErrorLines(text, 0, FContext), 0);
    }

    void Drop()
    {
        // Gone first, so the stream given up finds nothing to read off (a second wait).
        PGconn* conn = FConn;
        FConn = nullptr;
        // The server ends a transaction whose connection goes, and forgets what it listened to.
        FSnapshot = false;
        FListening = false;
        FConnected = false;
        if (FStreaming)
            FStreaming->GiveUp(EngineErrorLines(
                QStringLiteral("The connection to the database server was closed before the query ended"), 0,
                FContext));
        if (conn)
            PQfinish(conn);
    }

    TDatabaseAlias FAlias;
    QStringList FContext;
    std::function<void()> FWaitHook;
    PGconn* FConn = nullptr;
    bool FConnected = false;  // FConn connected once (a loss then is a broken connection)
    QElapsedTimer FStatementSent;
    TPgCursor* FStreaming = nullptr;  // the statement whose rows are still coming
    bool FSnapshot = false;           // inside the read-only transaction the catalogue began
    qint64 FSnapshotSerial = 0;
    static inline qint64 SnapshotSerials = 0;
    qint64 FRelation = 0;  // the table's object id, for the signals of its changes
    QString FRelationKind;
    struct TSignals {
        QString Wal;
        QString Counters;
    };
    TSignals FSignals;        // as the catalogue (or the last look that saw a change) found them
    bool FListening = false;  // this connection has run LISTEN on the alias' channel
};

TPgCursor::TPgCursor(TPgConnection& Connection, TResult First) : FConnection(&Connection), FPending(std::move(First)) {}

TPgCursor::~TPgCursor()
{
    Abandon();
}

void TPgCursor::Abandon()
{
    if (!FConnection)
        return;
    TPgConnection* connection = FConnection;
    FConnection = nullptr;
    connection->StreamEnded(this);
    if (!FDone) {
        FDone = true;
        connection->Drain();
    }
}

bool TPgCursor::Step()
{
    FRow.reset();
    if (!FGivenUp.isEmpty())
        throw EDBEngineError(FGivenUp, 0);
    if (FDone)
        return false;
    TResult result = FPending ? std::move(FPending) : FConnection->Await();
    if (!result) {
        FDone = true;
        Abandon();
        return false;
    }
    switch (PQresultStatus(result.get())) {
    case PGRES_SINGLE_TUPLE:
        FRow = std::move(result);
        return true;
    case PGRES_FATAL_ERROR: {
        // What follows the error (the end of the answers) is read off first, so the
        // connection is ready for the next statement.
        TPgConnection* connection = FConnection;
        Abandon();
        connection->FailWith(result.get());
    }
    default:
        // The end of the rows (or a statement without any): what follows is the end.
        FDone = true;
        {
            TPgConnection* connection = FConnection;
            FConnection = nullptr;
            connection->StreamEnded(this);
            connection->Drain();
        }
        return false;
    }
}

}  // namespace

std::unique_ptr<TEngineConnection> ConnectPostgreSQL(const TDatabaseAlias& Alias)
{
    return std::make_unique<TPgConnection>(Alias);
}
