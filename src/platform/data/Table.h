#pragma once

#include "platform/data/Aggregate.h"
#include "platform/data/AggregateRows.h"
#include "platform/data/DataSet.h"

#include <memory>

class TEngineConnection;
struct TEngineColumn;
class TEngineCursor;
struct TCompiledFilter;

// A table of a database named by an alias. Records come in the order of the table's
// primary key (the rowid where it has none) and stream from the engine: a walk keeps one
// record in memory whatever the table's size, and a bookmark is the record's key, which
// GotoBookmark seeks again.
//
// The table name is checked against the engine's list of tables and the filter compiled
// against the table's columns when the table opens; both reach the engine only as quoted
// identifiers and bound parameters.
class TTable : public TDataSet {
    CC_CLASS(TTable)
public:
    explicit TTable(TComponent* AOwner);
    ~TTable() override;

    // Both raise "Cannot perform this operation on an open dataset" while open.
    const QString& DatabaseName() const { return FDatabaseName; }
    void SetDatabaseName(const QString& Value);
    const QString& TableName() const { return FTableName; }
    void SetTableName(const QString& Value);

    // The records that pass the filter, aggregated by the engine: one row per distinct
    // combination of the values of GroupFields (one row over all records without any, none
    // without records), in the order of each combination's first record, with those fields
    // (typed as the table's) and then Function of ValueField (unused under afCount). A
    // pending edit is posted first. Null when the engine leaves aggregating to the program.
    // The rows are read whole: no statement stays open. Raises "Field '%s' not found".
    TAggregateRowsPtr Aggregate(const QStringList& GroupFields, TAggregateFunction Function, const QString& ValueField);

    static void DefineProperties(TMetaClass& Meta);

protected:
    std::vector<TColumn> InternalOpen() override;
    void InternalClose() override;
    bool InternalFirst() override;
    bool InternalNext() override;
    QVariantList InternalCurrentKey() const override;
    bool InternalGotoKey(const QVariantList& Key, bool Exact) override;
    QVariantList InternalPost(bool Inserting, const std::vector<QVariant>& Values,
                              const std::vector<bool>& Changed) override;
    int InternalRecordCount() override;
    bool InternalRefilter(const QString& Filter, bool Filtered, TFilterOptions Options) override;

    TCellKind CellKind(int Index) override;
    qint64 CellInt64(int Index) override;
    double CellDouble(int Index) override;
    QByteArrayView CellUtf8(int Index) override;
    double CellDateTime(int Index) override;

private:
    std::unique_ptr<TCompiledFilter> Compile(const QString& Filter, bool Filtered, TFilterOptions Options) const;
    // Starts the stream of records; with a key, from that key on.
    bool StartStream(const QVariantList* FromKey);
    bool StepStream();
    // The fields show the last record while Eof; it is fetched again when a field asks.
    void EnsureCurrentRow();
    QString SelectSql(bool FromKey) const;
    QString WhereSql(const QString& Extra) const;
    QString WhereKeySql() const { return QStringLiteral(" WHERE ") + KeyConditionSql(QStringLiteral("=")); }
    QString KeyConditionSql(const QString& Operator) const;
    void SuspendStream();
    // Back on the record of the current key, or the next one; errors of this second
    // attempt give way to the error that caused it.
    void ResumeStreamQuietly();

    QString FDatabaseName;
    QString FTableName;

    std::unique_ptr<TEngineConnection> FConnection;
    std::unique_ptr<TEngineCursor> FCursor;
    std::unique_ptr<TCompiledFilter> FCompiledFilter;
    QString FQuotedTable;
    QStringList FQuotedColumns;
    QStringList FColumnNames;
    std::vector<TFieldType> FTypes;
    std::vector<TEngineColumn> FEngineColumns;
    std::vector<int> FKeyColumns;  // select-list positions of the key, in key order
    QString FRowidSql;             // the engine's row key, selected as the last column, when the
                                   // table has no primary key
    bool FCursorOnRow = false;
    bool FHaveKey = false;
    // The stream starts at the first record and has not moved: First keeps it, rather
    // than scanning again up to the first record that passes the filter.
    bool FStreamAtStart = false;
    QVariantList FCurrentKey;
    qint64 FCurrentIntKey = 0;
    bool FIntKey = false;          // the key is one integer column: kept without QVariant
};
