// SPDX-License-Identifier: MIT
#include "ClickHouseEngine.h"

#include "ClickHouseAggregate.h"
#include "ClickHouseHttp.h"
#include "ClickHouseSql.h"
#include "platform/core/DateText.h"
#include "platform/data/Alias.h"
#include "platform/data/DBError.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

constexpr int DefaultHttpPort = 8123;
const char* const RowFormat = "\nFORMAT TabSeparatedWithNamesAndTypes";
// A fingerprint of a set of parts that no insert, merge or mutation leaves as it was: a sum
// (not an exclusive or, which two shards' equally named parts would cancel) of each part's
// hash.
const char* const PartsHash = "toInt64(sum(cityHash64(database, table, name, rows, modification_time)))";

QString Unwrapped(QString type)
{
    // Nullable and LowCardinality change how a value is kept, not what it is.
    for (;;) {
        type = type.trimmed();
        bool changed = false;
        for (const auto* wrapper : {"Nullable(", "LowCardinality("}) {
            const QLatin1String w(wrapper);
            if (type.startsWith(w) && type.endsWith(u')')) {
                type = type.mid(w.size(), type.size() - w.size() - 1);
                changed = true;
            }
        }
        if (!changed)
            return type;
    }
}

constexpr qsizetype MaxTables = 1000000;

class TClickHouseCursor : public TEngineCursor {
public:
    TClickHouseCursor(const TClickHouseEndpoint& endpoint, const QString& sql)
        : FResponse(endpoint, (sql + QLatin1String(RowFormat)).toUtf8()), FAlias(endpoint.AliasName)
    {
        QByteArray names, types;
        if (!FResponse.ReadLine(names) || !FResponse.ReadLine(types))
            Fail(QStringLiteral("The ClickHouse server sent no column header"));
        TClickHouseRow header;
        header.Split(types);
        for (int i = 0; i < header.Count(); ++i)
            FTypes.push_back(ClickHouseFieldType(QString::fromUtf8(header.Field(i))));
    }

    bool Step() override
    {
        if (!FResponse.ReadLine(FLine)) {
            FResponse.Close();
            return false;
        }
        FRow.Split(FLine);
        if (static_cast<size_t>(FRow.Count()) != FTypes.size()) {
            // Once rows have begun the server can only report a failure inside the body.
            QString text = QString::fromUtf8(FLine.left(64 * 1024) + '\n' + FResponse.ReadRest(64 * 1024)).trimmed();
            FResponse.Close();
            throw EDBEngineError(EngineErrorLines(FirstLinesOf(ClickHouseErrorText(text)), ClickHouseErrorCode(text),
                                                  {QStringLiteral("Alias: ") + FAlias}),
                                 ClickHouseErrorCode(text));
        }
        return true;
    }

    TCellKind CellKindOf(int Column) override
    {
        if (IsNull(Column))
            return ckNull;
        switch (FTypes[static_cast<size_t>(Column)]) {
        case ftBoolean:
        case ftInteger:
            return ckInteger;
        case ftFloat:
        case ftCurrency:
            return ckFloat;
        case ftDate:
        case ftDateTime:
        case ftTime:
            return ckDateTime;
        default:
            return ckText;
        }
    }
    qint64 Int64(int Column) override { return Field(Column).toLongLong(); }
    double Double(int Column) override
    {
        const QByteArrayView text = Field(Column);
        if (text == "nan" || text == "-nan")
            return std::numeric_limits<double>::quiet_NaN();
        if (text == "inf" || text == "+inf")
            return std::numeric_limits<double>::infinity();
        if (text == "-inf")
            return -std::numeric_limits<double>::infinity();
        return text.toDouble();
    }
    QByteArrayView Utf8(int Column) override { return Field(Column); }
    double DateTimeSerial(int Column) override
    {
        const QByteArrayView text = Field(Column);
        double serial = 0;
        ParseIsoDateTime(text.constData(), static_cast<int>(text.size()), serial);
        return serial;
    }
    QVariant Value(int Column) override
    {
        if (IsNull(Column))
            return {};
        switch (FTypes[static_cast<size_t>(Column)]) {
        case ftBoolean:
        case ftInteger:
            return QVariant::fromValue<qlonglong>(Int64(Column));
        case ftFloat:
        case ftCurrency:
            return Double(Column);
        case ftDate:
            return SerialToDate(DateTimeSerial(Column));
        case ftDateTime:
            return SerialToDateTime(DateTimeSerial(Column));
        default:
            return QString::fromUtf8(Field(Column));
        }
    }

private:
    [[noreturn]] void Fail(const QString& text) const
    {
        throw EDBEngineError(EngineErrorLines(text, 0, {QStringLiteral("Alias: ") + FAlias}), 0);
    }
    QByteArrayView Field(int Column) const { return FRow.Field(Column); }
    bool IsNull(int Column) const
    {
        if (FRow.IsNull(Column))
            return true;
        // The engine's zero date stands for a date it was never given.
        const TFieldType t = FTypes[static_cast<size_t>(Column)];
        return (t == ftDate || t == ftDateTime) && FRow.Field(Column).startsWith("0000-00-00");
    }

    TClickHouseResponse FResponse;
    QString FAlias;
    std::vector<TFieldType> FTypes;
    QByteArray FLine;
    TClickHouseRow FRow;
};

class TClickHouseConnection : public TEngineConnection {
public:
    explicit TClickHouseConnection(const TDatabaseAlias& alias)
    {
        FEndpoint.Host = alias.Host.isEmpty() ? QStringLiteral("localhost") : alias.Host;
        FEndpoint.Port = alias.Port > 0 ? alias.Port : DefaultHttpPort;
        FEndpoint.Database = alias.Database;
        FEndpoint.User = alias.User;
        FEndpoint.KeepAlive = std::make_shared<TClickHouseKeepAlive>();
        FEndpoint.Password = alias.Password;
        FEndpoint.AliasName = alias.Name;
        FEndpoint.TimeoutSeconds = alias.Timeout;
    }

    QStringList Tables() override
    {
        QStringList names;
        auto rows = Query(QStringLiteral(
                              "SELECT name FROM system.tables WHERE database = currentDatabase() ORDER BY name"),
                          {});
        while (rows->Step()) {
            // A catalogue is never that long; a server that lists without end is refused.
            if (names.size() >= MaxTables)
                throw EDBEngineError(EngineErrorLines(QStringLiteral("The ClickHouse server listed more than %1 "
                                                                     "tables, more than the program takes")
                                                          .arg(MaxTables),
                                                      0, {QStringLiteral("Alias: ") + FEndpoint.AliasName}),
                                     0);
            names << QString::fromUtf8(rows->Utf8(0));
        }
        return names;
    }

    std::vector<TEngineColumn> Columns(const QString& Table) override
    {
        std::vector<TEngineColumn> columns;
        auto rows = Query(QStringLiteral(
                              "SELECT name, type FROM system.columns WHERE database = currentDatabase() AND table = ?"),
                          {Table});
        while (rows->Step()) {
            TEngineColumn c;
            c.Name = QString::fromUtf8(rows->Utf8(0));
            const QString type = QString::fromUtf8(rows->Utf8(1));
            c.Type = ClickHouseFieldType(type);
            // A Float32 reads as the shortest text of it, not as its value widened.
            c.NumberFromText = type.contains(QLatin1String("Float32"));
            columns.push_back(c);
        }
        return columns;
    }

    QString RowidSql(const QString&) override { return {}; }

    TEngineCatalogue Catalogue(const QString& Name, bool HoldSnapshot) override
    {
        (void)HoldSnapshot;  // the active parts vouch for an unchanged table instead
        // One request: the tables of that name (ignoring case), their columns and, for a
        // MergeTree table, its active parts. Being the first request, it also tells a wrong
        // password or database.
        auto rows = Query(
            QStringLiteral(
                "SELECT 0 AS kind, name, engine, engine_full, sorting_key, toUInt64(0), toInt64(0) FROM system.tables "
                "WHERE database = currentDatabase() AND lowerUTF8(name) = lowerUTF8(?) "
                "UNION ALL SELECT 1, table, name, type, '', toUInt64(0), toInt64(0) FROM system.columns "
                "WHERE database = currentDatabase() AND lowerUTF8(table) = lowerUTF8(?) "
                "UNION ALL SELECT 2, table, '', '', '', count(), %1 FROM system.parts "
                "WHERE active AND database = currentDatabase() AND lowerUTF8(table) = lowerUTF8(?) GROUP BY table")
                .arg(QLatin1String(PartsHash)),
            {Name, Name, Name});
        struct TTableRow {
            QString Name, Engine, Full, SortingKey;
        };
        std::vector<TTableRow> tables;
        std::vector<std::pair<QString, TEngineColumn>> columns;
        std::vector<std::pair<QString, TPartsVersion>> parts;
        while (rows->Step()) {
            const QString table = QString::fromUtf8(rows->Utf8(1));
            const auto text = [&](int Column) { return QString::fromUtf8(rows->Utf8(Column)); };
            switch (rows->Int64(0)) {
            case 0:
                tables.push_back({table, text(2), text(3), text(4)});
                break;
            case 1: {
                TEngineColumn c;
                c.Name = text(2);
                c.Type = ClickHouseFieldType(text(3));
                // A Float32 reads as the shortest text of it, not as its value widened.
                c.NumberFromText = text(3).contains(QLatin1String("Float32"));
                c.Nullable = text(3).contains(QLatin1String("Nullable("));
                columns.emplace_back(table, c);
                break;
            }
            default:
                parts.emplace_back(table, TPartsVersion{true, rows->Int64(5), rows->Int64(6)});
                break;
            }
        }
        rows.reset();

        TEngineCatalogue found;
        const TTableRow* table = nullptr;
        for (const TTableRow& t : tables)
            if (!table && t.Name == Name)
                table = &t;
        std::sort(tables.begin(), tables.end(), [](const TTableRow& a, const TTableRow& b) { return a.Name < b.Name; });
        for (const TTableRow& t : tables)
            if (!table && t.Name.compare(Name, Qt::CaseInsensitive) == 0)
                table = &t;
        if (!table)
            return found;
        found.Table = table->Name;
        for (const auto& [owner, column] : columns)
            if (owner == found.Table)
                found.Columns.push_back(column);

        FParts = {};
        FPrefetched = {};
        FFollowed = {};
        QString sortingKey = table->SortingKey;
        if (table->Engine == u"Distributed") {
            sortingKey = DistributedKey(table->Full);
        } else if (table->Engine.contains(QLatin1String("MergeTree"))) {
            FParts.From = QStringLiteral(
                "FROM system.parts WHERE active AND database = currentDatabase() AND table = ?");
            FParts.Sql = QStringLiteral("SELECT count(), %1 ").arg(QLatin1String(PartsHash)) + FParts.From;
            FParts.Params = {found.Table};
            FPrefetched = {true, 0, 0};
            for (const auto& [owner, version] : parts)
                if (owner == found.Table)
                    FPrefetched = version;
        }
        found.OrderSql = TotalOrder(SortingKeyColumns(sortingKey), found.Columns);
        FFollowed = FPrefetched;
        return found;
    }

    bool FollowsTable() const override { return !FParts.Sql.isEmpty(); }

    qint64 EstimateRows(const QString& QuotedTable, const QString& Where, const QVariantList& Params) override
    {
        // The active parts know their rows; what a filter keeps of them only a read tells.
        (void)QuotedTable;
        (void)Params;
        if (!Where.isEmpty() || FParts.From.isEmpty())
            return -1;
        auto rows = Query(QStringLiteral("SELECT sum(rows) ") + FParts.From, FParts.Params);
        return rows->Step() && rows->CellKindOf(0) == ckInteger ? rows->Int64(0) : -1;
    }

    bool TableChanged() override
    {
        // The parts as the catalogue found them, or as the last look that saw a change did.
        if (FParts.Sql.isEmpty())
            return false;
        const TPartsVersion now = AskParts();
        const bool changed = FFollowed.Known && (now.Count != FFollowed.Count || now.Hash != FFollowed.Hash);
        if (changed || !FFollowed.Known)
            FFollowed = now;
        return changed;
    }

    bool ContentVersion(qint64& Handle, qint64& Changes, qint64& Others) override
    {
        // The table's active parts: any insert, merge or mutation replaces some of them by
        // parts of new names, so the same parts mean the same records.
        if (FParts.Sql.isEmpty())
            return false;
        TPartsVersion version = FPrefetched;
        FPrefetched = {};
        if (!version.Known)
            version = AskParts();
        // A load that reads from here shows the table at least as it stood now: the follower
        // has no news of what came before.
        FFollowed = version;
        Handle = version.Count;
        Changes = FWrites;
        Others = version.Hash;
        return true;
    }

    QString QuoteIdentifier(const QString& Name) const override { return FDialect.QuoteIdentifier(Name); }
    QString ComparableSql(const QString& QuotedColumn, TFieldType Type) const override
    {
        return FDialect.ComparableSql(QuotedColumn, Type);
    }
    QVariant DateParam(TFieldType Type, double Serial) const override { return FDialect.DateParam(Type, Serial); }
    QString DateComparisonSql(const QString& QuotedColumn, TFieldType Type, const QString& Operator, double Serial,
                              QVariantList& Params) const override
    {
        return FDialect.DateComparisonSql(QuotedColumn, Type, Operator, Serial, Params);
    }
    QString ParamSql(TFieldType Type) const override { return FDialect.ParamSql(Type); }
    QString LowerSql(const QString& Sql) const override { return FDialect.LowerSql(Sql); }

    QString AggregateSql(const TAggregateStatement& Statement) const override
    {
        return ClickHouseAggregateSql(Statement);
    }

    std::unique_ptr<TEngineCursor> Query(const QString& Sql, const QVariantList& Params) override
    {
        CountServerStatement();
        return std::make_unique<TClickHouseCursor>(FEndpoint, BindClickHouseLiterals(Sql, Params));
    }
    qint64 Execute(const QString& Sql, const QVariantList& Params) override
    {
        CountServerStatement();
        ++FWrites;
        TClickHouseResponse response(FEndpoint, BindClickHouseLiterals(Sql, Params).toUtf8());
        response.ReadRest(TClickHouseResponse::MaxLineBytes);
        return 0;
    }
    qint64 ExecuteChanges(const QString& Sql, const QVariantList& Params) override
    {
        (void)Sql;
        (void)Params;
        throw EDatabaseError(EditRefusal());
    }
    QString SameCellSql(const QString& Selected, const TScanCell& Cell, QVariantList& Params) const override
    {
        // A date is read from the server's text of it ("YYYY-MM-DD" for a Date, with the
        // time for a DateTime): compared as that text, in the server's own time zone.
        if (Cell.Kind == ckDateTime) {
            Params << IsoDateTimeText(Cell.Double) << IsoDateText(Cell.Double);
            return QStringLiteral("toString(%1) IN (?, ?)").arg(Selected);
        }
        return TEngineConnection::SameCellSql(Selected, Cell, Params);
    }
    // A sorting key orders the rows and may repeat.
    bool KeysAreUnique() const override { return false; }
    // Its UPDATE is a mutation that runs later, on its own: no transaction, no count of
    // the rows changed, no condition the post could rely on.
    QString EditRefusal() const override { return QStringLiteral("This engine's tables cannot be edited here."); }
    bool SupportsReturning() const override { return false; }
    // No OFFSET without LIMIT here, and a count near the top of UInt64 overflows inside
    // the engine: a quadrillion rows stands for all of them.
    QString OffsetSql() const override { return QStringLiteral(" LIMIT ?, 1000000000000000"); }
    // Every query is a request of its own.
    bool ConcurrentStatements() const override { return true; }

private:
    struct TPartsVersion {
        bool Known = false;
        qint64 Count = 0;
        qint64 Hash = 0;
    };
    // The question whose answer is the table's version, and the answer the catalogue
    // brought along (taken before any load, it stands for "before" the first one).
    struct TPartsQuery {
        QString Sql;
        QString From;  // the parts' FROM and WHERE, for other questions about them
        QVariantList Params;
    };

    // The sorting key of the local table a Distributed table spreads over, asked of its
    // shards themselves: each reads its local table in the database the Distributed table
    // names, or where that is empty in its own default one, which is the database the
    // shard's connection starts in. The same request brings the local tables' parts.
    // Shards that disagree on the key give none.
    QString DistributedKey(const QString& EngineFull)
    {
        // Distributed(cluster, database, table[, sharding key])
        static const QRegularExpression args(QStringLiteral("^Distributed\\(([^,]+),([^,]*),([^,)]+)"));
        const auto match = args.match(EngineFull);
        if (!match.hasMatch())
            return {};
        auto unquote = [](QString s) {
            s = s.trimmed();
            if (s.size() >= 2 && (s.front() == u'\'' || s.front() == u'`' || s.front() == u'"'))
                s = s.mid(1, s.size() - 2);
            // engine_full escapes the quotes of an empty text ('' as \'\')
            if (s == QLatin1String("\\'\\'") || s == QLatin1String("\\'"))
                s.clear();
            return s;
        };
        const QString cluster = unquote(match.captured(1));
        const QString database = unquote(match.captured(2));
        const QString local = unquote(match.captured(3));
        const QString where = database.isEmpty() ? QStringLiteral("database = currentDatabase() AND ")
                                                 : QStringLiteral("database = ? AND ");
        QVariantList one{cluster};
        if (!database.isEmpty())
            one << database;
        one << local;
        FParts.From = QStringLiteral("FROM cluster(?, system.parts) WHERE active AND %1table = ?").arg(where);
        FParts.Sql = QStringLiteral("SELECT count(), %1 ").arg(QLatin1String(PartsHash)) + FParts.From;
        FParts.Params = one;
        auto rows = Query(QStringLiteral(
                              "SELECT (SELECT any(sorting_key) FROM cluster(?, system.tables) WHERE %1name = ?), "
                              "(SELECT uniqExact(sorting_key) FROM cluster(?, system.tables) WHERE %1name = ?), "
                              "(SELECT count() FROM cluster(?, system.parts) WHERE active AND %1table = ?), "
                              "(SELECT %2 FROM cluster(?, system.parts) WHERE active AND %1table = ?)")
                              .arg(where, QLatin1String(PartsHash)),
                          one + one + one + one);
        if (!rows->Step())
            return {};
        FPrefetched = {true, rows->Int64(2), rows->Int64(3)};
        return rows->Int64(1) == 1 ? QString::fromUtf8(rows->Utf8(0)) : QString();
    }

    // The plain column names of a sorting key, in order, up to the first expression.
    static QStringList SortingKeyColumns(const QString& SortingKey)
    {
        QStringList key;
        for (QString part : SortingKey.split(u',', Qt::SkipEmptyParts)) {
            part = part.trimmed();
            if (part.size() >= 2 && part.front() == u'`' && part.back() == u'`')
                part = part.mid(1, part.size() - 2);
            key << part;
        }
        return key;
    }

    // A sorting key is no unique key, and a table may have none: the records are ordered
    // by the key's plain columns, then by every other column, so that only records equal in
    // every column stand in an order of the server's choosing (and those give the same
    // chart in any order). A null sorts after every value, as the server's ORDER BY puts
    // it, and the aggregate computes the same order through min() over these expressions.
    QStringList TotalOrder(const QStringList& Key, std::vector<TEngineColumn>& Columns) const
    {
        std::vector<const TEngineColumn*> order;
        for (qsizetype k = 0; k < Key.size(); ++k) {
            auto it = std::find_if(Columns.begin(), Columns.end(),
                                   [&](const TEngineColumn& c) { return c.Name == Key[k]; });
            if (it == Columns.end())
                break;  // an expression: only the plain columns before it order
            it->KeyPosition = static_cast<int>(k) + 1;
            order.push_back(&*it);
        }
        for (const TEngineColumn& c : Columns)
            if (c.KeyPosition == 0)
                order.push_back(&c);
        QStringList sql;
        for (const TEngineColumn* c : order) {
            const QString quoted = FDialect.QuoteIdentifier(c->Name);
            if (c->Nullable)
                sql << QStringLiteral("isNull(%1)").arg(quoted) << QStringLiteral("assumeNotNull(%1)").arg(quoted);
            else
                sql << quoted;
        }
        return sql;
    }

    TPartsVersion AskParts()
    {
        auto rows = Query(FParts.Sql, FParts.Params);
        TPartsVersion version{true, 0, 0};
        if (rows->Step())
            version = {true, rows->Int64(0), rows->Int64(1)};
        return version;
    }

    TPartsQuery FParts;
    TPartsVersion FPrefetched;
    TPartsVersion FFollowed;  // what the follower compares with
    qint64 FWrites = 0;
    TClickHouseDialect FDialect;
    TClickHouseEndpoint FEndpoint;
};

}  // namespace

TFieldType ClickHouseFieldType(const QString& Type)
{
    const QString t = Unwrapped(Type);
    if (t.startsWith(u"Int") || t.startsWith(u"UInt"))
        return ftInteger;
    if (t.startsWith(u"Float") || t.startsWith(u"Decimal"))
        return ftFloat;
    if (t.startsWith(u"DateTime"))
        return ftDateTime;
    if (t == u"Date")
        return ftDate;
    return ftString;  // String, FixedString, Enum, UUID and the rest read as text
}

std::unique_ptr<TEngineConnection> ConnectClickHouse(const TDatabaseAlias& Alias)
{
    return std::make_unique<TClickHouseConnection>(Alias);
}
