/*
 * Runs the program's engine interface on PostgreSQL through Qt's SQL classes. A connection opens
 * one named driver connection and sends every statement through a single routine, which binds the
 * parameters and turns a driver error into an exception. A query's result moves into a cursor that
 * steps forward only and keeps the cells of the current row as they are asked for. Dates travel as
 * ISO texts: the placeholder casts and the texts bound to them have to agree in form. One mapping
 * from Qt's types serves both the column list and the kinds of the cells.
 */
#include "PgEngine.h"

#include "Alias.h"
#include "DBError.h"
#include "PgAggregate.h"
#include "platform/core/DateText.h"

#include <QAtomicInt>
#include <QMetaType>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <optional>

namespace {

const QString DriverName = QStringLiteral("QPSQL");
// The code of the database layer's own failure to start an engine.
constexpr int EngineInitError = 0x2108;
// The catalogue's type of a 32-bit float ("real").
constexpr int Float4Oid = 700;

// Qt registers connections by name, and adding one under a name in use replaces the older;
// counting keeps the names apart.
QAtomicInt ConnectionCounter;

// Prefers the server's message and takes the driver's when that is blank. The server's code is
// read as hexadecimal: "42601" becomes 0x42601, while "42P01" holds a letter that is no hex digit
// and is reported as 0.
[[noreturn]] void Fail(const QSqlError& error, const QStringList& context = {})
{
    QString text = error.databaseText();
    if (text.trimmed().isEmpty())
        text = error.driverText();
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric, 16);
    throw EDBEngineError(EngineErrorLines(text, numeric ? code : 0, context), numeric ? code : 0);
}

QVariant ForBinding(const QVariant& value)
{
    // Dates go as ISO texts with an explicit cast in the SQL, so the driver's way of
    // writing a QDateTime (with a time zone) never shifts them.
    switch (value.metaType().id()) {
    case QMetaType::QDate: return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Goes through the serial so that the text has the same form as the one DateParam makes.
    case QMetaType::QDateTime: return IsoDateTimeText(DateTimeToSerial(value.toDateTime()));
    case QMetaType::QTime: return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    default: return value;
    }
}

// Whatever is not listed counts as text, so a type the driver newly reports ends up as ftString.
TFieldType FieldTypeOf(const QMetaType& type)
{
    switch (type.id()) {
    case QMetaType::Bool: return ftBoolean;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ftInteger;
    case QMetaType::Float:
    case QMetaType::Double: return ftFloat;
    case QMetaType::QDate: return ftDate;
    case QMetaType::QTime: return ftTime;
    case QMetaType::QDateTime: return ftDateTime;
    case QMetaType::QByteArray: return ftBlob;
    default: return ftString;
    }
}

// Reads a cell from the driver at most once per row, however many accessors ask for it. FRow is
// sized once in the constructor, so the references Cell gives out stay in place while the cursor
// lives, though their contents change with the row.
class TPgCursor : public TEngineCursor {
public:
    explicit TPgCursor(QSqlQuery&& query) : FQuery(std::move(query))
    {
        const int count = FQuery.record().count();
        FRow.resize(static_cast<size_t>(count));
        FFetched.assign(static_cast<size_t>(count), false);
        FUtf8.resize(static_cast<size_t>(count));
    }

    bool Step() override
    {
        if (!FQuery.next()) {
            // A false from next() means either the end or a failure; without this check a broken
            // read would pass for a complete result.
            if (FQuery.lastError().isValid())
                Fail(FQuery.lastError());
            return false;
        }
        // Only the flags are cleared. The old values stay in FRow until Cell overwrites them, so
        // no accessor may read FRow directly.
        FFetched.assign(FFetched.size(), false);
        return true;
    }

    TCellKind CellKindOf(int Column) override
    {
        const QVariant& v = Cell(Column);
        // Asked before the type, because a null from the driver can still carry the type of its
        // column.
        if (v.isNull())
            return ckNull;
        switch (FieldTypeOf(v.metaType())) {
        case ftBoolean:
        case ftInteger: return ckInteger;
        case ftFloat:
        case ftCurrency: return ckFloat;
        case ftDate:
        case ftTime:
        case ftDateTime: return ckDateTime;
        case ftBlob: return ckBlob;
        default: return ckText;
        }
    }
    qint64 Int64(int Column) override { return Cell(Column).toLongLong(); }
    double Double(int Column) override { return Cell(Column).toDouble(); }
    QByteArrayView Utf8(int Column) override
    {
        const QVariant& v = Cell(Column);
        // The view returned points into this column's own buffer, so reading another column leaves
        // it valid, while reading the same one again replaces it.
        QByteArray& bytes = FUtf8[static_cast<size_t>(Column)];
        bytes = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        return bytes;
    }
    double DateTimeSerial(int Column) override
    {
        const QVariant& v = Cell(Column);
        switch (v.metaType().id()) {
        case QMetaType::QDate: return DateToSerial(v.toDate());
        // A time is a fraction of a day: 06:00 is 21600000 / 86400000 = 0.25.
        case QMetaType::QTime: return v.toTime().msecsSinceStartOfDay() / 86400000.0;
        // Rebuilt from the date and the time alone, which drops any time zone the value carries
        // and keeps the clock reading.
        default: return DateTimeToSerial(QDateTime(v.toDateTime().date(), v.toDateTime().time()));
        }
    }
    QVariant Value(int Column) override { return Cell(Column); }

private:
    const QVariant& Cell(int Column)
    {
        const auto i = static_cast<size_t>(Column);
        if (!FFetched[i]) {
            FRow[i] = FQuery.value(Column);
            FFetched[i] = true;
        }
        return FRow[i];
    }

    QSqlQuery FQuery;
    std::vector<QVariant> FRow;
    std::vector<bool> FFetched;
    std::vector<QByteArray> FUtf8;
};

// Owns one driver connection: the constructor either leaves it open or throws, and the destructor
// takes it out of Qt's registry.
class TPgConnection : public TEngineConnection {
public:
    explicit TPgConnection(const TDatabaseAlias& alias)
        : FName(QStringLiteral("crosschart-pg-%1").arg(ConnectionCounter.fetchAndAddRelaxed(1)))
    {
        const QStringList context = {QStringLiteral("Alias: ") + alias.Name};
        if (!QSqlDatabase::isDriverAvailable(DriverName)) {
            QStringList lines{QString::asprintf("An error occurred while attempting to initialize the database engine "
                                                "(error $%.4x): the PostgreSQL driver is not installed",
                                                static_cast<unsigned>(EngineInitError))};
            throw EDBEngineError(lines + context, EngineInitError);
        }
        FDb = QSqlDatabase::addDatabase(DriverName, FName);
        FDb->setHostName(alias.Host);
        // A port of 0 or less leaves the driver's default in force.
        if (alias.Port > 0)
            FDb->setPort(alias.Port);
        FDb->setDatabaseName(alias.Database);
        FDb->setUserName(alias.User);
        FDb->setPassword(alias.Password);
        if (!FDb->open()) {
            // The error is copied before Release drops the handle. Release is called by hand
            // because a constructor that throws never gets its destructor run.
            const QSqlError error = FDb->lastError();
            Release();
            Fail(error, context);
        }
    }
    ~TPgConnection() override { Release(); }

    QStringList Tables() override
    {
        return FDb->tables(QSql::Tables) + FDb->tables(QSql::Views);
    }

    std::vector<TEngineColumn> Columns(const QString& Table) override
    {
        const QString escaped = FDb->driver()->escapeIdentifier(Table, QSqlDriver::TableName);
        const QSqlRecord record = FDb->record(escaped);
        const QSqlIndex key = FDb->primaryIndex(escaped);
        std::vector<TEngineColumn> columns;
        for (int i = 0; i < record.count(); ++i) {
            TEngineColumn c;
            c.Name = record.fieldName(i);
            c.Type = FieldTypeOf(record.field(i).metaType());
            const int keyIndex = key.indexOf(c.Name);
            // Counts from 1, with 0 for a column outside the primary key: for a key of (region,
            // id), id gets 2.
            c.KeyPosition = keyIndex >= 0 ? keyIndex + 1 : 0;
            // FieldTypeOf makes ftFloat of both float widths, so the server's type number is
            // needed to tell them apart.
            c.NumberFromText = record.field(i).typeID() == Float4Oid;
            columns.push_back(c);
        }
        return columns;
    }

    // The physical place of a row version: updating the row can change it, so it must not be kept
    // as a lasting key.
    QString RowidSql(const QString&) override { return QStringLiteral("ctid"); }

    QString QuoteIdentifier(const QString& Name) const override
    {
        QString quoted = Name;
        // A quote inside a name is doubled, so a"b becomes "a""b" and cannot end the identifier
        // early.
        quoted.replace(u'"', QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }
    QString ComparableSql(const QString& QuotedColumn, TFieldType) const override { return QuotedColumn; }
    QVariant DateParam(TFieldType Type, double Serial) const override
    {
        if (Type == ftDate)
            return IsoDateText(Serial);
        // Only the fraction of the day counts: 45000.75 leaves 0.75, which is 18:00:00.000.
        if (Type == ftTime)
            return SerialToDateTime(Serial - std::trunc(Serial)).time().toString(QStringLiteral("HH:mm:ss.zzz"));
        return IsoDateTimeText(Serial);
    }
    // The cast tells the server the type of each placeholder, which matters most for dates, since
    // they are bound as texts.
    QString ParamSql(TFieldType Type) const override
    {
        switch (Type) {
        case ftInteger: return QStringLiteral("CAST(? AS bigint)");
        case ftFloat:
        case ftCurrency: return QStringLiteral("CAST(? AS double precision)");
        case ftBoolean: return QStringLiteral("CAST(? AS boolean)");
        case ftDate: return QStringLiteral("CAST(? AS date)");
        case ftTime: return QStringLiteral("CAST(? AS time)");
        case ftDateTime: return QStringLiteral("CAST(? AS timestamp)");
        default: return QStringLiteral("CAST(? AS text)");
        }
    }
    QString LowerSql(const QString& Sql) const override { return QStringLiteral("lower(") + Sql + u')'; }
    QString SelectSql(const QString& QuotedColumn, TFieldType Type) const override
    {
        // Dates come as ISO texts, whatever the server's DateStyle: turning each into a
        // local QDateTime costs the driver a time zone look-up per value.
        if (Type == ftDate)
            return QStringLiteral("to_char(%1, 'YYYY-MM-DD')").arg(QuotedColumn);
        // Milliseconds are the finest part carried; microseconds stored in the column do not reach
        // the program.
        if (Type == ftDateTime)
            return QStringLiteral("to_char(%1, 'YYYY-MM-DD HH24:MI:SS.MS')").arg(QuotedColumn);
        return QuotedColumn;
    }

    QString AggregateSql(const TAggregateStatement& Statement) const override { return PgAggregateSql(Statement); }

    std::unique_ptr<TEngineCursor> Query(const QString& Sql, const QVariantList& Params) override
    {
        return std::make_unique<TPgCursor>(Run(Sql, Params));
    }
    qint64 Execute(const QString& Sql, const QVariantList& Params) override
    {
        Run(Sql, Params);
        // No count of changed rows is passed on; success shows only in the absence of an
        // exception.
        return 0;
    }
    bool SupportsReturning() const override { return true; }
    // With a forward-only query the driver fetches rows while the query is open, and another
    // statement on the same connection would cut that short.
    bool ConcurrentStatements() const override { return false; }

private:
    QSqlQuery Run(const QString& Sql, const QVariantList& Params)
    {
        QSqlQuery query(*FDb);
        // Has to be set before the statement runs; it spares the client from holding the whole
        // result in memory.
        query.setForwardOnly(true);
        // The driver prepares on the server, which takes no statements other than queries
        // and changes of rows; without parameters there is nothing to prepare.
        if (Params.isEmpty()) {
            if (!query.exec(Sql))
                Fail(query.lastError());
            return query;
        }
        if (!query.prepare(Sql))
            Fail(query.lastError());
        // Binding is by position, so Params must follow the order of the "?" marks in the SQL.
        for (const QVariant& p : Params)
            query.addBindValue(ForBinding(p));
        if (!query.exec())
            Fail(query.lastError());
        return query;
    }

    // The handle is dropped before the name is removed, since Qt warns of a connection still in
    // use while a copy exists. With no handle it does nothing.
    void Release()
    {
        if (!FDb)
            return;
        FDb->close();
        FDb.reset();
        QSqlDatabase::removeDatabase(FName);
    }

    QString FName;
    std::optional<QSqlDatabase> FDb;
};

}  // namespace

std::unique_ptr<TEngineConnection> ConnectPostgreSQL(const TDatabaseAlias& Alias)
{
    return std::make_unique<TPgConnection>(Alias);
}
