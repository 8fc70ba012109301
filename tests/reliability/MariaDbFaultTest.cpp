// SPDX-License-Identifier: MIT
// The MariaDB server going away or refusing under the program: no server, a wrong
// password, a server that stops answering (before the table opens and in the middle of a
// walk), one killed mid-walk, a table that is not there. Each time the user gets a clear
// error, the finally steps have run, and once the server is back everything works again.
#include "FaultWorld.h"
#include "PrivateMariaDb.h"
#include "PrivatePostgres.h"

#include "platform/chart/ChartEvents.h"
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "series/SeriesDetail.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <map>
#include <memory>

namespace {

// Enough rows, and wide enough, that the walk is far from its end when the server stops:
// the engine streams them, it does not hold them all.
constexpr int RowCount = 200000;
constexpr int TimeoutSeconds = 2;

class MariaDbFault : public FaultWorld {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        Server = TPrivateMariaDb::CreateWith(
            QStringLiteral("USE faults; CREATE TABLE orders (OrderNo int PRIMARY KEY, ShipVIA varchar(10), "
                           "SaleDate datetime, AmountPaid double, Note varchar(250)) ENGINE=InnoDB; "
                           "INSERT INTO orders SELECT seq, ELT(1 + seq MOD 3, 'FedEx', 'UPS', 'DHL'), "
                           "'1994-01-01' + INTERVAL (seq MOD 365) DAY, seq MOD 100, REPEAT('n', 200) "
                           "FROM seq_1_to_%1;")
                .arg(RowCount),
            SkipReason, error);
        if (!Server && SkipReason.isEmpty())
            SetUpError = error;
    }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        FaultWorld::SetUp();
        if (!SetUpError.isEmpty())
            FAIL() << "the private MariaDB server: " << SetUpError.toStdString();
        if (!Server) {
            if (qEnvironmentVariable("CI") == u"true")
                FAIL() << SkipReason.toStdString();
            GTEST_SKIP() << SkipReason.toStdString();
        }
        // A short bound keeps the tests of a server that does not answer quick.
        WriteAliases(
            (Server->AliasSection(QLatin1String(Alias)) + QStringLiteral("timeout=%1\n").arg(TimeoutSeconds)).toUtf8());
        ASSERT_TRUE(Server->Start());
    }
    void TearDown() override
    {
        FaultWorld::TearDown();
        if (Server && !Server->Answers())
            Server->Start();
    }

    // Opening fails with a message; the table stays closed. The message.
    QString OpeningFails()
    {
        try {
            Table->Open();
            ADD_FAILURE() << "the table opened";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("Alias: FAULTDB"))) << e.Message().toStdString();
            EXPECT_FALSE(Table->Active());
            return e.Message();
        }
        return {};
    }

    static inline std::unique_ptr<TPrivateMariaDb> Server;
    static inline QString SkipReason;
    static inline QString SetUpError;
};

TEST_F(MariaDbFault, NoServerIsAClearErrorAndTheTableOpensOnceItIsBack)
{
    ASSERT_TRUE(Server->Kill());
    MakePipeline();
    EXPECT_FALSE(OpeningFails().trimmed().isEmpty());

    ASSERT_TRUE(Server->Start());
    OpenAndAttach();
    EXPECT_EQ(LoadedTotals(), RowNumberedTotals(RowCount));
}

TEST_F(MariaDbFault, AWrongPasswordIsRefusedAndNeverShown)
{
    const QString wrong = QStringLiteral("not-the-%1-password");
    WriteAliases(Server->AliasSection(QLatin1String(Alias), wrong).toUtf8());
    MakePipeline();
    const QString message = OpeningFails();
    EXPECT_TRUE(message.contains(QStringLiteral("Access denied"))) << message.toStdString();
    EXPECT_FALSE(message.contains(wrong)) << message.toStdString();
    EXPECT_FALSE(message.contains(TPrivateMariaDb::Password())) << message.toStdString();
}

TEST_F(MariaDbFault, AMissingTableSaysWhichAndWhere)
{
    MakePipeline();
    Table->SetTableName(QStringLiteral("no_such_orders"));
    const QString message = OpeningFails();
    EXPECT_TRUE(message.contains(QStringLiteral("Table does not exist."))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Table: no_such_orders"))) << message.toStdString();
}

// A server that stops answering (a hung machine) holds the window no longer than the
// alias' timeout, while connecting and in the middle of a walk.
TEST_F(MariaDbFault, AStoppedServerIsAClearErrorWithinTheBound)
{
    const QString bound = QStringLiteral("The database server did not answer within %1 s").arg(TimeoutSeconds);
    {
        TThawGuard thaw{Server->Pid()};
        ASSERT_TRUE(TPrivatePostgres::Freeze(thaw.Pid));
        MakePipeline();
        QElapsedTimer waited;
        waited.start();
        EXPECT_TRUE(OpeningFails().contains(bound));
        // However the library counts its waits, well within a few bounds.
        EXPECT_LT(waited.elapsed(), 4 * TimeoutSeconds * 1000 + 2000);
    }
    Table->Open();
    int walked = 0;
    for (; walked < 1000 && !Table->Eof(); ++walked)
        Table->Next();
    {
        TThawGuard thaw{Server->Pid()};
        ASSERT_TRUE(TPrivatePostgres::Freeze(thaw.Pid));
        QElapsedTimer waited;
        waited.start();
        try {
            while (!Table->Eof() && walked <= RowCount) {
                Table->Next();
                ++walked;
            }
            ADD_FAILURE() << "walked to the end of a stopped server";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(bound)) << e.Message().toStdString();
        }
        EXPECT_LT(waited.elapsed(), 4 * TimeoutSeconds * 1000 + 2000);
        EXPECT_LT(walked, RowCount);
        EXPECT_FALSE(Table->ControlsDisabled());
    }
    // The server answers again: the next load connects afresh.
    Table->Close();
    OpenAndAttach();
    EXPECT_EQ(LoadedTotals(), RowNumberedTotals(RowCount));
}

TEST_F(MariaDbFault, AServerKilledInTheMiddleOfACrossTabLoad)
{
    KillUnderACrossTabWalkAndWalkAgain(*Server, RowNumberedTotals(RowCount));
}

}  // namespace
