// SPDX-License-Identifier: MIT
// The same records on PostgreSQL and on SQLite give the same cross-tab: groups, labels
// (sale dates as the data set shows them), values and filler points, under every formula
// and case rule. The server is the private one the test run starts; a plain run of this
// binary without it skips, unless the run demands the server.
#include "CrossTabFixture.h"
#include "ServerCrossTab.h"

#include "platform/core/Exception.h"
#include "platform/data/Alias.h"
#include "platform/data/Engine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace {

class CrossTabPostgreSQL : public TCrossTabFixture {
protected:
    void SetUp() override
    {
        TCrossTabFixture::SetUp();
        if (qEnvironmentVariableIsEmpty("CROSSCHART_PG_HOST") || qEnvironmentVariableIsEmpty("CROSSCHART_PG_DB")) {
            if (qEnvironmentVariableIntValue("CROSSCHART_REQUIRE_PG") != 0)
                FAIL() << "the PostgreSQL test server is required but CROSSCHART_PG_HOST/CROSSCHART_PG_DB are unset";
            GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
        }
        QFile aliases(AliasesFile);
        ASSERT_TRUE(aliases.open(QIODevice::Append | QIODevice::Text));
        aliases.write(QStringLiteral("[CROSSTABPG]\ndriver=postgresql\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\n")
                          .arg(qEnvironmentVariable("CROSSCHART_PG_HOST"), qEnvironmentVariable("CROSSCHART_PG_PORT"),
                               qEnvironmentVariable("CROSSCHART_PG_DB"), qEnvironmentVariable("CROSSCHART_PG_USER"))
                          .toUtf8());
        aliases.close();
        ServerTable = QStringLiteral("crosstab_orders_%1").arg(QCoreApplication::applicationPid());
        Server = ConnectDatabase(ResolveAlias(QStringLiteral("CROSSTABPG")));
    }

    void TearDown() override
    {
        // The event loop runs, as it would once the window is up: the snapshot a table's
        // opening began ends, and the table can be dropped at once.
        QCoreApplication::processEvents();
        if (Server) {
            try {
                Server->Execute(QStringLiteral("DROP TABLE IF EXISTS ") + Server->QuoteIdentifier(ServerTable), {});
            } catch (...) {
            }
            Server.reset();
        }
        TCrossTabFixture::TearDown();
    }

    void MakeServerTable(const std::vector<TServerRow>& Rows)
    {
        const QString table = Server->QuoteIdentifier(ServerTable);
        Server->Execute(QStringLiteral("CREATE TABLE ") + table +
                            QStringLiteral(" (\"OrderNo\" integer PRIMARY KEY, \"ShipVIA\" varchar(20), "
                                           "\"SaleDate\" timestamp, \"AmountPaid\" double precision)"),
                        {});
        Server->Execute(QStringLiteral("BEGIN"), {});
        for (const TServerRow& r : Rows)
            Server->Execute(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" VALUES (?, ?, ?, ?)"),
                            {r.OrderNo, r.ShipVIA, QDateTime(r.SaleDate, QTime(0, 0)), r.AmountPaid});
        Server->Execute(QStringLiteral("COMMIT"), {});
    }

    QString ServerTable;
    std::unique_ptr<TEngineConnection> Server;
};

TEST_F(CrossTabPostgreSQL, GivesTheSameSeriesAsSQLite)
{
    const std::vector<TServerRow> rows = RandomServerRows(1500);
    MakeServerTable(rows);
    MakeTable(LocalRows(rows), TValueColumn::Number, QStringLiteral("DATETIME"));
    Attach({}, TAttach::Inactive);
    const TServerCrossTab server = MakeServerCrossTab(Form, QStringLiteral("CROSSTABPG"), ServerTable);
    ExpectSameUnderEveryFormula(*Source, *Parent, server);
    // The labels are the data set's date texts, not the stored ones.
    EXPECT_FALSE(Detail()[0]->Labels().Label(0).contains(QStringLiteral("00:00")));
    // The server adds up; SQLite's own GROUP BY is slower than walking its records.
    EXPECT_TRUE(server.Source->LastLoadAggregated());
    EXPECT_FALSE(Source->LastLoadAggregated());
}

// ---------------------------------------------------------------- the engine's aggregate

// What another session does: a connection of its own that ends with the statement, so the
// server has its statistics at once (a session that stays reports them up to seconds late).
void AnotherSession(const QString& Sql)
{
    std::unique_ptr<TEngineConnection> other = ConnectDatabase(ResolveAlias(QStringLiteral("CROSSTABPG")));
    other->Execute(Sql, {});
}

// The start-up sends the catalogue (which begins a read-only snapshot), the aggregate once
// (the attach's second load finds the snapshot unchanged and rebuilds the first) and, once
// the event loop runs, the snapshot's end; afterwards the table is free for anyone.
TEST_F(CrossTabPostgreSQL, AStartUpSendsThreeStatementsAndHoldsNothingOnceTheWindowIsUp)
{
    const std::vector<TServerRow> rows = RandomServerRows(600);
    MakeServerTable(rows);
    const TStartedCrossTab started = StartLikeTheWindow(Form, QStringLiteral("CROSSTABPG"), ServerTable);
    EXPECT_TRUE(started.Source->LastLoadAggregated());
    EXPECT_EQ(started.Statements, 2);
    const qint64 before = ServerStatementsSent();
    QCoreApplication::processEvents();
    EXPECT_EQ(ServerStatementsSent() - before, 1);

    // The chart is the one a walk builds, and nothing is held: the strongest lock is had
    // at once.
    MakeTable(LocalRows(rows), TValueColumn::Number, QStringLiteral("DATETIME"));
    Attach();
    EXPECT_EQ(Picture(*started.Parent).size(), Picture(*Parent).size());
    Server->Execute(QStringLiteral("SET lock_timeout = '1s'"), {});
    Server->Execute(QStringLiteral("BEGIN"), {});
    EXPECT_NO_THROW(Server->Execute(QStringLiteral("LOCK TABLE ") + Server->QuoteIdentifier(ServerTable) +
                                        QStringLiteral(" IN ACCESS EXCLUSIVE MODE"),
                                    {}));
    Server->Execute(QStringLiteral("COMMIT"), {});
}

// A commit that lands between the two loads is not in their snapshot: the second load
// shows what the first did, and the follower sees the commit once the window is up.
// Commits to other tables are no news; a NOTIFY on the alias' channel is.
TEST_F(CrossTabPostgreSQL, TheFollowerSeesCommitsToTheTableAndNotificationsOnly)
{
    MakeServerTable(RandomServerRows(300));
    const QString channel = QStringLiteral("crosschart_test_%1").arg(QCoreApplication::applicationPid());
    QFile aliases(AliasesFile);
    ASSERT_TRUE(aliases.open(QIODevice::Append | QIODevice::Text));
    aliases.write(QStringLiteral("[CROSSTABPGNOTIFY]\ndriver=postgresql\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\n"
                                 "notify=%5\n")
                      .arg(qEnvironmentVariable("CROSSCHART_PG_HOST"), qEnvironmentVariable("CROSSCHART_PG_PORT"),
                           qEnvironmentVariable("CROSSCHART_PG_DB"), qEnvironmentVariable("CROSSCHART_PG_USER"),
                           channel)
                      .toUtf8());
    aliases.close();
    const QString other = ServerTable + QStringLiteral("_other");
    Server->Execute(QStringLiteral("CREATE TABLE ") + Server->QuoteIdentifier(other) + QStringLiteral(" (x integer)"),
                    {});
    struct TDropOther {
        TEngineConnection& Server;
        QString Name;
        ~TDropOther() { Server.Execute(QStringLiteral("DROP TABLE IF EXISTS ") + Server.QuoteIdentifier(Name), {}); }
    } dropOther{*Server, other};

    const TServerCrossTab made = MakeServerCrossTab(Form, QStringLiteral("CROSSTABPGNOTIFY"), ServerTable);
    auto* table = static_cast<TTable*>(made.Source->DataSet());
    made.Source->SetActive(true);
    const std::vector<TSeriesPicture> first = Picture(*made.Parent);
    AnotherSession(QStringLiteral("INSERT INTO ") + Server->QuoteIdentifier(ServerTable) +
                   QStringLiteral(" VALUES (100000, 'Zeppelin', '1994-12-24', 1)"));
    made.Source->Refresh();
    const std::vector<TSeriesPicture> second = Picture(*made.Parent);
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(second.back().Title, first.back().Title);

    ASSERT_TRUE(table->CanSeeChanges());
    EXPECT_TRUE(WithinMs(10000, [&] { return table->ChangedElsewhere(); })) << "the commit between the loads";
    EXPECT_FALSE(table->ChangedElsewhere());

    AnotherSession(QStringLiteral("INSERT INTO ") + Server->QuoteIdentifier(other) + QStringLiteral(" VALUES (1)"));
    EXPECT_FALSE(WithinMs(2500, [&] { return table->ChangedElsewhere(); })) << "a commit to another table";

    AnotherSession(QStringLiteral("NOTIFY ") + Server->QuoteIdentifier(channel));
    EXPECT_TRUE(WithinMs(5000, [&] { return table->ChangedElsewhere(); })) << "a notification";

    AnotherSession(QStringLiteral("DELETE FROM ") + Server->QuoteIdentifier(ServerTable) +
                   QStringLiteral(" WHERE \"OrderNo\" = 100000"));
    EXPECT_TRUE(WithinMs(10000, [&] { return table->ChangedElsewhere(); })) << "a delete";
}

// Both roads over the same server tables: each load once built from the engine's aggregate
// and once by walking the records, which is the definition the aggregate must meet.
class CrossTabEngineAggregate : public CrossTabPostgreSQL {
protected:
    // Keys in an order of their own (gaps, not the order of insertion), group texts that
    // differ in the case of a to z and of letters beyond, NULLs and empty texts in the group
    // and label columns, timestamps that differ below what their text shows, a column of
    // each number type, and one of doubles with NaN and the infinities among them.
    void MakeRandomTable(int Rows, int Groups, std::uint32_t Seed)
    {
        std::mt19937 random(Seed);
        auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        const QStringList methods = RandomGroupTexts(Groups);
        static const QStringList tags = {QStringLiteral("Jan"),
                                         QStringLiteral("JAN"),
                                         QStringLiteral("jan"),
                                         QStringLiteral("Feb"),
                                         QStringLiteral("Été"),
                                         QStringLiteral("été"),
                                         QString(),
                                         QStringLiteral("<null>")};
        std::vector<int> keys;
        for (int i = 0; i < Rows; ++i)
            keys.push_back(i * 3 + pick(3));
        std::shuffle(keys.begin(), keys.end(), random);

        const QString table = Server->QuoteIdentifier(ServerTable);
        Server->Execute(QStringLiteral("CREATE TABLE ") + table +
                            QStringLiteral(" (\"OrderNo\" integer PRIMARY KEY, \"Method\" varchar(20), \"Day\" date, "
                                           "\"Stamp\" timestamp(3), \"Tag\" text, \"Qty\" integer, "
                                           "\"Amount\" double precision, \"Price\" numeric(10,2), \"Ratio\" real, "
                                           "\"Note\" text, \"Level\" double precision)"),
                        {});
        auto orNull = [](const QString& Text) { return Text == u"<null>" ? QVariant() : QVariant(Text); };
        Server->Execute(QStringLiteral("BEGIN"), {});
        for (int key : keys) {
            const QDate day = QDate(1994, 11, 1).addDays(pick(60));
            static const int stampMs[] = {0, 43200100, 43200200, 3600000};
            const QDateTime stamp(day, QTime::fromMSecsSinceStartOfDay(stampMs[pick(4)]));
            const QVariant qty = pick(10) == 0 ? QVariant() : QVariant(pick(26) - 5);
            const QVariant amount = pick(10) == 0 ? QVariant() : QVariant((pick(110000) - 20000) / 100.0);
            const QVariant price = QString::number((pick(200000) - 50000) / 100.0, 'f', 2);
            const QVariant ratio = pick(12) == 0 ? QVariant() : QVariant(pick(100) / 10.0);
            const QVariant note = key % 7 == 0 ? QStringLiteral("abc") : QString::number(pick(100) / 4.0);
            const QString level = key % 97 == 0   ? QStringLiteral("NaN")
                                  : key % 89 == 0 ? QStringLiteral("Infinity")
                                  : key % 83 == 0 ? QStringLiteral("-Infinity")
                                                  : QString::number(pick(1000) / 8.0);
            Server->Execute(QStringLiteral("INSERT INTO ") + table +
                                QStringLiteral(" VALUES (?, ?, CAST(? AS date), CAST(? AS timestamp), ?, ?, ?, "
                                               "CAST(? AS numeric), CAST(? AS real), ?, CAST(? AS double precision))"),
                            {key, orNull(methods[pick(static_cast<int>(methods.size()))]),
                             day.toString(QStringLiteral("yyyy-MM-dd")),
                             stamp.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                             orNull(tags[pick(static_cast<int>(tags.size()))]), qty, amount, price, ratio, note,
                             level});
        }
        Server->Execute(QStringLiteral("COMMIT"), {});
    }

    // The table and the two sources over it, each on a chart of its own.
    void MakeRoads()
    {
        ServerDataSet = new TTable(Form);
        ServerDataSet->SetDatabaseName(QStringLiteral("CROSSTABPG"));
        ServerDataSet->SetTableName(ServerTable);
        ServerDataSet->Open();
        for (int road = 0; road < 2; ++road) {
            auto* chart = new TCustomChart(Form);
            Roads[road] = new TDBCrossTabSource(Form);
            Roads[road]->EngineAggregates = road == 0;
            Roads[road]->SetDataSet(ServerDataSet);
            RoadParents[road] = chart->AddSeries(TBarSeries::StaticClass());
            RoadParents[road]->SetDataSource(Roads[road]);
        }
    }

    // Whether a record that passes the filter holds NaN or an infinity in the column.
    bool HoldsNonFinite(const QString& Column, const char* Filter)
    {
        QString where = QStringLiteral("CAST(%1 AS double precision) IN ('NaN', 'Infinity', '-Infinity')")
                            .arg(Server->QuoteIdentifier(Column));
        if (*Filter)
            where += QStringLiteral(" AND \"Amount\" > ") + QString::fromLatin1(Filter).section(u'>', 1).trimmed();
        auto cursor = Server->Query(
            QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(Server->QuoteIdentifier(ServerTable), where), {});
        return cursor->Step() && cursor->Int64(0) > 0;
    }

    // Whether the column is empty or NULL in the first record by key.
    bool FirstTextIsEmpty(const QString& Column)
    {
        auto cursor = Server->Query(QStringLiteral(
                                        "SELECT COALESCE(CAST(%1 AS text), '') FROM %2 ORDER BY \"OrderNo\" LIMIT 1")
                                        .arg(Server->QuoteIdentifier(Column), Server->QuoteIdentifier(ServerTable)),
                                    {});
        return cursor->Step() && cursor->Utf8(0).isEmpty();
    }

    void FreeRoads()
    {
        for (int road = 0; road < 2; ++road) {
            TCustomAxisPanel* chart = RoadParents[road]->ParentChart();
            FreeAndNil(Roads[road]);
            RoadParents[road] = nullptr;
            chart->Free();
        }
        FreeAndNil(ServerDataSet);
    }

    struct TRoadConfig {
        QString Group, Label, Value;
        TGroupFormula Formula;
        bool CaseSensitive;
        bool UseDetail = true;
    };

    // Loads both roads with Config.
    void LoadBoth(const TRoadConfig& Config)
    {
        for (int road = 0; road < 2; ++road)
            LoadRoad(road, Config);
    }

    void LoadRoad(int Road, const TRoadConfig& Config)
    {
        TDBCrossTabSource* source = Roads[Road];
        source->SetActive(false);
        source->UseDetail = Config.UseDetail;
        source->SetGroupField(Config.Group);
        source->SetLabelField(Config.Label);
        source->SetValueField(Config.Value);
        source->SetFormula(Config.Formula);
        source->SetCaseSensitive(Config.CaseSensitive);
        source->SetActive(true);
    }

    // Every series of the chart, first to last: the parent, and the group series wherever
    // they are (in detail mode also in the parent's detail list, which Picture shows).
    static std::vector<TSeriesPicture> ChartPicture(TChartSeries& Parent)
    {
        std::vector<TSeriesPicture> picture = Picture(Parent);
        for (TChartSeries* s : Parent.ParentChart()->SeriesList())
            picture.push_back(PictureOf(*s));
        return picture;
    }

    void ExpectSameSeries(TGroupFormula Formula)
    {
        const std::vector<TSeriesPicture> walked = ChartPicture(*RoadParents[1]);
        const std::vector<TSeriesPicture> aggregated = ChartPicture(*RoadParents[0]);
        ASSERT_EQ(aggregated.size(), walked.size());
        for (size_t i = 0; i < walked.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "series " << i << " " << walked[i].Title.toStdString());
            EXPECT_EQ(aggregated[i].Title, walked[i].Title);
            EXPECT_EQ(aggregated[i].Labels, walked[i].Labels);
            EXPECT_EQ(aggregated[i].Nulls, walked[i].Nulls);
            ASSERT_EQ(aggregated[i].Values.size(), walked[i].Values.size());
            // The server adds in an order of its own; a count, minimum or maximum is exact.
            // The parent adds its groups' values, so it follows the same rule.
            for (size_t j = 0; j < walked[i].Values.size(); ++j) {
                const double a = aggregated[i].Values[j], w = walked[i].Values[j];
                if (a == w || (std::isnan(a) && std::isnan(w)))
                    continue;
                if (Formula == gfSum && std::isfinite(w))
                    EXPECT_NEAR(aggregated[i].Values[j], walked[i].Values[j],
                                1e-12 * (1 + std::abs(walked[i].Values[j])))
                        << "point " << j;
                else
                    EXPECT_EQ(aggregated[i].Values[j], walked[i].Values[j]) << "point " << j;
            }
        }
    }

    TTable* ServerDataSet = nullptr;
    TDBCrossTabSource* Roads[2] = {nullptr, nullptr};  // the engine's aggregate, the walk
    TChartSeries* RoadParents[2] = {nullptr, nullptr};
};

TEST_F(CrossTabEngineAggregate, BuildsWhatTheWalkBuilds)
{
    struct TFields {
        const char* Group;
        const char* Label;
        const char* Value;
    };
    static const TFields fieldSets[] = {
        {"Method", "Day", "Amount"},
        {"Method", "Tag", "Price"},
        {"Method", "Stamp", "Qty"},
        {"Tag", "Method", "Ratio"},
        {"", "Day", "Amount"},
        {"Method", "", "Amount"},
        {"", "", "Qty"},
        {"Qty", "Ratio", "Price"},
        {"Method", "Day", "Level"},
        {"Tag", "", "Level"},
    };
    struct TTableCase {
        int Rows, Groups;
        std::uint32_t Seed;
    };
    for (const TTableCase& tableCase : {TTableCase{1200, 12, 5}, TTableCase{300, 1, 9}}) {
        SCOPED_TRACE(::testing::Message() << tableCase.Groups << " groups");
        if (ServerDataSet) {
            FreeRoads();
            Server->Execute(QStringLiteral("DROP TABLE ") + Server->QuoteIdentifier(ServerTable), {});
        }
        MakeRandomTable(tableCase.Rows, tableCase.Groups, tableCase.Seed);
        MakeRoads();
        for (const char* filter : {"", "Amount > 100", "Amount > 100000"}) {
            ServerDataSet->SetFilter(QString::fromLatin1(filter));
            ServerDataSet->SetFiltered(*filter != 0);
            for (const TFields& fields : fieldSets) {
                for (TGroupFormula formula : {gfCount, gfSum, gfMin, gfMax}) {
                    for (bool caseSensitive : {true, false}) {
                        // Outside detail mode the groups are series of the chart; once is enough.
                        for (bool useDetail : {true, false}) {
                            if (!useDetail && *filter)
                                continue;
                            SCOPED_TRACE(::testing::Message()
                                         << "filter '" << filter << "' group " << fields.Group << " label "
                                         << fields.Label << " value " << fields.Value << " formula " << int(formula)
                                         << " case sensitive " << caseSensitive << " detail " << useDetail);
                            const TRoadConfig config{QString::fromLatin1(fields.Group),
                                                     QString::fromLatin1(fields.Label),
                                                     QString::fromLatin1(fields.Value),
                                                     formula,
                                                     caseSensitive,
                                                     useDetail};
                            // A value that is no amount fails the walk, on both roads alike.
                            const bool refused = formula != gfCount &&
                                                 HoldsNonFinite(QString::fromLatin1(fields.Value), filter);
                            if (refused) {
                                std::string messages[2];
                                for (int road = 0; road < 2; ++road) {
                                    try {
                                        LoadRoad(road, config);
                                    } catch (const std::exception& e) {
                                        messages[road] = e.what();
                                    }
                                }
                                EXPECT_NE(messages[1].find("is not a valid floating point value"), std::string::npos)
                                    << messages[1];
                                EXPECT_EQ(messages[0], messages[1]);
                                EXPECT_FALSE(Roads[0]->LastLoadAggregated());
                                ExpectSameSeries(formula);
                                if (HasFailure())
                                    return;
                                continue;
                            }
                            LoadBoth(config);
                            // Outside detail mode an empty first group text is the walk's alone.
                            const bool walkOnly = !useDetail && *fields.Group && *filter == 0 &&
                                                  FirstTextIsEmpty(QString::fromLatin1(fields.Group));
                            EXPECT_EQ(Roads[0]->LastLoadAggregated(), !walkOnly);
                            EXPECT_FALSE(Roads[1]->LastLoadAggregated());
                            ExpectSameSeries(formula);
                            if (HasFailure())
                                return;
                        }
                    }
                }
            }
        }
    }
}

// A value column of texts can hold one that is no number: only the walk reads each of them,
// so such a load walks, and fails as the walk fails; counting reads no value and aggregates.
TEST_F(CrossTabEngineAggregate, TextValuesAreWalkedAndRefusedAsTheWalkRefusesThem)
{
    MakeRandomTable(200, 3, 3);
    MakeRoads();
    std::string messages[2];
    for (int road = 0; road < 2; ++road) {
        try {
            Roads[road]->SetGroupField(QStringLiteral("Method"));
            Roads[road]->SetLabelField(QStringLiteral("Day"));
            Roads[road]->SetValueField(QStringLiteral("Note"));
            Roads[road]->SetActive(true);
            ADD_FAILURE() << "the load of road " << road << " did not fail";
        } catch (const std::exception& e) {
            messages[road] = e.what();
        }
        EXPECT_FALSE(Roads[road]->LastLoadAggregated());
        EXPECT_FALSE(Roads[road]->Active());
    }
    EXPECT_EQ(messages[0], messages[1]);
    EXPECT_NE(messages[0].find("'abc' is not a valid floating point value"), std::string::npos) << messages[0];
    EXPECT_EQ(Picture(*RoadParents[0]).size(), Picture(*RoadParents[1]).size());

    LoadBoth({QStringLiteral("Method"), QStringLiteral("Day"), QStringLiteral("Note"), gfCount, true});
    EXPECT_TRUE(Roads[0]->LastLoadAggregated());
    ExpectSameSeries(gfCount);
}

// After an aggregated load the table goes on from its current record: the stream it held
// was put aside for the aggregate, not lost.
TEST_F(CrossTabEngineAggregate, TheTableWalksOnAfterAnAggregatedLoad)
{
    MakeRandomTable(50, 3, 4);
    MakeRoads();
    TField* key = ServerDataSet->FieldByName(QStringLiteral("OrderNo"));
    ServerDataSet->First();
    ServerDataSet->Next();
    const qint64 second = key->AsInteger();
    LoadBoth({QStringLiteral("Method"), QStringLiteral("Day"), QStringLiteral("Amount"), gfSum, true});
    ASSERT_TRUE(Roads[0]->LastLoadAggregated());
    EXPECT_EQ(key->AsInteger(), second);
    auto* rows = ServerDataSet->Aggregate({QStringLiteral("Method")}, afCount, QString()).release();
    ASSERT_NE(rows, nullptr);
    int records = 0;
    for (rows->First(); !rows->Eof(); rows->Next())
        records += static_cast<int>(rows->Fields()[1]->AsInteger());
    rows->Free();
    EXPECT_EQ(records, 50);
    ServerDataSet->Next();
    EXPECT_GT(key->AsInteger(), second);
    int left = 0;
    for (; !ServerDataSet->Eof(); ServerDataSet->Next())
        ++left;
    EXPECT_EQ(left, 50 - 2);
}

// A connection that dies before the aggregate fails the load with the engine's own text and
// leaves nothing half built or running; the next activation connects again and aggregates.
TEST_F(CrossTabEngineAggregate, ALostConnectionFailsTheLoadAndTheNextLoadAggregatesAgain)
{
    MakeRandomTable(100, 3, 8);
    MakeRoads();
    const TRoadConfig config{QStringLiteral("Method"), QStringLiteral("Day"), QStringLiteral("Amount"), gfSum, true};
    LoadBoth(config);
    ASSERT_TRUE(Roads[0]->LastLoadAggregated());
    Roads[0]->SetActive(false);
    // Later: the event loop has run and the opening's snapshot is over; the table's last
    // statement names it again.
    QCoreApplication::processEvents();
    ASSERT_EQ(ServerDataSet->RecordCount(), 100);

    // The table's backend is the one whose last statement named the test's table.
    auto ended = Server->Query(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                              "WHERE pid <> pg_backend_pid() AND position(? in query) > 0"),
                               {ServerTable});
    ASSERT_TRUE(ended->Step());
    ASSERT_EQ(ended->Int64(0), 1);
    ended.reset();

    try {
        Roads[0]->SetActive(true);
        ADD_FAILURE() << "the load on a terminated connection did not fail";
    } catch (const std::exception& e) {
        EXPECT_STRNE(e.what(), "") << "an empty message";
        EXPECT_EQ(std::string(e.what()).find("Engine error $0000"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(Roads[0]->Active());
    EXPECT_FALSE(Roads[0]->IsLoading());
    EXPECT_EQ(DetailOf(*RoadParents[0]).Count(), 0);
    EXPECT_FALSE(ServerDataSet->Streaming());

    Roads[0]->SetActive(true);
    EXPECT_TRUE(Roads[0]->LastLoadAggregated());
    ExpectSameSeries(gfSum);
}

// The server keeps NaN and infinities in a double column; neither is an amount. Counting
// never reads the amounts, so it still loads.
TEST_F(CrossTabPostgreSQL, NonFiniteAmountsAreRefusedWithTheirText)
{
    const char* const stored[][2] = {{"NaN", "NAN"}, {"Infinity", "INF"}, {"-Infinity", "-INF"}};
    std::vector<TServerRow> rows = RandomServerRows(20);
    MakeServerTable(rows);
    const TServerCrossTab server = MakeServerCrossTab(Form, QStringLiteral("CROSSTABPG"), ServerTable);
    TDataSet* serverTable = server.Source->DataSet();
    TDBCrossTabSource* serverSource = server.Source;
    TChartSeries* serverParent = server.Parent;
    for (const auto& [value, shown] : stored) {
        SCOPED_TRACE(value);
        serverTable->Close();
        Server->Execute(QStringLiteral("UPDATE %1 SET \"AmountPaid\" = '%2'::float8 WHERE \"OrderNo\" = 7")
                            .arg(Server->QuoteIdentifier(ServerTable), QLatin1String(value)),
                        {});
        serverTable->Open();
        serverSource->SetFormula(gfSum);
        serverSource->SetActive(false);
        try {
            serverSource->SetActive(true);
            ADD_FAILURE() << "summed a non-finite amount";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(),
                      QStringLiteral("'%1' is not a valid floating point value").arg(QLatin1String(shown)));
        }
        serverSource->SetFormula(gfCount);
        serverSource->SetActive(false);
        serverSource->SetActive(true);
        double records = 0;
        for (int i = 0; i < serverParent->Count(); ++i)
            records += serverParent->MandatoryValueList()->Value(i);
        EXPECT_EQ(records, 20);
    }
}

}  // namespace
