// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Aggregate.h"
#include "platform/data/AggregateRows.h"
#include "platform/data/DataSet.h"

#include "platform/data/DBError.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class TEngineConnection;
struct TEngineColumn;
class TEngineCursor;
struct TCompiledFilter;

// One record's edits for TTable::PostEdits: the record's values as they were read (every
// field, in field order, as TField::Value gives them) and the new values of the fields
// that changed (by field index, converted as TField::ConvertForWrite converts).
struct TRecordEdit {
    std::vector<QVariant> Original;
    std::map<int, QVariant> Changes;
};

// A cell kept beyond the scan that read it.
struct TKeptCell {
    TCellKind Kind = ckNull;
    qint64 Int64 = 0;
    double Double = 0;
    QByteArray Bytes;  // a text's or a blob's
    static TKeptCell Of(const TScanCell& Cell);
    TScanCell View() const;
};

// A condition on a table's records beside its filter: those whose field gives a scan one of
// Cells (none: no record). Where the engine has no exact form for one of them, the filter
// text Otherwise stands instead.
struct TCellMatch {
    QString FieldName;
    std::vector<TKeptCell> Cells;
    QString Otherwise;
};

// A post found a record no longer as it was read (another program changed or deleted
// it): nothing was written. Edit is the index of that record's edit in the post.
class ERecordChanged : public EDatabaseError {
public:
    ERecordChanged(const QString& Message, size_t Edit) : EDatabaseError(Message), FEdit(Edit) {}
    size_t Edit() const { return FEdit; }

private:
    size_t FEdit;
};

// A table of a database named by an alias. Records come in the order of the table's
// primary key (the rowid where it has none; the engine's own order for a view) and stream
// from the engine: a walk keeps one record in memory whatever the table's size.
//
// A viewer must never stand in the way of the program that owns the data, so the table
// holds no statement while it rests: moving to a record (First, a bookmark) fetches that
// one record and finishes its statement; Next streams from the current record on, and the
// stream is finished when it ends, when the table seeks elsewhere, or as soon as the event
// loop runs again. A bookmark is the record's key, which GotoBookmark seeks again; a record
// without a usable key (a view, a NULL key) is found again by its position.
//
// The table name is checked against the engine's list of tables and the filter compiled
// against the table's columns when the table opens; both reach the engine only as quoted
// identifiers and bound parameters. A SQLite file is opened for reading only until the
// first write.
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
    // (typed as the table's) and then Function of ValueField (unused under afCount); over a
    // float column one more field tells whether the group holds a value that is no amount
    // (NaN, an infinity), which a field refuses to read. A pending edit is posted first. Null when the engine
    // leaves aggregating to the program. The rows are read whole: no statement stays open.
    // Raises "Field '%s' not found".
    TAggregateRowsPtr Aggregate(const QStringList& GroupFields, TAggregateFunction Function, const QString& ValueField);

    // Conditions beside the filter, in force from the next opening (raises while open).
    void SetCellMatches(std::vector<TCellMatch> Matches);
    const std::vector<TCellMatch>& CellMatches() const { return FCellMatches; }

    // Why the records of this open table cannot be written back: the engine's tables
    // cannot be edited here, or no key finds a record again for sure (a view; a table
    // with neither a primary key nor a unique key of NOT NULL columns, whose row address
    // the engine may give to another record). Empty when they can.
    QString EditRefusal() const;
    // Writes the edits in one transaction, all or none. Each record is found by its key
    // and by the values its changed fields had when read, and exactly one row must change;
    // otherwise nothing is written and ERecordChanged names the edit. A text the engine
    // would store altered is refused with the field's name before anything is sent.
    // Waiting runs every few milliseconds while the post waits for another connection's
    // lock, which it does for at most the alias's timeout; then the engine's error comes
    // with the file and alias. The records read before stay as they were (read them again).
    void PostEdits(const std::vector<TRecordEdit>& Edits, const std::function<void()>& Waiting = {});

    // Whether the engine tells cheaply when another program commits: SQLite exactly, a
    // server by signals it only reads (PostgreSQL's WAL position and the table's counters,
    // ClickHouse's active parts of the table).
    bool CanSeeChanges();
    // Whether another connection committed to the database (on a server: to the table) since
    // the table opened or since the last call that said so; false while closed and where
    // the engine cannot tell. A server is asked at most once a second.
    bool ChangedElsewhere();
    // Whether a statement of the table is running now (a walk that has not ended).
    bool Streaming() const { return FStream != nullptr; }
    // SQLite: the connection's own writes and the engine's count of other connections'
    // commits. Unknown for an engine that cannot tell cheaply.
    TDataVersion DataVersion() override;
    // The engine's estimate of the rows under the filter (see TEngineConnection::EstimateRows).
    qint64 EstimatedRecords() override;

    static void DefineProperties(TMetaClass& Meta);

protected:
    std::vector<TColumn> InternalOpen() override;
    void InternalClose() override;
    bool InternalFirst() override;
    // The opening asks the engine for no record: on a large filtered table finding the
    // first one costs as much as reading the table, and the cross-tab never reads it.
    bool InternalFirstOnDemand() const override { return true; }
    bool InternalNext() override;
    TBookmark InternalBookmark() const override;
    bool InternalGotoBookmark(const TBookmark& Bookmark, bool Exact) override;
    QVariantList InternalPost(bool Inserting, const std::vector<QVariant>& Values,
                              const std::vector<bool>& Changed) override;
    int InternalRecordCount() override;
    bool InternalRefilter(const QString& Filter, bool Filtered, TFilterOptions Options) override;
    // A statement of its own over the named columns (where the engine can run it beside
    // the table's cursor), else the general pass.
    std::unique_ptr<TRecordScan> InternalScan(const std::vector<TField*>& Fields) override;
    // Slices of the key's order of about equal work (see TSlicePlan), each read on a reader
    // of the engine's read view; none for a table without a key, a small one, or an engine
    // that cannot promise the view or sample the table.
    std::unique_ptr<TSlicedScan> InternalScanInSlices(const std::vector<TField*>& Fields) override;

    TCellKind CellKind(int Index) override;
    qint64 CellInt64(int Index) override;
    double CellDouble(int Index) override;
    QByteArrayView CellUtf8(int Index) override;
    double CellDateTime(int Index) override;

private:
    // Where a query starts: at the first record, after / at / exactly on a key, or at a
    // position in the table's order.
    enum TFrom { frStart, frAfterKey, frFromKey, frKey, frPosition };

    std::unique_ptr<TCompiledFilter> Compile(const QString& Filter, bool Filtered, TFilterOptions Options) const;
    QString SelectSql(TFrom From, bool OneRecord) const;
    // The statement of a scan over Columns, in the table's order under the filter;
    // KeyRange, when not empty, is a further condition on the key (for a scan split into
    // slices).
    QString ScanSql(const std::vector<int>& Columns, const QString& KeyRange) const;
    // The table's order (empty for a table without a key: the engine's order).
    QString OrderBySql() const;
    // The quoted name of key column K (a position in FKeyColumns).
    QString KeySql(size_t K) const;
    QString WhereSql(const QString& Extra) const;
    QString WhereKeySql() const { return QStringLiteral(" WHERE ") + KeyConditionSql(QStringLiteral("=")); }
    QString KeyConditionSql(const QString& Operator) const;
    std::unique_ptr<TEngineCursor> Query(TFrom From, const QVariantList& Seek, bool OneRecord);
    int SelectedColumns() const;

    // Streams from the seek on; Position is the first record's place, -1 when unknown.
    bool StartStream(TFrom From, const QVariantList& Seek, qint64 Position);
    bool StepStream();
    // Fetches the one record the seek names and finishes the statement; false, with
    // nothing changed, when there is none.
    bool FetchOne(TFrom From, const QVariantList& Seek, qint64 Position);
    // The first record, or none: the table is empty (under its filter).
    bool FetchFirst();
    // The same found by slices read in parallel: 1 found, 0 none there, -1 not tried (a
    // table that is not sliced, or has no filter).
    int FetchFirstInSlices();
    // Slices of the scan of Columns (select-list positions; the rowid's is the last) with
    // Tail after each slice's statement, whose failures carry Context's name; none where
    // the table is not sliced.
    std::unique_ptr<TSlicedScan> Slices(const std::vector<int>& Columns, const QString& Tail,
                                        const TComponent* Context);
    // The snapshot the opening asked for ends when the event loop runs again (or before a
    // write): nothing is held once the window is up.
    void EndSnapshotWhenIdle();
    void EndSnapshot();
    // The current record copied and the running statement finished.
    void Park();
    void ParkWhenIdle();
    void TakeKey(TEngineCursor& Cursor);
    QVariantList CurrentKey() const;
    // The cells of the current record: the stream's, the copy's, or fetched again (the
    // fields show the last record while Eof).
    TEngineCursor& Cells();

    // The UPDATE of one record's edits, its parameters appended to Params.
    QString UpdateSql(const TRecordEdit& Edit, QVariantList& Params) const;
    // Raises, naming the field, when the engine would store Value other than it stands.
    void CheckWritable(size_t Column, const QVariant& Value) const;
    // The placeholder of a value written to a column.
    QString WriteParamSql(size_t Column) const;
    // Inside a catch handler: the engine's error again, with the file and alias lines.
    [[noreturn]] void RethrowWithContext() const;

    // The exact condition of a cell match, its parameters appended; empty where the engine
    // has no exact form (or no such field).
    QString CellMatchSql(const TCellMatch& Match, QVariantList& Params) const;

    QString FDatabaseName;
    QString FTableName;
    std::vector<TCellMatch> FCellMatches;

    std::unique_ptr<TEngineConnection> FConnection;
    std::unique_ptr<TEngineCursor> FStream;  // the running walk; on the current record while FStreamOnRow
    std::unique_ptr<TEngineCursor> FRow;     // the current record, copied, while no walk runs
    std::unique_ptr<TCompiledFilter> FCompiledFilter;
    std::unique_ptr<QObject> FIdleContext;  // ends with the table, and its pending park with it
    QString FQuotedTable;
    QStringList FQuotedColumns;
    QStringList FColumnNames;
    std::vector<TFieldType> FTypes;
    std::vector<TEngineColumn> FEngineColumns;
    std::vector<int> FKeyColumns;  // select-list positions of the key, in key order
    QStringList FOrderSql;         // the engine's total order where its key is none (by position)
    std::vector<int> FStableKey;   // columns of a key that names one record for good; empty: none
    QString FEditRefusal;          // why records cannot be written back; empty when they can
    QStringList FContext;          // the file and alias lines of the engine's errors
    bool FSeekByKey = true;        // false: the key may repeat, records are found by place
    QString FRowidSql;             // the engine's row key, selected as the last column, when the
                                   // table has no primary key
    quint64 FOpening = 0;          // which opening this is, for DataVersion
    bool FKeyed = true;            // false: no key at all, the engine's order and positions
    bool FStreamOnRow = false;
    bool FHaveRecord = false;
    bool FKeyUsable = false;  // the current record's key has no NULL
    bool FParkPending = false;
    // The opening fetched the first record and nothing happened since: the First that
    // follows keeps it rather than asking the engine again (a filtered table would scan
    // twice up to its first record), unless the event loop ran in between.
    bool FFirstIsFresh = false;
    // The first key under the filter, as a search in slices found it, and the content's
    // version inside that search's view: while the version stays, no record before it
    // passes the filter, and a later pass in slices starts there.
    struct TKnownFirst {
        bool Known = false;
        QVariantList Key;
        qint64 Handle = 0;
        qint64 Changes = 0;
        qint64 Others = 0;
    };
    TKnownFirst FKnownFirst;
    qint64 FPosition = -1;        // the current record's place in the order; -1 unknown
    qint64 FStreamPosition = -1;  // the place of the stream's next record
    qint64 FDataVersion = -1;
    QElapsedTimer FLastServerLook;  // when a server was last asked whether the table changed
    QVariantList FCurrentKey;
    qint64 FCurrentIntKey = 0;
    bool FIntKey = false;  // the key is one integer column: kept without QVariant
};
