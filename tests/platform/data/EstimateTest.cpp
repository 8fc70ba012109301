// SPDX-License-Identifier: MIT
// A table's estimate of its records, which the progress window shows: from the engine's
// key range, statistics or storage, never by reading the records, and never failing.
#include "ClickHouseServer.h"
#include "EngineFixture.h"

class EstimateTest : public TEngineTest {};
CC_INSTANTIATE_ENGINES(EstimateTest);

TEST_P(EstimateTest, CountsTheTableWithoutAFilter)
{
    const bool sqlite = GetParam() == TTestEngine::SQLite;
    // A server's planner counts from the statistics of the last ANALYZE.
    if (GetParam() == TTestEngine::MariaDB)
        Db->Execute(QStringLiteral("ANALYZE TABLE %T"));
    else if (!sqlite)
        Db->Execute(QStringLiteral("ANALYZE %T"));
    Table->Open();
    EXPECT_EQ(Table->EstimatedRecords(), 6);

    // Under a filter SQLite cannot tell without reading; the planner estimates the
    // filter's share, which is a number of records, never more than the table.
    Table->SetFilter(QStringLiteral("ShipVIA = 'UPS'"));
    Table->SetFiltered(true);
    const qint64 filtered = Table->EstimatedRecords();
    if (sqlite) {
        EXPECT_EQ(filtered, -1);
    } else {
        EXPECT_GE(filtered, 1);
        EXPECT_LE(filtered, 6);
    }
}

TEST_P(EstimateTest, StaysAnEstimateWhenTheTableChangesAndAfterTheTableCloses)
{
    Table->Open();
    // Rows deleted inside the key range leave SQLite's estimate as it was, rows added
    // past it grow it; whichever it is, it is a count and the records read are the table's.
    Db->Execute(QStringLiteral("DELETE FROM %T WHERE \"OrderNo\" = 1003"));
    Db->Execute(QStringLiteral("INSERT INTO %T (\"OrderNo\", \"ShipVIA\") VALUES (1010, 'UPS')"));
    const qint64 estimate = Table->EstimatedRecords();
    if (GetParam() == TTestEngine::SQLite)
        EXPECT_EQ(estimate, 10);
    else
        EXPECT_GE(estimate, 1);
    EXPECT_EQ(Table->RecordCount(), 6);
    Table->Close();
    EXPECT_EQ(Table->EstimatedRecords(), -1);
}

TEST(ClickHouseEstimate, CountsTheActivePartsOfADistributedTableAndNothingUnderAFilter)
{
    CC_SKIP_WITHOUT_CLICKHOUSE();
    TClickHouseServer server;
    const QString name = server.MakeDistributedTable(QStringLiteral("OrderNo Int64, ShipVIA String"),
                                                     QStringLiteral("OrderNo"));
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 25; ++i)
        rows.push_back({QVariant::fromValue<qlonglong>(i), i % 2 ? QStringLiteral("UPS") : QStringLiteral("DHL")});
    server.Insert(name, rows);
    TTable* table = new TTable(nullptr);
    TryFinally(
        [&] {
            table->SetDatabaseName(QString::fromLatin1(TClickHouseServer::Alias));
            table->SetTableName(name);
            table->Open();
            EXPECT_EQ(table->EstimatedRecords(), 25);
            table->SetFilter(QStringLiteral("ShipVIA = 'UPS'"));
            table->SetFiltered(true);
            EXPECT_EQ(table->EstimatedRecords(), -1);
        },
        [&] { table->Free(); });
}
