// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Aggregate.h"
#include "platform/data/Field.h"
#include "platform/data/FilterCompiler.h"
#include "platform/data/RecordScan.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

struct TDatabaseAlias;

// The database engines behind the tables. A connection answers the catalogue questions and
// runs statements with bound parameters; a cursor streams the rows of one query forward.
// Both raise EDBEngineError worded by the engine.

struct TEngineColumn {
    QString Name;
    TFieldType Type = ftUnknown;
    int KeyPosition = 0;  // 1, 2, ... for the primary key's columns in key order; 0 otherwise
    // A number the driver reads from the engine's shortest text of it, which is not the
    // stored value widened to a double (PostgreSQL's real: 2.1, not 2.0999999046).
    bool NumberFromText = false;
    bool Nullable = false;  // the column may hold NULL (where the engine says so)
};

class TEngineCursor {
public:
    virtual ~TEngineCursor() = default;
    // Moves to the next row; false at the end.
    virtual bool Step() = 0;
    virtual TCellKind CellKindOf(int Column) = 0;
    virtual qint64 Int64(int Column) = 0;
    virtual double Double(int Column) = 0;
    virtual QByteArrayView Utf8(int Column) = 0;
    virtual double DateTimeSerial(int Column) = 0;
    // The cell in its natural Qt type, for keys.
    virtual QVariant Value(int Column) = 0;
};

// The current row of a cursor, copied, so the statement behind it can finish: a table at
// rest keeps its record this way instead of a live statement (which would hold the
// engine's read lock or the server's snapshot). Step answers false.
std::unique_ptr<TEngineCursor> CopyCurrentRow(TEngineCursor& From, int ColumnCount);
// A row of ColumnCount null cells: what a record that has gone shows.
std::unique_ptr<TEngineCursor> NullRow(int ColumnCount);

class TEngineConnection;

// What the opening of a table learns from the catalogue.
struct TEngineCatalogue {
    QString Table;  // the name as the catalogue spells it; empty: there is no such table
    std::vector<TEngineColumn> Columns;
    QString RowidSql;  // see TEngineConnection::RowidSql
    // Where the engine's key does not order the records totally (a sorting key with ties,
    // or none): the expressions of one order that does, the key's first, then every other
    // column. The table then reads and finds its records in that order, by position.
    QStringList OrderSql;
};

// Connections beside a table's own that all read the database as it stood at one moment,
// each in a read transaction of its own, so that a walk split over threads reads one
// consistent table; the table's own connection is inside that view too until the view
// ends. Ending it ends every one of those transactions and closes the readers. Each
// reader serves one thread at a time.
class TEngineReadView {
public:
    virtual ~TEngineReadView() = default;
    virtual int Readers() const = 0;
    virtual TEngineConnection& Reader(int Index) = 0;
};

// Rows picked about evenly over a table's storage, each with its key and how many of the
// table's rows it stands for, sorted as "ORDER BY" the key sorts them (the engine's own
// comparison, collations included).
struct TRowSample {
    std::vector<QVariantList> Keys;
    std::vector<double> Rows;
};

class TEngineConnection : public TSqlDialect {
public:
    // Tables and views, by their names in the catalogue.
    virtual QStringList Tables() = 0;
    virtual std::vector<TEngineColumn> Columns(const QString& Table) = 0;
    // The engine's own row key to order and seek by where a table has no primary key;
    // empty when the table has none.
    virtual QString RowidSql(const QString& Table) = 0;
    // The table named Name (exactly, else the first whose name differs only in case) with
    // its columns and row key. A server answers in one round trip; the default asks the
    // three questions above in turn. HoldSnapshot: the reads from here until EndSnapshot
    // see the database as it stood at this look-up, where the engine can promise that
    // cheaply (ContentVersion then vouches for it).
    virtual TEngineCatalogue Catalogue(const QString& Name, bool HoldSnapshot);
    // Ends what HoldSnapshot began (a transaction, say); nothing is held afterwards.
    virtual void EndSnapshot() {}
    // Whether TableChanged can tell of other sessions' commits to the table the catalogue
    // found, by signals the program only reads.
    virtual bool FollowsTable() const { return false; }
    // One look at those signals (a small statement at most): true when another session may
    // have changed the table since the catalogue or since the last look that said so.
    virtual bool TableChanged() { return false; }

    // A column as the select list reads it (the plain quoted name, or a conversion the
    // cursor reads faster).
    virtual QString SelectSql(const QString& QuotedColumn, TFieldType Type) const
    {
        (void)Type;
        return QuotedColumn;
    }

    // The statement that has the engine aggregate a table, its result columns being the
    // group columns then the aggregate; empty when this engine leaves aggregating to the
    // program (its own walk is faster, or it cannot order the groups as the table does).
    virtual QString AggregateSql(const TAggregateStatement& Statement) const
    {
        (void)Statement;
        return {};
    }

    virtual std::unique_ptr<TEngineCursor> Query(const QString& Sql, const QVariantList& Params) = 0;
    // Runs a statement; returns the rowid of an inserted row where the engine has one.
    virtual qint64 Execute(const QString& Sql, const QVariantList& Params) = 0;
    // Runs an UPDATE (or DELETE) and answers how many rows it changed.
    virtual qint64 ExecuteChanges(const QString& Sql, const QVariantList& Params) = 0;
    // Opens a transaction that will write (COMMIT or ROLLBACK end it). Where the engine
    // takes its write lock only at the first write, this takes it at once, so that a post
    // waits for another program before it has changed anything; a wait for a lock ends
    // with the engine's error within the alias's timeout.
    virtual void BeginWrite() { Execute(QStringLiteral("BEGIN"), {}); }
    // Called, on the thread that writes, every few milliseconds while a write waits for
    // another connection's lock (within the alias's timeout), so that the window can
    // keep painting; an empty function ends it.
    virtual void SetWaitHook(std::function<void()> Hook) { (void)Hook; }
    // The condition that a column still holds the value of one parameter, given as the
    // table read it (a NULL matching a NULL).
    virtual QString SameValueSql(const QString& QuotedColumn, TFieldType Type) const
    {
        (void)Type;
        return QuotedColumn + QStringLiteral(" IS NOT DISTINCT FROM ?");
    }
    // Whether a text is stored as it stands when it holds a NUL character (a server that
    // takes texts as C strings cuts them there).
    virtual bool StoresNulInText() const { return true; }
    // Whether a table's key names one row: false where it only orders the rows and may
    // repeat (a sorting key), so that a row is found again by its place instead.
    virtual bool KeysAreUnique() const { return true; }
    // The condition that a column, read as SelectSql reads it, gives a scan exactly Cell
    // (its kind and its bytes, a number by its value), its parameters appended to Params;
    // empty where the engine has no exact form for such a cell.
    virtual QString SameCellSql(const QString& Selected, const TScanCell& Cell, QVariantList& Params) const;
    // Why the records of this engine's tables cannot be edited here; empty when they can.
    virtual QString EditRefusal() const { return {}; }
    // The columns of a unique key of non-null columns (the first the catalogue lists),
    // for a table without a primary key; empty when it has none.
    virtual QStringList UniqueKey(const QString& Table)
    {
        (void)Table;
        return {};
    }
    // Whether INSERT ... RETURNING is the way to learn the key of a new row.
    virtual bool SupportsReturning() const = 0;
    // Whether a statement may run while a cursor of the same connection is streaming.
    virtual bool ConcurrentStatements() const = 0;

    // The parts of a table's statements that engines spell each their own way. Every name
    // comes quoted, every value as a "?" parameter.
    //
    // The clause that skips the first rows, with one parameter for their number, where
    // no LIMIT comes before it.
    virtual QString OffsetSql() const { return QStringLiteral(" OFFSET ?"); }
    // The clause that keeps a query's first row only; AtPosition: the row at a position
    // instead, with one parameter for the rows before it.
    virtual QString OneRowSql(bool AtPosition) const
    {
        return AtPosition ? QStringLiteral(" LIMIT 1 OFFSET ?") : QStringLiteral(" LIMIT 1");
    }
    // The statement that counts the rows of a table under a condition (Where: empty, or
    // " WHERE ...").
    virtual QString CountSql(const QString& QuotedTable, const QString& Where) const
    {
        return QStringLiteral("SELECT count(*) FROM ") + QuotedTable + Where;
    }
    // The statement that inserts a row of the named columns' values (one mark each), or of
    // every column's default where none is named.
    virtual QString InsertSql(const QString& QuotedTable, const QStringList& Columns, const QStringList& Marks) const
    {
        if (Columns.isEmpty())
            return InsertDefaultsSql(QuotedTable);
        return QStringLiteral("INSERT INTO ") + QuotedTable + QStringLiteral(" (") +
               Columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") + Marks.join(QStringLiteral(", ")) +
               u')';
    }
    virtual QString InsertDefaultsSql(const QString& QuotedTable) const
    {
        return QStringLiteral("INSERT INTO ") + QuotedTable + QStringLiteral(" DEFAULT VALUES");
    }
    // The clause after an INSERT that answers the new row's Columns (see SupportsReturning).
    virtual QString ReturningSql(const QStringList& Columns) const
    {
        return QStringLiteral(" RETURNING ") + Columns.join(QStringLiteral(", "));
    }
    // Ends what BeginWrite opened: commits it, or rolls it back.
    virtual void EndWrite(bool Commit) { Execute(Commit ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK"), {}); }
    // Called before the first write: a connection opened for reading only gets ready to
    // write, or raises why it cannot.
    virtual void PrepareForWriting() {}
    // Count readers that see the database exactly as this connection does from now until
    // the view ends; null wherever the engine cannot promise that (no statement of this
    // connection may be running).
    virtual std::unique_ptr<TEngineReadView> OpenReadView(int Count)
    {
        (void)Count;
        return nullptr;
    }
    // For a table without a key (a view): where a plain read of it provably returns the rows
    // of one table of the database in that table's row order, the position in
    // QuotedColumns of the column that gives that table's row key, and the table, quoted,
    // in QuotedBase. -1 where that cannot be proved.
    virtual int RowOrderColumn(const QString& QuotedTable, const QStringList& QuotedColumns, QString& QuotedBase)
    {
        (void)QuotedTable;
        (void)QuotedColumns;
        (void)QuotedBase;
        return -1;
    }
    // Whether each of the statements provably reads the same one table alone, once through
    // in its row order (all of it or a range of row keys), with no sort, no other table or
    // index, no aggregate and no limit, so that their rows come in that order.
    virtual bool ReadInRowOrder(const QStringList& Statements)
    {
        (void)Statements;
        return false;
    }
    // Whether OpenReadView may give a view at all, asked before any work to prepare one.
    virtual bool HasReadViews() const { return false; }
    // About Count rows of QuotedTable that meet Where (its parameters in Params; empty:
    // every row), with the values of Keys; false where the engine cannot sample the table
    // cheaply. Each key value is what the engine would compare to equally when bound.
    virtual bool SampleRows(const QString& QuotedTable, const QStringList& Keys, const QString& Where,
                            const QVariantList& Params, int Count, TRowSample& Sample)
    {
        (void)QuotedTable;
        (void)Keys;
        (void)Where;
        (void)Params;
        (void)Count;
        (void)Sample;
        return false;
    }
    // About how many rows "SELECT ... FROM QuotedTable" + Where (" WHERE ...", or empty)
    // gives with Params, where the engine can tell without reading them (its statistics,
    // the size of its storage); -1 where it cannot. Only a display aid: it may be stale.
    virtual qint64 EstimateRows(const QString& QuotedTable, const QString& Where, const QVariantList& Params)
    {
        (void)QuotedTable;
        (void)Where;
        (void)Params;
        return -1;
    }
    // A number that changes whenever another connection commits to the database, where
    // the engine has one that is cheap and exact; -1 where it has none.
    virtual qint64 DataVersion() { return -1; }
    // Counters that change whenever the database's content may have: which handle the
    // connection has open, the writes made through it and the commits of every other
    // connection. False for an engine that cannot tell cheaply and for sure.
    virtual bool ContentVersion(qint64& Handle, qint64& Changes, qint64& Others)
    {
        (void)Handle;
        (void)Changes;
        (void)Others;
        return false;
    }
};

// Statements and requests sent to database servers by this process so far, for the tests
// and benchmarks that count the round trips of a start-up.
qint64 ServerStatementsSent();
void CountServerStatement();

// Name as an identifier between two Quote characters, each Quote in it doubled.
QString QuotedName(const QString& Name, QChar Quote);
// TEngineConnection::ContentVersion inside a snapshot that every read keeps to: the
// snapshot's Serial and no changes; false when Inside is false (no such snapshot).
bool SnapshotContentVersion(bool Inside, qint64 Serial, qint64& Handle, qint64& Changes, qint64& Others);

// Connects to the database an alias names. Context lines name the alias.
std::unique_ptr<TEngineConnection> ConnectDatabase(const TDatabaseAlias& Alias);
