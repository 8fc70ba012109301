// SPDX-License-Identifier: MIT
// The records behind a bar: a double-click (or Enter on the current bar) opens exactly the
// records of that shipping method and sale date, on SQLite and on PostgreSQL, whatever
// quotes or letter case the texts hold; read-only until the Edit switch is on; a posted
// edit reaches the chart as a fresh start would show it, a refused one changes nothing.
#include "MainWindowFixture.h"

#include "app/RecordsForm.h"
#include "app/RecordsWindows.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chartui/view/Chart.h"
#include "platform/data/Alias.h"
#include "platform/data/Engine.h"
#include "platform/data/Table.h"
#include "platform/forms/Application.h"
#include "platform/forms/DataSetDelegate.h"
#include "platform/forms/DataSetModel.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

namespace {

// Quotes in a group, the same method in three letter cases, two sale dates, and one order
// before the cut-off (12 January 1994 under the tests' month-first locale).
std::vector<TOrderRow> QuotedAndMixedCaseOrders()
{
    // The orders are numbered 1 to 8 in the order of these rows, and the tests name them by that
    // number: the two O'Hare orders are 3 and 5, their bar stands at 35. Order 7 lies before the
    // cut-off, so its 1000 would stand out in any sum it slipped into.
    return {
        {QStringLiteral("UPS"), QStringLiteral("1994-12-05 00:00:00"), 10},
        {QStringLiteral("ups"), QStringLiteral("1994-12-05 00:00:00"), 20},
        {QStringLiteral("O'Hare"), QStringLiteral("1994-12-05 00:00:00"), 30},
        {QStringLiteral("UPS"), QStringLiteral("1994-12-06 00:00:00"), 40},
        {QStringLiteral("O'Hare"), QStringLiteral("1994-12-05 00:00:00"), 5},
        {QStringLiteral("Ups"), QStringLiteral("1994-12-06 00:00:00"), 7},
        {QStringLiteral("UPS"), QStringLiteral("1994-01-05 00:00:00"), 1000},
        {QStringLiteral("a\"b"), QStringLiteral("1994-12-06 00:00:00"), 3},
    };
}

// The engine a parameterized test runs on; it also picks the SQL dialect and the expectations
// where the two engines differ.
enum class TDbEngine { SQLite, PostgreSQL };

// Adds to the main window's fixture what the records tests share: a database on either engine,
// real mouse input on the chart, and answers read straight from the engine to hold the window's
// against.
class Records : public MainWindowTest {
protected:
    // The tests that loop over cases call it themselves after each case, and the framework calls
    // it once more at the end, so a second run over the same state has to do no harm.
    void TearDown() override
    {
        // The fixture's own teardown goes first: PostgreSQL refuses to drop a database while a
        // session is still connected to it.
        MainWindowTest::TearDown();
        if (!PgDatabase.isEmpty()) {
            // A failed drop is swallowed, as cleaning up must not decide the result of a test; the
            // database then merely stays on the server.
            try {
                auto admin = ConnectDatabase(ResolveAlias(QStringLiteral("RECORDSPGADMIN")));
                // The drop goes through the admin alias because PostgreSQL cannot drop the
                // database a session is connected to. IF EXISTS covers the second teardown, when
                // PgDatabase still names a database already gone.
                admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + admin->QuoteIdentifier(PgDatabase), {});
            } catch (...) {
            }
        }
    }

    // The window over these orders on the engine asked for; false (with the test skipped)
    // when PostgreSQL is asked for and the run has no server.
    bool OpenOn(TDbEngine Engine, const std::vector<TOrderRow>& Rows)
    {
        if (Engine == TDbEngine::SQLite) {
            Open(Rows);
            return true;
        }
        // Both the server's host and a database to connect to first are needed; with either one
        // empty the caller skips its test.
        if (qEnvironmentVariableIsEmpty("CROSSCHART_PG_HOST") || qEnvironmentVariableIsEmpty("CROSSCHART_PG_DB")) {
            // A run that sets CROSSCHART_REQUIRE_PG to a number other than 0 must not pass by
            // skipping, so the missing server is a failure there. Unset, the variable reads as 0
            // and the skip is quiet.
            EXPECT_EQ(qEnvironmentVariableIntValue("CROSSCHART_REQUIRE_PG"), 0)
                << "the PostgreSQL test server is required";
            return false;
        }
        // Made without rows: the orders go to the server below, and this object is used for its
        // alias file.
        auto Prepared = std::make_unique<TOrdersDatabase>(std::vector<TOrderRow>{});
        // Counted over the whole run: a database a test could not drop keeps its name.
        static int PgDatabases = 0;
        // The process number keeps parallel runs apart and the counter the databases of one run:
        // process 4711 makes records_4711_1, then records_4711_2. The name is kept before the
        // database is created, so TearDown also cleans up after a setup that broke off halfway.
        PgDatabase = QStringLiteral("records_%1_%2").arg(QCoreApplication::applicationPid()).arg(++PgDatabases);
        const QString Server = QStringLiteral("driver=postgresql\nhost=%1\nport=%2\nuser=%3\n")
                                   .arg(qEnvironmentVariable("CROSSCHART_PG_HOST"),
                                        qEnvironmentVariable("CROSSCHART_PG_PORT"),
                                        qEnvironmentVariable("CROSSCHART_PG_USER"));
        // Two aliases on one server: the admin one leads to a database that exists already, from
        // which the test's own is created and dropped, and SALESDEMO leads to that new one. They
        // have to be written before the first ResolveAlias below.
        Prepared->WriteAliases((QStringLiteral("[RECORDSPGADMIN]\n") + Server + QStringLiteral("database=") +
                                qEnvironmentVariable("CROSSCHART_PG_DB") + QStringLiteral("\n[SALESDEMO]\n") + Server +
                                QStringLiteral("database=") + PgDatabase + u'\n')
                                   .toUtf8());
        {
            // The block ends the admin connection as soon as the database exists.
            auto Admin = ConnectDatabase(ResolveAlias(QStringLiteral("RECORDSPGADMIN")));
            Admin->Execute(QStringLiteral("CREATE DATABASE ") + Admin->QuoteIdentifier(PgDatabase), {});
        }
        {
            auto Db = ConnectDatabase(ResolveAlias(QStringLiteral("SALESDEMO")));
            // PostgreSQL folds unquoted names to lower case, so the column names are quoted to
            // keep their capitals. The serial key counts from 1 in the order of the inserts, which
            // gives the orders the same numbers as their places in Rows.
            Db->Execute(QStringLiteral("CREATE TABLE orders (\"OrderNo\" serial PRIMARY KEY, \"ShipVIA\" varchar(20), "
                                       "\"SaleDate\" timestamp, \"AmountPaid\" double precision)"),
                        {});
            // The sale date is bound as a date and time, not as text, to suit the timestamp
            // column; the format must match the texts in TOrderRow exactly, or fromString gives an
            // invalid date.
            for (const TOrderRow& Row : Rows)
                Db->Execute(QStringLiteral(
                                "INSERT INTO orders (\"ShipVIA\", \"SaleDate\", \"AmountPaid\") VALUES (?, ?, ?)"),
                            {Row.ShipVIA, QDateTime::fromString(Row.SaleDate, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             Row.AmountPaid});
        }
        // The main window opens last, over a database that is already filled.
        Open(std::move(Prepared));
        return true;
    }

    // A real double-click of the left button at a client position of Chart1.
    void DoubleClick(QPoint At) const
    {
        // The events go to the chart's widget directly and are handled before sendEvent returns,
        // so a caller can look at the result at once.
        QWidget* Widget = Chart1Widget();
        const QPointF Local(At);
        const QPointF Global = Widget->mapToGlobal(Local);
        // Qt reports a double-click as press, release, double-click, release; the widget gets the
        // whole row, since a lone double-click event would skip what the first press does.
        for (QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // The buttons of a mouse event are those held after it, so a release of the left
            // button carries none while the press and the double-click carry the left one.
            const Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent Event(Type, Local, Global, Qt::LeftButton, Held, Qt::NoModifier);
            QCoreApplication::sendEvent(Widget, &Event);
        }
        Paint();
    }

    // The main form owns the list and this is a reference to it, so it changes as windows open and
    // close; take the size by value to compare before and after.
    const std::vector<TRecordsForm*>& Windows() const { return Form().RecordsWindows().Windows(); }
    // New windows are taken to stand at the end of the list; nullptr while none is open.
    TRecordsForm* LastWindow() const { return Windows().empty() ? nullptr : Windows().back(); }

    // The window's records, one column of the grid's model, as typed values.
    static QVariantList Column(const TRecordsForm& Window, const QString& Field)
    {
        // Reading goes through the model, as the grid does, so what is compared is what the window
        // shows and not what a query of the test's own would give.
        const TDataSetModel& Model = *Window.Model();
        // The column is found by its heading. An unknown heading fails the test through the check
        // below and gives invalid values, not a crash on a wrong column.
        int At = -1;
        for (int c = 0; c < Model.columnCount(); ++c)
            if (Model.headerData(c, Qt::Horizontal).toString() == Field)
                At = c;
        EXPECT_GE(At, 0) << Field.toStdString();
        QVariantList Values;
        // The edit role gives the typed value, a number or a date, where the display role would
        // give a formatted text; the values keep the order of the rows.
        for (int r = 0; r < Model.rowCount(); ++r)
            Values << Model.data(Model.index(r, At), Qt::EditRole);
        return Values;
    }

    // The numbers stay in row order, and the lists they are compared with are sorted by number, so
    // the comparisons also hold the window to showing its records in that order.
    static QList<qlonglong> Keys(const TRecordsForm& Window)
    {
        QList<qlonglong> Keys;
        for (const QVariant& Key : Column(Window, QStringLiteral("OrderNo")))
            Keys << Key.toLongLong();
        return Keys;
    }

    // The order numbers of a cell, asked of the engine directly: the group as the
    // cross-tab compares it, the sale date, and the program's cut-off.
    QList<qlonglong> ExpectedKeys(TDbEngine Engine, const QString& Group, const QString& Label,
                                  bool CaseSensitive) const
    {
        // The label is read month first, so 12/5/1994 is 5 December 1994. A label in another form
        // fails here instead of quietly matching no order.
        const QDate Day = QDate::fromString(Label, QStringLiteral("M/d/yyyy"));
        EXPECT_TRUE(Day.isValid()) << Label.toStdString();
        const bool Pg = Engine == TDbEngine::PostgreSQL;
        // PostgreSQL needs the quotes to find the mixed-case columns; SQLite finds them in any
        // letter case.
        const QString Ship = Pg ? QStringLiteral("\"ShipVIA\"") : QStringLiteral("ShipVIA");
        const QString Sale = Pg ? QStringLiteral("\"SaleDate\"") : QStringLiteral("SaleDate");
        // The time of day is cut off on either engine, so an order at 10:30 belongs to the same
        // day as one at midnight.
        const QString Day0 = Pg ? Sale + QStringLiteral("::date") : QStringLiteral("date(SaleDate)");
        // Under the folded rule both sides go through upper(), so the three spellings of one
        // method meet in one group; the case-sensitive rule compares the texts as they are.
        QString Sql = (Pg ? QStringLiteral("SELECT \"OrderNo\" FROM orders WHERE ")
                          : QStringLiteral("SELECT OrderNo FROM orders WHERE ")) +
                      (CaseSensitive ? Ship + QStringLiteral(" = ?")
                                     : QStringLiteral("upper(") + Ship + QStringLiteral(") = upper(?)")) +
                      QStringLiteral(" AND ") + Day0 + QStringLiteral(" = ? AND ") + Day0 +
                      QStringLiteral(" > ? ORDER BY 1");
        auto Db = ConnectDatabase(ResolveAlias(QStringLiteral("SALESDEMO")));
        // The parameters follow the question marks: group, day, cut-off. The cut-off is exclusive,
        // so an order of 12 January 1994 itself would not count. SQLite's date() gives a text such
        // as 1994-12-05, so the days are passed as ISO texts there and as dates on PostgreSQL.
        auto Rows = Db->Query(Sql, {Group, Pg ? QVariant(Day) : QVariant(Day.toString(Qt::ISODate)),
                                    Pg ? QVariant(QDate(1994, 1, 12)) : QVariant(QStringLiteral("1994-01-12"))});
        QList<qlonglong> Keys;
        while (Rows->Step())
            Keys << Rows->Value(0).toLongLong();
        return Keys;
    }

    // What a fresh start over the database as it is now shows in Chart1.
    QStringList FreshChart1Text()
    {
        // The old main window has to go before another is made. Forms and series taken from it are
        // not to be used after this call, which is why the tests make it their last step for a
        // window.
        Form1->Free();
        CreateMainWindowAndPaint();
        return Chart1Text();
    }

    // Serves to show that nothing was written: a single changed byte in the database file gives
    // another hash. It reads the fixture's SQLite file, so it says nothing about a PostgreSQL
    // database.
    QByteArray FileHash() const
    {
        QFile File(Database->File());
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256);
    }

    // Runs statements on the file through the SQLite library itself, past the program's own data
    // layer, like another program would. Several statements may stand in one string, parted by
    // semicolons. A failed assertion here leaves only this helper; the calling test is marked
    // failed but goes on.
    void SqliteExec(const QString& Sql) const
    {
        sqlite3* Db = nullptr;
        ASSERT_EQ(sqlite3_open(Database->File().toUtf8().constData(), &Db), SQLITE_OK);
        char* Error = nullptr;
        const int Rc = sqlite3_exec(Db, Sql.toUtf8().constData(), nullptr, nullptr, &Error);
        // The message belongs to SQLite, so it is copied before sqlite3_free; it is null when all
        // went well.
        const QString Text = QString::fromUtf8(Error ? Error : "");
        sqlite3_free(Error);
        // Closed before the result is checked, because the assertion returns at once and would
        // leave the file open.
        sqlite3_close(Db);
        ASSERT_EQ(Rc, SQLITE_OK) << Text.toStdString();
    }

    // Opens the records of the group series titled Group at sale date Label.
    TRecordsForm* OpenCell(const QString& Group, const QString& Label)
    {
        // The count starts at 1 because series 0 is not one of the group series.
        for (int i = 1; i < Form().Chart1->SeriesCount(); ++i) {
            TChartSeries* Series = Form().Chart1->Series(i);
            // A series need not have a point on every date; a label it lacks gives an index below
            // zero and the search goes on.
            const int j = Series->Labels().IndexOfLabel(Label);
            if (Series->Title() == Group && j >= 0) {
                // The pointer first leaves the bars, so a hover left over from an earlier step has
                // no part in what the double-click opens.
                MoveTo(NoBar());
                DoubleClick(BarCentre(i, j));
                return LastWindow();
            }
        }
        // The failure is recorded here, with the cell's name, and the nullptr lets the caller stop
        // with its own assertion before using the window.
        ADD_FAILURE() << "no bar " << Group.toStdString() << " on " << Label.toStdString();
        return nullptr;
    }

    // Empty on SQLite, which tells TearDown that there is nothing to drop on a server.
    QString PgDatabase;
};

// Runs the same test body once for each engine named in the instantiation; GetParam() tells which
// one it is.
class RecordsOnEngine : public Records, public ::testing::WithParamInterface<TDbEngine> {};

// Walks through the drawn bars and holds each window against the engine's own answer in three
// ways: the order numbers, the sum of the amounts against the bar's height, and the title.
TEST_P(RecordsOnEngine, ADoubleClickOnABarOpensExactlyThatCellsRecordsUnderBothCaseRules)
{
    if (!OpenOn(GetParam(), QuotedAndMixedCaseOrders()))
        GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();

    // The first round takes the chart as it opened; the second switches the cross-tab to folded
    // letter case.
    for (const bool CaseSensitive : {true, false}) {
        SCOPED_TRACE(CaseSensitive ? "case sensitive" : "case folded");
        if (!CaseSensitive) {
            // The rule is changed first, then the source made active and the chart painted, so the
            // loops below meet the series built under the new rule. Series pointers from the first
            // round are not carried over.
            OrdersCrossTab->SetCaseSensitive(false);
            OrdersCrossTab->SetActive(true);
            Paint();
        }
        // Every bar that holds records, one window each.
        int Opened = 0;
        for (int i = 1; i < Form().Chart1->SeriesCount(); ++i) {
            TChartSeries& Series = *Form().Chart1->Series(i);
            for (int j = 0; j < Series.Count(); ++j) {
                // A null point is a group without a value on that date; there is no bar to click.
                if (Series.IsNull(j))
                    continue;
                SCOPED_TRACE((Series.Title() + QStringLiteral(" on ") + Series.Labels().Label(j)).toStdString());
                MoveTo(NoBar());
                // The bar is hovered before the caption is noted, so the caption already holds the
                // hover's report; the check after the double-click then shows that opening a
                // window left it alone.
                MoveTo(BarCentre(i, j));
                const QString Caption = Form().Caption();
                const size_t Before = Windows().size();
                DoubleClick(BarCentre(i, j));
                // Counted, not just looked at: LastWindow() would also give an older window had
                // the double-click opened none.
                ASSERT_EQ(Windows().size(), Before + 1);
                const TRecordsForm& Window = *LastWindow();
                const QList<qlonglong> Expected = ExpectedKeys(GetParam(), Series.Title(), Series.Labels().Label(j),
                                                               CaseSensitive);
                EXPECT_EQ(Keys(Window), Expected);
                double Total = 0;
                for (const QVariant& Amount : Column(Window, QStringLiteral("AmountPaid")))
                    Total += Amount.toDouble();
                // The bar is the sum of its records: O'Hare on 5 December is 30 + 5 = 35, and with
                // letter case folded the orders of 10 and 20 on that day share one bar of 30.
                EXPECT_DOUBLE_EQ(Total, Series.YValues()->Value(j));
                EXPECT_EQ(Window.Caption(),
                          RecordsCaption({Series.Title(), Series.Labels().Label(j)}, true,
                                         static_cast<int>(Expected.size()), Series.YValues()->Value(j)));
                // The hover's report and Chart2 are the hover's alone.
                EXPECT_EQ(Form().Caption(), Caption);
                EXPECT_EQ(HoverSeriesIndex, i);
                // A bar without records is compared like the others but not counted, so the total
                // below counts cells that really hold orders.
                Opened += Expected.isEmpty() ? 0 : 1;
            }
        }
        // Every group and sale date that has orders past the cut-off had its bar.
        EXPECT_EQ(Opened, CaseSensitive ? 6 : 4);
        // The next round starts with no window open, as its bars are counted afresh.
        Form().RecordsWindows().CloseAll();
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// The lambda puts the engine's name at the end of the test's name in place of a bare index, so a
// failure or a filter names the engine.
INSTANTIATE_TEST_SUITE_P(Engines, RecordsOnEngine, ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         [](const auto& Info) { return Info.param == TDbEngine::SQLite ? "SQLite" : "PostgreSQL"; });

// A bar opens exactly the records it sums, whatever shape its label and group texts take,
// in every locale and under both case rules. Each amount is a power of two, so a bar's
// value names its records, which an SQL query then lists.
TEST_P(RecordsOnEngine, EveryBarOpensTheRecordsItSumsWhateverItsTextsLookLike)
{
    const bool Pg = GetParam() == TDbEngine::PostgreSQL;
    // With distinct powers of two a sum can be made in one way only: the four orders of 5 January
    // that fold together give 1 + 2 + 4 + 8 = 15, and without folding the first three give 7 and
    // the fourth its own 8.
    const std::vector<TOrderRow> Rows = {
        {QStringLiteral("UPS"), QStringLiteral("1995-01-05 00:00:00"), 1},       // midnight
        {QStringLiteral("UPS"), QStringLiteral("1995-01-05 10:30:00"), 2},       // a time
        {QStringLiteral("UPS"), QStringLiteral("1995-01-05 10:30:00"), 4},       // milliseconds, below
        {QStringLiteral("ups"), QStringLiteral("1995-01-05 10:30:00"), 8},       // folds into UPS
        {QStringLiteral("\u00c9a"), QStringLiteral("1995-01-06 00:00:00"), 16},  // "Éa": apart from "éa"
        {QStringLiteral("\u00e9A"), QStringLiteral("1995-01-06 00:00:00"), 32},  // "éA" folds with "éa"
        {QStringLiteral("\u00e9a"), QStringLiteral("1995-01-06 00:00:00"), 64},
        {QStringLiteral("DHL"), QStringLiteral("1995-01-07 06:00:00"), 128},  // a day number, below
        {QStringLiteral("DHL"), QStringLiteral("1995-01-07 06:00:00"), 256},
        {QStringLiteral("U"), QStringLiteral("1995-01-05 00:00:00"), 512},  // not UTF-8, below
    };
    if (!OpenOn(GetParam(), Rows))
        GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
    auto Db = ConnectDatabase(ResolveAlias(QStringLiteral("SALESDEMO")));
    if (Pg) {
        // Order 3 now differs from order 2 by a quarter of a second; both must still fall into the
        // bar of their day.
        Db->Execute(QStringLiteral("UPDATE orders SET \"SaleDate\" = '1995-01-05 10:30:00.250' WHERE \"OrderNo\" = 3"),
                    {});
    } else {
        // SQLite keeps whatever type a value has, so these odd values can be stored there and not
        // in PostgreSQL's typed columns. The number is a Julian day: 2449718.5 is midnight of 1
        // January 1995, so 2449724.75 is 7 January at 06:00, the very moment order 9 holds as
        // text. The CAST keeps the bytes of the blob as they are, which makes a text that is not
        // UTF-8.
        SqliteExec(
            QStringLiteral("UPDATE orders SET SaleDate = '1995-01-05 10:30:00.250' WHERE OrderNo = 3; "
                           "UPDATE orders SET SaleDate = 2449724.75 WHERE OrderNo = 8; "
                           "UPDATE orders SET ShipVIA = CAST(X'55C0' AS TEXT) WHERE OrderNo = 10"));
    }
    // A default-constructed QLocale is a copy of the current default, kept to be put back at the
    // end.
    const QLocale Saved;
    for (const char* Locale : {"C", "de_DE", "en_US"}) {
        // The locale is set before the orders are read again, so the labels of this round are made
        // under it and a window has to find its day from a label in that form.
        QLocale::setDefault(QLocale(QString::fromLatin1(Locale)));
        for (const bool CaseSensitive : {true, false}) {
            SCOPED_TRACE(std::string(Locale) + (CaseSensitive ? ", case sensitive" : ", case folded"));
            OrdersCrossTab->SetCaseSensitive(CaseSensitive);
            OrdersCrossTab->SetActive(true);
            // The rows were changed behind the window's back after it opened, so the chart has to
            // read them again before its bars are compared.
            Form().RefreshOrders();
            Paint();
            QList<qlonglong> Seen;
            for (int i = 1; i < Form().Chart1->SeriesCount(); ++i) {
                TChartSeries& Series = *Form().Chart1->Series(i);
                for (int j = 0; j < Series.Count(); ++j) {
                    if (Series.IsNull(j))
                        continue;
                    // The amounts add up to 1023 at most, which a double holds exactly, so the
                    // cast loses nothing.
                    const auto Value = static_cast<qlonglong>(Series.YValues()->Value(j));
                    SCOPED_TRACE((Series.Title() + QStringLiteral(" on ") + Series.Labels().Label(j)).toStdString());
                    // No order has an amount of 0, so a value of 0 names no records.
                    if (Value == 0)
                        continue;
                    MoveTo(NoBar());
                    DoubleClick(BarCentre(i, j));
                    ASSERT_NE(LastWindow(), nullptr);
                    // An order is behind the bar when its own bit is set in the bar's value: 96 is
                    // 32 + 64, so orders 6 and 7. The query repeats neither the rule for letter
                    // case nor the one for dates, so a mistake in those cannot hide in the
                    // expectation.
                    auto Expected = Db->Query(QStringLiteral(
                                                  "SELECT \"OrderNo\" FROM orders WHERE (CAST(? AS bigint) & "
                                                  "CAST(\"AmountPaid\" AS bigint)) <> 0 ORDER BY 1"),
                                              {Value});
                    QList<qlonglong> Keys;
                    while (Expected->Step())
                        Keys << Expected->Value(0).toLongLong();
                    // The local list hides the method of the same name, hence this->.
                    EXPECT_EQ(this->Keys(*LastWindow()), Keys);
                    Seen += Keys;
                    Form().RecordsWindows().CloseAll();
                }
            }
            // Every order is behind exactly one bar.
            std::sort(Seen.begin(), Seen.end());
            // Sorted, the numbers seen must be exactly 1 to 10: an order behind no bar would leave
            // a gap, and one behind two bars would come twice.
            QList<qlonglong> All;
            for (qlonglong No = 1; No <= static_cast<qlonglong>(Rows.size()); ++No)
                All << No;
            EXPECT_EQ(Seen, All);
        }
    }
    // The default locale belongs to the whole process, and other tests count on month-first dates.
    QLocale::setDefault(Saved);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// A group text is a whole value: a trailing star is no prefix search, and the empty group
// holds the orders without a shipping method as well as those with an empty one.
TEST_F(Records, AStarIsACharacterAndTheEmptyGroupHoldsTheNullOnes)
{
    Open({
        {QString(), QStringLiteral("1994-12-05 00:00:00"), 1},
        {QString(), QStringLiteral("1994-12-05 00:00:00"), 2},
        {QStringLiteral("UPS*"), QStringLiteral("1994-12-05 00:00:00"), 4},
        {QStringLiteral("UPS-x"), QStringLiteral("1994-12-05 00:00:00"), 8},
    });
    // Order 2 loses its shipping method altogether while order 1 keeps the one it was stored with;
    // the window is already open, so the orders are read again afterwards.
    SqliteExec(QStringLiteral("UPDATE orders SET ShipVIA = NULL WHERE OrderNo = 2"));
    Form().RefreshOrders();
    Paint();
    // Had the star been taken as a prefix search, its window would hold orders 3 and 4; it must
    // hold 3 alone.
    const struct {
        QString Group;
        QList<qlonglong> Keys;
    } Cases[] = {{QString(), {1, 2}}, {QStringLiteral("UPS*"), {3}}, {QStringLiteral("UPS-x"), {4}}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Group.toStdString());
        TRecordsForm* Window = OpenCell(Case.Group, QStringLiteral("12/5/1994"));
        ASSERT_NE(Window, nullptr);
        EXPECT_EQ(Keys(*Window), Case.Keys);
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(Records, TheTitleNamesTheCellItsOrdersAndTheirTotal)
{
    // The caption is a plain function of the cell, a flag, the count and the total. The amount
    // gets thousands separators and no needless decimals: 22241.92 becomes 22,241.92 and 2000
    // becomes 2,000.
    EXPECT_EQ(RecordsCaption({QStringLiteral("UPS"), QStringLiteral("21/12/1994")}, true, 17, 22241.92),
              QStringLiteral("UPS on 21/12/1994: 17 orders, 22,241.92"));
    EXPECT_EQ(RecordsCaption({QStringLiteral("DHL"), QStringLiteral("x")}, true, 1, 2000),
              QStringLiteral("DHL on x: 1 order, 2,000"));
    // With the flag false the date is left out, along with the word before it, and a count of 0
    // takes the plural.
    EXPECT_EQ(RecordsCaption({QStringLiteral("DHL"), QString()}, false, 0, 0), QStringLiteral("DHL: 0 orders, 0"));
}

TEST_F(Records, ADoubleClickOnNoBarOpensNothingAndEnterOpensTheCurrentBar)
{
    Open();
    DoubleClick(NoBar());
    EXPECT_TRUE(Windows().empty());

    // Enter without a current bar is an ordinary key.
    QKeyEvent Early(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(Chart1Widget(), &Early);
    EXPECT_TRUE(Windows().empty());

    MoveTo(BarCentre(2, 1));  // DHL on the second date
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the chart's widget, so the test does not depend on which window has the
    // keyboard focus.
    QCoreApplication::sendEvent(Chart1Widget(), &Enter);
    ASSERT_EQ(Windows().size(), 1u);
    // The cell must carry the very label of the chart's point, as that text is what the records
    // are looked up by.
    EXPECT_EQ(LastWindow()->Cell().Group, QStringLiteral("DHL"));
    EXPECT_EQ(LastWindow()->Cell().Label, Form().Chart1->Series(2)->Labels().Label(1));
    EXPECT_EQ(LastWindow()->Model()->rowCount(), 1);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(Records, TheToolbarsCommandsHaveKeysShownInTheirHints)
{
    Open();
    TRecordsForm* Window = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/5/1994"));
    ASSERT_NE(Window, nullptr);
    const std::pair<QAction*, QKeySequence> keys[] = {
        {Window->EditAction(), QKeySequence(Qt::CTRL | Qt::Key_E)},
        {Window->PostAction(), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {Window->CancelAction(), QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {Window->ExportAction(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
    };
    for (const auto& [action, key] : keys) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_EQ(action->shortcut(), key);
        // The key is written as the platform writes it, such as (Ctrl+E), so the expected hint is
        // made with NativeText too and not spelled out.
        EXPECT_TRUE(action->toolTip().endsWith(QStringLiteral("(%1)").arg(key.toString(QKeySequence::NativeText))));
    }
    // The key works from the grid, where the focus is.
    QWidget* Top = Window->Window();
    Top->show();
    Top->activateWindow();
    QApplication::setActiveWindow(Top);
    // Qt gives shortcuts to the active window only, and activation may arrive later than the call
    // that asks for it, so the key is pressed after the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Top));
    Window->Grid()->setFocus();
    QTest::keyClick(Window->Grid(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(Window->EditAction()->isChecked());
}

TEST_F(Records, ReadOnlyByDefaultNothingCanBeWritten)
{
    Open();
    // Taken once the main window is open, so that whatever opening does to the file is not
    // mistaken for a write by the records window.
    const QByteArray Before = FileHash();
    TRecordsForm* Window = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/5/1994"));
    ASSERT_NE(Window, nullptr);
    TDataSetModel& Model = *Window->Model();
    ASSERT_EQ(Model.rowCount(), 1);
    // The columns stand as in the table: order number 0, shipping method 1, sale date 2, amount 3.
    const QModelIndex Amount = Model.index(0, 3);
    // The flag is what keeps the grid from opening an editor, and setData refuses by itself as
    // well, so code that skips the grid cannot edit either. An editing row of -1 means that no
    // record is in edit.
    EXPECT_FALSE(Model.flags(Amount) & Qt::ItemIsEditable);
    EXPECT_FALSE(Model.setData(Amount, 1.0));
    EXPECT_EQ(Model.EditingRow(), -1);

    // Typing into the grid opens no editor, and Post has nothing to write.
    Window->Grid()->setCurrentIndex(Amount);
    // A cell's editor is a child widget of the viewport, so an unchanged number of children shows
    // that the key opened none.
    const auto Editors = Window->Grid()->viewport()->findChildren<QWidget*>().size();
    QKeyEvent Key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QCoreApplication::sendEvent(Window->Grid(), &Key);
    EXPECT_EQ(Window->Grid()->viewport()->findChildren<QWidget*>().size(), Editors);
    EXPECT_FALSE(Window->PostAction()->isEnabled());
    // The action is triggered although it is disabled; a disabled QAction does not pass the
    // trigger on.
    Window->PostAction()->trigger();
    Window->Close();
    Paint();
    EXPECT_TRUE(Windows().empty());
    // The hash is taken after both windows are gone, so a write made while closing would show as
    // well.
    Form1->Free();
    EXPECT_EQ(FileHash(), Before);
}

TEST_F(Records, APostedEditReachesTheChartAsAFreshStartShowsIt)
{
    struct TCase {
        const char* Name;
        int Column;
        QVariant Value;
    };
    // A changed amount keeps the record in its cell, while a changed shipping method moves it to
    // another one. The index is that of the model's column.
    const TCase Cases[] = {
        {"a new amount", 3, 99.5},
        {"another shipping method", 1, QStringLiteral("FedEx")},
        {"a new shipping method", 1, QStringLiteral("USPS")},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Each case opens a database and a main window of its own, since the one before has
        // changed its data; the TearDown at the end of the loop belongs to this.
        Open();
        const QStringList Old = Chart1Text();
        TRecordsForm* Window = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/5/1994"));
        ASSERT_NE(Window, nullptr);
        // The switch has to be on first, as the model refuses setData while it is read-only.
        Window->EditAction()->setChecked(true);
        ASSERT_TRUE(Window->Model()->setData(Window->Model()->index(0, Case.Column), Case.Value));
        EXPECT_TRUE(Window->PostAction()->isEnabled());
        Window->PostAction()->trigger();
        Paint();
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        EXPECT_EQ(Window->Model()->EditingRow(), -1);
        const QStringList Reloaded = Chart1Text();
        // Without this check the comparison with a fresh start would also pass if the edit had
        // reached neither chart.
        EXPECT_NE(Reloaded, Old);
        // The window follows: the record stays or leaves the cell, the title adds up.
        if (Case.Column == 3) {
            EXPECT_EQ(Window->Caption(), QStringLiteral("UPS on 12/5/1994: 1 order, 99.5"));
        } else {
            EXPECT_EQ(Window->Model()->rowCount(), 0);
        }
        // The chart reloaded in place must equal one built from nothing. The call frees the main
        // window, so it comes after the last use of Window.
        EXPECT_EQ(FreshChart1Text(), Reloaded);
        TearDown();
    }
}

TEST_F(Records, AnEditTheEngineRefusesChangesNeitherTheDatabaseNorTheChart)
{
    Open();
    // The trigger puts the rule into the database alone: the model knows nothing of it and accepts
    // -5, and the refusal comes from the engine when the edit is posted.
    SqliteExec(
        QStringLiteral("CREATE TRIGGER amounts_not_negative BEFORE UPDATE ON orders WHEN NEW.AmountPaid < 0 "
                       "BEGIN SELECT RAISE(ABORT, 'AmountPaid must not be negative'); END"));
    // Creating the trigger changes the file too, so the hash is taken after it.
    const QByteArray Before = FileHash();
    const QStringList Chart = Chart1Text();
    TRecordsForm* Window = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/5/1994"));
    ASSERT_NE(Window, nullptr);
    Window->EditAction()->setChecked(true);
    TDataSetModel& Model = *Window->Model();
    const QModelIndex Amount = Model.index(0, 3);
    const QVariant Was = Model.data(Amount, Qt::EditRole);
    ASSERT_TRUE(Model.setData(Amount, -5.0));
    Window->PostAction()->trigger();
    Paint();

    ASSERT_EQ(Errors.size(), 1);
    EXPECT_TRUE(Errors[0].contains(QStringLiteral("AmountPaid must not be negative"))) << Errors[0].toStdString();
    // The record is still in edit, with the edit kept; the chart and the file as they were.
    EXPECT_EQ(Model.EditingRow(), 0);
    EXPECT_EQ(Model.data(Amount, Qt::EditRole).toDouble(), -5.0);
    EXPECT_TRUE(Window->PostAction()->isEnabled());
    EXPECT_EQ(Chart1Text(), Chart);
    EXPECT_EQ(FileHash(), Before);

    // Cancel must bring back the value as it was read, without writing to the file.
    Window->CancelAction()->trigger();
    EXPECT_EQ(Model.EditingRow(), -1);
    EXPECT_EQ(Model.data(Amount, Qt::EditRole), Was);
    EXPECT_EQ(FileHash(), Before);
}

TEST_F(Records, TheShownRecordsExportAsCsv)
{
    Open(QuotedAndMixedCaseOrders());
    TRecordsForm* Window = OpenCell(QStringLiteral("O'Hare"), QStringLiteral("12/5/1994"));
    ASSERT_NE(Window, nullptr);
    QTemporaryDir Folder;
    const QString File = Folder.filePath(QStringLiteral("records.csv"));
    Window->ExportCsv(File);
    QFile Csv(File);
    ASSERT_TRUE(Csv.open(QIODevice::ReadOnly));
    // Lines end in CR LF under a line of field names. A sale date at midnight is written as the
    // bare day and 30 without decimals; the apostrophe needs no quoting.
    EXPECT_EQ(Csv.readAll(), QByteArray("OrderNo,ShipVIA,SaleDate,AmountPaid\r\n"
                                        "3,O'Hare,1994-12-05,30\r\n"
                                        "5,O'Hare,1994-12-05,5\r\n"));
    Window = OpenCell(QStringLiteral("a\"b"), QStringLiteral("12/6/1994"));
    ASSERT_NE(Window, nullptr);
    Window->ExportCsv(File);
    Csv.close();
    ASSERT_TRUE(Csv.open(QIODevice::ReadOnly));
    // A text with a quote in it is put in quotes and its own quote doubled, so a"b becomes "a""b".
    // The export replaced the earlier content of the file, or the O'Hare lines would still be
    // there.
    EXPECT_EQ(Csv.readAll(), QByteArray("OrderNo,ShipVIA,SaleDate,AmountPaid\r\n"
                                        "8,\"a\"\"b\",1994-12-06,3\r\n"));
}

TEST_F(Records, SeveralWindowsEachGoesWhenClosedAndAllGoWithTheMainWindow)
{
    Open();
    TRecordsForm* First = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/5/1994"));
    TRecordsForm* Second = OpenCell(QStringLiteral("DHL"), QStringLiteral("12/6/1994"));
    TRecordsForm* Third = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/6/1994"));
    // Opening another cell adds a window and does not reuse the one before.
    ASSERT_EQ(Windows().size(), 3u);
    EXPECT_NE(First, Second);
    EXPECT_TRUE(Second->Window()->isVisible());

    Second->Close();
    Paint();
    ASSERT_EQ(Windows().size(), 2u);
    // The windows left keep their order, and the pointers to them stay good after one from the
    // middle has gone.
    EXPECT_EQ(Windows()[0], First);
    EXPECT_EQ(Windows()[1], Third);

    Form().Close();
    Paint();
    EXPECT_TRUE(Windows().empty());
}

// Edits land where, and only where, the user says: one table of cases per engine, each
// checking what the database holds afterwards, not only what the window shows.
class RecordsEditOnEngine : public RecordsOnEngine {
protected:
    // Each call makes a new connection, separate from those of the program, so it sees what has
    // been committed and nothing of an edit still pending in a window.
    static std::unique_ptr<TEngineConnection> Db()
    {
        return ConnectDatabase(ResolveAlias(QStringLiteral("SALESDEMO")));
    }
    // The temporary connection lives until the statement has run, then closes, so no lock or
    // session stays behind.
    static void Exec(const QString& Sql, const QVariantList& Params = {}) { Db()->Execute(Sql, Params); }

    // The orders as the database holds them: number, shipping method, amount.
    static QStringList Content()
    {
        const auto Connection = Db();  // the cursor reads through it
        // Quoted names work on both engines, so one query serves them; the fixed order makes two
        // lists comparable as they are.
        auto Rows = Connection->Query(QStringLiteral(
                                          "SELECT \"OrderNo\", \"ShipVIA\", \"AmountPaid\" FROM orders ORDER BY 1"),
                                      {});
        QStringList Lines;
        while (Rows->Step())
            Lines << Rows->Value(0).toString() + u'|' + Rows->Value(1).toString() + u'|' +
                         (Rows->Value(2).isNull() ? QStringLiteral("NULL")
                                                  : QString::number(Rows->Value(2).toDouble(), 'g', 17));
        return Lines;
    }
    static QVariant Stored(int OrderNo, const QString& Field)
    {
        const auto Connection = Db();
        // A field name cannot be a parameter, so it is put into the text, while the number is
        // bound.
        auto Rows = Connection->Query(QStringLiteral("SELECT \"%1\" FROM orders WHERE \"OrderNo\" = ?").arg(Field),
                                      {OrderNo});
        // A text marks a missing record, so that it is not mistaken for a field that holds NULL.
        return Rows->Step() ? Rows->Value(0) : QVariant(QStringLiteral("(no record)"));
    }

    // The O'Hare orders of 5 December 1994, numbers 3 (30) and 5 (5), with Edit on and
    // the questions answered from Answers (recorded in Asked).
    TRecordsForm* OpenForEditing()
    {
        TRecordsForm* Window = OpenCell(QStringLiteral("O'Hare"), QStringLiteral("12/5/1994"));
        if (!Window)
            return nullptr;
        // Stands in for the question box: the result is the index of the chosen button, and -1, no
        // choice made, once the answers run out. It refers to the test object, so the window must
        // be gone before the test is.
        Window->OnAsk = [this](const QString& Text, const QStringList&) {
            Asked << Text;
            if (Answers.empty())
                return -1;
            // The answers are used up from the front, in the order the questions come.
            const int Answer = Answers.front();
            Answers.erase(Answers.begin());
            return Answer;
        };
        Window->EditAction()->setChecked(true);
        EXPECT_EQ(Window->Model()->rowCount(), 2);
        return Window;
    }
    static int AmountColumn() { return 3; }
    // Goes in as text under the model's own role, the way an editor hands over what was typed, so
    // the model has to turn it into the field's type. False means that the model refused it.
    static bool Type(TRecordsForm& Window, int Row, int Column, const QString& Text)
    {
        return Window.Model()->setData(Window.Model()->index(Row, Column), Text, TDataSetModel::EditTextRole);
    }

    void SetAliasTimeout(int Seconds) const
    {
        // The file read here is the one the environment variable names. The timeout goes in right
        // below the section's heading; set it before opening the window that should use it, as a
        // connection already made has taken its settings.
        QFile File(qEnvironmentVariable("CROSSCHART_ALIASES"));
        ASSERT_TRUE(File.open(QIODevice::ReadOnly));
        QByteArray Text = File.readAll();
        File.close();
        Text.replace("[SALESDEMO]\n", "[SALESDEMO]\ntimeout=" + QByteArray::number(Seconds) + "\n");
        ASSERT_TRUE(File.open(QIODevice::WriteOnly | QIODevice::Truncate));
        File.write(Text);
    }

    // The texts of the questions in the order they were asked, to check that a question came and
    // that no needless one did.
    QStringList Asked;
    // The buttons to press, by index, one for each question to come. Both lists are emptied before
    // each case.
    std::vector<int> Answers;
};

TEST_P(RecordsEditOnEngine, EveryCaseLeavesTheDatabaseAsTheUserSaid)
{
    const bool Pg = GetParam() == TDbEngine::PostgreSQL;
    using TRun = std::function<void(RecordsEditOnEngine&, TRecordsForm&)>;
    // One case: a name for the failure trace, and a function that gets a fresh database and an
    // open window with Edit on.
    struct TCase {
        const char* Name;
        TRun Run;
        // For cases that use what only the server has; on SQLite the loop passes over them.
        bool PgOnly = false;
    };
    const QString Changed = QStringLiteral("The record was changed by another program since it was read.");
    const TCase Cases[] = {
        {"a table without a key stays read-only, also after VACUUM",
         [&](RecordsEditOnEngine&, TRecordsForm&) {
             // The window handed in was opened on the table about to be dropped, so it is closed
             // and the case opens its own. The parameter has no name here because it is not to be
             // used after that.
             this->Form().RecordsWindows().CloseAll();
             // The same columns, but none of them declared as key. In SQLite such a table still
             // has its hidden row numbers, yet VACUUM may renumber them, so they cannot stand for
             // a record.
             Exec(Pg ? QStringLiteral("CREATE TABLE keyless (\"OrderNo\" integer, \"ShipVIA\" varchar(20), "
                                      "\"SaleDate\" timestamp, \"AmountPaid\" double precision)")
                     : QStringLiteral("CREATE TABLE keyless (OrderNo INTEGER, ShipVIA VARCHAR(20), SaleDate DATETIME, "
                                      "AmountPaid REAL)"));
             Exec(QStringLiteral("INSERT INTO keyless SELECT * FROM orders"));
             Exec(QStringLiteral("DROP TABLE orders"));
             Exec(QStringLiteral("ALTER TABLE keyless RENAME TO orders"));
             // The table was swapped underneath the main window, so a new one is made that looks
             // at it from the start.
             Form1->Free();
             this->CreateMainWindowAndPaint();
             const QStringList Before = Content();
             TRecordsForm* Window = this->OpenCell(QStringLiteral("O'Hare"), QStringLiteral("12/5/1994"));
             ASSERT_NE(Window, nullptr);
             EXPECT_FALSE(Window->EditAction()->isEnabled());
             EXPECT_EQ(Window->Status(),
                       QStringLiteral("This table has no key to find a record by; its records cannot be edited."));
             // The model is set to allow edits past the disabled switch, and must refuse all the
             // same: the missing key, and not only the switch, bars the edit.
             Window->Model()->SetReadOnly(false);
             EXPECT_FALSE(Type(*Window, 0, AmountColumn(), QStringLiteral("1")));
             Exec(QStringLiteral("VACUUM"));
             Window->PostAction()->trigger();
             EXPECT_EQ(Content(), Before);
         }},
        {"changed by another program: nothing written, the user may reload the record",
         [&](RecordsEditOnEngine&, TRecordsForm& Window) {
             // Row 0 is order 3, read as 30. The other program makes it 777 before the post, so
             // the record no longer is what the user saw and 1300 must not overwrite it.
             ASSERT_TRUE(Type(Window, 0, AmountColumn(), QStringLiteral("1300")));
             Exec(QStringLiteral("UPDATE orders SET \"AmountPaid\" = 777 WHERE \"OrderNo\" = 3"));
             this->Answers = {1};  // keep the edits
             Window.PostAction()->trigger();
             EXPECT_EQ(this->Asked, QStringList{Changed});
             EXPECT_EQ(Stored(3, QStringLiteral("AmountPaid")).toDouble(), 777);
             // Keeping the edit leaves it pending, so the next Post asks again; reloading then
             // drops the 1300 and shows the 777 that is stored.
             EXPECT_TRUE(Window.Model()->IsPending(0));
             this->Answers = {0};  // reload the record
             Window.PostAction()->trigger();
             EXPECT_FALSE(Window.Model()->HasPendingEdits());
             EXPECT_EQ(Window.Model()->data(Window.Model()->index(0, AmountColumn()), Qt::EditRole).toDouble(), 777);
             EXPECT_EQ(Stored(3, QStringLiteral("AmountPaid")).toDouble(), 777);
         }},
        {"deleted by another program: nothing written, the other record's edit neither",
         [&](RecordsEditOnEngine&, TRecordsForm& Window) {
             ASSERT_TRUE(Type(Window, 0, AmountColumn(), QStringLiteral("1300")));
             ASSERT_TRUE(Type(Window, 1, AmountColumn(), QStringLiteral("1400")));
             Exec(QStringLiteral("DELETE FROM orders WHERE \"OrderNo\" = 5"));
             // Taken after the other program's delete, so the comparison tells about the post
             // alone.
             const QStringList Before = Content();
             this->Answers = {1};
             Window.PostAction()->trigger();
             EXPECT_EQ(this->Asked, QStringList{Changed});
             // Order 3 could have been written by itself, but the edits are posted together or not
             // at all: one record that cannot be found leaves both unwritten and both pending.
             EXPECT_EQ(Content(), Before);
             EXPECT_EQ(Window.Model()->PendingRows(), 2);
         }},
        {"every editor opens at full precision and Enter writes nothing",
         [&](RecordsEditOnEngine&, TRecordsForm&) {
             // Closed first, so that the window opened below reads the two values set here and
             // does not find its records changed.
             this->Form().RecordsWindows().CloseAll();
             Exec(QStringLiteral("UPDATE orders SET \"AmountPaid\" = 1234.5678 WHERE \"OrderNo\" = 3"));
             Exec(QStringLiteral("UPDATE orders SET \"AmountPaid\" = NULL WHERE \"OrderNo\" = 5"));
             TRecordsForm* Window = this->OpenForEditing();
             ASSERT_NE(Window, nullptr);
             const QStringList Before = Content();
             // Create, fill and store are the steps a view takes when a cell is opened and left
             // with Enter, done here for each of the 2 x 4 cells.
             TDataSetDelegate Delegate;
             QStyleOptionViewItem Option;
             for (int Row = 0; Row < 2; ++Row)
                 for (int Column = 0; Column < Window->Model()->columnCount(); ++Column) {
                     // The trace number holds the row and the column: 13 is row 1, column 3.
                     SCOPED_TRACE(Row * 10 + Column);
                     const QModelIndex Index = Window->Model()->index(Row, Column);
                     std::unique_ptr<QWidget> Editor(Delegate.createEditor(Window->Grid()->viewport(), Option, Index));
                     auto* Line = qobject_cast<QLineEdit*>(Editor.get());
                     ASSERT_NE(Line, nullptr);  // the same editor for NULL and for values
                     Delegate.setEditorData(Line, Index);
                     Delegate.setModelData(Line, Window->Model(), Index);
                 }
             // A text written back as it was shown must count as no edit, and the empty editor of
             // a NULL must leave NULL and not turn it into 0 or an empty text.
             EXPECT_FALSE(Window->Model()->HasPendingEdits());
             const QModelIndex Amount = Window->Model()->index(0, AmountColumn());
             // Shown with the six digits common for a double the value would read 1234.57, and a
             // mere Enter would then change the record.
             EXPECT_EQ(Window->Model()->data(Amount, TDataSetModel::EditTextRole).toString(),
                       QStringLiteral("1234.5678"));
             // Typing the same value again is no edit either; a pending large one shows whole.
             EXPECT_TRUE(Type(*Window, 0, AmountColumn(), QStringLiteral("1234.5678")));
             EXPECT_FALSE(Window->Model()->HasPendingEdits());
             // A short form of a large round number could be -2e+05; the grid must show the digits
             // in full while the edit is pending.
             ASSERT_TRUE(Type(*Window, 1, AmountColumn(), QStringLiteral("-200000")));
             EXPECT_EQ(Window->Model()->data(Window->Model()->index(1, AmountColumn())).toString(),
                       QStringLiteral("-200000"));
             EXPECT_EQ(Content(), Before);
             // The new value differs from the stored one only in the fifth decimal, so it counts
             // as an edit and must arrive unrounded.
             ASSERT_TRUE(Type(*Window, 0, AmountColumn(), QStringLiteral("1234.56789")));
             Window->PostAction()->trigger();
             EXPECT_EQ(Stored(3, QStringLiteral("AmountPaid")).toDouble(), 1234.56789);
             EXPECT_EQ(Stored(5, QStringLiteral("AmountPaid")).toDouble(), -200000);
             EXPECT_EQ(Window->Status(), QStringLiteral("Posted."));
         }},
        {"two pending records: nothing before Post, both at Post, none after Cancel",
         [&](RecordsEditOnEngine&, TRecordsForm& Window) {
             const QStringList Before = Content();
             ASSERT_TRUE(Type(Window, 0, AmountColumn(), QStringLiteral("31")));
             ASSERT_TRUE(Type(Window, 1, AmountColumn(), QStringLiteral("6")));
             EXPECT_EQ(Content(), Before);
             // The row heading counts from 1 and carries a star while the record has an edit that
             // is not posted.
             EXPECT_EQ(Window.Model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1 *"));
             Window.PostAction()->trigger();
             EXPECT_EQ(Stored(3, QStringLiteral("AmountPaid")).toDouble(), 31);
             EXPECT_EQ(Stored(5, QStringLiteral("AmountPaid")).toDouble(), 6);
             // The state after the first post is what Cancel must leave standing: it takes back 32
             // and 7, not the 31 and 6 already written.
             const QStringList Posted = Content();
             ASSERT_TRUE(Type(Window, 0, AmountColumn(), QStringLiteral("32")));
             ASSERT_TRUE(Type(Window, 1, AmountColumn(), QStringLiteral("7")));
             Window.CancelAction()->trigger();
             EXPECT_FALSE(Window.Model()->HasPendingEdits());
             EXPECT_EQ(Content(), Posted);
         }},
        {"Edit off or closing with pending edits asks: go back, discard, post",
         [&](RecordsEditOnEngine&, TRecordsForm& Window) {
             const QStringList Before = Content();
             ASSERT_TRUE(Type(Window, 0, AmountColumn(), QStringLiteral("31")));
             // One answer for each question: the first 2 puts the Edit switch back on, the second
             // keeps the window open when it is closed, and the 1 lets the second attempt to close
             // throw the edit away.
             this->Answers = {2, 2, 1};  // go back, go back, discard
             Window.EditAction()->setChecked(false);
             EXPECT_TRUE(Window.EditAction()->isChecked());
             Window.Close();
             this->Paint();
             EXPECT_EQ(this->Windows().size(), 1u);
             EXPECT_TRUE(Window.Model()->HasPendingEdits());
             Window.Close();
             this->Paint();
             EXPECT_TRUE(this->Windows().empty());
             EXPECT_EQ(this->Asked.size(), 3);
             EXPECT_EQ(Content(), Before);
             TRecordsForm* Again = this->OpenForEditing();
             ASSERT_NE(Again, nullptr);
             ASSERT_TRUE(Type(*Again, 0, AmountColumn(), QStringLiteral("33")));
             // Closing the main window asks too, and going back keeps both windows.
             this->Answers = {2};
             this->Form().Close();
             this->Paint();
             EXPECT_TRUE(this->Form().Window()->isVisible());
             EXPECT_EQ(this->Windows().size(), 1u);
             // Asked goes on from the three questions above, so the main window added exactly one.
             EXPECT_EQ(this->Asked.size(), 4);
             EXPECT_EQ(Content(), Before);
             this->Answers = {0};  // post
             Again->Close();
             this->Paint();
             EXPECT_TRUE(this->Windows().empty());
             EXPECT_EQ(Stored(3, QStringLiteral("AmountPaid")).toDouble(), 33);
         }},
        {"a post after the server restarted is told as posted when it wrote",
         [&](RecordsEditOnEngine&, TRecordsForm& Window) {
             ASSERT_TRUE(Type(Window, 0, AmountColumn(), QStringLiteral("31")));
             // Every connection to the database goes, as in a restart.
             Exec(
                 QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = "
                                "current_database() AND pid <> pg_backend_pid()"));
             // The first statement on a dropped connection fails, and the connection comes
             // back for the next: the post may fail (and say that nothing was written), and
             // the chart's reload after it may fail on its own connection (and say so
             // apart: the records are posted).
             for (int Try = 0; Try < 2 && Window.Model()->HasPendingEdits(); ++Try) {
                 // The number of errors before the post, to tell below whether this very attempt
                 // reported one.
                 const qsizetype Before = this->Errors.size();
                 Window.PostAction()->trigger();
                 this->Paint();
                 // The database is asked over a new connection, so the status and the pending edit
                 // are held against what was stored and not against what the window believes.
                 const bool Wrote = Stored(3, QStringLiteral("AmountPaid")).toDouble() == 31;
                 const bool Failed = this->Errors.size() > Before;
                 EXPECT_EQ(Window.Status(), !Wrote   ? QStringLiteral("Nothing was written.")
                                            : Failed ? QStringLiteral("Posted. The chart could not be read again.")
                                                     : QStringLiteral("Posted."));
                 EXPECT_EQ(Window.Model()->HasPendingEdits(), !Wrote);
             }
             EXPECT_EQ(Stored(3, QStringLiteral("AmountPaid")).toDouble(), 31);
             // Errors were expected on the way; the loop over the cases wants none left when a
             // case returns.
             this->Errors.clear();
         },
         true},
        {"texts the engine would alter are refused with the field's name",
         [&](RecordsEditOnEngine&, TRecordsForm& Window) {
             const QStringList Before = Content();
             // Half of a surrogate pair has no form in UTF-8, so a conversion would put another
             // character in its place. The model takes the text, and the refusal comes at Post,
             // before anything is written.
             const QString Surrogate = QStringLiteral("O") + QChar(0xD800) + QStringLiteral("Hare");
             ASSERT_TRUE(Type(Window, 0, 1, Surrogate));
             Window.PostAction()->trigger();
             ASSERT_EQ(this->Errors.size(), 1);
             EXPECT_TRUE(
                 this->Errors[0].contains(QStringLiteral("Field 'ShipVIA' holds a text that is not valid Unicode")))
                 << this->Errors[0].toStdString();
             EXPECT_EQ(Content(), Before);
             Window.CancelAction()->trigger();
             // The NUL stands inside the text, where code that takes it for the end would store
             // just the O.
             const QString Nul = QStringLiteral("O") + QChar(0) + QStringLiteral("Hare");
             ASSERT_TRUE(Type(Window, 0, 1, Nul));
             Window.PostAction()->trigger();
             if (Pg) {
                 // Two, because the error about the surrogate is still in the list as the first.
                 ASSERT_EQ(this->Errors.size(), 2);
                 EXPECT_TRUE(this->Errors[1].contains(QStringLiteral("Field 'ShipVIA' holds a NUL character")))
                     << this->Errors[1].toStdString();
                 EXPECT_EQ(Content(), Before);
             } else {
                 // SQLite keeps a text whole, NUL and all.
                 EXPECT_EQ(this->Errors.size(), 1);
                 EXPECT_EQ(Stored(3, QStringLiteral("ShipVIA")).toString(), Nul);
             }
             this->Errors.clear();
         }},
        {"a post that meets a lock waits, painting, and fails with the whole message",
         [&](RecordsEditOnEngine&, TRecordsForm&) {
             this->Form().RecordsWindows().CloseAll();
             // Set before the window opens, so that its connection waits this short time for a
             // lock and not the usual one.
             this->SetAliasTimeout(Pg ? 2 : 1);
             TRecordsForm* Window = this->OpenForEditing();
             ASSERT_NE(Window, nullptr);
             const QStringList Before = Content();
             ASSERT_TRUE(Type(*Window, 0, AmountColumn(), QStringLiteral("31")));
             // A second connection takes the part of another program in the middle of a write.
             auto Holder = Db();
             Holder->PrepareForWriting();
             Holder->BeginWrite();
             // SQLite's write lock covers the whole file, so beginning is enough there. PostgreSQL
             // locks the rows a transaction touches, so order 3 is updated to its own value to
             // hold it.
             if (Pg)
                 Holder->Execute(QStringLiteral(
                                     "UPDATE orders SET \"AmountPaid\" = \"AmountPaid\" WHERE \"OrderNo\" = 3"),
                                 {});
             // What the pointer looked like while the post waited, seen by a timer that
             // fires only when the window handles events during the wait.
             int Shape = -1;
             // 300 ms lies well inside the shorter wait of one second. Shape stays -1 if the timer
             // never fired during the post, which means a frozen window, and becomes -2 if it
             // fired with no special pointer set.
             QTimer::singleShot(300, [&] {
                 Shape = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -2;
             });
             Window->PostAction()->trigger();
             EXPECT_EQ(Shape, Qt::BusyCursor);
             // The pointer must be given back when the post fails, too.
             EXPECT_EQ(QApplication::overrideCursor(), nullptr);
             ASSERT_EQ(this->Errors.size(), 1);
             const QString& Error = this->Errors[0];
             EXPECT_TRUE(Error.contains(Pg ? QStringLiteral("lock timeout") : QStringLiteral("database is locked")))
                 << Error.toStdString();
             EXPECT_TRUE(Error.contains(QStringLiteral("Alias: SALESDEMO"))) << Error.toStdString();
             if (!Pg) {
                 EXPECT_TRUE(Error.contains(QStringLiteral("File: "))) << Error.toStdString();
             }
             // Ends the other write and frees its lock; the same edit, still pending, then goes
             // through at the next Post.
             Holder->Execute(QStringLiteral("ROLLBACK"), {});
             EXPECT_EQ(Content(), Before);
             EXPECT_TRUE(Window->Model()->HasPendingEdits());
             this->Errors.clear();
             Window->PostAction()->trigger();
             EXPECT_EQ(Stored(3, QStringLiteral("AmountPaid")).toDouble(), 31);
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.PgOnly && !Pg)
            continue;
        // Each case starts from a new database with the same eight orders, so no case depends on
        // what another wrote.
        if (!OpenOn(GetParam(), QuotedAndMixedCaseOrders()))
            GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
        Asked.clear();
        Answers.clear();
        TRecordsForm* Window = OpenForEditing();
        ASSERT_NE(Window, nullptr);
        Case.Run(*this, *Window);
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        Answers = {1};  // whatever is left pending goes when the windows close
        TearDown();
        // Emptied after the teardown, so that a message that came up while closing is not charged
        // to the next case.
        Errors.clear();
    }
}

// A derived fixture does not take over the tests of its base, so this suite has its own tests and
// needs its own list of engines.
INSTANTIATE_TEST_SUITE_P(Engines, RecordsEditOnEngine, ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         [](const auto& Info) { return Info.param == TDbEngine::SQLite ? "SQLite" : "PostgreSQL"; });

}  // namespace
