// SPDX-License-Identifier: MIT
// The PostgreSQL server going away under the program: before the table opens, in the
// middle of a walk through the table, and in the middle of a cross-tab load. Each time the
// user gets the engine's error, the finally steps have run, and once the server is back
// and the table reopened everything works again.
#include "FaultWorld.h"
#include "PrivatePostgres.h"

#include "platform/chart/ChartEvents.h"
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "series/SeriesDetail.h"

#include <QCoreApplication>
#include <QFile>

#include <map>
#include <memory>

namespace {

// Enough rows, and wide enough, that the walk is far from its end when the server dies:
// the engine streams them, it does not hold them all.
constexpr int RowCount = 200000;
constexpr int TimeoutSeconds = 2;

void ExpectTimeoutMessage(const QString& Message)
{
    EXPECT_TRUE(Message.contains(QStringLiteral("The database server did not answer within %1 s").arg(TimeoutSeconds)))
        << Message.toStdString();
    EXPECT_TRUE(Message.contains(QStringLiteral("Alias: FAULTDB"))) << Message.toStdString();
}

class PostgresFault : public FaultWorld {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        Server = TPrivatePostgres::CreateWith(
            QStringLiteral("CREATE TABLE orders (OrderNo integer PRIMARY KEY, ShipVIA text, SaleDate timestamp, "
                           "AmountPaid double precision, Note text);"
                           "INSERT INTO orders SELECT i, (ARRAY['FedEx','UPS','DHL'])[1 + i % 3], "
                           "timestamp '1994-01-01' + (i % 365) * interval '1 day', i % 100, repeat('n', 200) "
                           "FROM generate_series(1, %1) AS i;")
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
            FAIL() << "the private PostgreSQL server: " << SetUpError.toStdString();
        if (!Server)
            GTEST_SKIP() << SkipReason.toStdString();
        // A short bound keeps the tests of a server that does not answer quick.
        WriteAliases(
            (Server->AliasSection(QLatin1String(Alias)) + QStringLiteral("timeout=%1\n").arg(TimeoutSeconds)).toUtf8());
        ASSERT_TRUE(Server->Start() || ServerAnswers());
    }
    void TearDown() override
    {
        FaultWorld::TearDown();
        if (Server && !ServerAnswers())
            Server->Start();
    }

    static bool ServerAnswers() { return Server->Psql(QStringLiteral("SELECT 1;")); }

    static inline std::unique_ptr<TPrivatePostgres> Server;
    static inline QString SkipReason;
    static inline QString SetUpError;
};

TEST_F(PostgresFault, ServerDownWhenOpeningIsAClearErrorAndOpensOnceBack)
{
    ASSERT_TRUE(Server->Kill());
    MakePipeline();
    try {
        Table->Open();
        ADD_FAILURE() << "opened with the server down";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.Message().trimmed().isEmpty());
        EXPECT_TRUE(e.Message().contains(QLatin1String(Alias))) << e.Message().toStdString();
    }
    EXPECT_FALSE(Table->Active());

    ASSERT_TRUE(Server->Start());
    OpenAndAttach();
    EXPECT_EQ(LoadedTotals(), RowNumberedTotals(RowCount));
}

TEST_F(PostgresFault, ServerStoppedInTheMiddleOfAWalk)
{
    MakePipeline();
    Table->Open();
    int walked = 0;
    for (; walked < 1000 && !Table->Eof(); ++walked)
        Table->Next();
    ASSERT_TRUE(Server->Kill());

    bool failed = false;
    try {
        while (!Table->Eof() && walked <= RowCount) {
            Table->Next();
            ++walked;
        }
    } catch (const EDatabaseError& e) {
        failed = true;
        EXPECT_FALSE(e.Message().trimmed().isEmpty());
    }
    EXPECT_TRUE(failed) << "walked " << walked << " records without the server";
    EXPECT_LT(walked, RowCount);
    EXPECT_FALSE(Table->ControlsDisabled());

    // Closing needs no server, and the same table walks the whole table once it is back
    // (under the default bound, as a slow machine may need).
    Table->Close();
    EXPECT_FALSE(Table->Active());
    ASSERT_TRUE(Server->Start());
    WriteAliases(Server->AliasSection(QLatin1String(Alias)).toUtf8());
    Table->Open();
    int all = 0;
    for (; !Table->Eof(); Table->Next())
        ++all;
    EXPECT_EQ(all, RowCount);
}

TEST_F(PostgresFault, ServerStoppedInTheMiddleOfACrossTabLoad)
{
    KillUnderACrossTabWalkAndWalkAgain(*Server, RowNumberedTotals(RowCount));
}

TEST_F(PostgresFault, AStoppedPostmasterIsAClearErrorWithinTheBound)
{
    TThawGuard thaw{Server->PostmasterPid()};
    ASSERT_TRUE(TPrivatePostgres::Freeze(thaw.Pid));
    MakePipeline();
    try {
        Table->Open();
        ADD_FAILURE() << "opened with the server stopped";
    } catch (const EDatabaseError& e) {
        ExpectTimeoutMessage(e.Message());
    }
    EXPECT_FALSE(Table->Active());

    ASSERT_TRUE(TPrivatePostgres::Thaw(thaw.Pid));
    OpenAndAttach();
    EXPECT_EQ(LoadedTotals(), RowNumberedTotals(RowCount));
}

TEST_F(PostgresFault, ABackendStoppedMidWalkIsAClearErrorWithinTheBound)
{
    MakePipeline();
    Table->Open();
    for (int i = 0; i < 1000; ++i)
        Table->Next();
    const QList<qint64> backends = Server->ProgramBackends();
    ASSERT_EQ(backends.size(), 1);
    TThawGuard thaw{backends.front()};
    ASSERT_TRUE(TPrivatePostgres::Freeze(thaw.Pid));

    int walked = 1000;
    try {
        for (; !Table->Eof() && walked <= RowCount; ++walked)
            Table->Next();
        ADD_FAILURE() << "walked to the end with the server process stopped";
    } catch (const EDatabaseError& e) {
        ExpectTimeoutMessage(e.Message());
    }
    EXPECT_LT(walked, RowCount);
    // The walk that failed does not end later as if it had read every row.
    EXPECT_THROW(Table->Next(), EDatabaseError);

    ASSERT_TRUE(TPrivatePostgres::Thaw(thaw.Pid));
    Table->Close();
    Table->Open();
    int all = 0;
    for (; !Table->Eof(); Table->Next())
        ++all;
    EXPECT_EQ(all, RowCount);
}

TEST_F(PostgresFault, ABackendEndedBetweenStatementsReportsTheServersWords)
{
    MakePipeline();
    OpenAndAttach();
    // The window is up: the event loop has run.
    QCoreApplication::processEvents();
    ASSERT_EQ(LoadedTotals(), RowNumberedTotals(RowCount));
    ASSERT_TRUE(
        Server->Psql(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                    "WHERE application_name = 'crosschart';")));
    try {
        Source->Refresh();
        ADD_FAILURE() << "loaded over a connection that was ended";
    } catch (const EDatabaseError& e) {
        const QString message = e.Message();
        EXPECT_FALSE(message.contains(QStringLiteral("Engine error"))) << message.toStdString();
        EXPECT_FALSE(message.contains(QStringLiteral("()"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("terminating connection")) ||
                    message.contains(QStringLiteral("server closed the connection")))
            << message.toStdString();
        EXPECT_TRUE(message.startsWith(QStringLiteral("The connection to the server was lost; press F5 to reconnect.")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Alias: FAULTDB"))) << message.toStdString();
    }
    // The next statement connects afresh.
    Source->Refresh();
    EXPECT_EQ(LoadedTotals(), RowNumberedTotals(RowCount));
}

TEST_F(PostgresFault, AfterStartUpNothingHoldsTheTable)
{
    MakePipeline();
    OpenAndAttach();
    // The start-up's two loads shared one snapshot, which ends as the window comes up and
    // the event loop runs.
    QCoreApplication::processEvents();
    ASSERT_EQ(LoadedTotals(), RowNumberedTotals(RowCount));
    QString error;
    EXPECT_TRUE(
        Server->Psql(QStringLiteral("SET lock_timeout = '1s'; BEGIN; LOCK TABLE orders IN ACCESS EXCLUSIVE MODE; "
                                    "COMMIT;"),
                     &error))
        << error.toStdString();
    QString state;
    ASSERT_TRUE(
        Server->Psql(QStringLiteral("SELECT state FROM pg_stat_activity WHERE application_name = 'crosschart';"),
                     &state));
    EXPECT_EQ(state.trimmed(), QStringLiteral("idle"));
}

}  // namespace
