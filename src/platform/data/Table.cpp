#include "Table.h"

#include "Alias.h"
#include "DBError.h"
#include "Engine.h"
#include "EngineScan.h"
#include "FilterCompiler.h"
#include "platform/core/Publish.h"
#include "platform/core/TryFinally.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

CC_DEFINE_CLASS_PROPS(TTable, TDataSet)

namespace {

// Runs f; a failure leaves with the table's name in front of its message.
template <class F>
auto Named(const TComponent* table, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        RethrowForComponent(table);
    }
}

bool IsDateType(TFieldType t) { return t == ftDate || t == ftTime || t == ftDateTime; }

}  // namespace

void TTable::DefineProperties(TMetaClass& Meta)
{
    Publish(Meta, QStringLiteral("DatabaseName"), &TTable::DatabaseName, &TTable::SetDatabaseName, QString());
    Publish(Meta, QStringLiteral("TableName"), &TTable::TableName, &TTable::SetTableName, QString());
}

TTable::TTable(TComponent* AOwner) : TDataSet(AOwner) {}

TTable::~TTable() = default;

void TTable::SetDatabaseName(const QString& Value)
{
    if (FDatabaseName == Value)
        return;
    CheckInactive();
    FDatabaseName = Value;
}

void TTable::SetTableName(const QString& Value)
{
    if (FTableName == Value)
        return;
    CheckInactive();
    FTableName = Value;
}

std::unique_ptr<TCompiledFilter> TTable::Compile(const QString& Filter, bool Filtered, TFilterOptions Options) const
{
    if (!Filtered || Filter.trimmed().isEmpty())
        return nullptr;
    std::vector<TFilterColumn> columns;
    for (qsizetype i = 0; i < FColumnNames.size(); ++i)
        columns.push_back({FColumnNames[i], FTypes[static_cast<size_t>(i)]});
    return std::make_unique<TCompiledFilter>(CompileFilter(Filter, Options, columns, *FConnection));
}

std::vector<TDataSet::TColumn> TTable::InternalOpen()
{
    return Named(this, [&] {
        if (FTableName.trimmed().isEmpty())
            throw EDatabaseError(QStringLiteral("Missing TableName property"));
        const TDatabaseAlias alias = ResolveAlias(FDatabaseName);
        std::unique_ptr<TEngineConnection> connection = ConnectDatabase(alias);

        // The name goes to the engine only as one of its own tables, quoted.
        const QStringList tables = connection->Tables();
        QString actual;
        if (tables.contains(FTableName))
            actual = FTableName;
        for (qsizetype i = 0; actual.isEmpty() && i < tables.size(); ++i)
            if (tables[i].compare(FTableName, Qt::CaseInsensitive) == 0)
                actual = tables[i];
        if (actual.isEmpty())
            throw EDBEngineError(EngineErrorLines(QStringLiteral("Table does not exist."), 0,
                                                  {QStringLiteral("Table: ") + FTableName, QStringLiteral("Alias: ") + alias.Name}),
                                 0);

        const std::vector<TEngineColumn> engineColumns = connection->Columns(actual);
        FEngineColumns = engineColumns;
        std::vector<TColumn> columns;
        std::vector<std::pair<int, int>> keys;  // (key position, column index)
        FTypes.clear();
        FQuotedColumns.clear();
        FColumnNames.clear();
        for (const TEngineColumn& c : engineColumns) {
            columns.push_back({c.Name, c.Type, c.KeyPosition > 0});
            FTypes.push_back(c.Type);
            FQuotedColumns << connection->QuoteIdentifier(c.Name);
            FColumnNames << c.Name;
            if (c.KeyPosition > 0)
                keys.emplace_back(c.KeyPosition, static_cast<int>(columns.size()) - 1);
        }
        std::sort(keys.begin(), keys.end());
        FKeyColumns.clear();
        for (const auto& k : keys)
            FKeyColumns.push_back(k.second);
        FRowidSql.clear();
        FKeyed = true;
        if (FKeyColumns.empty()) {
            // A view (or the like) has nothing to seek by: its records come in the
            // engine's order and are found again by their position.
            FRowidSql = connection->RowidSql(actual);
            if (FRowidSql.isEmpty())
                FKeyed = false;
            else
                FKeyColumns.push_back(static_cast<int>(columns.size()));
        }
        FIntKey = FRowidSql == u"rowid" || (FRowidSql.isEmpty() && FKeyColumns.size() == 1 &&
                                            FTypes[static_cast<size_t>(FKeyColumns.front())] == ftInteger);
        FQuotedTable = connection->QuoteIdentifier(actual);
        FConnection = std::move(connection);
        static quint64 openings = 0;
        FOpening = ++openings;
        FHaveRecord = false;
        FPosition = -1;
        TryOrUndo(
            [&] {
                FCompiledFilter = Compile(Filter(), Filtered(), FilterOptions());
                FDataVersion = FConnection->DataVersion();
            },
            [&] { FConnection.reset(); });
        return columns;
    });
}

void TTable::InternalClose()
{
    FStream.reset();
    FRow.reset();
    FCompiledFilter.reset();
    FConnection.reset();
    FStreamOnRow = false;
    FFirstIsFresh = false;
    FHaveRecord = false;
    FKeyUsable = false;
    FPosition = -1;
    FDataVersion = -1;
    FCurrentKey.clear();
}

bool TTable::CanSeeChanges()
{
    return Active() && FConnection && FConnection->DataVersion() >= 0;
}

bool TTable::ChangedElsewhere()
{
    if (!Active() || !FConnection)
        return false;
    const qint64 version = Named(this, [&] { return FConnection->DataVersion(); });
    if (version < 0)
        return false;
    const bool changed = FDataVersion >= 0 && version != FDataVersion;
    FDataVersion = version;
    return changed;
}

QString TTable::WhereSql(const QString& Extra) const
{
    QStringList parts;
    if (FCompiledFilter)
        parts << FCompiledFilter->Sql;
    if (!Extra.isEmpty())
        parts << Extra;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

QString TTable::KeyConditionSql(const QString& Operator) const
{
    QStringList names, marks;
    for (int k : FKeyColumns) {
        names << (k < FQuotedColumns.size() ? FQuotedColumns[k] : FRowidSql);
        marks << QStringLiteral("?");
    }
    if (names.size() == 1)
        return names.front() + u' ' + Operator + QStringLiteral(" ?");
    return u'(' + names.join(QStringLiteral(", ")) + QStringLiteral(") ") + Operator + QStringLiteral(" (") +
           marks.join(QStringLiteral(", ")) + u')';
}

int TTable::SelectedColumns() const
{
    return static_cast<int>(FQuotedColumns.size()) + (FRowidSql.isEmpty() ? 0 : 1);
}

QString TTable::SelectSql(TFrom From, bool OneRecord) const
{
    QStringList select;
    for (qsizetype i = 0; i < FQuotedColumns.size(); ++i)
        select << FConnection->SelectSql(FQuotedColumns[i], FTypes[static_cast<size_t>(i)]);
    if (!FRowidSql.isEmpty())
        select << FRowidSql;
    QString condition;
    switch (From) {
    case frAfterKey: condition = KeyConditionSql(QStringLiteral(">")); break;
    case frFromKey: condition = KeyConditionSql(QStringLiteral(">=")); break;
    case frKey: condition = KeyConditionSql(QStringLiteral("=")); break;
    case frStart:
    case frPosition: break;
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + FQuotedTable +
                  WhereSql(condition);
    sql += OrderBySql();
    if (OneRecord)
        sql += From == frPosition ? QStringLiteral(" LIMIT 1 OFFSET ?") : QStringLiteral(" LIMIT 1");
    else if (From == frPosition)
        sql += FConnection->OffsetSql();
    return sql;
}

QString TTable::OrderBySql() const
{
    if (!FKeyed)
        return {};
    QStringList order;
    for (int k : FKeyColumns)
        order << (k < FQuotedColumns.size() ? FQuotedColumns[k] : FRowidSql);
    return QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

QString TTable::ScanSql(const std::vector<int>& Columns, const QString& KeyRange) const
{
    QStringList select;
    for (int i : Columns)
        select << FConnection->SelectSql(FQuotedColumns[i], FTypes[static_cast<size_t>(i)]);
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + FQuotedTable +
           WhereSql(KeyRange) + OrderBySql();
}

std::unique_ptr<TRecordScan> TTable::InternalScan(const std::vector<TField*>& Fields)
{
    if (!FConnection->ConcurrentStatements())
        return TDataSet::InternalScan(Fields);
    std::vector<int> columns;
    std::vector<TFieldType> types;
    for (TField* field : Fields) {
        columns.push_back(field->Index());
        types.push_back(FTypes[static_cast<size_t>(field->Index())]);
    }
    return Named(this, [&]() -> std::unique_ptr<TRecordScan> {
        return std::make_unique<TEngineScan>(
            FConnection->Query(ScanSql(columns, QString()), FCompiledFilter ? FCompiledFilter->Params : QVariantList()),
            std::move(types), this);
    });
}

TDataVersion TTable::DataVersion()
{
    TDataVersion version;
    if (!FConnection || !FConnection->ContentVersion(version.Handle, version.Changes, version.Others))
        return {};
    version.Known = true;
    version.Connection = FOpening;
    return version;
}

std::unique_ptr<TEngineCursor> TTable::Query(TFrom From, const QVariantList& Seek, bool OneRecord)
{
    QVariantList params;
    if (FCompiledFilter)
        params = FCompiledFilter->Params;
    params += Seek;
    return FConnection->Query(SelectSql(From, OneRecord), params);
}

void TTable::TakeKey(TEngineCursor& Cursor)
{
    if (!FKeyed) {
        FKeyUsable = false;
        return;
    }
    if (FIntKey) {
        const int column = FKeyColumns.front();
        FKeyUsable = Cursor.CellKindOf(column) != ckNull;
        FCurrentIntKey = Cursor.Int64(column);
        return;
    }
    FCurrentKey.clear();
    FKeyUsable = true;
    for (int k : FKeyColumns) {
        QVariant value = Cursor.Value(k);
        if (value.isNull())
            FKeyUsable = false;
        FCurrentKey << std::move(value);
    }
}

QVariantList TTable::CurrentKey() const
{
    if (!FHaveRecord || !FKeyUsable)
        return {};
    if (FIntKey)
        return {QVariant::fromValue<qlonglong>(FCurrentIntKey)};
    return FCurrentKey;
}

bool TTable::StartStream(TFrom From, const QVariantList& Seek, qint64 Position)
{
    Park();
    FStream = Query(From, Seek, false);
    FStreamPosition = Position;
    return StepStream();
}

bool TTable::StepStream()
{
    if (!FStream)
        return false;
    if (!FStream->Step()) {
        // Finished: the engine lets go of the table now, not when the next walk starts.
        FStream.reset();
        FStreamOnRow = false;
        return false;
    }
    FStreamOnRow = true;
    FRow.reset();
    FHaveRecord = true;
    FFirstIsFresh = false;
    TakeKey(*FStream);
    FPosition = FStreamPosition;
    if (FStreamPosition >= 0)
        ++FStreamPosition;
    ParkWhenIdle();
    return true;
}

bool TTable::FetchOne(TFrom From, const QVariantList& Seek, qint64 Position)
{
    Park();
    std::unique_ptr<TEngineCursor> cursor = Query(From, From == frPosition ? QVariantList{Position} : Seek, true);
    if (!cursor->Step())
        return false;
    TakeKey(*cursor);
    FRow = CopyCurrentRow(*cursor, SelectedColumns());
    FHaveRecord = true;
    FPosition = Position;
    FFirstIsFresh = false;
    return true;
}

void TTable::Park()
{
    if (!FStream)
        return;
    if (FStreamOnRow)
        FRow = CopyCurrentRow(*FStream, SelectedColumns());
    FStream.reset();
    FStreamOnRow = false;
}

void TTable::ParkWhenIdle()
{
    // A walk runs without a break; once the event loop runs again it has stopped, and a
    // stream left open by it would hold the table for as long as the user looks.
    if (FParkPending || !QCoreApplication::instance())
        return;
    if (!FIdleContext)
        FIdleContext = std::make_unique<QObject>();
    FParkPending = true;
    QTimer::singleShot(0, FIdleContext.get(), [this] {
        FParkPending = false;
        FFirstIsFresh = false;
        Park();
    });
}

TEngineCursor& TTable::Cells()
{
    if (FStreamOnRow)
        return *FStream;
    if (!FRow && FHaveRecord) {
        const QVariantList key = CurrentKey();
        const bool found = Named(this, [&] {
            if (!key.isEmpty())
                return FetchOne(frKey, key, FPosition);
            return FPosition >= 0 && FetchOne(frPosition, {}, FPosition);
        });
        if (!found)
            FRow = NullRow(SelectedColumns());
    }
    if (!FRow)
        FRow = NullRow(SelectedColumns());
    return *FRow;
}

bool TTable::InternalFirst()
{
    if (FFirstIsFresh && FHaveRecord && FPosition == 0) {
        FFirstIsFresh = false;
        return true;
    }
    return Named(this, [&] {
        if (!FetchFirst())
            return false;
        // Fetched by the opening: the First that usually follows keeps it, unless the
        // event loop runs first.
        FFirstIsFresh = !Active();
        if (FFirstIsFresh)
            ParkWhenIdle();
        return true;
    });
}

bool TTable::FetchFirst()
{
    if (FetchOne(frStart, {}, 0))
        return true;
    FRow.reset();
    FHaveRecord = false;
    FKeyUsable = false;
    FPosition = -1;
    return false;
}

bool TTable::InternalNext()
{
    return Named(this, [&] {
        if (FStream)
            return StepStream();
        if (!FHaveRecord)
            return false;
        const qint64 next = FPosition >= 0 ? FPosition + 1 : -1;
        const QVariantList key = CurrentKey();
        if (!key.isEmpty())
            return StartStream(frAfterKey, key, next);
        if (next >= 0)
            return StartStream(frPosition, {next}, next);
        return false;
    });
}

TBookmark TTable::InternalBookmark() const
{
    if (!FHaveRecord)
        return {};
    return TBookmark{CurrentKey(), FPosition};
}

bool TTable::InternalGotoBookmark(const TBookmark& Bookmark, bool Exact)
{
    return Named(this, [&] {
        if (!Bookmark.Key.isEmpty() && FKeyed)
            return FetchOne(Exact ? frKey : frFromKey, Bookmark.Key, Exact ? Bookmark.Position : -1);
        return Bookmark.Position >= 0 && FetchOne(frPosition, {}, Bookmark.Position);
    });
}

QVariantList TTable::InternalPost(bool Inserting, const std::vector<QVariant>& Values, const std::vector<bool>& Changed)
{
    return Named(this, [&] {
        auto placeholder = [&](size_t i) {
            return IsDateType(FTypes[i]) || FTypes[i] == ftBoolean ? FConnection->ParamSql(FTypes[i]) : QStringLiteral("?");
        };
        Park();
        FFirstIsFresh = false;
        FConnection->PrepareForWriting();
        QVariantList key = CurrentKey();
        QStringList names, marks;
        QVariantList params;
        for (size_t i = 0; i < Values.size(); ++i) {
            if (!Changed[i])
                continue;
            names << FQuotedColumns[static_cast<qsizetype>(i)];
            marks << placeholder(i);
            params << Values[i];
        }
        if (Inserting) {
            QString sql = QStringLiteral("INSERT INTO ") + FQuotedTable;
            sql += names.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                                   : QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                         marks.join(QStringLiteral(", ")) + u')';
            key.clear();
            if (!FKeyed) {
                FConnection->Execute(sql, params);
            } else if (FConnection->SupportsReturning()) {
                QStringList keyNames;
                for (int k : FKeyColumns)
                    keyNames << (k < FQuotedColumns.size() ? FQuotedColumns[k] : FRowidSql);
                auto returned = FConnection->Query(sql + QStringLiteral(" RETURNING ") + keyNames.join(QStringLiteral(", ")), params);
                if (returned->Step())
                    for (int k = 0; k < static_cast<int>(FKeyColumns.size()); ++k)
                        key << returned->Value(k);
            } else {
                const qint64 rowid = FConnection->Execute(sql, params);
                if (FIntKey)
                    key << QVariant::fromValue<qlonglong>(rowid);
                else
                    for (int k : FKeyColumns)
                        key << Values[static_cast<size_t>(k)];
            }
        } else if (!names.isEmpty()) {
            if (key.isEmpty())
                throw EDatabaseError(QStringLiteral("This record has no key to write it back by"));
            QStringList sets;
            for (qsizetype i = 0; i < names.size(); ++i)
                sets << names[i] + QStringLiteral(" = ") + marks[i];
            FConnection->Execute(QStringLiteral("UPDATE ") + FQuotedTable + QStringLiteral(" SET ") +
                                     sets.join(QStringLiteral(", ")) + WhereKeySql(),
                                 params + key);
            for (size_t k = 0; k < FKeyColumns.size(); ++k) {
                const auto column = static_cast<size_t>(FKeyColumns[k]);
                if (column < Changed.size() && Changed[column])
                    key[static_cast<qsizetype>(k)] = Values[column];
            }
        }
        // The row as written is fetched again when a field asks.
        FRow.reset();
        return key;
    });
}

int TTable::InternalRecordCount()
{
    return Named(this, [&] {
        if (!FConnection->ConcurrentStatements())
            Park();
        auto cursor = FConnection->Query(QStringLiteral("SELECT count(*) FROM ") + FQuotedTable + WhereSql(QString()),
                                         FCompiledFilter ? FCompiledFilter->Params : QVariantList());
        return cursor->Step() ? static_cast<int>(cursor->Int64(0)) : 0;
    });
}

bool TTable::InternalRefilter(const QString& Filter, bool Filtered, TFilterOptions Options)
{
    return Named(this, [&] {
        std::unique_ptr<TCompiledFilter> compiled = Compile(Filter, Filtered, Options);
        std::swap(FCompiledFilter, compiled);
        FFirstIsFresh = false;
        // The engine may refuse what the compiler accepted (too many terms for it, say):
        // the former filter then stays in force, as for a filter that does not compile.
        return TryOrUndo([&] { return FetchFirst(); }, [&] { std::swap(FCompiledFilter, compiled); });
    });
}

TCellKind TTable::CellKind(int Index)
{
    const TCellKind kind = Cells().CellKindOf(Index);
    if ((kind == ckInteger || kind == ckFloat) && IsDateType(FTypes[static_cast<size_t>(Index)]))
        return ckDateTime;
    return kind;
}

qint64 TTable::CellInt64(int Index)
{
    return Cells().Int64(Index);
}

double TTable::CellDouble(int Index)
{
    return Cells().Double(Index);
}

QByteArrayView TTable::CellUtf8(int Index)
{
    return Cells().Utf8(Index);
}

double TTable::CellDateTime(int Index)
{
    return Cells().DateTimeSerial(Index);
}
