// SPDX-License-Identifier: MIT
#include "Table.h"

#include "Alias.h"
#include "DBError.h"
#include "Engine.h"
#include "EngineRegistry.h"
#include "EngineScan.h"
#include "FilterCompiler.h"
#include "SlicePlan.h"
#include "SlicedScan.h"
#include "platform/core/Publish.h"
#include "platform/core/TryFinally.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <limits>

// The cursor's states, and the members that make each:
//
//   Closed       FConnection null; every other member as InternalClose leaves it.
//   Empty        open (FConnection set), FHaveRecord false: no record under the filter, or
//                none fetched yet (an opening reads no record).
//   Resting      FHaveRecord, no FStream. The record is FCurrentKey / FCurrentIntKey (when
//                FKeyUsable) and FPosition (-1: unknown); FRow is its copy, or null after a
//                write, and Cells() then fetches it again by key or position.
//   Streaming    FStream running: on a record (FStreamOnRow, FRow null) whose key and
//                position are taken as for Resting, FStreamPosition the next one's place,
//                FParkPending once a park is queued for the event loop.
//
// Beside these, FFirstIsFresh: the opening's First fetched record 0 and nothing moved since
// (the First after it keeps it), FKnownFirst: a search in slices found the filter's first
// key inside a view of the database that ContentVersion still vouches for, and the
// engine's snapshot that the opening asked for, held until EndSnapshot.
//
// The moves:
//   InternalOpen                     Closed -> Empty (the snapshot held until the event
//                                    loop runs: EndSnapshotWhenIdle)
//   InternalFirst, FetchFirst,       any open state -> Resting on the record found (FetchOne,
//   InternalGotoBookmark,            FetchFirstInSlices), or Empty when there is none
//   InternalRefilter
//   InternalNext                     Resting -> Streaming from after the record (StartStream);
//                                    Streaming -> the next record (StepStream), or Resting on
//                                    the last one (without a copy) when the statement ends
//   Park                             Streaming -> Resting, the record copied into FRow: at the
//                                    event loop (ParkWhenIdle), before a statement the
//                                    engine cannot run beside the stream, before a write
//   InternalPost, PostEdits          -> Resting without a copy (FRow null)
//   InternalClose                    any -> Closed
CC_DEFINE_CLASS_PROPS(TTable, TDataSet)

namespace {

// Runs f; a failure leaves with the table's name in front of its message, so that the
// user learns which table failed whichever step of the cursor it was.
template <class F>
auto RunWithTableName(const TComponent* table, F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        RethrowForComponent(table);
    }
}

bool IsDateType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime;
}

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
    // An unchanged name returns before the check, so assigning the same value to an open table
    // does nothing.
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
    std::vector<TFilterColumn> columns;
    for (qsizetype i = 0; i < FColumnNames.size(); ++i)
        columns.push_back({FColumnNames[i], FTypes[static_cast<size_t>(i)]});
    std::unique_ptr<TCompiledFilter> compiled;
    if (Filtered && !Filter.trimmed().isEmpty())
        compiled = std::make_unique<TCompiledFilter>(CompileFilter(Filter, Options, columns, *FConnection));
    // The cell matches each add their condition, in the order of their parameters.
    for (const TCellMatch& match : FCellMatches) {
        TCompiledFilter condition;
        condition.Sql = CellMatchSql(match, condition.Params);
        if (condition.Sql.isEmpty())
            condition = CompileFilter(match.Otherwise, Options, columns, *FConnection);
        if (!compiled) {
            compiled = std::make_unique<TCompiledFilter>(std::move(condition));
            continue;
        }
        compiled->Sql = u'(' + compiled->Sql + QStringLiteral(") AND (") + condition.Sql + u')';
        compiled->Params += condition.Params;
    }
    return compiled;
}

void TTable::SetCellMatches(std::vector<TCellMatch> Matches)
{
    CheckInactive();
    FCellMatches = std::move(Matches);
}

QString TTable::CellMatchSql(const TCellMatch& Match, QVariantList& Params) const
{
    qsizetype column = FColumnNames.indexOf(Match.FieldName);
    for (qsizetype i = 0; column < 0 && i < FColumnNames.size(); ++i)
        if (FColumnNames[i].compare(Match.FieldName, Qt::CaseInsensitive) == 0)
            column = i;
    if (column < 0)
        return {};
    if (Match.Cells.empty())
        return QStringLiteral("1 = 0");
    // The column as the scans read it, so that its cells compare as they were seen.
    const QString selected = FConnection->SelectSql(FQuotedColumns[column], FTypes[static_cast<size_t>(column)]);
    QStringList alternatives;
    QVariantList params;
    for (const TKeptCell& cell : Match.Cells) {
        const QString sql = FConnection->SameCellSql(selected, cell.View(), params);
        if (sql.isEmpty())
            return {};
        alternatives << sql;
    }
    Params += params;
    return u'(' + alternatives.join(QStringLiteral(" OR ")) + u')';
}

TKeptCell TKeptCell::Of(const TScanCell& Cell)
{
    TKeptCell kept;
    kept.Kind = Cell.Kind;
    kept.Int64 = Cell.Int64;
    kept.Double = Cell.Double;
    if (Cell.Kind == ckText || Cell.Kind == ckBlob)
        kept.Bytes = Cell.Utf8.toByteArray();
    return kept;
}

TScanCell TKeptCell::View() const
{
    TScanCell cell;
    cell.Kind = Kind;
    cell.Int64 = Int64;
    cell.Double = Double;
    cell.Utf8 = QByteArrayView(Bytes);
    return cell;
}

std::vector<TDataSet::TColumn> TTable::InternalOpen()
{
    return RunWithTableName(this, [&] {
        if (FTableName.trimmed().isEmpty())
            throw EDatabaseError(QCoreApplication::translate("Table", "Missing TableName property"));
        const TDatabaseAlias alias = ResolveAlias(FDatabaseName);
        std::unique_ptr<TEngineConnection> connection = ConnectDatabase(alias);

        // The name goes to the engine only as one of its own tables, quoted. While the
        // program's own code runs on (the start-up's two loads, say) every read sees the
        // database as it stood here, where the engine can promise that; the first pause of
        // the event loop lets go of it.
        const bool holdSnapshot = QCoreApplication::instance() != nullptr;
        TEngineCatalogue catalogue = connection->Catalogue(FTableName, holdSnapshot);
        if (catalogue.Table.isEmpty())
            throw EDBEngineError(EngineErrorLines(QStringLiteral("Table does not exist."), 0,
                                                  {QStringLiteral("Table: ") + FTableName,
                                                   QStringLiteral("Alias: ") + alias.Name}),
                                 0);
        const QString actual = catalogue.Table;

        FEngineColumns = catalogue.Columns;
        const std::vector<TEngineColumn>& engineColumns = FEngineColumns;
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
        FSeekByKey = connection->KeysAreUnique();
        FStableKey.clear();
        if (FSeekByKey)
            FStableKey = FKeyColumns;
        if (FStableKey.empty() && FSeekByKey)
            for (const QString& name : connection->UniqueKey(actual)) {
                const qsizetype at = FColumnNames.indexOf(name);
                if (at >= 0)
                    FStableKey.push_back(static_cast<int>(at));
            }
        FEditRefusal = connection->EditRefusal();
        if (FEditRefusal.isEmpty() && FStableKey.empty())
            FEditRefusal = QCoreApplication::translate(
                "Table", "This table has no key to find a record by; its records cannot be edited.");
        FContext.clear();
        if (EngineOf(alias).FileDatabase)
            FContext << QStringLiteral("File: ") + alias.Database;
        FContext << QStringLiteral("Alias: ") + alias.Name;
        FRowidSql.clear();
        FKeyed = true;
        FOrderSql = catalogue.OrderSql;
        if (!FOrderSql.isEmpty()) {
            // A key with ties finds no record for sure: the records are read in the engine's
            // total order and found again by their position in it.
            FKeyColumns.clear();
            FKeyed = false;
        } else if (FKeyColumns.empty()) {
            // A view (or the like) has nothing to seek by: its records come in the
            // engine's order and are found again by their position.
            FRowidSql = catalogue.RowidSql;
            if (FRowidSql.isEmpty())
                FKeyed = false;
            else
                FKeyColumns.push_back(static_cast<int>(columns.size()));
        }
        FIntKey = FRowidSql == u"rowid" || (FRowidSql.isEmpty() && FKeyColumns.size() == 1 &&
                                            FTypes[static_cast<size_t>(FKeyColumns.front())] == ftInteger);
        FQuotedTable = connection->QuoteIdentifier(actual);
        FConnection = std::move(connection);
        if (holdSnapshot)
            EndSnapshotWhenIdle();
        static quint64 openings = 0;
        FOpening = ++openings;
        FHaveRecord = false;
        FPosition = -1;
        FKnownFirst = {};
        TryOrUndo(
            [&] {
                FCompiledFilter = Compile(Filter(), Filtered(), FilterOptions());
                FDataVersion = FConnection->DataVersion();
            },
            [&] { FConnection.reset(); });
        return columns;
    });
}

void TTable::EndSnapshotWhenIdle()
{
    if (!FIdleContext)
        FIdleContext = std::make_unique<QObject>();
    QTimer::singleShot(0, FIdleContext.get(), [this] { EndSnapshot(); });
}

void TTable::EndSnapshot()
{
    if (!FConnection)
        return;
    // Called from the event loop, where nothing may escape: a connection that fails here
    // is gone, and the next statement connects afresh, holding nothing either way.
    try {
        Park();
        FConnection->EndSnapshot();
    } catch (...) {
    }
}

void TTable::InternalClose()
{
    FStream.reset();
    FRow.reset();
    FCompiledFilter.reset();
    FConnection.reset();
    FKnownFirst = {};
    FStreamOnRow = false;
    FFirstIsFresh = false;
    FHaveRecord = false;
    FKeyUsable = false;
    FPosition = -1;
    FDataVersion = -1;
    FLastServerLook.invalidate();
    FCurrentKey.clear();
}

bool TTable::CanSeeChanges()
{
    return Active() && FConnection && (FConnection->DataVersion() >= 0 || FConnection->FollowsTable());
}

bool TTable::ChangedElsewhere()
{
    if (!Active() || !FConnection)
        return false;
    if (FConnection->DataVersion() < 0) {
        // A server is asked at most once a second, however often the follower looks.
        if (!FConnection->FollowsTable() || (FLastServerLook.isValid() && FLastServerLook.elapsed() < 1000))
            return false;
        FLastServerLook.start();
        return RunWithTableName(this, [&] { return FConnection->TableChanged(); });
    }
    const qint64 version = RunWithTableName(this, [&] { return FConnection->DataVersion(); });
    if (version < 0)
        return false;
    const bool changed = FDataVersion >= 0 && version != FDataVersion;
    FDataVersion = version;
    return changed;
}

// The filter's condition stands before the extra one. Parameters are bound by position, so callers
// must pass the filter's first, as Query and Slices do.
QString TTable::WhereSql(const QString& Extra) const
{
    QStringList parts;
    if (FCompiledFilter)
        parts << FCompiledFilter->Sql;
    if (!Extra.isEmpty())
        parts << Extra;
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
}

// Several key columns are compared as one row value, in key order: (2, 0) > (1, 9) holds because
// the first column decides, and (1, 5) > (1, 3) because the second breaks the tie. It takes one
// parameter for each key column, in the order of FKeyColumns.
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
    case frAfterKey:
        condition = KeyConditionSql(QStringLiteral(">"));
        break;
    case frFromKey:
        condition = KeyConditionSql(QStringLiteral(">="));
        break;
    case frKey:
        condition = KeyConditionSql(QStringLiteral("="));
        break;
    case frStart:
    case frPosition:
        break;
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  FQuotedTable + WhereSql(condition);
    sql += OrderBySql();
    // Records found by their place need one order every time: where the key repeats,
    // the other columns settle the order of the records that share it.
    if (FKeyed && !FSeekByKey) {
        QStringList rest;
        for (qsizetype i = 0; i < FQuotedColumns.size(); ++i) {
            const TFieldType type = FTypes[static_cast<size_t>(i)];
            if (type != ftUnknown && type != ftBlob &&
                std::find(FKeyColumns.begin(), FKeyColumns.end(), i) == FKeyColumns.end())
                rest << FQuotedColumns[i];
        }
        if (!rest.isEmpty())
            sql += QStringLiteral(", ") + rest.join(QStringLiteral(", "));
    }
    if (OneRecord)
        sql += FConnection->OneRowSql(From == frPosition);
    else if (From == frPosition)
        sql += FConnection->OffsetSql();
    return sql;
}

QString TTable::KeySql(size_t K) const
{
    const int k = FKeyColumns[K];
    return k < FQuotedColumns.size() ? FQuotedColumns[k] : FRowidSql;
}

QString TTable::OrderBySql() const
{
    if (!FOrderSql.isEmpty())
        return QStringLiteral(" ORDER BY ") + FOrderSql.join(QStringLiteral(", "));
    if (!FKeyed)
        return {};
    QStringList order;
    for (size_t k = 0; k < FKeyColumns.size(); ++k)
        order << KeySql(k);
    return QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

// Here the cells follow the order of Columns, not that of the table. An index past the last column
// selects the rowid.
QString TTable::ScanSql(const std::vector<int>& Columns, const QString& KeyRange) const
{
    QStringList select;
    for (int i : Columns)
        select << (i < FQuotedColumns.size() ? FConnection->SelectSql(FQuotedColumns[i], FTypes[static_cast<size_t>(i)])
                                             : FRowidSql);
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
    return RunWithTableName(this, [&]() -> std::unique_ptr<TRecordScan> {
        return std::make_unique<TEngineScan>(FConnection->Query(ScanSql(columns, QString()),
                                                                FCompiledFilter ? FCompiledFilter->Params
                                                                                : QVariantList()),
                                             std::move(types), this);
    });
}

std::unique_ptr<TSlicedScan> TTable::InternalScanInSlices(const std::vector<TField*>& Fields)
{
    std::vector<int> columns;
    for (TField* field : Fields)
        columns.push_back(field->Index());
    return RunWithTableName(this, [&] { return Slices(columns, QString(), this); });
}

std::unique_ptr<TSlicedScan> TTable::Slices(const std::vector<int>& Columns, const QString& Tail,
                                            const TComponent* Context)
{
    TSlicePlanInput input;
    input.Slicing = ScanSlicing();
    // A key that may repeat gives no order that slices could follow.
    if (input.Slicing.Threads < 2 || !FSeekByKey || !FOrderSql.isEmpty() || !FConnection->HasReadViews())
        return nullptr;
    // The table's own walk would keep an older view open on its connection.
    Park();
    input.Connection = FConnection.get();
    input.QuotedTable = FQuotedTable;
    input.Columns = static_cast<int>(Columns.size());
    // The engine's row key (selected past the table's columns) holds no NULL.
    for (size_t k = 0; k < FKeyColumns.size(); ++k) {
        const auto column = static_cast<size_t>(FKeyColumns[k]);
        input.Keys.push_back({KeySql(k), column < FEngineColumns.size() && FEngineColumns[column].Nullable});
    }
    // A view is walked in the engine's order: where that is provably the row order of the
    // one table it reads, ranges of that table's row key, as the view shows it, slice it.
    if (!FKeyed) {
        const int rowKey = FConnection->RowOrderColumn(FQuotedTable, FQuotedColumns, input.SampledTable);
        if (rowKey < 0)
            return nullptr;
        input.Keys.push_back({FQuotedColumns[rowKey], false});
        input.SampledKeys << QStringLiteral("rowid");
    }
    if (FCompiledFilter)
        input.FilterParams = FCompiledFilter->Params;
    // Nothing changed since a search found the first record under the filter: no record
    // before it passes, and the slices start there rather than read those records again.
    if (FCompiledFilter && FKnownFirst.Known) {
        TKnownFirst now;
        if (FConnection->ContentVersion(now.Handle, now.Changes, now.Others) && now.Handle == FKnownFirst.Handle &&
            now.Changes == FKnownFirst.Changes && now.Others == FKnownFirst.Others)
            input.Start = FKnownFirst.Key;
    }
    auto plan = std::make_shared<const TSlicePlan>(std::move(input));
    if (!plan->Sliced())
        return nullptr;
    std::unique_ptr<TEngineReadView> view = FConnection->OpenReadView(plan->Threads());
    // A NULL key comes first in the order and in no range: such a table is walked on one
    // thread. Asked inside the view, which no writer changes.
    if (!view || !plan->KeysHoldNoNull())
        return nullptr;

    std::vector<TFieldType> types;
    for (int column : Columns)
        types.push_back(column < FQuotedColumns.size() ? FTypes[static_cast<size_t>(column)] : ftInteger);
    // The first slice, those between and the last differ only in their bounds.
    const int last = plan->Slices() - 1;
    QString first = ScanSql(Columns, plan->Condition(0));
    QString between = ScanSql(Columns, plan->Condition(std::min(1, last - 1)));
    QString above = ScanSql(Columns, plan->Condition(last));
    // The walk on one thread and every slice must read in the same order, which for a view
    // the engine's plans have to show (the tail only cuts a slice short).
    if (!FKeyed && !FConnection->ReadInRowOrder({ScanSql(Columns, QString()), first, between, above}))
        return nullptr;
    first += Tail;
    between += Tail;
    above += Tail;
    TEngineReadView* readers = view.get();
    auto open = [=](int Slice, int Worker) -> std::unique_ptr<TRecordScan> {
        const QString& sql = Slice == 0 ? first : (Slice == last ? above : between);
        std::unique_ptr<TEngineCursor> cursor;
        try {
            cursor = readers->Reader(Worker).Query(sql, plan->Params(Slice));
        } catch (...) {
            RethrowForComponent(Context);
        }
        return std::make_unique<TEngineScan>(std::move(cursor), types, Context);
    };
    return std::make_unique<TSlicedScan>(plan->Slices(), plan->Threads(), plan->SlicesAheadPerThread(), std::move(open),
                                         std::move(view));
}

qint64 TTable::EstimatedRecords()
{
    if (!FConnection)
        return -1;
    try {
        if (!FConnection->ConcurrentStatements())
            Park();
        return FConnection->EstimateRows(FQuotedTable, WhereSql(QString()),
                                         FCompiledFilter ? FCompiledFilter->Params : QVariantList());
    } catch (const std::exception&) {
        // An estimate that cannot be had changes nothing: the pass reads as before, and
        // fails on its own if the engine is gone.
        return -1;
    }
}

// A version that the engine cannot give comes back with its default values rather than as an
// error.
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
    if (!FKeyed || !FSeekByKey) {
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

// An empty list means that there is no key to seek by, and callers test for just that.
QVariantList TTable::CurrentKey() const
{
    if (!FHaveRecord || !FKeyUsable)
        return {};
    if (FIntKey)
        return {QVariant::fromValue<qlonglong>(FCurrentIntKey)};
    return FCurrentKey;
}

// Position is that of the first row the query will give, or -1 if unknown. Parking first saves the
// current row, so a walk that finds nothing further leaves that record readable.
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
        // Key and position still belong to the last row read, and FHaveRecord stays true. Cells
        // can thus fetch that record again after the stream has ended.
        FStreamOnRow = false;
        return false;
    }
    FStreamOnRow = true;
    FRow.reset();
    FHaveRecord = true;
    FFirstIsFresh = false;
    TakeKey(*FStream);
    FPosition = FStreamPosition;
    // An unknown position stays -1 for the whole walk instead of counting up to a false one.
    if (FStreamPosition >= 0)
        ++FStreamPosition;
    ParkWhenIdle();
    return true;
}

// Jumps to one record and copies it, so no cursor stays open. If nothing is found, key and
// position are left as they were. For frPosition the position itself is the parameter and Seek is
// ignored; otherwise it is only recorded.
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
    // The row must be copied while the cursor still stands on it.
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
    // The timer is tied to FIdleContext: Qt drops the call when that object goes, so it does not
    // reach a destroyed table. FParkPending keeps a long walk from queueing a timer for every
    // step.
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
        const bool found = RunWithTableName(this, [&] {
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
    return RunWithTableName(this, [&] {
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

int TTable::FetchFirstInSlices()
{
    // Without a filter the first record is found at once.
    if (!FCompiledFilter)
        return -1;
    std::vector<int> columns;
    for (int c = 0; c < SelectedColumns(); ++c)
        columns.push_back(c);
    // Called where failures get the table's name already.
    const std::unique_ptr<TSlicedScan> slices = Slices(columns, QStringLiteral(" LIMIT 1"), nullptr);
    if (!slices)
        return -1;
    // Each slice's first record under the filter; the first slice that has one has the
    // table's.
    std::vector<std::unique_ptr<TEngineCursor>> firsts(static_cast<size_t>(slices->Slices()));
    std::unique_ptr<TEngineCursor> first;
    slices->Run(
        [&](int Slice, TRecordScan& Scan) {
            // The slices' scans are the table's own engine scans.
            auto& scan = static_cast<TEngineScan&>(Scan);
            if (scan.Next())
                firsts[static_cast<size_t>(Slice)] = scan.CopyRow(SelectedColumns());
        },
        [&](int Slice) {
            first = std::move(firsts[static_cast<size_t>(Slice)]);
            return first == nullptr;
        },
        [] {});
    if (!first)
        return 0;
    TakeKey(*first);
    FHaveRecord = true;
    // Taken inside the search's view, which is still open. A text key that is no UTF-8
    // would be bound other than it is stored, and start the slices elsewhere.
    FKnownFirst = {};
    TKnownFirst found;
    found.Key = CurrentKey();
    for (size_t k = 0; k < FKeyColumns.size() && k < static_cast<size_t>(found.Key.size()); ++k)
        if (first->CellKindOf(FKeyColumns[k]) == ckText &&
            found.Key[static_cast<qsizetype>(k)].toString().toUtf8() != first->Utf8(FKeyColumns[k]))
            found.Key.clear();
    if (!found.Key.isEmpty() && FConnection->ContentVersion(found.Handle, found.Changes, found.Others)) {
        found.Known = true;
        FKnownFirst = found;
    }
    FRow = std::move(first);
    FPosition = 0;
    FFirstIsFresh = false;
    return 1;
}

bool TTable::FetchFirst()
{
    // A filter that passes only records far into the table makes the engine read every
    // record before them: on a large table the slices look in parallel.
    const int sliced = FetchFirstInSlices();
    // A result of 0 is final: reading the whole table once more on one thread would find nothing
    // either.
    if (sliced > 0 || (sliced < 0 && FetchOne(frStart, {}, 0)))
        return true;
    FRow.reset();
    FHaveRecord = false;
    FKeyUsable = false;
    FPosition = -1;
    return false;
}

bool TTable::InternalNext()
{
    return RunWithTableName(this, [&] {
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
    return RunWithTableName(this, [&] {
        if (!Bookmark.Key.isEmpty() && FKeyed)
            return FetchOne(Exact ? frKey : frFromKey, Bookmark.Key, Exact ? Bookmark.Position : -1);
        return Bookmark.Position >= 0 && FetchOne(frPosition, {}, Bookmark.Position);
    });
}

QVariantList TTable::InternalPost(bool Inserting, const std::vector<QVariant>& Values, const std::vector<bool>& Changed)
{
    return RunWithTableName(this, [&] {
        Park();
        FFirstIsFresh = false;
        FKnownFirst = {};
        QVariantList key = CurrentKey();
        if (!Inserting) {
            // The record as read, before the connection is opened again for writing.
            Cells();
        }
        FConnection->PrepareForWriting();
        QStringList names, marks;
        QVariantList params;
        for (size_t i = 0; i < Values.size(); ++i) {
            if (!Changed[i])
                continue;
            names << FQuotedColumns[static_cast<qsizetype>(i)];
            marks << WriteParamSql(i);
            params << Values[i];
        }
        if (Inserting) {
            for (size_t i = 0; i < Values.size(); ++i)
                if (Changed[i])
                    CheckWritable(i, Values[i]);
            const QString sql = FConnection->InsertSql(FQuotedTable, names, marks);
            key.clear();
            if (!FKeyed) {
                FConnection->Execute(sql, params);
            } else if (FConnection->SupportsReturning()) {
                QStringList keyNames;
                for (int k : FKeyColumns)
                    keyNames << (k < FQuotedColumns.size() ? FQuotedColumns[k] : FRowidSql);
                auto returned = FConnection->Query(sql + FConnection->ReturningSql(keyNames), params);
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
            // The record as it was read is the condition of its update.
            TRecordEdit edit;
            TEngineCursor& cells = Cells();
            for (qsizetype i = 0; i < FQuotedColumns.size(); ++i)
                edit.Original.push_back(cells.Value(static_cast<int>(i)));
            for (size_t i = 0; i < Values.size(); ++i)
                if (Changed[i])
                    edit.Changes[static_cast<int>(i)] = Values[i];
            PostEdits({edit});
            for (size_t k = 0; k < FKeyColumns.size() && k < static_cast<size_t>(key.size()); ++k) {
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
    return RunWithTableName(this, [&] {
        if (!FConnection->ConcurrentStatements())
            Park();
        auto cursor = FConnection->Query(FConnection->CountSql(FQuotedTable, WhereSql(QString())),
                                         FCompiledFilter ? FCompiledFilter->Params : QVariantList());
        return cursor->Step() ? static_cast<int>(cursor->Int64(0)) : 0;
    });
}

bool TTable::InternalRefilter(const QString& Filter, bool Filtered, TFilterOptions Options)
{
    return RunWithTableName(this, [&] {
        std::unique_ptr<TCompiledFilter> compiled = Compile(Filter, Filtered, Options);
        std::swap(FCompiledFilter, compiled);
        FFirstIsFresh = false;
        FKnownFirst = {};
        // The engine may refuse what the compiler accepted (too many terms for it, say):
        // the former filter then stays in force, as for a filter that does not compile.
        return TryOrUndo([&] { return FetchFirst(); }, [&] { std::swap(FCompiledFilter, compiled); });
    });
}

TCellKind TTable::CellKind(int Index)
{
    const TCellKind kind = Cells().CellKindOf(Index);
    // A date or time stored as a number is reported as a date, so that it is not taken for a plain
    // number. Text and NULL keep their kind.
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

// The view owns no data, so use it before moving to another record, which may drop the cursor or
// row it came from.
QByteArrayView TTable::CellUtf8(int Index)
{
    return Cells().Utf8(Index);
}

double TTable::CellDateTime(int Index)
{
    return Cells().DateTimeSerial(Index);
}
