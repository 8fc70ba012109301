// SPDX-License-Identifier: MIT
// The same records in a Distributed ClickHouse table over two shards and in SQLite give
// the same cross-tab under every formula and case rule: the shards hand their records back
// in one key order, and the engine's texts, dates and numbers read as SQLite's do.
#include "CrossTabFixture.h"
#include "ServerCrossTab.h"

#include "platform/core/Exception.h"
#include "platform/data/ClickHouseServer.h"
#include "sources/crosstab/CrossTabCell.h"

#include <QDateTime>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>

namespace {

class CrossTabClickHouse : public TCrossTabFixture {
protected:
    void SetUp() override
    {
        TCrossTabFixture::SetUp();
        CC_SKIP_WITHOUT_CLICKHOUSE();
        // The server writes its own aliases file; the fixture's SQLite alias joins it.
        Server = std::make_unique<TClickHouseServer>();
        QFile local(AliasesFile);
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        Server->WriteAliases(QString::fromUtf8(local.readAll()));
    }
    void TearDown() override
    {
        for (const QString& table : OneServerTables)
            try {
                Server->Shard(0).Execute(QStringLiteral("DROP TABLE IF EXISTS ") + table, {});
            } catch (...) {
            }
        // The server first: it puts back the fixture's aliases variable, which the
        // fixture then restores in turn.
        Server.reset();
        TCrossTabFixture::TearDown();
    }

    QString MakeServerTable(const std::vector<TServerRow>& Rows)
    {
        const QString name = Server->MakeDistributedTable(
            QStringLiteral(
                "OrderNo Int64, ShipVIA Nullable(String), SaleDate Nullable(DateTime), AmountPaid Nullable(Float64)"),
            QStringLiteral("OrderNo"));
        std::vector<QVariantList> values;
        for (const TServerRow& r : Rows)
            values.push_back({QVariant::fromValue<qlonglong>(r.OrderNo), r.ShipVIA, QDateTime(r.SaleDate, QTime(0, 0)),
                              r.AmountPaid});
        Server->Insert(name, values);
        return name;
    }

    // A table of this test over the cluster of two shards on the first server, each in a
    // database of its own: the Distributed table names no database, so each shard reads the
    // local table in its own default one. Rows are dealt to the shards in turn.
    QString MakeOneServerTable(const QString& Columns, const QString& OrderBy, const std::vector<QVariantList>& Rows)
    {
        TEngineConnection& first = Server->Shard(0);
        const QString name = Server->MakeLocalTable(Columns, QStringLiteral("ENGINE = Memory"));
        first.Execute(QStringLiteral("DROP TABLE ") + first.QuoteIdentifier(name), {});
        const QString local = name + QStringLiteral("_local");
        const QStringList databases = {QStringLiteral("crosschart_s1"), QStringLiteral("crosschart_s2")};
        for (const QString& database : databases) {
            const QString quoted = first.QuoteIdentifier(database) + u'.' + first.QuoteIdentifier(local);
            first.Execute(
                QStringLiteral("CREATE TABLE %1 (%2) ENGINE = MergeTree ORDER BY %3").arg(quoted, Columns, OrderBy),
                {});
            OneServerTables << quoted;
        }
        first.Execute(QStringLiteral("CREATE TABLE %1 (%2) ENGINE = Distributed(%3, '', %4)")
                          .arg(first.QuoteIdentifier(name), Columns,
                               qEnvironmentVariable("CROSSCHART_CH_ONE_SERVER_CLUSTER"), first.QuoteIdentifier(local)),
                      {});
        Server->InsertDealt({{&first, OneServerTables[OneServerTables.size() - 2]}, {&first, OneServerTables.back()}},
                            Rows);
        return name;
    }

    std::unique_ptr<TClickHouseServer> Server;
    QStringList OneServerTables;
};

TEST_F(CrossTabClickHouse, GivesTheSameSeriesAsSQLite)
{
    const std::vector<TServerRow> rows = RandomServerRows(1500);
    const QString table = MakeServerTable(rows);
    MakeTable(LocalRows(rows), TValueColumn::Number, QStringLiteral("DATETIME"));
    Attach({}, TAttach::Inactive);
    const TServerCrossTab server = MakeServerCrossTab(Form, QString::fromLatin1(TClickHouseServer::Alias), table);
    ExpectSameUnderEveryFormula(*Source, *Parent, server);
    // The shards aggregated; nothing was walked.
    EXPECT_TRUE(server.Source->LastLoadAggregated());
}

// A bar's records are found by its cells exactly as the walk read them: a method in other
// letter cases (folded of a to z only), a time of day, on the server's own comparison.
// Each amount is a power of two, so a bar's value names its records.
TEST_F(CrossTabClickHouse, EveryBarFindsTheRecordsItSums)
{
    const QString name = Server->MakeDistributedTable(
        QStringLiteral("OrderNo Int64, ShipVIA Nullable(String), SaleDate Nullable(DateTime), AmountPaid Float64"),
        QStringLiteral("OrderNo"));
    const QStringList methods = {QStringLiteral("UPS"),        QStringLiteral("ups"),
                                 QStringLiteral("\u00c9mery"), QStringLiteral("\u00e9mery"),
                                 QStringLiteral("\u00e9MERY"), QStringLiteral("DHL")};
    const QDateTime times[] = {QDateTime(QDate(1995, 1, 5), QTime(0, 0)), QDateTime(QDate(1995, 1, 5), QTime(10, 30)),
                               QDateTime(QDate(1995, 1, 6), QTime(23, 59, 59))};
    std::vector<QVariantList> values;
    for (int i = 0; i < 18; ++i)
        values.push_back({QVariant::fromValue<qlonglong>(i + 1), methods[i % methods.size()], times[i % 3],
                          static_cast<double>(1 << i)});
    Server->Insert(name, values);
    const TServerCrossTab server = MakeServerCrossTab(Form, QString::fromLatin1(TClickHouseServer::Alias), name);
    for (const bool caseSensitive : {true, false}) {
        SCOPED_TRACE(caseSensitive ? "case sensitive" : "case folded");
        server.Source->SetCaseSensitive(caseSensitive);
        server.Source->SetActive(false);
        server.Source->SetActive(true);
        ExpectEveryBarFindsTheRecordsItSums(Form, QString::fromLatin1(TClickHouseServer::Alias), name, server, 18);
    }
}

TEST_F(CrossTabClickHouse, TheShardsAggregateWhatTheWalkBuilds)
{
    // Nulls in every column, texts that differ only in case (of a to z and beyond), keys
    // out of insertion order and dealt over both shards; one group, then many.
    std::mt19937 random(23);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int groups : {1, 40}) {
        SCOPED_TRACE(groups);
        QStringList methods;
        for (int g = 0; g < groups; ++g)
            methods << QStringLiteral("Ship%1").arg(g) << QStringLiteral("ship%1").arg(g);
        if (groups > 1)
            methods << QStringLiteral("Émery") << QStringLiteral("émery") << QString() << QStringLiteral("<null>");
        std::vector<QVariantList> rows;
        for (int i = 0; i < 3000; ++i) {
            const QString method = groups == 1 ? methods.front() : methods[pick(static_cast<int>(methods.size()))];
            const QVariant day = pick(20) == 0 ? QVariant()
                                               : QVariant(QDateTime(QDate(1994, 11, 1).addDays(pick(90)), QTime(0, 0)));
            const QVariant amount = pick(15) == 0 ? QVariant() : QVariant((pick(120000) - 20000) / 100.0);
            rows.push_back({QVariant::fromValue<qlonglong>(i * 7 % 3001),
                            method == u"<null>" ? QVariant() : QVariant(method), day, amount});
        }
        const QString table = Server->MakeDistributedTable(
            QStringLiteral(
                "OrderNo Int64, ShipVIA Nullable(String), SaleDate Nullable(DateTime), AmountPaid Nullable(Float64)"),
            QStringLiteral("OrderNo"));
        Server->Insert(table, rows);
        const QString alias = QString::fromLatin1(TClickHouseServer::Alias);
        const TServerCrossTab walked = MakeServerCrossTab(Form, alias, table);
        walked.Source->EngineAggregates = false;
        const TServerCrossTab aggregated = MakeServerCrossTab(Form, alias, table);
        ExpectSameUnderEveryFormula(*walked.Source, *walked.Parent, aggregated);
        EXPECT_FALSE(walked.Source->LastLoadAggregated());
        EXPECT_TRUE(aggregated.Source->LastLoadAggregated());
    }
}

TEST_F(CrossTabClickHouse, AValueThatIsNoAmountFailsAsTheWalkFails)
{
    const QString alias = QString::fromLatin1(TClickHouseServer::Alias);
    for (const char* bad : {"nan", "inf", "-inf"}) {
        SCOPED_TRACE(bad);
        const QString table = Server->MakeDistributedTable(
            QStringLiteral("OrderNo Int64, ShipVIA String, SaleDate DateTime, AmountPaid Float64"),
            QStringLiteral("OrderNo"));
        const QDateTime day(QDate(1994, 12, 5), QTime(0, 0));
        Server->Insert(table, {{1, QStringLiteral("UPS"), day, 10.0},
                               {2, QStringLiteral("DHL"), day, std::strtod(bad, nullptr)},
                               {3, QStringLiteral("UPS"), day, 2.5}});
        QStringList messages;
        for (bool aggregate : {false, true}) {
            const TServerCrossTab made = MakeServerCrossTab(Form, alias, table);
            made.Source->EngineAggregates = aggregate;
            made.Source->SetFormula(gfSum);
            try {
                made.Source->SetActive(false);
                made.Source->SetActive(true);
                ADD_FAILURE() << "a load over a non-finite amount was taken";
            } catch (const Exception& e) {
                messages << e.Message();
            }
        }
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[1], messages[0]);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("is not a valid floating point value")))
            << messages[0].toStdString();
    }
}

// A Distributed table that names no database, a sorting key with ties and no sorting key
// at all: the records come in one order (the key's columns, then every other column), the
// aggregate computes that order, so walk and aggregate build the same series in the same
// order as SQLite does over the same rows in that order, and the shards still aggregate.
TEST_F(CrossTabClickHouse, TablesWhoseKeyLeavesTiesGiveOneChartThatTheShardsAggregate)
{
    const QString columns = QStringLiteral("OrderNo Int64, ShipVIA String, SaleDate DateTime, AmountPaid Float64");
    std::vector<TServerRow> rows = RandomServerRows(900);
    std::vector<QVariantList> values;
    for (const TServerRow& r : rows)
        values.push_back(
            {QVariant::fromValue<qlonglong>(r.OrderNo), r.ShipVIA, QDateTime(r.SaleDate, QTime(0, 0)), r.AmountPaid});
    std::vector<TServerRow> bySaleDate = rows;
    std::stable_sort(bySaleDate.begin(), bySaleDate.end(),
                     [](const TServerRow& a, const TServerRow& b) { return a.SaleDate < b.SaleDate; });
    const struct {
        const char* Form;
        std::function<QString()> Make;
        const std::vector<TServerRow>& InOrder;
    } cases[] = {
        {"a Distributed table naming no database",
         [&] { return MakeOneServerTable(columns, QStringLiteral("OrderNo"), values); }, rows},
        {"a sorting key with ties",
         [&] {
             const QString name = Server->MakeDistributedTable(columns, QStringLiteral("SaleDate"));
             Server->Insert(name, values);
             return name;
         },
         bySaleDate},
        {"no sorting key",
         [&] {
             const QString name = Server->MakeLocalTable(columns, QStringLiteral("ENGINE = Log"));
             std::vector<QVariantList> shuffled = values;
             std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
             Server->InsertDealt({{&Server->Shard(0), Server->Shard(0).QuoteIdentifier(name)}}, shuffled);
             return name;
         },
         rows},
    };
    const QString alias = QString::fromLatin1(TClickHouseServer::Alias);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Form);
        const QString table = c.Make();
        if (Table)
            Table->Close();
        MakeTable(LocalRows(c.InOrder), TValueColumn::Number, QStringLiteral("DATETIME"));
        Attach({}, TAttach::Inactive);
        const TServerCrossTab aggregated = MakeServerCrossTab(Form, alias, table);
        ExpectSameUnderEveryFormula(*Source, *Parent, aggregated);
        EXPECT_TRUE(aggregated.Source->LastLoadAggregated());
        const TServerCrossTab walked = MakeServerCrossTab(Form, alias, table);
        walked.Source->EngineAggregates = false;
        ExpectSameUnderEveryFormula(*walked.Source, *walked.Parent, aggregated);
        EXPECT_FALSE(walked.Source->LastLoadAggregated());
    }
}

// A start-up asks the catalogue (a Distributed table: its shards too), aggregates once and
// asks for the active parts at the second load, which finds them as they were and rebuilds
// the first. An insert between the loads makes the second aggregate again, and the
// follower sees an insert once the window is up.
TEST_F(CrossTabClickHouse, AStartUpSendsFourRequestsAndAnInsertIsSeen)
{
    const std::vector<TServerRow> rows = RandomServerRows(500);
    const QString table = MakeServerTable(rows);
    const QString alias = QString::fromLatin1(TClickHouseServer::Alias);
    const TStartedCrossTab started = StartLikeTheWindow(Form, alias, table);
    EXPECT_TRUE(started.Source->LastLoadAggregated());
    EXPECT_EQ(started.Statements, 4);
    const std::vector<TSeriesPicture> before = Picture(*started.Parent);

    const auto insert = [&](int OrderNo) {
        Server->Insert(table, {{QVariant::fromValue<qlonglong>(OrderNo), QStringLiteral("Zeppelin"),
                                QDateTime(QDate(1994, 12, 24), QTime(0, 0)), 5.0}});
    };
    // Between two loads: the second reads the new parts.
    insert(100000);
    started.Source->Refresh();
    const std::vector<TSeriesPicture> after = Picture(*started.Parent);
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().Title, QStringLiteral("Zeppelin"));

    // Nothing changed: no news, and the next load asks for the parts alone.
    ASSERT_TRUE(started.Table->CanSeeChanges());
    EXPECT_FALSE(WithinMs(1500, [&] { return started.Table->ChangedElsewhere(); }));
    const qint64 sent = ServerStatementsSent();
    started.Source->Refresh();
    EXPECT_EQ(ServerStatementsSent() - sent, 1);
    insert(100001);
    EXPECT_TRUE(WithinMs(5000, [&] { return started.Table->ChangedElsewhere(); }));
}

}  // namespace
