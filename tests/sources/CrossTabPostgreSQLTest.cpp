// The same records on PostgreSQL and on SQLite give the same cross-tab: groups, labels
// (sale dates as the data set shows them), values and filler points, under every formula
// and case rule. The server is the private one the test run starts; a plain run of this
// binary without it skips, unless the run demands the server.
#include "CrossTabFixture.h"

#include "platform/core/Exception.h"
#include "platform/data/Alias.h"
#include "platform/data/Engine.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <memory>
#include <random>

namespace {

struct TSeriesPicture {
    QString Title;
    QStringList Labels;
    std::vector<double> Values;
    std::vector<bool> Nulls;
};

// The parent first, then its detail series in list order.
std::vector<TSeriesPicture> Picture(TChartSeries& Parent)
{
    std::vector<TChartSeries*> all{&Parent};
    TSeriesDetail& detail = DetailOf(Parent);
    for (int i = 0; i < detail.Count(); ++i)
        all.push_back(detail[i]);
    std::vector<TSeriesPicture> picture;
    for (TChartSeries* s : all) {
        TSeriesPicture p{s->Title(), {}, {}, {}};
        for (int i = 0; i < s->Count(); ++i) {
            p.Labels << s->Labels().Label(i);
            p.Values.push_back(s->MandatoryValueList()->Value(i));
            p.Nulls.push_back(s->IsNull(i));
        }
        picture.push_back(p);
    }
    return picture;
}

struct TServerRow {
    int OrderNo;
    QString ShipVIA;
    QDate SaleDate;
    double AmountPaid;
};

std::vector<TServerRow> RandomServerRows(int Count)
{
    static const QStringList methods = {QStringLiteral("UPS"), QStringLiteral("ups"), QStringLiteral("DHL"),
                                        QStringLiteral("FedEx"), QStringLiteral("Émery"), QStringLiteral("émery")};
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pickMethod(0, static_cast<int>(methods.size()) - 1);
    std::uniform_int_distribution<int> pickDay(0, 120);
    std::uniform_int_distribution<int> pickCents(-20000, 90000);
    std::vector<TServerRow> rows;
    for (int i = 0; i < Count; ++i)
        rows.push_back({i + 1, methods[pickMethod(random)], QDate(1994, 9, 1).addDays(pickDay(random)),
                        pickCents(random) / 100.0});
    return rows;
}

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

    // The program's pipeline over the server table: table (closed), source, parent series.
    void MakeServerPipeline()
    {
        ServerTableSet = new TTable(Form);
        ServerTableSet->SetDatabaseName(QStringLiteral("CROSSTABPG"));
        ServerTableSet->SetTableName(ServerTable);
        auto* serverChart = new TCustomChart(Form);
        ServerSource = new TDBCrossTabSource(Form);
        ServerSource->SetGroupField(QStringLiteral("ShipVIA"));
        ServerSource->SetLabelField(QStringLiteral("SaleDate"));
        ServerSource->SetValueField(QStringLiteral("AmountPaid"));
        ServerSource->SetDataSet(ServerTableSet);
        ServerParent = serverChart->AddSeries(TBarSeries::StaticClass());
        ServerParent->SetDataSource(ServerSource);
    }

    QString ServerTable;
    std::unique_ptr<TEngineConnection> Server;
    TTable* ServerTableSet = nullptr;
    TDBCrossTabSource* ServerSource = nullptr;
    TChartSeries* ServerParent = nullptr;
};

TEST_F(CrossTabPostgreSQL, GivesTheSameSeriesAsSQLite)
{
    const std::vector<TServerRow> rows = RandomServerRows(1500);
    MakeServerTable(rows);
    std::vector<TOrderRow> localRows;
    for (const TServerRow& r : rows)
        localRows.push_back({r.ShipVIA, r.SaleDate.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), r.AmountPaid});
    MakeTable(localRows, TValueColumn::Number, QStringLiteral("DATETIME"));
    Attach({}, TAttach::Inactive);

    MakeServerPipeline();
    ServerTableSet->Open();
    TDBCrossTabSource* serverSource = ServerSource;
    TChartSeries* serverParent = ServerParent;

    for (TGroupFormula formula : {gfCount, gfSum, gfMin, gfMax}) {
        for (bool caseSensitive : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "formula " << int(formula) << " case sensitive " << caseSensitive);
            for (TDBCrossTabSource* s : {Source, serverSource}) {
                s->SetFormula(formula);
                s->SetCaseSensitive(caseSensitive);
                s->SetActive(false);
                s->SetActive(true);
            }
            const std::vector<TSeriesPicture> local = Picture(*Parent);
            const std::vector<TSeriesPicture> server = Picture(*serverParent);
            ASSERT_GT(local.size(), 2u);
            ASSERT_EQ(server.size(), local.size());
            for (size_t i = 0; i < local.size(); ++i) {
                SCOPED_TRACE(local[i].Title.toStdString());
                EXPECT_EQ(server[i].Title, local[i].Title);
                EXPECT_EQ(server[i].Labels, local[i].Labels);
                EXPECT_EQ(server[i].Nulls, local[i].Nulls);
                ASSERT_EQ(server[i].Values.size(), local[i].Values.size());
                for (size_t j = 0; j < local[i].Values.size(); ++j)
                    EXPECT_NEAR(server[i].Values[j], local[i].Values[j], 1e-9 * (1 + std::abs(local[i].Values[j])));
            }
            if (HasFailure())
                return;
        }
    }
    // The labels are the data set's date texts, not the stored ones.
    EXPECT_FALSE(Detail()[0]->Labels().Label(0).contains(QStringLiteral("00:00")));
}

// The server keeps NaN and infinities in a double column; neither is an amount. Counting
// never reads the amounts, so it still loads.
TEST_F(CrossTabPostgreSQL, NonFiniteAmountsAreRefusedWithTheirText)
{
    const char* const stored[][2] = {{"NaN", "NAN"}, {"Infinity", "INF"}, {"-Infinity", "-INF"}};
    std::vector<TServerRow> rows = RandomServerRows(20);
    MakeServerTable(rows);
    MakeServerPipeline();
    TTable* serverTable = ServerTableSet;
    TDBCrossTabSource* serverSource = ServerSource;
    TChartSeries* serverParent = ServerParent;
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
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid floating point value").arg(QLatin1String(shown)));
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
