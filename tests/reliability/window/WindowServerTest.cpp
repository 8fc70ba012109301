// SPDX-License-Identifier: MIT
// The whole window over a PostgreSQL server that does not answer: start-up gives the
// error box and the window within the alias' bound, and Refresh brings the chart once the
// server answers again.
#include "../../app/MainWindowFixture.h"
#include "../PrivatePostgres.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chartui/view/Chart.h"

#include <QWidget>

#include <memory>

namespace {

// The tests share one private PostgreSQL server, made once for the suite, while each gets its own
// fixture database and aliases file. A test that changes the server or its orders table must
// therefore put it back before it ends.
class WindowServer : public MainWindowTest {
protected:
    static void SetUpTestSuite()
    {
        QString error;
        Server = TPrivatePostgres::CreateWith(
            QStringLiteral("CREATE TABLE orders (\"OrderNo\" integer PRIMARY KEY, \"ShipVIA\" text, "
                           "\"SaleDate\" timestamp, \"AmountPaid\" double precision);"
                           "INSERT INTO orders VALUES (1, 'UPS', '1994-12-05', 10), (2, 'DHL', '1994-12-06', 20), "
                           "(3, 'UPS', '1994-12-06', 5);"),
            SkipReason, error);
        // A null server with no skip reason means that set-up went wrong; the text is kept so that
        // SetUp can fail every test with it.
        if (!Server && SkipReason.isEmpty())
            SetUpError = error;
    }
    static void TearDownTestSuite() { Server.reset(); }

    void SetUp() override
    {
        // Checked before the skip, so that a broken set-up fails instead of passing as skipped.
        if (!SetUpError.isEmpty())
            FAIL() << "the private PostgreSQL server: " << SetUpError.toStdString();
        if (!Server)
            GTEST_SKIP() << SkipReason.toStdString();
        Database = std::make_unique<TOrdersDatabase>(StandardOrders());
        // The alias now leads to the private server, with a bound of 1 s that the first test finds
        // again in the error text.
        Database->WriteAliases(
            (Server->AliasSection(QStringLiteral("SALESDEMO")) + QStringLiteral("timeout=1\n")).toUtf8());
    }

    static inline std::unique_ptr<TPrivatePostgres> Server;
    static inline QString SkipReason;
    static inline QString SetUpError;
};

TEST_F(WindowServer, AStoppedServerGivesTheErrorBoxAndTheWindowWithinTheBound)
{
    // Made before the freeze, so that it is already in scope when a failed ASSERT returns early.
    TThawGuard thaw{Server->PostmasterPid()};
    ASSERT_TRUE(TPrivatePostgres::Freeze(thaw.Pid));
    CreateMainWindowAndPaint();
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0].toStdString(), "The database server did not answer within 1 s\nAlias: SALESDEMO.");
    EXPECT_TRUE(Form().Window()->isVisible());
    EXPECT_EQ(Form().Chart1->SeriesCount(), 0);

    // Once the server answers, Refresh runs what start-up could not.
    ASSERT_TRUE(TPrivatePostgres::Thaw(thaw.Pid));
    Form().RefreshOrders();
    Paint();
    EXPECT_EQ(Errors.size(), 1);
    ASSERT_EQ(Form().Chart1->SeriesCount(), 3);
    EXPECT_EQ(Form().Chart1->Series(1)->Title(), QStringLiteral("UPS"));
    // One sum per shipping method, in the order of the detail series: UPS 10 + 5 = 15, DHL 20.
    EXPECT_EQ(ValuesOf(*Form().Chart1->Series(0)), (std::vector<double>{15, 20}));
    MoveTo(BarCentre(1, 0));
    EXPECT_EQ(HoverSeriesIndex, 1);
}

TEST_F(WindowServer, AViewInTheTablesPlaceLoadsWithoutAnErrorAndHovers)
{
    ASSERT_TRUE(
        Server->Psql(QStringLiteral("ALTER TABLE orders RENAME TO order_rows; "
                                    "CREATE VIEW orders AS SELECT * FROM order_rows;")));
    // The destructor runs on a failed ASSERT too, so later tests find the table again. The view
    // goes first, because the rename needs the name orders to be free.
    struct TPutBack {
        TPrivatePostgres& Server;
        ~TPutBack() { Server.Psql(QStringLiteral("DROP VIEW orders; ALTER TABLE order_rows RENAME TO orders;")); }
    } putBack{*Server};
    CreateMainWindowAndPaint();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    ASSERT_EQ(Form().Chart1->SeriesCount(), 3);
    EXPECT_EQ(ValuesOf(*Form().Chart1->Series(0)), (std::vector<double>{15, 20}));
    MoveTo(BarCentre(1, 0));
    EXPECT_EQ(HoverSeriesIndex, 1);
    // Nothing holds the view's table after start-up.
    EXPECT_TRUE(
        Server->Psql(QStringLiteral("SET lock_timeout = '1s'; BEGIN; LOCK TABLE order_rows IN ACCESS EXCLUSIVE MODE; "
                                    "COMMIT;")));
}

}  // namespace
