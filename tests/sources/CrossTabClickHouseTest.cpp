// The same records in a Distributed ClickHouse table over two shards and in SQLite give
// the same cross-tab under every formula and case rule: the shards hand their records back
// in one key order, and the engine's texts, dates and numbers read as SQLite's do.
#include "CrossTabFixture.h"
#include "ServerCrossTab.h"

#include "platform/data/ClickHouseServer.h"

#include <QDateTime>

namespace {

class CrossTabClickHouse : public TCrossTabFixture {
protected:
    void SetUp() override
    {
        TCrossTabFixture::SetUp();
        QString reason;
        if (!TClickHouseServer::Available(reason)) {
            if (TClickHouseServer::Required())
                FAIL() << reason.toStdString();
            GTEST_SKIP() << reason.toStdString();
        }
        // The server writes its own aliases file; the fixture's SQLite alias joins it.
        Server = std::make_unique<TClickHouseServer>();
        QFile local(AliasesFile);
        ASSERT_TRUE(local.open(QIODevice::ReadOnly));
        Server->WriteAliases(QString::fromUtf8(local.readAll()));
    }
    void TearDown() override
    {
        // The server first: it puts back the fixture's aliases variable, which the
        // fixture then restores in turn.
        Server.reset();
        TCrossTabFixture::TearDown();
    }

    QString MakeServerTable(const std::vector<TServerRow>& Rows)
    {
        const QString name = Server->MakeDistributedTable(
            QStringLiteral("OrderNo Int64, ShipVIA Nullable(String), SaleDate Nullable(DateTime), AmountPaid Nullable(Float64)"),
            QStringLiteral("OrderNo"));
        std::vector<QVariantList> values;
        for (const TServerRow& r : Rows)
            values.push_back({QVariant::fromValue<qlonglong>(r.OrderNo), r.ShipVIA, QDateTime(r.SaleDate, QTime(0, 0)),
                              r.AmountPaid});
        Server->Insert(name, values);
        return name;
    }

    std::unique_ptr<TClickHouseServer> Server;
};

TEST_F(CrossTabClickHouse, GivesTheSameSeriesAsSQLite)
{
    const std::vector<TServerRow> rows = RandomServerRows(1500);
    const QString table = MakeServerTable(rows);
    MakeTable(LocalRows(rows), TValueColumn::Number, QStringLiteral("DATETIME"));
    Attach({}, TAttach::Inactive);
    ExpectSameUnderEveryFormula(*Source, *Parent,
                                MakeServerCrossTab(Form, QString::fromLatin1(TClickHouseServer::Alias), table));
}

}  // namespace
