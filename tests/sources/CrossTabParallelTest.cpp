// SPDX-License-Identifier: MIT
// A load split into slices read on threads gives what the walk on one thread gives, bit
// for bit, inside one view of the table: a writer's commit during the walk shows entirely
// or not at all, the first bad record in key order fails the load as the walk fails it, a
// cancel stops every thread, and nothing is held on the file afterwards.
#include "CrossTabBits.h"
#include "CrossTabFixture.h"
#include "CrossTabRandomRows.h"

#include "platform/core/Exception.h"
#include "platform/data/Alias.h"
#include "platform/data/Engine.h"
#include "platform/data/SlicePlan.h"
#include "platform/data/SlicedScan.h"
#include "platform/data/engines/sqlite/SqliteEngine.h"
#include "sources/LoadProgress.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <sqlite3.h>

#include <atomic>
#include <random>
#include <thread>

namespace {

// The result of one load: what the chart shows, or the error it ended with.
struct TLoaded {
    std::vector<TSeriesBits> Series;
    QString Error;
    int Slices = 0;  // slices read on threads; 0 for a walk on one thread
    bool operator==(const TLoaded& Other) const { return Series == Other.Series && Error == Other.Error; }
};

std::ostream& operator<<(std::ostream& Out, const TLoaded& Loaded)
{
    Out << Loaded.Series.size() << " series, error '" << Loaded.Error.toStdString() << "'";
    for (const TSeriesBits& s : Loaded.Series)
        Out << "\n  " << s.Title.toStdString() << ": " << s.Labels.size() << " points";
    return Out;
}

int ThreadsOfProcess()
{
    return static_cast<int>(
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// The threads of the process once those that have ended are gone: a joined thread's entry
// under /proc can outlive the join by a moment, while the kernel releases it.
int ThreadsOfProcessSettledAt(int Expected)
{
    QDeadlineTimer deadline(5000);
    int threads = ThreadsOfProcess();
    while (threads != Expected && !deadline.hasExpired()) {
        QThread::msleep(10);
        threads = ThreadsOfProcess();
    }
    return threads;
}

class CrossTabParallel : public TCrossTabFixture {
protected:
    void TearDown() override
    {
        SetScanSlicing(DefaultScanSlicing());
        SetSqliteReadViewHook({});
        SetLoadProgress(nullptr);
        TCrossTabFixture::TearDown();
    }

    // Slices of 97 records on four threads, however small the table; One: on one thread.
    static void UseThreads(bool Many, std::function<void(int)> BeforeSlice = {})
    {
        TScanSlicing slicing = DefaultScanSlicing();
        slicing.Threads = Many ? 4 : 1;
        slicing.MinRecords = 0;
        slicing.RecordsPerSlice = 97;
        slicing.ThreadCost = 0;
        slicing.SlicesAheadPerThread = 2;
        slicing.BeforeSlice = std::move(BeforeSlice);
        SetScanSlicing(slicing);
    }

    // One load of a fresh table and source, on four threads or one.
    TLoaded Load(bool Many, const TConfigure& Configure = {}, bool UseDetail = true)
    {
        // Outside detail mode the groups are series of the chart, which outlive the source.
        while (Chart->SeriesCount() > 0)
            Chart->Series(0)->Free();
        std::atomic<int> slices{0};
        UseThreads(Many, [&](int) { ++slices; });
        Attach(
            [&](TDBCrossTabSource& Source) {
                Source.UseDetail = UseDetail;
                if (Configure)
                    Configure(Source);
            },
            TAttach::Inactive);
        TLoaded loaded;
        try {
            Source->SetActive(true);
        } catch (const Exception& e) {
            loaded.Error = e.Message();
        }
        loaded.Series = ChartBits(*Chart);
        loaded.Slices = slices.load();
        FreeAndNil(Source);
        FreeAndNil(Parent);
        FreeAndNil(Table);
        return loaded;
    }

    // Runs Sql on a connection of its own that waits BusyMs for locks; empty when it went
    // through, else SQLite's complaint (and the transaction is rolled back).
    QString OtherProgram(const QString& Sql, int BusyMs = 0) const
    {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(DatabaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return QStringLiteral("cannot open the file");
        }
        sqlite3_busy_timeout(db, BusyMs);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, Sql.toUtf8().constData(), nullptr, nullptr, &error);
        const QString text = rc == SQLITE_OK ? QString() : QString::fromUtf8(error ? error : "failed");
        sqlite3_free(error);
        if (!sqlite3_get_autocommit(db))
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return text;
    }
};

std::vector<TOrderRow> OrderRows(std::uint32_t Seed, int Count)
{
    std::mt19937 random(Seed);
    std::vector<TOrderRow> rows;
    for (const TRecordRow& r : RandomRows(random, Count))
        rows.push_back({r.Group, r.Label, r.Value});
    return rows;
}

// The table shapes: the random records, one group, many groups, and NULLs in every column.
std::vector<std::vector<TOrderRow>> Shapes(std::uint32_t Seed)
{
    std::mt19937 random(Seed);
    const std::vector<TRecordRow> rows = RandomRows(random, 2000);
    std::vector<std::vector<TOrderRow>> shapes(4);
    for (size_t i = 0; i < rows.size(); ++i) {
        const TRecordRow& r = rows[i];
        shapes[0].push_back({r.Group, r.Label, r.Value});
        shapes[1].push_back({QStringLiteral("UPS"), r.Label, r.Value});
        shapes[2].push_back({(i % 2 ? QStringLiteral("g%1") : QStringLiteral("G%1")).arg(i % 97), r.Label, r.Value});
        shapes[3].push_back({i % 7 == 0 ? QString() : r.Group, i % 11 == 0 ? QString() : r.Label,
                             i % 13 == 0 ? QVariant() : QVariant(r.Value)});
    }
    return shapes;
}

TEST_F(CrossTabParallel, GivesWhatTheWalkOnOneThreadGivesToTheBit)
{
    const TGroupFormula formulas[] = {gfCount, gfSum, gfMin, gfMax};
    for (std::uint32_t seed : {3u, 4u}) {
        const std::vector<std::vector<TOrderRow>> shapes = Shapes(seed);
        for (size_t shape = 0; shape < shapes.size(); ++shape) {
            MakeTable(shapes[shape]);
            for (TGroupFormula formula : formulas)
                for (bool caseSensitive : {true, false})
                    for (bool useDetail : {true, false}) {
                        SCOPED_TRACE(::testing::Message()
                                     << "seed " << seed << " shape " << shape << " formula " << int(formula)
                                     << " case sensitive " << caseSensitive << " detail " << useDetail);
                        const auto configure = [&](TDBCrossTabSource& Source) {
                            Source.SetFormula(formula);
                            Source.SetCaseSensitive(caseSensitive);
                        };
                        const TLoaded one = Load(false, configure, useDetail);
                        const TLoaded many = Load(true, configure, useDetail);
                        EXPECT_EQ(one.Slices, 0);
                        EXPECT_GT(many.Slices, 20);
                        ASSERT_EQ(many, one);
                        ASSERT_TRUE(one.Error.isEmpty());
                    }
        }
    }
}

// Every shape of key the walk orders by: the slices are ranges of the key in the engine's
// own order (its collation, row values compared column by column), cut by rows sampled
// over the file, whatever order the rows were stored in. Where the order cannot be had by
// ranges (a key that may hold NULL, no rowid to sample by) the walk is on one thread. A view is sliced by ranges of the row key of the table it reads, where the
// engine's plans show that the view and every slice read that table in its row order.
TEST_F(CrossTabParallel, EveryShapeOfKeyGivesWhatTheWalkGivesToTheBit)
{
    // Made from the fixture's table "orders" (OrderNo from 1), renamed to "base" first.
    const QString columns = QStringLiteral("ShipVIA TEXT, SaleDate TEXT, AmountPaid FLOAT");
    const QString copy = QStringLiteral("ShipVIA, SaleDate, AmountPaid FROM base");
    // A scrambled order of the rows: what a key stored in another order than the rowid's is.
    const QString scrambled = QStringLiteral("((OrderNo * 7919) % 4001)");
    struct TCase {
        const char* What;
        QString Sql;
        bool Sliced;
        const char* Filter = nullptr;
    };
    const TCase cases[] = {
        {"a text key without case",
         QStringLiteral("CREATE TABLE orders (Code TEXT COLLATE NOCASE PRIMARY KEY, %1); INSERT INTO orders "
                        "SELECT printf('%s-%05d', substr('aBcDeF', 1 + OrderNo % 6, 1), %2), %3")
             .arg(columns, scrambled, copy),
         true},
        {"a text key in bytes, some no UTF-8",
         QStringLiteral("CREATE TABLE orders (Code TEXT PRIMARY KEY, %1); INSERT INTO orders "
                        "SELECT CASE WHEN OrderNo % 37 = 0 THEN CAST(X'FF' || %2 AS TEXT) "
                        "ELSE printf('%s%d', substr('aBcDeF', 1 + OrderNo % 6, 1), %2) END, %3")
             .arg(columns, scrambled, copy),
         true},
        {"a composite key",
         QStringLiteral("CREATE TABLE orders (Region TEXT NOT NULL, No INTEGER NOT NULL, %1, "
                        "PRIMARY KEY (Region, No)); INSERT INTO orders SELECT substr('NSEW', 1 + OrderNo % 4, 1), "
                        "%2, %3")
             .arg(columns, scrambled, copy),
         true},
        {"a skewed integer key",
         QStringLiteral("CREATE TABLE orders (No INTEGER PRIMARY KEY, %1); INSERT INTO orders SELECT "
                        "CASE WHEN OrderNo <= 100 THEN OrderNo * 90000 ELSE 9000000 + OrderNo END, %2")
             .arg(columns, copy),
         true},
        {"an integer key that is not the rowid",
         QStringLiteral("CREATE TABLE orders (No INT PRIMARY KEY, %1); INSERT INTO orders SELECT %2, %3")
             .arg(columns, scrambled, copy),
         true},
        {"no key: the rowid",
         QStringLiteral("CREATE TABLE orders (%1); INSERT INTO orders SELECT %2").arg(columns, copy), true},
        {"a NULL in the key",
         QStringLiteral("CREATE TABLE orders (Code TEXT PRIMARY KEY, %1); INSERT INTO orders "
                        "SELECT CASE WHEN OrderNo = 1500 THEN NULL ELSE printf('k%05d', %2) END, %3")
             .arg(columns, scrambled, copy),
         false},
        {"a composite key whose second column may hold NULL",
         QStringLiteral("CREATE TABLE orders (Region TEXT NOT NULL, No INTEGER, %1, PRIMARY KEY (Region, No)); "
                        "INSERT INTO orders SELECT substr('NSEW', 1 + OrderNo % 4, 1), %2, %3")
             .arg(columns, scrambled, copy),
         false},
        {"WITHOUT ROWID",
         QStringLiteral("CREATE TABLE orders (Code TEXT PRIMARY KEY, %1) WITHOUT ROWID; INSERT INTO orders "
                        "SELECT printf('k%05d', %2), %3")
             .arg(columns, scrambled, copy),
         false},
        {"a view of some rows of one table",
         QStringLiteral("CREATE VIEW orders AS SELECT OrderNo AS Ref, ShipVIA, SaleDate, AmountPaid FROM base "
                        "WHERE AmountPaid > -300"),
         true},
        {"the same, filtered", QStringLiteral("CREATE VIEW orders AS SELECT * FROM base"), true, "AmountPaid > 100"},
        {"a view whose filter reads an index",
         QStringLiteral("CREATE INDEX byShipper ON base (ShipVIA); CREATE VIEW orders AS SELECT * FROM base"), false,
         "ShipVIA = 'UPS'"},
        {"a view that hides the row key",
         QStringLiteral("CREATE VIEW orders AS SELECT OrderNo + 0 AS Ref, ShipVIA, SaleDate, AmountPaid FROM base"),
         false},
        {"a view with ORDER BY", QStringLiteral("CREATE VIEW orders AS SELECT * FROM base ORDER BY SaleDate"), false},
        {"a view with LIMIT", QStringLiteral("CREATE VIEW orders AS SELECT * FROM base LIMIT 3900"), false},
        {"a view with DISTINCT", QStringLiteral("CREATE VIEW orders AS SELECT DISTINCT * FROM base"), false},
        {"a view with GROUP BY",
         QStringLiteral("CREATE VIEW orders AS SELECT min(OrderNo) AS OrderNo, ShipVIA, SaleDate, "
                        "sum(AmountPaid) AS AmountPaid FROM base GROUP BY ShipVIA, SaleDate"),
         false},
        {"a view over a join",
         QStringLiteral("CREATE VIEW orders AS SELECT b.ShipVIA, b.SaleDate, b.AmountPaid FROM base b "
                        "JOIN base c ON c.OrderNo = 4001 - b.OrderNo"),
         false},
    };
    // The random records, and the same with NULLs in every column.
    const std::vector<TOrderRow> random = OrderRows(21, 4000);
    std::vector<TOrderRow> withNulls = random;
    for (size_t i = 0; i < withNulls.size(); ++i) {
        if (i % 7 == 0)
            withNulls[i].Group = QString();
        if (i % 11 == 0)
            withNulls[i].Label = QString();
        if (i % 13 == 0)
            withNulls[i].Value = QVariant();
    }
    for (const TCase& c : cases)
        for (const std::vector<TOrderRow>* records :
             {&random, static_cast<const std::vector<TOrderRow>*>(&withNulls)}) {
            const std::vector<TOrderRow>& rows = *records;
            SCOPED_TRACE(::testing::Message() << c.What << (records == &random ? "" : ", NULLs in the records"));
            // MakeTable drops a table "orders", not a view.
            OtherProgram(QStringLiteral("DROP VIEW IF EXISTS orders"));
            OtherProgram(QStringLiteral("DROP TABLE IF EXISTS base"));
            MakeTable(rows);
            ASSERT_EQ(OtherProgram(QStringLiteral("ALTER TABLE orders RENAME TO base; ") + c.Sql).toStdString(), "");
            for (const TGroupFormula formula : {gfSum, gfCount}) {
                const auto configure = [&](TDBCrossTabSource& Source) {
                    Source.SetFormula(formula);
                    if (c.Filter) {
                        Source.DataSet()->SetFilter(QString::fromLatin1(c.Filter));
                        Source.DataSet()->SetFiltered(true);
                    }
                };
                const TLoaded one = Load(false, configure);
                const TLoaded many = Load(true, configure);
                ASSERT_TRUE(one.Error.isEmpty()) << one.Error.toStdString();
                EXPECT_EQ(many.Slices > 20, c.Sliced) << many.Slices;
                ASSERT_EQ(many, one);
            }
        }
}

// Slices by work: however the key's values spread (evenly, most of them in the last tenth
// of the range, or in a cluster narrower than the sample's first stretches), each slice
// holds about its share of the records, and together they hold every record once.
TEST_F(CrossTabParallel, SlicesHoldAboutEqualRecordsHoweverTheKeySpreads)
{
    struct TCase {
        const char* What;
        const char* Key;  // of OrderNo, from 1 to 20 000
    };
    const TCase cases[] = {
        {"evenly", "OrderNo * 3"},
        {"most in the last tenth", "CASE WHEN OrderNo <= 2000 THEN OrderNo * 4500 ELSE 9000000 + OrderNo END"},
        {"a narrow cluster", "CASE WHEN OrderNo <= 100 THEN OrderNo * 1000000 ELSE 50000000 + OrderNo END"},
        {"a text key", "printf('%c%05d', 65 + (OrderNo * 7) % 26, (OrderNo * 7919) % 20011)"},
    };
    MakeTable(OrderRows(22, 20000));
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_EQ(OtherProgram(QStringLiteral("DROP TABLE IF EXISTS shaped; CREATE TABLE shaped (No PRIMARY KEY, "
                                              "AmountPaid); INSERT INTO shaped SELECT %1, AmountPaid FROM orders")
                                   .arg(QLatin1String(c.Key)))
                      .toStdString(),
                  "");
        const std::unique_ptr<TEngineConnection> connection = ConnectDatabase(
            ResolveAlias(QStringLiteral("CROSSTABTEST")));
        TSlicePlanInput input;
        input.Connection = connection.get();
        input.QuotedTable = QStringLiteral("\"shaped\"");
        input.Keys = {{QStringLiteral("\"No\""), true}};
        input.Slicing.Threads = 4;
        input.Slicing.ThreadCost = 0;
        input.Slicing.RecordsPerSlice = 1000;
        const TSlicePlan plan(input);
        ASSERT_TRUE(plan.Sliced());
        EXPECT_TRUE(plan.KeysHoldNoNull());
        EXPECT_NEAR(plan.Records(), 20000, 2000);
        EXPECT_GE(plan.Slices(), 15);
        qint64 total = 0, largest = 0;
        for (int slice = 0; slice < plan.Slices(); ++slice) {
            auto count = connection->Query(QStringLiteral("SELECT count(*) FROM shaped WHERE ") + plan.Condition(slice),
                                           plan.Params(slice));
            ASSERT_TRUE(count->Step());
            total += count->Int64(0);
            largest = std::max(largest, count->Int64(0));
        }
        EXPECT_EQ(total, 20000);
        EXPECT_LE(largest, 2 * 20000 / plan.Slices()) << plan.Slices() << " slices";
    }
}

TEST_F(CrossTabParallel, NoLabelFieldAndNoGroupFieldGiveWhatTheWalkGives)
{
    const std::vector<TOrderRow> rows = OrderRows(5, 2000);
    MakeTable(rows);
    for (const bool noGroup : {true, false}) {
        const auto configure = [&](TDBCrossTabSource& Source) {
            if (noGroup)
                Source.SetGroupField(QString());
            else
                Source.SetLabelField(QString());
        };
        SCOPED_TRACE(noGroup ? "no group field" : "no label field");
        const TLoaded many = Load(true, configure);
        EXPECT_GT(many.Slices, 0);
        EXPECT_EQ(many, Load(false, configure));
    }
}

// Text amounts are converted by the fold, record by record in key order, so the first one
// that is no number fails the load with the walk's message after the same records.
TEST_F(CrossTabParallel, TheFirstBadRecordInKeyOrderFailsTheLoadAsTheWalkFailsIt)
{
    std::mt19937 random(6);
    const std::vector<TRecordRow> rows = RandomRows(random, 3000);
    struct TCase {
        const char* What;
        std::vector<int> Bad;
    };
    const TCase cases[] = {{"in a later slice only", {2500}},
                           {"in an early and a later slice", {60, 2500}},
                           {"none", {}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<TOrderRow> table;
        for (const TRecordRow& r : rows)
            table.push_back({r.Group, r.Label, QString::number(r.Value, 'g', 17)});
        for (int bad : c.Bad)
            table[static_cast<size_t>(bad)].Value = QStringLiteral("n/a %1").arg(bad);
        MakeTable(table, TValueColumn::Text);
        const TLoaded one = Load(false);
        const TLoaded many = Load(true);
        if (!c.Bad.empty())
            EXPECT_TRUE(one.Error.contains(QStringLiteral("n/a %1").arg(c.Bad.front()))) << one.Error.toStdString();
        else
            EXPECT_TRUE(one.Error.isEmpty());
        EXPECT_EQ(many, one);
    }
}

// A rollback journal: the table's connection and every reader hold the read lock for the
// whole walk, so a writer cannot commit half way; a WAL file: every reader has the same
// snapshot, so a commit half way is not seen. Either way the load is the table before the
// commit, and the next one the table after it.
TEST_F(CrossTabParallel, AWriterCommittingDuringTheWalkShowsEntirelyOrNotAtAll)
{
    const std::vector<TOrderRow> rows = OrderRows(7, 3000);
    // The first and the last record, far apart in slices, and a new group at the end.
    const QString write = QStringLiteral(
        "BEGIN IMMEDIATE; UPDATE orders SET AmountPaid = AmountPaid + 1000 WHERE OrderNo IN (1, 3000); "
        "INSERT INTO orders VALUES (3001, 'Late', 'Jan1', 5); COMMIT");
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL" : "rollback journal");
        MakeTable(rows);
        ASSERT_EQ(OtherProgram(wal ? QStringLiteral("PRAGMA journal_mode = WAL")
                                   : QStringLiteral("PRAGMA journal_mode = DELETE")),
                  QString());
        const TLoaded before = Load(false);

        QString whileWalking = QStringLiteral("not tried");
        std::atomic<int> slices{0};
        UseThreads(true, [&](int Slice) {
            ++slices;
            // Once a few slices are under way: WAL lets the writer through at once, the
            // rollback journal makes it wait (here: fail, as it may not wait).
            if (Slice == 5)
                whileWalking = OtherProgram(write);
        });
        Attach({}, TAttach::Inactive);
        Source->SetActive(true);
        const std::vector<TSeriesBits> during = ChartBits(*Chart);
        FreeAndNil(Source);
        FreeAndNil(Parent);
        FreeAndNil(Table);
        EXPECT_GT(slices.load(), 5);
        EXPECT_EQ(during, before.Series);
        if (wal) {
            EXPECT_EQ(whileWalking, QString());
        } else {
            EXPECT_EQ(whileWalking, QStringLiteral("database is locked"));
            EXPECT_EQ(OtherProgram(write), QString()) << "after the walk";
        }
        const TLoaded after = Load(true);
        EXPECT_NE(after.Series, before.Series);
        EXPECT_EQ(after, Load(false));
    }
}

// WAL without snapshots: the readers join without any lock, so a commit while they join
// goes through; the view then sees that it came between them and is formed again, or the
// table is walked on one thread, and the chart is what a walk after the commits shows.
TEST_F(CrossTabParallel, WalReadersJoinWithoutLockingOutACommit)
{
    if (SqliteHasSnapshots())
        GTEST_SKIP() << "the readers share a snapshot instead";
    const std::vector<TOrderRow> rows = OrderRows(8, 1000);
    MakeTable(rows);
    ASSERT_EQ(OtherProgram(QStringLiteral("PRAGMA journal_mode = WAL")), QString());
    QStringList whileJoining;
    int commits = 0;
    SetSqliteReadViewHook([&](int Joined) {
        if (Joined == 2 && commits < 2)
            whileJoining << OtherProgram(QStringLiteral("UPDATE orders SET AmountPaid = AmountPaid + 1 "
                                                        "WHERE OrderNo = %1")
                                             .arg(++commits));
    });
    QString whileReading = QStringLiteral("not tried");
    UseThreads(true, [&](int Slice) {
        if (Slice == 0)
            whileReading = OtherProgram(QStringLiteral("INSERT INTO orders VALUES (1001, 'Late', 'Jan1', 5)"));
    });
    Attach({}, TAttach::Inactive);
    Source->SetActive(true);
    const std::vector<TSeriesBits> shown = ChartBits(*Chart);
    FreeAndNil(Source);
    FreeAndNil(Parent);
    FreeAndNil(Table);
    SetSqliteReadViewHook({});
    EXPECT_EQ(whileJoining, QStringList(2, QString()));
    EXPECT_EQ(whileReading, QString());
    // The two commits while joining show, the one while reading does not.
    ASSERT_EQ(OtherProgram(QStringLiteral("DELETE FROM orders WHERE OrderNo = 1001")), QString());
    EXPECT_TRUE(shown == Load(false).Series);
}

// A writer that never waits for a lock, committing in a loop on a thread of its own while
// ten loads run on threads: in WAL mode none of its commits is refused. (With a rollback
// journal a reader's lock keeps a commit out for as long as it reads, on one thread too.)
TEST_F(CrossTabParallel, AWriterThatNeverWaitsIsNeverRefusedByParallelLoadsInWalMode)
{
    MakeTable(OrderRows(10, 3000));
    ASSERT_EQ(OtherProgram(QStringLiteral("PRAGMA journal_mode = WAL")), QString());
    std::atomic<bool> stop{false};
    std::atomic<int> committed{0};
    std::atomic<int> refusals{0};
    QStringList refused;  // read once the writer has ended
    std::thread writer([&] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(DatabaseFile.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 0);
        for (int i = 0; i < 100000 && !stop.load(); ++i) {
            char* error = nullptr;
            if (sqlite3_exec(db, "UPDATE orders SET AmountPaid = AmountPaid + 1 WHERE OrderNo = 7", nullptr, nullptr,
                             &error) == SQLITE_OK)
                ++committed;
            else if (++refusals > 0)
                refused << QString::fromUtf8(error ? error : "failed") + u' ' +
                               QString::number(sqlite3_extended_errcode(db));
            sqlite3_free(error);
        }
        sqlite3_close(db);
    });
    // The writer's first commit opens the write-ahead log for good before the loads begin.
    QDeadlineTimer started(5000);
    while (committed.load() == 0 && refusals.load() == 0 && !started.hasExpired())
        QThread::msleep(1);
    for (int load = 0; load < 10; ++load)
        EXPECT_EQ(Load(true).Error, QString());
    stop = true;
    writer.join();
    EXPECT_GT(committed.load(), 0);
    EXPECT_EQ(refused, QStringList()) << committed.load() << " commits went through";
}

// A cancel from the progress window stops the threads: few slices beyond the fold were
// read, none of the threads is left, and nothing is held on the file.
TEST_F(CrossTabParallel, CancellingStopsEveryThreadAndLeavesNothingOpen)
{
    const std::vector<TOrderRow> rows = OrderRows(9, 20000);
    MakeTable(rows);
    class TCancel : public ILoadProgress {
    public:
        void LoadBegins(qint64) override {}
        void LoadAdvanced(qint64) override { throw ELoadCancelled(); }
        void LoadEnds() override {}
    } cancel;
    const int threadsBefore = ThreadsOfProcess();
    std::atomic<int> slices{0};
    UseThreads(true, [&](int) { ++slices; });
    Attach({}, TAttach::Inactive);
    SetLoadProgress(&cancel);
    QString error;
    try {
        Source->SetActive(true);
    } catch (const Exception& e) {
        error = e.Message();
    }
    SetLoadProgress(nullptr);
    EXPECT_EQ(error, QStringLiteral("Loading cancelled."));
    // 207 slices; the fold reports first at record 4096 (slice 43), and the threads read
    // at most two slices each ahead of the fold.
    EXPECT_LE(slices.load(), 43 + 2 * 4 + 4);
    EXPECT_EQ(ThreadsOfProcessSettledAt(threadsBefore), threadsBefore);
    EXPECT_EQ(OtherProgram(QStringLiteral("BEGIN EXCLUSIVE; COMMIT")), QString());
}

// A filtered table on a large file looks for its first record (when something asks for it)
// in slices read in parallel: the same record, or none, as the search on one thread finds;
// so does a view that reads one table in its row order.
TEST_F(CrossTabParallel, AFilteredTableFindsTheFirstRecordItFindsOnOneThread)
{
    std::vector<TOrderRow> rows = OrderRows(11, 3000);
    rows[2100].Value = 100000.0;
    rows[2900].Value = 100000.0;
    MakeTable(rows);
    struct TCase {
        const char* Filter;
        qint64 FirstOrder;  // 0: no record passes
    };
    const TCase cases[] = {{"AmountPaid > 99999", 2101}, {"AmountPaid > 999999", 0}, {"OrderNo > 0", 1}};
    // A plain view over the table too, whose records are found again by their place.
    for (const bool view : {false, true}) {
        if (view) {
            ASSERT_EQ(OtherProgram(QStringLiteral("ALTER TABLE orders RENAME TO base; "
                                                  "CREATE VIEW orders AS SELECT * FROM base")),
                      QString());
        }
        for (const TCase& c : cases)
            for (const bool many : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << c.Filter << (many ? " on threads" : " on one thread") << (view ? ", a view" : ""));
                std::atomic<int> slices{0};
                UseThreads(many, [&](int) { ++slices; });
                Table = new TTable(Form);
                Table->SetDatabaseName(QStringLiteral("CROSSTABTEST"));
                Table->SetTableName(QStringLiteral("orders"));
                Table->SetFilter(QString::fromLatin1(c.Filter));
                Table->SetFiltered(true);
                Table->Open();
                // The opening itself reads no record: the first is looked for when asked for.
                EXPECT_EQ(slices.load(), 0);
                EXPECT_EQ(Table->IsEmpty(), c.FirstOrder == 0);
                EXPECT_EQ(slices.load() > 0, many);
                if (c.FirstOrder > 0) {
                    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), c.FirstOrder);
                }
                // Walking on from it reads the records after it, as ever.
                qint64 count = 0;
                for (; !Table->Eof(); Table->Next())
                    ++count;
                EXPECT_EQ(count, Table->RecordCount());
                EXPECT_EQ(OtherProgram(QStringLiteral("BEGIN EXCLUSIVE; COMMIT")), QString());
                FreeAndNil(Table);
            }
    }
}

// The walk of a filtered table starts at the first record the opening found, as long as
// nothing changed in between; a record committed before it since is walked.
TEST_F(CrossTabParallel, AWalkStartsAtTheOpeningsFirstRecordOnlyWhileNothingChanged)
{
    std::vector<TOrderRow> rows = OrderRows(12, 3000);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].Value = i >= 2000 ? 200.0 + static_cast<double>(i % 17) : 10.0;
    MakeTable(rows);
    const auto filtered = [](TDBCrossTabSource& Source) {
        Source.DataSet()->SetFilter(QStringLiteral("AmountPaid > 100"));
        Source.DataSet()->SetFiltered(true);
    };
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a record before it changed" : "nothing changed");
        std::atomic<int> slices{0};
        UseThreads(true, [&](int) { ++slices; });
        OpenTable();
        Table->Close();
        Table->SetFilter(QStringLiteral("AmountPaid > 100"));
        Table->SetFiltered(true);
        Table->Open();
        EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 2001);
        if (change) {
            ASSERT_EQ(OtherProgram(QStringLiteral("UPDATE orders SET AmountPaid = 999 WHERE OrderNo = 5")), QString());
        }
        const int searched = slices.exchange(0);
        MakeSource();
        Parent = AddBarSeries();
        Source->SetActive(true);
        Parent->SetDataSource(Source);
        const std::vector<TSeriesBits> walked = ChartBits(*Chart);
        // Slices of 97 keys: from record 2001 on there are 11, from record 1 on 31.
        EXPECT_GT(searched, 0);
        EXPECT_EQ(slices.load() <= 2 * 11, !change);
        FreeAndNil(Source);
        FreeAndNil(Parent);
        FreeAndNil(Table);
        EXPECT_EQ(walked, Load(false, filtered).Series);
        if (change) {
            ASSERT_EQ(OtherProgram(QStringLiteral("UPDATE orders SET AmountPaid = 10 WHERE OrderNo = 5")), QString());
        }
    }
}

TEST_F(CrossTabParallel, HoldsNothingOnTheFileAfterTheLoad)
{
    const std::vector<TOrderRow> rows = OrderRows(10, 1000);
    MakeTable(rows);
    std::atomic<int> slices{0};
    UseThreads(true, [&](int) { ++slices; });
    Attach();
    EXPECT_GT(slices.load(), 0);
    EXPECT_EQ(Source->RecordWalks(), 1);
    // An exclusive lock needs every other connection's read lock gone.
    EXPECT_EQ(OtherProgram(
                  QStringLiteral("BEGIN EXCLUSIVE; UPDATE orders SET AmountPaid = 1 WHERE OrderNo = 1; COMMIT")),
              QString());
}

}  // namespace
