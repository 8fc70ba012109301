// SPDX-License-Identifier: MIT
// What a walk tells its watcher: about how many records it will read, where the engine
// can tell without reading them, the records read as it goes, and in slices the share of
// the key range done. The estimate is a display aid only: wrong or missing, it changes
// nothing of what the load builds.
#include "CrossTabBits.h"
#include "CrossTabFixture.h"

#include "platform/data/SlicedScan.h"
#include "sources/LoadProgress.h"

#include <sqlite3.h>

namespace {

// Keeps every report.
class TWatcher : public ILoadProgress {
public:
    void LoadBegins(qint64 Total) override { Totals.push_back(Total); }
    void LoadAdvanced(qint64 Read) override { Reads.push_back(Read); }
    void LoadShareDone(double Share) override { Shares.push_back(Share); }
    void LoadEnds() override { ++Ends; }
    std::vector<qint64> Totals;
    std::vector<qint64> Reads;
    std::vector<double> Shares;
    int Ends = 0;
};

// 3 x 4096 records: the walk reports at every 4096th, so its last report is its last record.
constexpr int Records = 3 * 4096;

class CrossTabProgress : public TCrossTabFixture {
protected:
    void SetUp() override
    {
        TCrossTabFixture::SetUp();
        std::vector<TOrderRow> rows;
        static const char* const methods[] = {"UPS", "DHL", "FedEx"};
        for (int i = 0; i < Records; ++i)
            rows.push_back({QString::fromLatin1(methods[i % 3]),
                            QStringLiteral("1995-01-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), (i % 97) * 1.25});
        MakeTable(rows);
    }
    void TearDown() override
    {
        SetLoadProgress(nullptr);
        SetScanSlicing(DefaultScanSlicing());
        TCrossTabFixture::TearDown();
    }

    void Sql(const char* Statements) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(DatabaseFile.toUtf8().constData(), &db), SQLITE_OK);
        char* error = nullptr;
        const int rc = sqlite3_exec(db, Statements, nullptr, nullptr, &error);
        const std::string message = error ? error : "";
        sqlite3_free(error);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << message;
    }

    static void UseThreads(int Threads)
    {
        TScanSlicing slicing = DefaultScanSlicing();
        slicing.Threads = Threads;
        slicing.MinRecords = 0;
        slicing.RecordsPerSlice = 1000;
        slicing.ThreadCost = 0;
        SetScanSlicing(slicing);
    }

    // One load, watched by Watcher or by nobody; what the chart shows afterwards.
    std::vector<TSeriesBits> Load(const QString& Filter, ILoadProgress* Watcher)
    {
        while (Chart->SeriesCount() > 0)
            Chart->Series(0)->Free();
        Attach(
            [&](TDBCrossTabSource&) {
                Table->SetFilter(Filter);
                Table->SetFiltered(!Filter.isEmpty());
            },
            TAttach::Inactive);
        SetLoadProgress(Watcher);
        Source->SetActive(true);
        SetLoadProgress(nullptr);
        std::vector<TSeriesBits> bits = ChartBits(*Chart);
        FreeAndNil(Source);
        FreeAndNil(Parent);
        FreeAndNil(Table);
        return bits;
    }
};

TEST_F(CrossTabProgress, TellsTheEstimateTheRecordsReadAndTheShareDoneAndBuildsWhatAnUnwatchedLoadBuilds)
{
    struct TCase {
        const char* Name;
        int Threads;
        QString Filter;
        qint64 Total;     // what LoadBegins hears
        qint64 LastRead;  // the last count LoadAdvanced hears
        bool Shares;      // whether the share done is told
    };
    const TCase cases[] = {
        // The key range counts the table exactly (no row was deleted).
        {"one thread", 1, QString(), Records, Records, false},
        {"slices", 4, QString(), Records, Records, true},
        // What a filter keeps is known only once read: no total, but the slices of the
        // key range still tell the share done.
        {"one thread, filtered", 1, QStringLiteral("AmountPaid > 10"), -1, 0, false},
        {"slices, filtered", 4, QStringLiteral("AmountPaid > 10"), -1, 0, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        UseThreads(c.Threads);
        const std::vector<TSeriesBits> unwatched = Load(c.Filter, nullptr);
        TWatcher watcher;
        EXPECT_EQ(Load(c.Filter, &watcher), unwatched);
        EXPECT_EQ(watcher.Totals, std::vector<qint64>{c.Total});
        EXPECT_EQ(watcher.Ends, 1);
        ASSERT_FALSE(watcher.Reads.empty());
        if (c.LastRead > 0) {
            EXPECT_EQ(watcher.Reads.back(), c.LastRead);
        }
        EXPECT_TRUE(std::is_sorted(watcher.Reads.begin(), watcher.Reads.end()));
        EXPECT_EQ(!watcher.Shares.empty(), c.Shares);
        if (c.Shares) {
            EXPECT_TRUE(std::is_sorted(watcher.Shares.begin(), watcher.Shares.end()));
            EXPECT_GT(watcher.Shares.front(), 0.0);
            EXPECT_LE(watcher.Shares.back(), 1.0);
            // The last report comes at the last record of the last slice.
            if (c.Filter.isEmpty()) {
                EXPECT_DOUBLE_EQ(watcher.Shares.back(), 1.0);
            }
        }
    }
}

TEST_F(CrossTabProgress, AStaleEstimateIsOnlyShownAndTheWalkReadsOnPastIt)
{
    UseThreads(1);
    const std::vector<TSeriesBits> unwatched = Load(QString(), nullptr);
    // A view has no key range and no statistics of its own: nothing tells its size.
    Sql("ALTER TABLE orders RENAME TO base; CREATE VIEW orders AS SELECT * FROM base;");
    TWatcher viewWatcher;
    EXPECT_EQ(Load(QString(), &viewWatcher), unwatched);
    EXPECT_EQ(viewWatcher.Totals, std::vector<qint64>{-1});

    // A table without rowid has no key range to count by either; the statistics of an
    // ANALYZE taken when it held 4096 records stand for it, though it holds three times
    // as many.
    Sql("DROP VIEW orders;"
        "CREATE TABLE orders (OrderNo INTEGER PRIMARY KEY, ShipVIA TEXT, SaleDate TEXT, AmountPaid FLOAT) "
        "WITHOUT ROWID;"
        "INSERT INTO orders SELECT * FROM base WHERE OrderNo <= 4096;"
        "ANALYZE orders;"
        "INSERT INTO orders SELECT * FROM base WHERE OrderNo > 4096;"
        "DROP TABLE base;");
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        UseThreads(threads);
        TWatcher watcher;
        EXPECT_EQ(Load(QString(), &watcher), unwatched);
        EXPECT_EQ(watcher.Totals, std::vector<qint64>{4096});
        ASSERT_FALSE(watcher.Reads.empty());
        EXPECT_EQ(watcher.Reads.back(), Records);
    }
}

}  // namespace
