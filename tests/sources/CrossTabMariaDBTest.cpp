// SPDX-License-Identifier: MIT
// The same records on MariaDB and on SQLite give the same cross-tab, whether the server adds
// up or the records are walked: groups, labels, values to the bit and filler points, under
// every formula and case rule, also where the server's collation ignores case. The server
// is the private one the test run starts; a plain run of this binary without it skips,
// unless the run demands the server.
#include "CrossTabFixture.h"
#include "ServerCrossTab.h"

#include "platform/core/Exception.h"
#include "platform/data/Alias.h"
#include "platform/data/Engine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

const QString Alias = QStringLiteral("CROSSTABMDB");

class CrossTabMariaDB : public TCrossTabFixture {
protected:
    void SetUp() override
    {
        TCrossTabFixture::SetUp();
        if (qEnvironmentVariableIsEmpty("CROSSCHART_MARIADB_SOCKET") ||
            qEnvironmentVariableIsEmpty("CROSSCHART_MARIADB_DB")) {
            if (qEnvironmentVariableIntValue("CROSSCHART_REQUIRE_MARIADB") != 0 ||
                qEnvironmentVariable("CI") == u"true")
                FAIL() << "the MariaDB test server is required but CROSSCHART_MARIADB_SOCKET/_DB are unset";
            GTEST_SKIP() << "no MariaDB test server (tools/run-tests starts one)";
        }
        QFile aliases(AliasesFile);
        ASSERT_TRUE(aliases.open(QIODevice::Append | QIODevice::Text));
        aliases.write(QStringLiteral("[%1]\ndriver=mariadb\nhost=%2\ndatabase=%3\nuser=%4\npassword=\"%5\"\n")
                          .arg(Alias, qEnvironmentVariable("CROSSCHART_MARIADB_SOCKET"),
                               qEnvironmentVariable("CROSSCHART_MARIADB_DB"),
                               qEnvironmentVariable("CROSSCHART_MARIADB_USER"),
                               qEnvironmentVariable("CROSSCHART_MARIADB_PASSWORD"))
                          .toUtf8());
        aliases.close();
        ServerTable = QStringLiteral("crosstab_orders_%1").arg(QCoreApplication::applicationPid());
        Server = ConnectDatabase(ResolveAlias(Alias));
        Server->Execute(QStringLiteral("DROP TABLE IF EXISTS ") + Quoted(), {});
    }

    void TearDown() override
    {
        // The event loop runs, as it would once the window is up: the snapshot a table's
        // opening began ends, and the table can be dropped at once.
        QCoreApplication::processEvents();
        if (Server) {
            try {
                Server->Execute(QStringLiteral("DROP TABLE IF EXISTS ") + Quoted(), {});
            } catch (...) {
            }
            Server.reset();
        }
        TCrossTabFixture::TearDown();
    }

    QString Quoted() const { return Server->QuoteIdentifier(ServerTable); }

    void Insert(const QString& Columns, const std::vector<QVariantList>& Rows)
    {
        Server->Execute(QStringLiteral("START TRANSACTION"), {});
        for (const QVariantList& row : Rows) {
            QStringList marks;
            for (qsizetype i = 0; i < row.size(); ++i)
                marks << QStringLiteral("?");
            Server->Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(Quoted(), Columns, marks.join(QStringLiteral(", "))),
                            row);
        }
        Server->Execute(QStringLiteral("COMMIT"), {});
    }

    void MakeServerTable(const std::vector<TServerRow>& Rows)
    {
        Server->Execute(QStringLiteral("CREATE TABLE ") + Quoted() +
                            QStringLiteral(" (OrderNo int PRIMARY KEY, ShipVIA varchar(20), SaleDate datetime, "
                                           "AmountPaid double) ENGINE=InnoDB"),
                        {});
        std::vector<QVariantList> values;
        for (const TServerRow& r : Rows)
            values.push_back({r.OrderNo, r.ShipVIA, QDateTime(r.SaleDate, QTime(0, 0)), r.AmountPaid});
        Insert(QStringLiteral("OrderNo, ShipVIA, SaleDate, AmountPaid"), values);
    }

    // Keys out of insertion order, texts that differ in the case of a to z and beyond and
    // in a trailing blank (which the server's collation ignores), NULLs and empty texts,
    // times of day below what a label shows, exact decimals and doubles.
    void MakeRandomTable(int Rows, int Groups, std::uint32_t Seed)
    {
        std::mt19937 random(Seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        const QStringList methods = RandomGroupTexts(Groups, {QStringLiteral("UPS ")});
        std::vector<int> keys;
        for (int i = 0; i < Rows; ++i)
            keys.push_back(i * 3 + pick(3));
        std::shuffle(keys.begin(), keys.end(), random);
        Server->Execute(QStringLiteral("CREATE TABLE ") + Quoted() +
                            QStringLiteral(" (OrderNo int PRIMARY KEY, Method varchar(20), Day date, "
                                           "Stamp datetime(3), Qty int, Amount double, Price decimal(12,2)) "
                                           "ENGINE=InnoDB"),
                        {});
        std::vector<QVariantList> values;
        for (int key : keys) {
            const QString method = methods[pick(static_cast<int>(methods.size()))];
            const QDate day = QDate(1994, 11, 1).addDays(pick(60));
            static const int stampMs[] = {0, 43200100, 43200200, 3600000};
            values.push_back({key, method == u"<null>" ? QVariant() : QVariant(method),
                              pick(15) == 0 ? QVariant() : QVariant(day),
                              QDateTime(day, QTime::fromMSecsSinceStartOfDay(stampMs[pick(4)])),
                              pick(10) == 0 ? QVariant() : QVariant(pick(26) - 5),
                              pick(10) == 0 ? QVariant() : QVariant((pick(110000) - 20000) / 100.0),
                              QString::number((pick(2000000) - 500000) / 100.0, 'f', 2)});
        }
        Insert(QStringLiteral("OrderNo, Method, Day, Stamp, Qty, Amount, Price"), values);
    }

    QString ServerTable;
    std::unique_ptr<TEngineConnection> Server;
};

// A cross-tab over Table on a chart of its own: the engine's aggregate where it can, or
// always the walk.
TServerCrossTab MakeRoad(TComponent* Form, TTable* Table, bool Aggregates)
{
    auto* chart = new TCustomChart(Form);
    TServerCrossTab road;
    road.Source = new TDBCrossTabSource(Form);
    road.Source->EngineAggregates = Aggregates;
    road.Source->SetDataSet(Table);
    road.Parent = chart->AddSeries(TBarSeries::StaticClass());
    return road;
}

// Every series alike, every value to the bit.
void ExpectSamePictures(const std::vector<TSeriesPicture>& Expected, const std::vector<TSeriesPicture>& Actual)
{
    ASSERT_EQ(Actual.size(), Expected.size());
    for (size_t i = 0; i < Expected.size(); ++i) {
        SCOPED_TRACE(Expected[i].Title.toStdString());
        EXPECT_EQ(Actual[i].Title, Expected[i].Title);
        EXPECT_EQ(Actual[i].Labels, Expected[i].Labels);
        EXPECT_EQ(Actual[i].Nulls, Expected[i].Nulls);
        EXPECT_EQ(Actual[i].Values, Expected[i].Values);
    }
}

TEST_F(CrossTabMariaDB, GivesTheSameSeriesAsSQLite)
{
    const std::vector<TServerRow> rows = RandomServerRows(1500);
    MakeServerTable(rows);
    MakeTable(LocalRows(rows), TValueColumn::Number, QStringLiteral("DATETIME"));
    Attach({}, TAttach::Inactive);
    const TServerCrossTab server = MakeServerCrossTab(Form, Alias, ServerTable);
    ExpectSameUnderEveryFormula(*Source, *Parent, server);
    EXPECT_FALSE(Detail()[0]->Labels().Label(0).contains(QStringLiteral("00:00")));
    // The server adds up.
    EXPECT_TRUE(server.Source->LastLoadAggregated());
}

// The sample orders as the window starts on them, filter and all: the chart on MariaDB is
// SQLite's to the bit, built from one aggregate inside the opening's snapshot.
TEST_F(CrossTabMariaDB, TheSampleStartsUpAsOnSQLite)
{
    const QString sample = qEnvironmentVariable("CROSSCHART_BINARY_DIR") +
                           QStringLiteral("/share/crosschart/salesdemo.db");
    if (!QFileInfo::exists(sample))
        GTEST_SKIP() << "no sample database at " << sample.toStdString();
    QFile aliases(AliasesFile);
    ASSERT_TRUE(aliases.open(QIODevice::Append | QIODevice::Text));
    aliases.write(QStringLiteral("[SAMPLELITE]\ndriver=sqlite\ndatabase=%1\n").arg(sample).toUtf8());
    aliases.close();
    std::vector<std::vector<TSeriesPicture>> pictures;
    for (const QString& alias : {QStringLiteral("SAMPLELITE"), Alias}) {
        SCOPED_TRACE(alias.toStdString());
        auto* table = new TTable(Form);
        table->SetDatabaseName(alias);
        table->SetTableName(QStringLiteral("orders"));
        table->SetFilter(QStringLiteral("SaleDate > 01-12-1994"));
        table->SetFiltered(true);
        auto* source = new TDBCrossTabSource(Form);
        source->SetGroupField(QStringLiteral("ShipVIA"));
        source->SetLabelField(QStringLiteral("SaleDate"));
        source->SetValueField(QStringLiteral("AmountPaid"));
        source->SetDataSet(table);
        const qint64 before = ServerStatementsSent();
        table->Open();
        source->SetActive(true);
        auto* chart = new TCustomChart(Form);
        TChartSeries* parent = chart->AddSeries(TBarSeries::StaticClass());
        parent->SetDataSource(source);
        if (alias == Alias) {
            EXPECT_TRUE(source->LastLoadAggregated());
            // The snapshot's start, the catalogue and one aggregate: the second load
            // rebuilds the first without asking again. The event loop ends the snapshot.
            EXPECT_EQ(ServerStatementsSent() - before, 3);
            const qint64 loaded = ServerStatementsSent();
            QCoreApplication::processEvents();
            EXPECT_EQ(ServerStatementsSent() - loaded, 1);
        }
        pictures.push_back(Picture(*parent));
        ASSERT_GE(pictures.back().size(), 3u);
    }
    ExpectSamePictures(pictures[0], pictures[1]);
}

// Random orders in both engines, NULLs in every column, texts that differ in case, one
// group and many: the window's start-up builds on MariaDB (the server adding up) the chart
// SQLite builds (the records walked), to the bit.
TEST_F(CrossTabMariaDB, TheStartUpChartIsSQLitesOnRandomTables)
{
    std::mt19937 random(41);
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
    for (int groups : {1, 30}) {
        SCOPED_TRACE(::testing::Message() << groups << " groups");
        QStringList methods;
        for (int g = 0; g < groups; ++g)
            methods << QStringLiteral("Ship%1").arg(g) << QStringLiteral("SHIP%1").arg(g);
        if (groups == 1)
            methods = QStringList{QStringLiteral("UPS")};
        std::vector<TServerRow> server;
        std::vector<TOrderRow> local;
        std::vector<QVariantList> values;
        for (int i = 1; i <= 2000; ++i) {
            const bool noGroup = groups > 1 && pick(25) == 0;
            const bool noDay = pick(30) == 0;
            const bool noAmount = pick(20) == 0;
            const QString method = noGroup ? QString() : methods[pick(static_cast<int>(methods.size()))];
            const QDate day = QDate(1994, 11, 1).addDays(pick(80));
            const double amount = (pick(150000) - 30000) / 100.0;
            values.push_back({i, noGroup ? QVariant() : QVariant(method),
                              noDay ? QVariant() : QVariant(QDateTime(day, QTime(0, 0))),
                              noAmount ? QVariant() : QVariant(amount)});
            local.push_back({method, noDay ? QString() : day.toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
                             noAmount ? QVariant() : QVariant(amount)});
        }
        Server->Execute(QStringLiteral("DROP TABLE IF EXISTS ") + Quoted(), {});
        MakeServerTable(server);
        Insert(QStringLiteral("OrderNo, ShipVIA, SaleDate, AmountPaid"), values);
        MakeTable(local, TValueColumn::Number, QStringLiteral("DATETIME"));
        std::vector<std::vector<TSeriesPicture>> pictures;
        for (const auto& [alias, table] :
             {std::pair{QStringLiteral("CROSSTABTEST"), QStringLiteral("orders")}, std::pair{Alias, ServerTable}}) {
            const TStartedCrossTab started = StartLikeTheWindow(Form, alias, table);
            pictures.push_back(Picture(*started.Parent));
            EXPECT_EQ(started.Source->LastLoadAggregated(), alias == Alias);
            started.Table->Free();
        }
        ExpectSamePictures(pictures[0], pictures[1]);
        QCoreApplication::processEvents();
    }
}

// Both roads over the same server tables, each load once from the engine's aggregate and
// once by walking the records, which is the definition the aggregate must meet: one group
// and many, with and without a filter.
TEST_F(CrossTabMariaDB, TheAggregateBuildsWhatTheWalkBuilds)
{
    struct TFields {
        const char* Group;
        const char* Label;
        const char* Value;
    };
    static const TFields fieldSets[] = {
        {"Method", "Day", "Amount"}, {"Method", "Stamp", "Price"}, {"Method", "", "Qty"},
        {"", "Day", "Price"},        {"Qty", "Method", "Amount"},
    };
    for (int groups : {1, 25}) {
        SCOPED_TRACE(::testing::Message() << groups << " groups");
        Server->Execute(QStringLiteral("DROP TABLE IF EXISTS ") + Quoted(), {});
        MakeRandomTable(1500, groups, 7 + static_cast<std::uint32_t>(groups));
        auto* table = new TTable(Form);
        table->SetDatabaseName(Alias);
        table->SetTableName(ServerTable);
        for (const char* filter : {"", "Amount > 100"}) {
            table->Close();
            table->SetFilter(QString::fromLatin1(filter));
            table->SetFiltered(*filter != 0);
            table->Open();
            const TServerCrossTab roads[2] = {MakeRoad(Form, table, true), MakeRoad(Form, table, false)};
            for (const TServerCrossTab& road : roads)
                road.Parent->SetDataSource(road.Source);
            for (const TFields& fields : fieldSets)
                for (TGroupFormula formula : {gfCount, gfSum, gfMin, gfMax})
                    for (bool caseSensitive : {true, false}) {
                        SCOPED_TRACE(::testing::Message() << "filter '" << filter << "' " << fields.Group << " / "
                                                          << fields.Label << " / " << fields.Value << " formula "
                                                          << int(formula) << " case sensitive " << caseSensitive);
                        for (const TServerCrossTab& road : roads) {
                            road.Source->SetActive(false);
                            road.Source->SetGroupField(QString::fromLatin1(fields.Group));
                            road.Source->SetLabelField(QString::fromLatin1(fields.Label));
                            road.Source->SetValueField(QString::fromLatin1(fields.Value));
                            road.Source->SetFormula(formula);
                            road.Source->SetCaseSensitive(caseSensitive);
                            road.Source->SetActive(true);
                        }
                        EXPECT_TRUE(roads[0].Source->LastLoadAggregated());
                        ExpectSamePictures(Picture(*roads[1].Parent), Picture(*roads[0].Parent));
                        if (HasFailure())
                            return;
                    }
            for (const TServerCrossTab& road : roads) {
                TCustomAxisPanel* chart = road.Parent->ParentChart();
                road.Source->Free();
                chart->Free();
            }
        }
        // The table lets go of its snapshot once the event loop runs; then it can be dropped.
        table->Free();
        QCoreApplication::processEvents();
    }
}

// Numbers at the edges of a double (subnormals, the largest, powers of two and their
// neighbours, whose exponent the server's logarithm may round across) add up on the server
// to the bit the walk gets.
TEST_F(CrossTabMariaDB, NumbersAtTheEdgesOfADoubleSumToTheBit)
{
    Server->Execute(QStringLiteral("CREATE TABLE ") + Quoted() +
                        QStringLiteral(
                            " (OrderNo int PRIMARY KEY, ShipVIA varchar(20), AmountPaid double) ENGINE=InnoDB"),
                    {});
    const double edges[] = {5e-324,
                            2.2250738585072014e-308,
                            2.225073858507201e-308,
                            1.7976931348623157e308,
                            -1.7976931348623157e308,
                            1.0,
                            0.9999999999999999,
                            2.0,
                            1.9999999999999998,
                            1024.0,
                            1023.9999999999999,
                            4503599627370496.0,
                            9007199254740992.0,
                            9007199254740991.0,
                            0.1,
                            -0.3,
                            0.0,
                            3.0e-310};
    std::vector<QVariantList> values;
    int key = 0;
    for (int round = 0; round < 3; ++round)
        for (double v : edges) {
            // Groups that add several (short of the largest double, whose sum is past it)...
            if (std::abs(v) < 1e300)
                values.push_back({++key, QStringLiteral("G%1").arg(key % 4), v});
            // ...and groups of one number each.
            values.push_back({++key, QStringLiteral("Edge%1").arg(key), v});
        }
    Insert(QStringLiteral("OrderNo, ShipVIA, AmountPaid"), values);
    auto* table = new TTable(Form);
    table->SetDatabaseName(Alias);
    table->SetTableName(ServerTable);
    table->Open();
    const TServerCrossTab roads[2] = {MakeRoad(Form, table, true), MakeRoad(Form, table, false)};
    for (const TServerCrossTab& road : roads) {
        road.Source->SetGroupField(QStringLiteral("ShipVIA"));
        road.Source->SetValueField(QStringLiteral("AmountPaid"));
        road.Source->SetActive(true);
        road.Parent->SetDataSource(road.Source);
    }
    EXPECT_TRUE(roads[0].Source->LastLoadAggregated());
    ExpectSamePictures(Picture(*roads[1].Parent), Picture(*roads[0].Parent));
}

// A bar's records are found by its cells exactly as the walk read them, although the
// server's collation would take "ups" for "UPS": each amount is a power of two, so a bar's
// value names its records.
TEST_F(CrossTabMariaDB, EveryBarFindsTheRecordsItSums)
{
    Server->Execute(QStringLiteral("CREATE TABLE ") + Quoted() +
                        QStringLiteral(" (OrderNo int PRIMARY KEY, ShipVIA varchar(20), SaleDate datetime, "
                                       "AmountPaid double) ENGINE=InnoDB"),
                    {});
    const QStringList methods = {
        QStringLiteral("UPS"),  QStringLiteral("ups"), QStringLiteral("\u00c9mery"),     QStringLiteral("\u00e9mery"),
        QStringLiteral("UPS "), QStringLiteral("DHL"), QStringLiteral("\U0001F4E6 Post")};
    std::vector<QVariantList> values;
    for (int i = 0; i < 18; ++i)
        values.push_back({i + 1, methods[i % methods.size()], QDateTime(QDate(1995, 1, 5 + i % 3), QTime(0, 0)),
                          static_cast<double>(1 << i)});
    Insert(QStringLiteral("OrderNo, ShipVIA, SaleDate, AmountPaid"), values);
    const TServerCrossTab server = MakeServerCrossTab(Form, Alias, ServerTable);
    for (const bool caseSensitive : {true, false}) {
        SCOPED_TRACE(caseSensitive ? "case sensitive" : "case folded");
        server.Source->SetCaseSensitive(caseSensitive);
        server.Source->SetActive(false);
        server.Source->SetActive(true);
        TSeriesDetail& detail = DetailOf(*server.Parent);
        // Folded, "ups" joins "UPS"; letters beyond a to z and a trailing blank still differ.
        EXPECT_EQ(detail.Count(), caseSensitive ? 7 : 6);
        // A character beyond the Basic Multilingual Plane comes back whole (utf8mb4).
        EXPECT_EQ(detail[detail.Count() - 1]->Title(), QStringLiteral("\U0001F4E6 Post"));
        ExpectEveryBarFindsTheRecordsItSums(Form, Alias, ServerTable, server, 18);
    }
}

// Once the event loop has run after a start-up nothing holds the table: another session
// locks it for writing at once.
TEST_F(CrossTabMariaDB, AfterStartUpNothingHoldsTheTable)
{
    MakeServerTable(RandomServerRows(300));
    const TStartedCrossTab started = StartLikeTheWindow(Form, Alias, ServerTable);
    EXPECT_TRUE(started.Source->LastLoadAggregated());
    QCoreApplication::processEvents();
    std::unique_ptr<TEngineConnection> other = ConnectDatabase(ResolveAlias(Alias));
    other->Execute(QStringLiteral("SET SESSION lock_wait_timeout = 1"), {});
    EXPECT_NO_THROW(other->Execute(QStringLiteral("LOCK TABLES ") + Quoted() + QStringLiteral(" WRITE"), {}));
    other->Execute(QStringLiteral("UNLOCK TABLES"), {});
    EXPECT_NO_THROW(
        other->Execute(QStringLiteral("ALTER TABLE ") + Quoted() + QStringLiteral(" ADD COLUMN Extra int"), {}));
}

}  // namespace
