#include "Table.h"

#include "Alias.h"
#include "DBError.h"
#include "Engine.h"
#include "FilterCompiler.h"
#include "platform/core/Publish.h"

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
        if (FKeyColumns.empty()) {
            FRowidSql = connection->RowidSql(actual);
            if (FRowidSql.isEmpty())
                throw EDatabaseError(QStringLiteral("Table %1 has no primary key to order its records by").arg(FTableName));
            FKeyColumns.push_back(static_cast<int>(columns.size()));
        }
        FIntKey = FRowidSql == u"rowid" || (FRowidSql.isEmpty() && FKeyColumns.size() == 1 &&
                                            FTypes[static_cast<size_t>(FKeyColumns.front())] == ftInteger);
        FQuotedTable = connection->QuoteIdentifier(actual);
        FConnection = std::move(connection);
        FHaveKey = false;
        try {
            FCompiledFilter = Compile(Filter(), Filtered(), FilterOptions());
        } catch (...) {
            FConnection.reset();
            throw;
        }
        return columns;
    });
}

void TTable::InternalClose()
{
    FStreamAtStart = false;
    FCursor.reset();
    FCompiledFilter.reset();
    FConnection.reset();
    FCursorOnRow = false;
    FHaveKey = false;
    FCurrentKey.clear();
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

QString TTable::SelectSql(bool FromKey) const
{
    QStringList select;
    for (qsizetype i = 0; i < FQuotedColumns.size(); ++i)
        select << FConnection->SelectSql(FQuotedColumns[i], FTypes[static_cast<size_t>(i)]);
    if (!FRowidSql.isEmpty())
        select << FRowidSql;
    QStringList order;
    for (int k : FKeyColumns)
        order << (k < FQuotedColumns.size() ? FQuotedColumns[k] : FRowidSql);
    return QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + FQuotedTable +
           WhereSql(FromKey ? KeyConditionSql(QStringLiteral(">=")) : QString()) + QStringLiteral(" ORDER BY ") +
           order.join(QStringLiteral(", "));
}

bool TTable::StartStream(const QVariantList* FromKey)
{
    FCursor.reset();
    FCursorOnRow = false;
    QVariantList params;
    if (FCompiledFilter)
        params = FCompiledFilter->Params;
    if (FromKey)
        params += *FromKey;
    FCursor = FConnection->Query(SelectSql(FromKey != nullptr), params);
    const bool found = StepStream();
    FStreamAtStart = FromKey == nullptr;
    return found;
}

bool TTable::StepStream()
{
    FStreamAtStart = false;
    if (!FCursor || !FCursor->Step()) {
        FCursorOnRow = false;
        return false;
    }
    FCursorOnRow = true;
    FHaveKey = true;
    if (FIntKey) {
        FCurrentIntKey = FCursor->Int64(FKeyColumns.front());
    } else {
        FCurrentKey.clear();
        for (int k : FKeyColumns)
            FCurrentKey << FCursor->Value(k);
    }
    return true;
}

void TTable::SuspendStream()
{
    FCursor.reset();
    FCursorOnRow = false;
    FStreamAtStart = false;
}

void TTable::ResumeStreamQuietly()
{
    try {
        const QVariantList key = InternalCurrentKey();
        if (!key.isEmpty())
            StartStream(&key);
    } catch (const Exception&) {
    }
}

void TTable::EnsureCurrentRow()
{
    if (FCursorOnRow || !FHaveKey)
        return;
    const QVariantList key = InternalCurrentKey();
    Named(this, [&] { return StartStream(&key); });
}

bool TTable::InternalFirst()
{
    if (FStreamAtStart && FCursor)
        return FCursorOnRow;
    return Named(this, [&] { return StartStream(nullptr); });
}

bool TTable::InternalNext()
{
    return Named(this, [&] {
        // A stream suspended for another statement goes on after the current record.
        if (!FCursor && FHaveKey) {
            const QVariantList key = InternalCurrentKey();
            if (!StartStream(&key))
                return false;
            if (InternalCurrentKey() != key)
                return true;  // the current record has gone: the one after it is next
        }
        return StepStream();
    });
}

QVariantList TTable::InternalCurrentKey() const
{
    if (!FHaveKey)
        return {};
    if (FIntKey)
        return {QVariant::fromValue<qlonglong>(FCurrentIntKey)};
    return FCurrentKey;
}

bool TTable::InternalGotoKey(const QVariantList& Key, bool Exact)
{
    return Named(this, [&] {
        const QVariantList previous = InternalCurrentKey();
        const bool found = StartStream(&Key);
        if (found && (!Exact || InternalCurrentKey() == Key))
            return true;
        if (Exact) {
            // The record has gone: back to where the cursor was (the first record when
            // there was none).
            if (previous.isEmpty())
                StartStream(nullptr);
            else if (!StartStream(&previous) || InternalCurrentKey() != previous)
                FHaveKey = false;
        }
        return false;
    });
}

QVariantList TTable::InternalPost(bool Inserting, const std::vector<QVariant>& Values, const std::vector<bool>& Changed)
{
    return Named(this, [&] {
        auto placeholder = [&](size_t i) {
            return IsDateType(FTypes[i]) || FTypes[i] == ftBoolean ? FConnection->ParamSql(FTypes[i]) : QStringLiteral("?");
        };
        SuspendStream();
        try {
            QVariantList key = InternalCurrentKey();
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
                if (FConnection->SupportsReturning()) {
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
            return key;
        } catch (...) {
            ResumeStreamQuietly();
            throw;
        }
    });
}

int TTable::InternalRecordCount()
{
    return Named(this, [&] {
        const bool suspend = !FConnection->ConcurrentStatements();
        if (suspend)
            SuspendStream();
        int count = 0;
        try {
            auto cursor = FConnection->Query(QStringLiteral("SELECT count(*) FROM ") + FQuotedTable + WhereSql(QString()),
                                             FCompiledFilter ? FCompiledFilter->Params : QVariantList());
            if (cursor->Step())
                count = static_cast<int>(cursor->Int64(0));
        } catch (...) {
            if (suspend)
                ResumeStreamQuietly();
            throw;
        }
        if (suspend)
            ResumeStreamQuietly();
        return count;
    });
}

bool TTable::InternalRefilter(const QString& Filter, bool Filtered, TFilterOptions Options)
{
    return Named(this, [&] {
        std::unique_ptr<TCompiledFilter> compiled = Compile(Filter, Filtered, Options);
        std::swap(FCompiledFilter, compiled);
        try {
            return StartStream(nullptr);
        } catch (...) {
            // The engine refused what the compiler accepted (too many terms for it, say):
            // the former filter stays in force, as for a filter that does not compile.
            std::swap(FCompiledFilter, compiled);
            ResumeStreamQuietly();
            throw;
        }
    });
}

TCellKind TTable::CellKind(int Index)
{
    EnsureCurrentRow();
    const TCellKind kind = FCursor->CellKindOf(Index);
    if ((kind == ckInteger || kind == ckFloat) && IsDateType(FTypes[static_cast<size_t>(Index)]))
        return ckDateTime;
    return kind;
}

qint64 TTable::CellInt64(int Index)
{
    EnsureCurrentRow();
    return FCursor->Int64(Index);
}

double TTable::CellDouble(int Index)
{
    EnsureCurrentRow();
    return FCursor->Double(Index);
}

QByteArrayView TTable::CellUtf8(int Index)
{
    EnsureCurrentRow();
    return FCursor->Utf8(Index);
}

double TTable::CellDateTime(int Index)
{
    EnsureCurrentRow();
    return FCursor->DateTimeSerial(Index);
}
