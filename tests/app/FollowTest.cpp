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

#include <sqlite3.h>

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
    void WaitForReload() const
    {
        QElapsedTimer Waited;
        Waited.start();
        while (Form().ReloadCount() == 0 && Waited.elapsed() < 10000) {
            Application.ProcessMessages();
            QThread::msleep(10);
        }
    }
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

}  // namespace
