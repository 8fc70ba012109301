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

#include <memory>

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
    ExpectSameUnderEveryFormula(*Source, *Parent, MakeServerCrossTab(Form, QStringLiteral("CROSSTABPG"), ServerTable));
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
