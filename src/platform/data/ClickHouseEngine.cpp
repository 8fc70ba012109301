/*
 * Reads ClickHouse tables for the program over HTTP, through the connection and cursor interfaces
 * its other parts know engines by. ConnectClickHouse makes a connection, which keeps the alias's
 * settings as an endpoint; each statement goes out as a request of its own, with its parameters
 * already written into the SQL text. A query's reply is read line by line: the cursor takes the
 * names and types from the first two lines, then splits one row per Step and converts a cell when
 * it is asked for. Column types go through ClickHouseFieldType both for a table's catalogue and
 * for a cursor's header, so the two agree. Editing is refused.
 */
#include "ClickHouseEngine.h"

#include "Alias.h"
#include "ClickHouseAggregate.h"
#include "ClickHouseHttp.h"
#include "ClickHouseSql.h"
#include "DBError.h"
#include "platform/core/DateText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

constexpr int DefaultHttpPort = 8123;
// The leading line break keeps the clause effective when a statement ends in a "--" comment, which
// would otherwise swallow it. The cursor's constructor relies on this format for its two header
// lines.
const char* const RowFormat = "\nFORMAT TabSeparatedWithNamesAndTypes";

// Peels one wrapper after another until a whole pass finds none, since they nest.
// "LowCardinality(Nullable(String))" becomes "Nullable(String)" in the first pass and "String" in
// the second; the third changes nothing and returns. For "Nullable(String)", 16 characters with a
// 9-character wrapper, mid takes 16 - 9 - 1 = 6 characters, which drops the closing parenthesis
// too.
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

// Tables tests this before it adds a name, so a list of exactly 1000000 passes and the row after
// it raises.
constexpr qsizetype MaxTables = 1000000;

// One reply, read forward only. The cell methods speak of the row the last Step split, so they may
// be called only after a Step that returned true, with a column below the number of types in the
// header.
class TClickHouseCursor : public TEngineCursor {
public:
    TClickHouseCursor(const TClickHouseEndpoint& endpoint, const QString& sql)
        : FResponse(endpoint, (sql + QLatin1String(RowFormat)).toUtf8()), FAlias(endpoint.AliasName)
    {
        // Both header lines must be taken off the reply here, or the first Step would return them
        // as rows. The names are read only to get past them; the types decide how each cell is
        // converted.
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
        // A line is a row only when it has as many fields as the header has types. This check is
        // also what lets the cell methods index FTypes and FRow with the same column number.
        FRow.Split(FLine);
        if (static_cast<size_t>(FRow.Count()) != FTypes.size()) {
            // Once rows have begun the server can only report a failure inside the body.
            QString text = QString::fromUtf8(FLine.left(64 * 1024) + '\n' + FResponse.ReadRest(64 * 1024)).trimmed();
            // The rest of the body has to be read before this, while the reply is still open. Each
            // of the two pieces is cut at 65536 bytes, so a long failure text cannot grow without
            // limit.
            FResponse.Close();
            throw EDBEngineError(EngineErrorLines(FirstLinesOf(ClickHouseErrorText(text)), ClickHouseErrorCode(text),
                                                  {QStringLiteral("Alias: ") + FAlias}),
                                 ClickHouseErrorCode(text));
        }
        return true;
    }

    // Null is asked first, because a null cell still has a column type and would otherwise be
    // reported as a number, date or text.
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
    // The view owns no bytes: a caller that needs the text beyond the current row must copy it
    // before the next Step, as Tables does with QString::fromUtf8.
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
        // Testing the start covers both "0000-00-00" and "0000-00-00 00:00:00". The type is tested
        // as well, so a text column holding these characters is not taken for null.
        return (t == ftDate || t == ftDateTime) && FRow.Field(Column).startsWith("0000-00-00");
    }

    TClickHouseResponse FResponse;
    QString FAlias;
    // One type per column, filled once from the header and unchanged afterwards; Step measures
    // each row against its size.
    std::vector<TFieldType> FTypes;
    QByteArray FLine;
    TClickHouseRow FRow;
};

class TClickHouseConnection : public TEngineConnection {
public:
    explicit TClickHouseConnection(const TDatabaseAlias& alias)
    {
        // An empty host means this machine, and port 0, the alias's default, means 8123. The
        // endpoint must be complete before the constructor's query at the end, which already uses
        // it.
        FEndpoint.Host = alias.Host.isEmpty() ? QStringLiteral("localhost") : alias.Host;
        FEndpoint.Port = alias.Port > 0 ? alias.Port : DefaultHttpPort;
        FEndpoint.Database = alias.Database;
        FEndpoint.User = alias.User;
        // Held by shared pointer, so copies of the endpoint refer to the same keep-alive object.
        FEndpoint.KeepAlive = std::make_shared<TClickHouseKeepAlive>();
        FEndpoint.Password = alias.Password;
        FEndpoint.AliasName = alias.Name;
        FEndpoint.TimeoutSeconds = alias.Timeout;
        // Connecting is asking: a wrong password or database shows here, not at the first read.
        Query(QStringLiteral("SELECT 1"), {})->Step();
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
            // The type still has its wrappers here. ClickHouseFieldType strips them itself, and
            // the Float32 test looks anywhere in the text, so "Nullable(Float32)" is recognised
            // too.
            const QString type = QString::fromUtf8(rows->Utf8(1));
            c.Type = ClickHouseFieldType(type);
            // A Float32 reads as the shortest text of it, not as its value widened.
            c.NumberFromText = type.contains(QLatin1String("Float32"));
            columns.push_back(c);
        }
        const QStringList key = SortingKey(Table);
        // Positions count from 1. With the key "region, toDate(ts), id", region gets position 1,
        // toDate(ts) matches no column and ends the loop, and id gets no position although it is a
        // plain column.
        for (qsizetype k = 0; k < key.size(); ++k) {
            auto it = std::find_if(columns.begin(), columns.end(),
                                   [&](const TEngineColumn& c) { return c.Name == key[k]; });
            if (it == columns.end())
                break;  // an expression: only the plain columns before it can be sought by
            it->KeyPosition = static_cast<int>(k) + 1;
        }
        return columns;
    }

    QString RowidSql(const QString&) override { return {}; }

    // From here to LowerSql the spelling of SQL is left to FDialect, so a change to quoting, dates
    // or parameters belongs there.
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

    // The cursor reads its header while it is being made, so a reply without one raises here and
    // not at the first Step.
    std::unique_ptr<TEngineCursor> Query(const QString& Sql, const QVariantList& Params) override
    {
        return std::make_unique<TClickHouseCursor>(FEndpoint, BindClickHouseLiterals(Sql, Params));
    }
    qint64 Execute(const QString& Sql, const QVariantList& Params) override
    {
        TClickHouseResponse response(FEndpoint, BindClickHouseLiterals(Sql, Params).toUtf8());
        response.ReadRest(TClickHouseResponse::MaxLineBytes);
        // A constant, not a count of rows: the reply's body is read and dropped.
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
            // A Date and a DateTime cell have the same kind, so both texts are offered, in the
            // order of the two question marks. A Date's text has no time and can equal only the
            // second; a DateTime's has one and can equal only the first.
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
    // The plain column names of a table's sorting key, in order; for a Distributed table,
    // those of the table it spreads over.
    QStringList SortingKey(const QString& Table)
    {
        auto rows = Query(QStringLiteral("SELECT engine, engine_full, sorting_key FROM system.tables "
                                         "WHERE database = currentDatabase() AND name = ?"),
                          {Table});
        if (!rows->Step())
            return {};
        const QString engine = QString::fromUtf8(rows->Utf8(0));
        const QString full = QString::fromUtf8(rows->Utf8(1));
        QString sortingKey = QString::fromUtf8(rows->Utf8(2));
        // The three texts are copied by now, so the first reply can be let go before the local
        // table is asked about.
        rows.reset();
        if (engine == u"Distributed") {
            // Distributed(cluster, database, table[, sharding key])
            static const QRegularExpression args(QStringLiteral("^Distributed\\(([^,]+),([^,]*),([^,)]+)"));
            // For "Distributed('main', 'shop', 'sales_local', rand())" the second and third
            // captures are " 'shop'" and " 'sales_local'", which unquote turns into shop and
            // sales_local. The third stops at a comma or a closing parenthesis, so the sharding
            // key may be absent.
            const auto match = args.match(full);
            if (!match.hasMatch())
                return {};
            auto unquote = [](QString s) {
                s = s.trimmed();
                if (s.size() >= 2 && (s.front() == u'\'' || s.front() == u'`' || s.front() == u'"'))
                    s = s.mid(1, s.size() - 2);
                return s;
            };
            const QString database = unquote(match.captured(2));
            const QString local = unquote(match.captured(3));
            // The parameter list must match the statement chosen: one value when the database is
            // empty and the current one is meant, two otherwise.
            auto localRows = Query(
                database.isEmpty()
                    ? QStringLiteral(
                          "SELECT sorting_key FROM system.tables WHERE database = currentDatabase() AND name = ?")
                    : QStringLiteral("SELECT sorting_key FROM system.tables WHERE database = ? AND name = ?"),
                database.isEmpty() ? QVariantList{local} : QVariantList{database, local});
            sortingKey = localRows->Step() ? QString::fromUtf8(localRows->Utf8(0)) : QString();
        }
        QStringList key;
        // An expression with commas is cut as well: "cityHash64(a, b)" gives "cityHash64(a" and
        // "b)". The first piece names no column, so Columns stops there. Backticks are taken off
        // because column names are compared without them.
        for (QString part : sortingKey.split(u',', Qt::SkipEmptyParts)) {
            part = part.trimmed();
            if (part.size() >= 2 && part.front() == u'`' && part.back() == u'`')
                part = part.mid(1, part.size() - 2);
            key << part;
        }
        return key;
    }

    TClickHouseDialect FDialect;
    TClickHouseEndpoint FEndpoint;
};

}  // namespace

// The order and the kind of test matter: "DateTime" is matched as a prefix, which takes in
// "DateTime64(3)" and "DateTime('UTC')", while "Date" must match whole, so a Date32 reads as text.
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

// Returns only once the server has answered the constructor's test query; a failure raises, so the
// caller never gets a null pointer.
std::unique_ptr<TEngineConnection> ConnectClickHouse(const TDatabaseAlias& Alias)
{
    return std::make_unique<TClickHouseConnection>(Alias);
}
