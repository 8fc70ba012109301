// SPDX-License-Identifier: MIT
#include "MariaDbEngine.h"

#include "MariaDbAggregate.h"
#include "MariaDbCursor.h"
#include "platform/core/DateText.h"
#include "platform/data/Alias.h"
#include "platform/data/DBError.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSet>

#include <algorithm>
#include <cmath>

// MariaDB through its C client library. The library's own timeouts bound every wait: the
// connection's making, each read and each write on its socket; the server itself stops a
// statement that runs past the alias' timeout (max_statement_time) and gives up on a lock
// a little before that. A connection that fails is dropped; the next statement connects
// afresh, so the program works again once the server is back. Between statements nothing
// is held: the connection runs in autocommit, and the start-up's snapshot ends when the
// event loop runs.

namespace {

// The client library's codes of a connection that could not be made or went away.
constexpr unsigned ConnectionErrors[] = {2002, 2003, 2005, 2006, 2013, 2026, 2055};

bool IsConnectionError(unsigned Code)
{
    for (unsigned code : ConnectionErrors)
        if (code == Code)
            return true;
    return false;
}

QString Trimmed(const char* Text)
{
    return Text ? QString::fromUtf8(Text).trimmed() : QString();
}

// A value bound to a statement's parameter, kept alive until the statement has run.
struct TParam {
    long long Integer = 0;
    double Real = 0;
    MYSQL_TIME Time{};
    QByteArray Bytes;
    unsigned long Length = 0;
};

void BindParam(const QVariant& Value, TParam& Param, MYSQL_BIND& Bind)
{
    Bind = MYSQL_BIND{};
    if (!Value.isValid() || Value.isNull()) {
        Bind.buffer_type = MYSQL_TYPE_NULL;
        return;
    }
    const auto time = [&](enum_field_types Type, const QDate& Date, const QTime& Clock) {
        Param.Time = MYSQL_TIME{};
        if (Date.isValid()) {
            Param.Time.year = static_cast<unsigned>(Date.year());
            Param.Time.month = static_cast<unsigned>(Date.month());
            Param.Time.day = static_cast<unsigned>(Date.day());
        }
        if (Clock.isValid()) {
            Param.Time.hour = static_cast<unsigned>(Clock.hour());
            Param.Time.minute = static_cast<unsigned>(Clock.minute());
            Param.Time.second = static_cast<unsigned>(Clock.second());
            Param.Time.second_part = static_cast<unsigned long>(Clock.msec()) * 1000;
        }
        Param.Time.time_type = Type == MYSQL_TYPE_DATE   ? MYSQL_TIMESTAMP_DATE
                               : Type == MYSQL_TYPE_TIME ? MYSQL_TIMESTAMP_TIME
                                                         : MYSQL_TIMESTAMP_DATETIME;
        Bind.buffer_type = Type;
        Bind.buffer = &Param.Time;
    };
    switch (Value.metaType().id()) {
    case QMetaType::Bool:
        Param.Integer = Value.toBool() ? 1 : 0;
        Bind.buffer_type = MYSQL_TYPE_LONGLONG;
        Bind.buffer = &Param.Integer;
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::Char:
        Param.Integer = Value.toLongLong();
        Bind.buffer_type = MYSQL_TYPE_LONGLONG;
        Bind.buffer = &Param.Integer;
        return;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        Param.Integer = static_cast<long long>(Value.toULongLong());
        Bind.buffer_type = MYSQL_TYPE_LONGLONG;
        Bind.buffer = &Param.Integer;
        Bind.is_unsigned = 1;
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        Param.Real = Value.toDouble();
        Bind.buffer_type = MYSQL_TYPE_DOUBLE;
        Bind.buffer = &Param.Real;
        return;
    case QMetaType::QDate:
        time(MYSQL_TYPE_DATE, Value.toDate(), QTime());
        return;
    case QMetaType::QTime:
        time(MYSQL_TYPE_TIME, QDate(), Value.toTime());
        return;
    case QMetaType::QDateTime: {
        // A date and time is the wall-clock reading it shows, in no time zone.
        const QDateTime dt = Value.toDateTime();
        time(MYSQL_TYPE_DATETIME, dt.date(), dt.time());
        return;
    }
    case QMetaType::QByteArray:
        Param.Bytes = Value.toByteArray();
        Bind.buffer_type = MYSQL_TYPE_BLOB;
        break;
    default:
        Param.Bytes = Value.toString().toUtf8();
        Bind.buffer_type = MYSQL_TYPE_STRING;
        break;
    }
    Param.Length = static_cast<unsigned long>(Param.Bytes.size());
    Bind.buffer = Param.Bytes.data();
    Bind.buffer_length = Param.Length;
    Bind.length = &Param.Length;
}

bool IsTextType(TFieldType Type)
{
    return Type == ftString;
}

class TMariaDbConnection : public TEngineConnection {
public:
    explicit TMariaDbConnection(const TDatabaseAlias& Alias)
        : FApi(MariaDbClient()), FAlias(Alias), FContext{QStringLiteral("Alias: ") + Alias.Name}
    {
        Connect();
    }
    ~TMariaDbConnection() override { Drop(); }

    QStringList Tables() override
    {
        QStringList names;
        auto q = Query(QStringLiteral(
                           "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                           "ORDER BY 1"),
                       {});
        while (q->Step())
            names << q->Value(0).toString();
        return names;
    }

    std::vector<TEngineColumn> Columns(const QString& Table) override { return Look(Table).Columns; }
    QString RowidSql(const QString& Table) override
    {
        (void)Table;
        return {};
    }

    TEngineCatalogue Catalogue(const QString& Name, bool HoldSnapshot) override
    {
        if (HoldSnapshot && !FSnapshot) {
            // Every read until the event loop runs sees the database as it stood here.
            Execute(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY"), {});
            FSnapshot = true;
            FSnapshotSerial = ++SnapshotSerials;
        }
        return Look(Name);
    }

    void EndSnapshot() override
    {
        if (!FSnapshot)
            return;
        FSnapshot = false;
        if (FMy)
            Execute(QStringLiteral("COMMIT"), {});
    }
    void PrepareForWriting() override { EndSnapshot(); }

    bool ContentVersion(qint64& Handle, qint64& Changes, qint64& Others) override
    {
        // Only a transactional table's reads keep to the snapshot; outside it a server
        // cannot tell cheaply and for sure that nothing was committed.
        return SnapshotContentVersion(FSnapshot && FSnapshotHolds, FSnapshotSerial, Handle, Changes, Others);
    }

    QString QuoteIdentifier(const QString& Name) const override { return QuotedName(Name, u'`'); }
    QString ComparableSql(const QString& QuotedColumn, TFieldType Type) const override
    {
        return IsTextType(Type) ? MariaDbExactText(QuotedColumn) : QuotedColumn;
    }
    QVariant DateParam(TFieldType Type, double Serial) const override
    {
        if (Type == ftDate)
            return SerialToDate(Serial);
        if (Type == ftTime)
            return SerialToDateTime(Serial - std::trunc(Serial)).time();
        return SerialToDateTime(Serial);
    }
    QString ParamSql(TFieldType Type) const override
    {
        (void)Type;
        return QStringLiteral("?");
    }
    QString LowerSql(const QString& Sql) const override { return QStringLiteral("LOWER(") + Sql + u')'; }
    QString LengthSql(const QString& Sql) const override { return QStringLiteral("CHAR_LENGTH(") + Sql + u')'; }
    QString SelectSql(const QString& QuotedColumn, TFieldType Type) const override
    {
        // Texts come by their exact characters, so that what a scan saw is what a match
        // on it finds and what an aggregate groups by.
        return IsTextType(Type) ? MariaDbExactText(QuotedColumn) : QuotedColumn;
    }
    QString AggregateSql(const TAggregateStatement& Statement) const override { return MariaDbAggregateSql(Statement); }

    std::unique_ptr<TEngineCursor> Query(const QString& Sql, const QVariantList& Params) override
    {
        MYSQL_STMT* statement = Run(Sql, Params);
        auto cursor = std::make_unique<TMariaDbCursor>(
            FApi, statement,
            TMariaDbCursor::THooks{[this](MYSQL_STMT* Failed) { FailWith(Failed); },
                                   [this, statement] { StatementEnded(statement); }, [this] { Drop(); }});
        if (FRunning == statement)
            FStreaming = cursor.get();
        return cursor;
    }
    qint64 Execute(const QString& Sql, const QVariantList& Params) override
    {
        qint64 id = 0;
        RunToEnd(Sql, Params,
                 [&](MYSQL_STMT* Statement) { id = static_cast<qint64>(FApi.mysql_stmt_insert_id(Statement)); });
        return id;
    }
    qint64 ExecuteChanges(const QString& Sql, const QVariantList& Params) override
    {
        qint64 changed = 0;
        RunToEnd(Sql, Params, [&](MYSQL_STMT* Statement) {
            changed = static_cast<qint64>(FApi.mysql_stmt_affected_rows(Statement));
        });
        return changed;
    }
    void BeginWrite() override { Execute(QStringLiteral("START TRANSACTION"), {}); }

    QString SameValueSql(const QString& QuotedColumn, TFieldType Type) const override
    {
        // A FLOAT compares as a FLOAT (the value read is its shortest text's number), a
        // text by its exact characters.
        if (FSingles.contains(QuotedColumn))
            return QuotedColumn + QStringLiteral(" <=> CAST(? AS FLOAT)");
        return ComparableSql(QuotedColumn, Type) + QStringLiteral(" <=> ?");
    }
    QString SameCellSql(const QString& Selected, const TScanCell& Cell, QVariantList& Params) const override
    {
        if (Cell.Kind == ckFloat && FSingles.contains(Selected)) {
            Params << Cell.Double;
            return Selected + QStringLiteral(" = CAST(? AS FLOAT)");
        }
        if (Cell.Kind == ckDateTime)
            return {};
        return TEngineConnection::SameCellSql(Selected, Cell, Params);
    }
    QStringList UniqueKey(const QString& Table) override
    {
        // The first unique index whose columns are all NOT NULL, its columns in key order.
        auto q = Query(QStringLiteral(
                           "SELECT s.INDEX_NAME, s.COLUMN_NAME, c.IS_NULLABLE FROM information_schema.STATISTICS s "
                           "JOIN information_schema.COLUMNS c ON c.TABLE_SCHEMA = s.TABLE_SCHEMA "
                           "AND c.TABLE_NAME = s.TABLE_NAME AND c.COLUMN_NAME = s.COLUMN_NAME "
                           "WHERE s.TABLE_SCHEMA = DATABASE() AND s.TABLE_NAME = ? AND s.NON_UNIQUE = 0 "
                           "ORDER BY s.INDEX_NAME, s.SEQ_IN_INDEX"),
                       {Table});
        QString index;
        QStringList key;
        bool usable = false;
        QStringList found;
        while (q->Step()) {
            const QString name = q->Value(0).toString();
            if (name != index) {
                if (usable && found.isEmpty())
                    found = key;
                index = name;
                key.clear();
                usable = true;
            }
            key << q->Value(1).toString();
            usable = usable && q->Value(2).toString() == u"NO";
        }
        if (usable && found.isEmpty())
            found = key;
        return found;
    }
    qint64 EstimateRows(const QString& QuotedTable, const QString& Where, const QVariantList& Params) override
    {
        // The optimizer's count of the rows it would read, from the table's statistics; it
        // plans the statement and runs none of it.
        auto plan = Query(QStringLiteral("EXPLAIN SELECT 1 FROM ") + QuotedTable + Where, Params);
        // The plan's "rows" column, a number or its text.
        qint64 rows = -1;
        bool ok = false;
        if (plan->Step()) {
            const qint64 planned = plan->Value(8).toString().toLongLong(&ok);
            if (ok && planned >= 0)
                rows = planned;
        }
        while (plan->Step()) {
        }
        return rows;
    }
    bool SupportsReturning() const override { return true; }
    bool ConcurrentStatements() const override { return false; }
    // The server knows no OFFSET without a LIMIT.
    QString OffsetSql() const override { return QStringLiteral(" LIMIT 18446744073709551615 OFFSET ?"); }
    QString InsertDefaultsSql(const QString& QuotedTable) const override
    {
        return QStringLiteral("INSERT INTO ") + QuotedTable + QStringLiteral(" () VALUES ()");
    }

private:
    // The table named Name (exactly, else the first whose name differs only in case), its
    // columns, key and order, in one statement.
    TEngineCatalogue Look(const QString& Name)
    {
        auto q = Query(
            QStringLiteral(
                "SELECT t.TABLE_NAME, t.TABLE_TYPE, COALESCE(t.ENGINE, ''), c.COLUMN_NAME, c.DATA_TYPE, c.COLUMN_TYPE, "
                "c.IS_NULLABLE, COALESCE((SELECT k.ORDINAL_POSITION FROM information_schema.KEY_COLUMN_USAGE k "
                "WHERE k.TABLE_SCHEMA = t.TABLE_SCHEMA AND k.TABLE_NAME = t.TABLE_NAME "
                "AND k.CONSTRAINT_NAME = 'PRIMARY' AND k.COLUMN_NAME = c.COLUMN_NAME), 0), "
                "CAST(t.UPDATE_TIME AS CHAR), COALESCE(t.TABLE_ROWS, -1) "
                "FROM information_schema.TABLES t LEFT JOIN information_schema.COLUMNS c "
                "ON c.TABLE_SCHEMA = t.TABLE_SCHEMA AND c.TABLE_NAME = t.TABLE_NAME "
                "WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = ? ORDER BY t.TABLE_NAME, c.ORDINAL_POSITION"),
            {Name});
        struct TRow {
            QString Table, Kind, Engine, Column, DataType, ColumnType, Nullable;
            qint64 Key = 0;
            TSignals Signals;
        };
        std::vector<TRow> rows;
        while (q->Step())
            rows.push_back({q->Value(0).toString(),
                            q->Value(1).toString(),
                            q->Value(2).toString(),
                            q->Value(3).toString(),
                            q->Value(4).toString(),
                            q->Value(5).toString(),
                            q->Value(6).toString(),
                            q->Int64(7),
                            {q->Value(8).toString(), q->Int64(9), -1}});
        q.reset();
        TEngineCatalogue found;
        for (const TRow& r : rows)
            if (found.Table.isEmpty() && r.Table == Name)
                found.Table = Name;
        for (const TRow& r : rows)
            if (found.Table.isEmpty() && r.Table.compare(Name, Qt::CaseInsensitive) == 0)
                found.Table = r.Table;
        if (found.Table.isEmpty())
            return found;
        bool keyed = false;
        FSingles.clear();
        QString engine;
        for (const TRow& r : rows) {
            if (r.Table != found.Table)
                continue;
            engine = r.Engine;
            FSignals = r.Signals;
            if (r.Column.isEmpty())
                continue;
            TEngineColumn c;
            c.Name = r.Column;
            c.Type = MariaDbFieldType(r.DataType, r.ColumnType);
            c.KeyPosition = static_cast<int>(r.Key);
            c.NumberFromText = r.DataType.compare(QLatin1String("float"), Qt::CaseInsensitive) == 0;
            c.Nullable = r.Nullable == u"YES";
            if (c.NumberFromText)
                FSingles.insert(QuoteIdentifier(c.Name));
            keyed = keyed || c.KeyPosition > 0;
            found.Columns.push_back(c);
        }
        // A table without a primary key (or a view) has no order of its own that every
        // statement keeps: its records are read, and found again by their place, in the
        // order of all their columns.
        if (!keyed)
            for (const TEngineColumn& c : found.Columns)
                if (c.Type != ftBlob && c.Type != ftUnknown)
                    found.OrderSql << SelectSql(QuoteIdentifier(c.Name), c.Type);
        // Only InnoDB's reads keep to a snapshot; another engine's table may change under it.
        FSnapshotHolds = engine.compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) == 0;
        // Only InnoDB keeps the signals of its tables' commits.
        FFollowed = FSnapshotHolds ? found.Table : QString();
        return found;
    }

    // The signals of another session's commit to the followed table: its last update time
    // (of a second's grain), its count of rows, and where the user may read InnoDB's table
    // statistics (the PROCESS privilege) its count of rows modified since they were last
    // taken. All are kept by the server anyway.
    struct TSignals {
        QString Updated;
        qint64 Rows = -1;
        qint64 Modified = -1;  // -1: unknown
    };
    TSignals ReadSignals()
    {
        TSignals now;
        {
            auto q = Query(QStringLiteral(
                               "SELECT CAST(UPDATE_TIME AS CHAR), COALESCE(TABLE_ROWS, -1) FROM "
                               "information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                           {FFollowed});
            if (q->Step())
                now = {q->Value(0).toString(), q->Int64(1), -1};
        }
        if (FReadsCounter) {
            try {
                auto q = Query(QStringLiteral("SELECT MODIFIED_COUNTER FROM information_schema.INNODB_SYS_TABLESTATS "
                                              "WHERE NAME = CONCAT(DATABASE(), '/', ?)"),
                               {FFollowed});
                if (q->Step() && q->CellKindOf(0) == ckInteger)
                    now.Modified = q->Int64(0);
            } catch (const EDBEngineError&) {
                // Not this user's to read: the update time alone tells.
                FReadsCounter = false;
            }
        }
        return now;
    }

public:
    bool FollowsTable() const override { return !FFollowed.isEmpty(); }
    bool TableChanged() override
    {
        if (FFollowed.isEmpty())
            return false;
        const TSignals now = ReadSignals();
        const bool counted = now.Modified >= 0 && FSignals.Modified >= 0;
        const bool changed = now.Updated != FSignals.Updated || now.Rows != FSignals.Rows ||
                             (counted && now.Modified != FSignals.Modified);
        FSignals = now;
        return changed;
    }

private:
    void Connect()
    {
        FMy = FApi.mysql_init(nullptr);
        if (!FMy)
            throw EDBEngineError(
                EngineErrorLines(QStringLiteral("Out of memory while connecting to the database server"), 0, FContext),
                0);
        const unsigned timeout = static_cast<unsigned>(FAlias.Timeout);
        const unsigned noFiles = 0;
        FApi.mysql_options(FMy, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        FApi.mysql_options(FMy, MYSQL_OPT_READ_TIMEOUT, &timeout);
        FApi.mysql_options(FMy, MYSQL_OPT_WRITE_TIMEOUT, &timeout);
        FApi.mysql_options(FMy, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        // A server may not make the client send it a file.
        FApi.mysql_options(FMy, MYSQL_OPT_LOCAL_INFILE, &noFiles);
        // The server stops a statement that runs past the timeout, and gives up on a lock a
        // second before this side would stop waiting for its answer: the user reads that
        // the record is locked, not that the server is gone.
        const int lockWait = std::max(1, FAlias.Timeout - 1);
        const QByteArray session = QStringLiteral(
                                       "SET SESSION max_statement_time = %1, innodb_lock_wait_timeout = %2, "
                                       "lock_wait_timeout = %2, autocommit = 1")
                                       .arg(FAlias.Timeout)
                                       .arg(lockWait)
                                       .toUtf8();
        FApi.mysql_options(FMy, MYSQL_INIT_COMMAND, session.constData());
        // A snapshot holds for every read until it ends, whatever the server's default is.
        FApi.mysql_options(FMy, MYSQL_INIT_COMMAND, "SET SESSION TRANSACTION ISOLATION LEVEL REPEATABLE READ");

        // A host that is a path names the server's socket file.
        const bool socket = FAlias.Host.startsWith(u'/');
        const QByteArray host = socket || FAlias.Host.isEmpty() ? QByteArray("localhost") : FAlias.Host.toUtf8();
        const QByteArray path = socket ? FAlias.Host.toUtf8() : QByteArray();
        const QByteArray user = FAlias.User.toUtf8();
        const QByteArray password = FAlias.Password.toUtf8();
        const QByteArray database = FAlias.Database.toUtf8();
        FStatementStart.start();
        // Found rows, not changed rows: an update that writes the value a record holds
        // still finds that record.
        if (!FApi.mysql_real_connect(FMy, host.constData(), user.isEmpty() ? nullptr : user.constData(),
                                     password.isEmpty() ? nullptr : password.constData(), database.constData(),
                                     static_cast<unsigned>(FAlias.Port), socket ? path.constData() : nullptr,
                                     CLIENT_FOUND_ROWS)) {
            const unsigned code = FApi.mysql_errno(FMy);
            const QString text = Trimmed(FApi.mysql_error(FMy));
            Drop();
            Fail(text, code);
        }
        FConnected = true;
    }

    // Readies the connection for a statement: a stream still running is read off or given
    // up, a lost connection made again.
    void Prepare()
    {
        if (TMariaDbCursor* streaming = FStreaming) {
            FStreaming = nullptr;
            if (!streaming->Drain(TMariaDbCursor::DrainLimit))
                Drop();
            streaming->GiveUp(
                EngineErrorLines(QStringLiteral("The query was given up: another statement ran on its connection"), 0,
                                 FContext));
        }
        if (!FMy)
            Connect();
        CountServerStatement();
        FStatementStart.start();
    }

    // Prepares Sql, binds Params and runs it; the statement, its rows still to be read.
    MYSQL_STMT* Run(const QString& Sql, const QVariantList& Params)
    {
        Prepare();
        MYSQL_STMT* statement = FApi.mysql_stmt_init(FMy);
        if (!statement)
            Fail(Trimmed(FApi.mysql_error(FMy)), FApi.mysql_errno(FMy));
        struct TCloseOnFailure {
            const TMariaDbClient& Api;
            MYSQL_STMT* Statement;
            bool Keep = false;
            ~TCloseOnFailure()
            {
                if (!Keep)
                    Api.mysql_stmt_close(Statement);
            }
        } guard{FApi, statement};
        const QByteArray sql = Sql.toUtf8();
        if (FApi.mysql_stmt_prepare(statement, sql.constData(), static_cast<unsigned long>(sql.size())))
            FailWith(statement);
        if (FApi.mysql_stmt_param_count(statement) != static_cast<unsigned long>(Params.size()))
            throw EDBEngineError(EngineErrorLines(QStringLiteral("The statement takes %1 values; %2 were given")
                                                      .arg(FApi.mysql_stmt_param_count(statement))
                                                      .arg(Params.size()),
                                                  0, FContext),
                                 0);
        std::vector<TParam> values(static_cast<size_t>(Params.size()));
        std::vector<MYSQL_BIND> binds(static_cast<size_t>(Params.size()));
        for (qsizetype i = 0; i < Params.size(); ++i)
            BindParam(Params[i], values[static_cast<size_t>(i)], binds[static_cast<size_t>(i)]);
        if (!binds.empty() && FApi.mysql_stmt_bind_param(statement, binds.data()))
            FailWith(statement);
        if (FApi.mysql_stmt_execute(statement))
            FailWith(statement);
        guard.Keep = true;
        FRunning = statement;
        return statement;
    }

    // Runs a statement and reads off whatever rows it gives; Done sees it before it closes.
    template <class F>
    void RunToEnd(const QString& Sql, const QVariantList& Params, F&& Done)
    {
        MYSQL_STMT* statement = Run(Sql, Params);
        Done(statement);
        TMariaDbCursor rows(FApi, statement,
                            TMariaDbCursor::THooks{[this](MYSQL_STMT* Failed) { FailWith(Failed); },
                                                   [this, statement] { StatementEnded(statement); },
                                                   [this] { Drop(); }});
        while (rows.Step()) {
        }
    }

    void StatementEnded(MYSQL_STMT* Statement)
    {
        if (FRunning == Statement) {
            FRunning = nullptr;
            FStreaming = nullptr;
        }
    }

    // A failure of the statement: the server's own words, else the connection's.
    [[noreturn]] void FailWith(MYSQL_STMT* Statement)
    {
        // A failure of the connection under a fetch is the connection's, not the statement's.
        unsigned code = FApi.mysql_stmt_errno(Statement);
        QString text = Trimmed(FApi.mysql_stmt_error(Statement));
        if (code == 0 && FMy) {
            code = FApi.mysql_errno(FMy);
            text = Trimmed(FApi.mysql_error(FMy));
        }
        const bool connected = FConnected;
        if (IsConnectionError(code))
            Drop();
        else if (FSnapshot) {
            // The snapshot's reads stand alone after a failure, as on every other engine.
            FSnapshot = false;
            try {
                Execute(QStringLiteral("ROLLBACK"), {});
            } catch (const Exception&) {
            }
        }
        Fail(text, code, connected);
    }

    // Connected: the connection had worked (a loss then is a broken connection).
    [[noreturn]] void Fail(QString Text, unsigned Code, bool Connected = false)
    {
        if (IsConnectionError(Code)) {
            // A read or a connection that waited out the timeout: say so, not the library's
            // words for a socket that was closed.
            if (FStatementStart.isValid() && FStatementStart.elapsed() >= qint64(FAlias.Timeout) * 1000 - 250)
                Text = QStringLiteral("The database server did not answer within %1 s").arg(FAlias.Timeout);
            else if (Connected)
                Text = QStringLiteral("The connection to the server was lost; press F5 to reconnect.\n") + Text;
        }
        if (Text.isEmpty())
            Text = QStringLiteral("The connection to the database server was lost");
        throw EDBEngineError(EngineErrorLines(Text, static_cast<int>(Code), FContext), static_cast<int>(Code));
    }

    void Drop()
    {
        MYSQL* my = FMy;
        FMy = nullptr;
        FConnected = false;
        // The server ends a transaction whose connection goes.
        FSnapshot = false;
        FRunning = nullptr;
        if (TMariaDbCursor* streaming = FStreaming) {
            FStreaming = nullptr;
            streaming->GiveUp(EngineErrorLines(
                QStringLiteral("The connection to the database server was closed before the query ended"), 0,
                FContext));
        }
        // Statements still open become the library's to free without a word to the server.
        if (my)
            FApi.mysql_close(my);
    }

    const TMariaDbClient& FApi;
    TDatabaseAlias FAlias;
    QStringList FContext;
    MYSQL* FMy = nullptr;
    bool FConnected = false;
    QElapsedTimer FStatementStart;
    MYSQL_STMT* FRunning = nullptr;        // the statement whose rows are still coming
    TMariaDbCursor* FStreaming = nullptr;  // its cursor
    bool FSnapshot = false;                // inside the read-only transaction the catalogue began
    bool FSnapshotHolds = false;           // the catalogue's table keeps to it (InnoDB)
    qint64 FSnapshotSerial = 0;
    static inline qint64 SnapshotSerials = 0;
    QSet<QString> FSingles;  // the quoted names of the table's FLOAT columns
    QString FFollowed;       // the table whose commits TableChanged tells of; empty: none
    TSignals FSignals;       // as the catalogue (or the last look) found them
    bool FReadsCounter = true;
};

}  // namespace

TFieldType MariaDbFieldType(const QString& DataType, const QString& ColumnType)
{
    const QString type = DataType.toLower();
    if (type == u"tinyint" && ColumnType.toLower().startsWith(QLatin1String("tinyint(1)")))
        return ftBoolean;
    if (type == u"tinyint" || type == u"smallint" || type == u"mediumint" || type == u"int" || type == u"integer" ||
        type == u"bigint" || type == u"year")
        return ftInteger;
    if (type == u"float" || type == u"double" || type == u"real" || type == u"decimal" || type == u"numeric")
        return ftFloat;
    if (type == u"date")
        return ftDate;
    if (type == u"datetime" || type == u"timestamp")
        return ftDateTime;
    if (type == u"time")
        return ftTime;
    if (type == u"binary" || type == u"varbinary" || type.endsWith(QLatin1String("blob")) || type == u"bit")
        return ftBlob;
    return ftString;
}

std::unique_ptr<TEngineConnection> ConnectMariaDb(const TDatabaseAlias& Alias)
{
    return std::make_unique<TMariaDbConnection>(Alias);
}
