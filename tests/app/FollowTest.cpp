// SPDX-License-Identifier: MIT
// The window and a database that another program writes: the writer is never kept out,
// the chart follows its commits by itself (as a fresh start would show them), Refresh
// does the same on demand, and a view in the table's place is read like a table.
#include "MainWindowFixture.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chartui/view/Chart.h"
#include "platform/forms/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <QFile>

#include <sqlite3.h>

#include <cstdio>

namespace {

class Follow : public MainWindowTest {
protected:
    // Another program's statement, committed within a short busy timeout; the engine's
    // complaint when the window kept it out.
    QString OtherProgram(const QString& Sql) const
    {
        sqlite3* Db = nullptr;
        if (sqlite3_open_v2(Database->File().toUtf8().constData(), &Db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(Db);
            return QStringLiteral("cannot open the file");
        }
        sqlite3_busy_timeout(Db, 250);
        char* Error = nullptr;
        const int Rc = sqlite3_exec(Db, Sql.toUtf8().constData(), nullptr, nullptr, &Error);
        const QString Text = Rc == SQLITE_OK ? QString() : QString::fromUtf8(Error ? Error : "failed");
        sqlite3_free(Error);
        sqlite3_close(Db);
        return Text;
    }

    // Runs the event loop as the program does while the user looks, until the window has
    // reloaded or a generous bound has passed.
    void WaitForReload() const { WaitForReloads(1); }
    // The same until the window has reloaded Count times since start-up.
    void WaitForReloads(int Count) const
    {
        QElapsedTimer Waited;
        Waited.start();
        while (Form().ReloadCount() < Count && Waited.elapsed() < 10000) {
            Application.ProcessMessages();
            QThread::msleep(10);
        }
    }
    // The same until the error box has shown Count texts (a reload that fails counts no
    // reload).
    void WaitForErrors(int Count) const
    {
        QElapsedTimer Waited;
        Waited.start();
        while (Errors.size() < Count && Waited.elapsed() < 10000) {
            Application.ProcessMessages();
            QThread::msleep(10);
        }
    }
    // Runs the event loop for a while, long enough for the follower to have looked.
    void Idle(int Ms = 1500) const
    {
        QElapsedTimer Waited;
        Waited.start();
        while (Waited.elapsed() < Ms) {
            Application.ProcessMessages();
            QThread::msleep(10);
        }
    }
    // The number of group series Chart1 shows.
    int Groups() const { return Form().Chart1->SeriesCount() - 1; }
};

TEST_F(Follow, ACommitOfAnotherProgramReloadsTheChartAsAFreshStartWouldShowIt)
{
    Open();
    const QPoint Pointer = BarCentre(1, 0);
    MoveTo(Pointer);
    const QString Caption = Form().Caption();
    ASSERT_EQ(HoverSeriesIndex, 1);

    // The groups change places, one vanishes, amounts change, a new one comes.
    EXPECT_EQ(OtherProgram(QStringLiteral(
                  "BEGIN IMMEDIATE; "
                  "UPDATE orders SET ShipVIA = CASE ShipVIA WHEN 'UPS' THEN 'DHL' WHEN 'DHL' THEN 'UPS' "
                  "ELSE ShipVIA END; "
                  "DELETE FROM orders WHERE ShipVIA = 'FedEx'; "
                  "UPDATE orders SET AmountPaid = AmountPaid * 2; "
                  "INSERT INTO orders (ShipVIA, SaleDate, AmountPaid) VALUES ('USPS', '1994-12-08 00:00:00', 42); "
                  "COMMIT")),
              QString());
    WaitForReload();
    ASSERT_EQ(Form().ReloadCount(), 1);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    // The hover is redone where the pointer stands: the caption reports the bar there
    // now, as a move onto it in a fresh window does (below).
    Paint();
    EXPECT_EQ(HoverSeriesIndex, 1);
    const QString Redone = Form().Caption();
    EXPECT_NE(Redone, Caption);
    // Every bar of the new load is set up as at start-up.
    for (TChartSeries* Series : Form().Chart1->SeriesList())
        EXPECT_TRUE(static_cast<bool>(Series->OnGetMarkText)) << Series->Title().toStdString();

    const QStringList Reloaded = Chart1Text();
    Form1->Free();
    CreateMainWindowAndPaint();
    EXPECT_EQ(Reloaded, Chart1Text());
    EXPECT_EQ(Form().ReloadCount(), 0);
    MoveTo(Pointer);
    EXPECT_EQ(Form().Caption(), Redone);
}

TEST_F(Follow, RefreshReloadsOnDemandAndNothingReloadsWithoutAChange)
{
    Open();
    const QStringList Before = Chart1Text();
    for (int i = 0; i < 20; ++i) {
        Application.ProcessMessages();
        QThread::msleep(50);
    }
    EXPECT_EQ(Form().ReloadCount(), 0);

    Form().RefreshOrders();
    EXPECT_EQ(Form().ReloadCount(), 1);
    EXPECT_EQ(Chart1Text(), Before);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    // The writer gets through right after the reload.
    EXPECT_EQ(OtherProgram(QStringLiteral("BEGIN IMMEDIATE; UPDATE orders SET AmountPaid = AmountPaid; COMMIT")),
              QString());
}

TEST_F(Follow, F5ReadsWhatTheDatabaseSays)
{
    Open();
    QWidget* Window = Form().Window();
    Window->activateWindow();
    QApplication::setActiveWindow(Window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window));
    TChartSeries& Ups = *Form().Chart1->Series(1);
    ASSERT_EQ(Ups.YValues()->Value(0), 1234.5);
    Ups.YValues()->SetValue(0, 5);  // the series only, not the orders
    QTest::keyClick(Window, Qt::Key_F5);
    ASSERT_GT(Form().Chart1->SeriesCount(), 1);
    EXPECT_EQ(Form().Chart1->Series(1)->YValues()->Value(0), 1234.5);
}

TEST_F(Follow, AViewInTheTablesPlaceLoadsWithoutAnErrorAndHovers)
{
    auto Prepared = std::make_unique<TOrdersDatabase>(StandardOrders(),
                                                      QStringList{QStringLiteral("ShipVIA"), QStringLiteral("SaleDate"),
                                                                  QStringLiteral("AmountPaid")},
                                                      QStringLiteral("order_rows"));
    Database = std::move(Prepared);
    ASSERT_EQ(OtherProgram(QStringLiteral("CREATE VIEW orders AS SELECT * FROM order_rows")), QString());
    CreateMainWindowAndPaint();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    ASSERT_GT(Form().Chart1->SeriesCount(), 1);
    MoveTo(BarCentre(1, 0));
    EXPECT_EQ(HoverSeriesIndex, 1);
    EXPECT_TRUE(Form().Caption().startsWith(QStringLiteral("Series 1, ValueIndex: 0")))
        << Form().Caption().toStdString();
    EXPECT_EQ(OtherProgram(QStringLiteral("BEGIN IMMEDIATE; UPDATE order_rows SET AmountPaid = AmountPaid; COMMIT")),
              QString());
}

// A reload that fails (the table renamed away) leaves the window watching: once the table
// is back, the chart comes back by itself, without F5, and the failure was shown once.
TEST_F(Follow, AFailedReloadKeepsFollowingUntilTheTableReadsAgain)
{
    Open();
    const QStringList Before = Chart1Text();
    ASSERT_EQ(OtherProgram(QStringLiteral("ALTER TABLE orders RENAME TO orders_away")), QString());
    WaitForErrors(1);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("orders"))) << Errors[0].toStdString();
    Idle();
    EXPECT_EQ(Errors.size(), 1) << "nothing changed, nothing to report";

    ASSERT_EQ(OtherProgram(QStringLiteral("ALTER TABLE orders_away RENAME TO orders")), QString());
    WaitForReloads(1);
    Paint();
    EXPECT_EQ(Chart1Text(), Before);
    EXPECT_EQ(Errors.size(), 1) << Errors.join(u'\n').toStdString();
}

// While the table cannot be read (a field renamed), each commit of another program
// reloads and fails the same way: the box comes once, not once per commit. A different
// failure is shown, and so is the same one again after a reload that went through.
TEST_F(Follow, TheSameFailureOnEveryCommitIsShownOnce)
{
    Open();
    ASSERT_EQ(OtherProgram(QStringLiteral("ALTER TABLE orders RENAME COLUMN ShipVIA TO Carrier")), QString());
    WaitForErrors(1);
    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("ShipVIA"))) << Errors[0].toStdString();
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(OtherProgram(QStringLiteral("UPDATE orders SET AmountPaid = AmountPaid + 1")), QString());
        Idle(800);
    }
    EXPECT_EQ(Errors.size(), 1) << Errors.join(u'\n').toStdString();

    // Mended, the chart comes back; broken again, the box says so again.
    ASSERT_EQ(OtherProgram(QStringLiteral("ALTER TABLE orders RENAME COLUMN Carrier TO ShipVIA")), QString());
    WaitForReloads(Form().ReloadCount() + 1);
    EXPECT_GT(Groups(), 0);
    EXPECT_EQ(Errors.size(), 1);
    ASSERT_EQ(OtherProgram(QStringLiteral("ALTER TABLE orders RENAME COLUMN ShipVIA TO Carrier")), QString());
    WaitForErrors(2);
    EXPECT_EQ(Errors.size(), 2) << "after a good reload the failure is news again";
}

// Another file moved over the database's name is another database: the chart follows it,
// which the open connection alone would never notice.
TEST_F(Follow, AFileMovedOverTheDatabaseIsFollowed)
{
    Open();
    const QString Other = Database->File() + QStringLiteral(".new");
    sqlite3* Db = nullptr;
    ASSERT_EQ(sqlite3_open(Other.toUtf8().constData(), &Db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(Db,
                     "CREATE TABLE orders (OrderNo INTEGER PRIMARY KEY, ShipVIA VARCHAR(7), SaleDate DATETIME, "
                     "AmountPaid CURRENCY); "
                     "INSERT INTO orders (ShipVIA, SaleDate, AmountPaid) VALUES ('Courier', '1994-12-05 00:00:00', 7)",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(Db);
    ASSERT_EQ(::rename(QFile::encodeName(Other).constData(), QFile::encodeName(Database->File()).constData()), 0);
    WaitForReload();
    Paint();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    ASSERT_EQ(Groups(), 1);
    EXPECT_EQ(Form().Chart1->Series(1)->Title(), QStringLiteral("Courier"));
}

}  // namespace
