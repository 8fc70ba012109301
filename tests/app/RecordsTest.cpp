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
#include "platform/forms/DataSetModel.h"
#include "sources/CrossTabSource.h"

#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>

#include <sqlite3.h>

namespace {

// Quotes in a group, the same method in three letter cases, two sale dates, and one order
// before the cut-off (12 January 1994 under the tests' month-first locale).
std::vector<TOrderRow> QuotedAndMixedCaseOrders()
{
    // The order numbers follow the rows, 1 to 8. With case kept there are six cells: 10, 20 and 35
    // for UPS, ups and O'Hare on the 5th, and 40, 7 and 3 for UPS, Ups and a"b on the 6th. With
    // case folded there are four: 30 and 35 on the 5th, 47 and 3 on the 6th. The 1000 of order 7
    // would stand out in any total it slipped into.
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

// Both the test parameter and the switch for the SQL dialect in ExpectedKeys.
enum class TDbEngine { SQLite, PostgreSQL };

// Opens the main window on either engine, works its chart with real mouse events and reads the
// records windows through their grid models. The expected records come from SQL written here, not
// from the program's own query, so the two can be held against each other.
class Records : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The window and its connections go first, because PostgreSQL refuses to drop a database
        // that still has sessions.
        MainWindowTest::TearDown();
        if (!PgDatabase.isEmpty()) {
            // A failed drop leaves a database behind on the test server but does not change the
            // result of the test.
            try {
                auto admin = ConnectDatabase(ResolveAlias(QStringLiteral("RECORDSPGADMIN")));
                // The name is set before the database is created, so the drop must also pass
                // quietly when the creation failed.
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
        if (qEnvironmentVariableIsEmpty("CROSSCHART_PG_HOST") || qEnvironmentVariableIsEmpty("CROSSCHART_PG_DB")) {
            // Without a server the test is normally skipped. A run that sets CROSSCHART_REQUIRE_PG
            // to a number other than zero fails here instead, so a broken server cannot hide as a
            // skip.
            EXPECT_EQ(qEnvironmentVariableIntValue("CROSSCHART_REQUIRE_PG"), 0)
                << "the PostgreSQL test server is required";
            // The caller does the skipping, since the skip macro only returns from the function it
            // stands in.
            return false;
        }
        // Holds no orders of its own; it is there for its aliases file, which is rewritten below
        // to point at the server.
        auto Prepared = std::make_unique<TOrdersDatabase>(std::vector<TOrderRow>{});
        // The process number keeps runs side by side on one server apart: process 4711 gets
        // records_4711_1.
        PgDatabase = QStringLiteral("records_%1_%2").arg(QCoreApplication::applicationPid()).arg(++PgDatabases);
        const QString Server = QStringLiteral("driver=postgresql\nhost=%1\nport=%2\nuser=%3\n")
                                   .arg(qEnvironmentVariable("CROSSCHART_PG_HOST"),
                                        qEnvironmentVariable("CROSSCHART_PG_PORT"),
                                        qEnvironmentVariable("CROSSCHART_PG_USER"));
        // Two aliases on one server. The admin one leads to a database that already exists, since
        // creating or dropping a database needs a connection to another one. SALESDEMO names the
        // new database and can be connected to only after it has been created below.
        Prepared->WriteAliases((QStringLiteral("[RECORDSPGADMIN]\n") + Server + QStringLiteral("database=") +
                                qEnvironmentVariable("CROSSCHART_PG_DB") + QStringLiteral("\n[SALESDEMO]\n") + Server +
                                QStringLiteral("database=") + PgDatabase + u'\n')
                                   .toUtf8());
        {
            auto Admin = ConnectDatabase(ResolveAlias(QStringLiteral("RECORDSPGADMIN")));
            Admin->Execute(QStringLiteral("CREATE DATABASE ") + Admin->QuoteIdentifier(PgDatabase), {});
        }
        {
            // A block of its own, so this connection is closed again before the window opens.
            auto Db = ConnectDatabase(ResolveAlias(QStringLiteral("SALESDEMO")));
            // PostgreSQL folds unquoted names to lower case, so the quotes keep the column names
            // as the SQLite table has them. The serial key counts from 1 in the order of the
            // inserts, which gives a row the same order number on both engines.
            Db->Execute(QStringLiteral("CREATE TABLE orders (\"OrderNo\" serial PRIMARY KEY, \"ShipVIA\" varchar(20), "
                                       "\"SaleDate\" timestamp, \"AmountPaid\" double precision)"),
                        {});
            for (const TOrderRow& Row : Rows)
                Db->Execute(QStringLiteral(
                                "INSERT INTO orders (\"ShipVIA\", \"SaleDate\", \"AmountPaid\") VALUES (?, ?, ?)"),
                            {Row.ShipVIA, QDateTime::fromString(Row.SaleDate, QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                             Row.AmountPaid});
        }
        // The window reads the orders as it opens, so the table has to be filled by now.
        Open(std::move(Prepared));
        return true;
    }

    // A real double-click of the left button at a client position of Chart1.
    void DoubleClick(QPoint At) const
    {
        QWidget* Widget = Chart1Widget();
        const QPointF Local(At);
        const QPointF Global = Widget->mapToGlobal(Local);
        // The order in which Qt delivers a real double-click: the second press arrives as the
        // double-click event itself, and a release follows it.
        for (QEvent::Type Type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // An event carries the buttons held after it, so a release reports none while still
            // naming the left button as its cause.
            const Qt::MouseButtons Held = Type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent Event(Type, Local, Global, Qt::LeftButton, Held, Qt::NoModifier);
            QCoreApplication::sendEvent(Widget, &Event);
        }
        Paint();
    }

    // In the order of opening, so the newest window is the last one.
    const std::vector<TRecordsForm*>& Windows() const { return Form().RecordsWindows().Windows(); }
    TRecordsForm* LastWindow() const { return Windows().empty() ? nullptr : Windows().back(); }

    // The window's records, one column of the grid's model, as typed values.
    static QVariantList Column(const TRecordsForm& Window, const QString& Field)
    {
        const TDataSetModel& Model = *Window.Model();
        // The column is looked up by its heading, so the helper does not depend on the column
        // order. An unknown name fails the check below.
        int At = -1;
        for (int c = 0; c < Model.columnCount(); ++c)
            if (Model.headerData(c, Qt::Horizontal).toString() == Field)
                At = c;
        EXPECT_GE(At, 0) << Field.toStdString();
        QVariantList Values;
        // The edit role gives the value itself rather than its display text, so numbers can be
        // added up and compared.
        for (int r = 0; r < Model.rowCount(); ++r)
            Values << Model.data(Model.index(r, At), Qt::EditRole);
        return Values;
    }

    // In the grid's row order, which is compared with a query sorted by order number, so the
    // window has to show its records in that order too.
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
        // The axis label has the month first: 12/5/1994 is 5 December.
        const QDate Day = QDate::fromString(Label, QStringLiteral("M/d/yyyy"));
        EXPECT_TRUE(Day.isValid()) << Label.toStdString();
        const bool Pg = Engine == TDbEngine::PostgreSQL;
        const QString Ship = Pg ? QStringLiteral("\"ShipVIA\"") : QStringLiteral("ShipVIA");
        const QString Sale = Pg ? QStringLiteral("\"SaleDate\"") : QStringLiteral("SaleDate");
        // Cuts the time of day off, since a bar stands for a whole day.
        const QString Day0 = Pg ? Sale + QStringLiteral("::date") : QStringLiteral("date(SaleDate)");
        // For SQLite with case folded this gives: SELECT OrderNo FROM orders WHERE upper(ShipVIA)
        // = upper(?) AND date(SaleDate) = ? AND date(SaleDate) > ? ORDER BY 1. The group is bound
        // rather than pasted in, so a quote as in O'Hare needs no care.
        QString Sql = (Pg ? QStringLiteral("SELECT \"OrderNo\" FROM orders WHERE ")
                          : QStringLiteral("SELECT OrderNo FROM orders WHERE ")) +
                      (CaseSensitive ? Ship + QStringLiteral(" = ?")
                                     : QStringLiteral("upper(") + Ship + QStringLiteral(") = upper(?)")) +
                      QStringLiteral(" AND ") + Day0 + QStringLiteral(" = ? AND ") + Day0 +
                      QStringLiteral(" > ? ORDER BY 1");
        auto Db = ConnectDatabase(ResolveAlias(QStringLiteral("SALESDEMO")));
        // SQLite's date function returns text such as 1994-12-05, so the days are bound as ISO
        // text there and as dates on PostgreSQL. The cut-off is strict: 12 January itself is left
        // out.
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
        // Frees the records windows along with the main window, so pointers to them must not be
        // used after this call.
        Form1->Free();
        CreateMainWindowAndPaint();
        return Chart1Text();
    }

    // A digest of the whole database file. Equal digests before and after show that no byte of it
    // changed, which is stricter than comparing rows.
    QByteArray FileHash() const
    {
        QFile File(Database->File());
        EXPECT_TRUE(File.open(QIODevice::ReadOnly));
        return QCryptographicHash::hash(File.readAll(), QCryptographicHash::Sha256);
    }

    // Changes the database over a connection of its own, past the program. The open window learns
    // of it only through a refresh.
    void SqliteExec(const QString& Sql) const
    {
        sqlite3* Db = nullptr;
        ASSERT_EQ(sqlite3_open(Database->File().toUtf8().constData(), &Db), SQLITE_OK);
        char* Error = nullptr;
        const int Rc = sqlite3_exec(Db, Sql.toUtf8().constData(), nullptr, nullptr, &Error);
        // The message is copied before SQLite's buffer is freed, and the connection is closed
        // before the check, because a failing check returns at once.
        const QString Text = QString::fromUtf8(Error ? Error : "");
        sqlite3_free(Error);
        sqlite3_close(Db);
        ASSERT_EQ(Rc, SQLITE_OK) << Text.toStdString();
    }

    // Opens the records of the group series titled Group at sale date Label.
    TRecordsForm* OpenCell(const QString& Group, const QString& Label)
    {
        // Starts at 1 because series 0 is the parent series and stands for no shipping method.
        for (int i = 1; i < Form().Chart1->SeriesCount(); ++i) {
            TChartSeries* Series = Form().Chart1->Series(i);
            const int j = Series->Labels().IndexOfLabel(Label);
            if (Series->Title() == Group && j >= 0) {
                // The pointer leaves the bars first, so the double-click does not depend on where
                // the call before left it.
                MoveTo(NoBar());
                DoubleClick(BarCentre(i, j));
                return LastWindow();
            }
        }
        // Does not end the test by itself, so callers check the returned pointer before they use
        // it.
        ADD_FAILURE() << "no bar " << Group.toStdString() << " on " << Label.toStdString();
        return nullptr;
    }

    // Empty until OpenOn has chosen a name, which is how TearDown knows whether there is a
    // database to drop.
    QString PgDatabase;
    // Starts again at 0 in each test, since the test framework builds a new fixture for each. A
    // later test may reuse a name because TearDown has dropped the database by then.
    int PgDatabases = 0;
};

// A class of its own because a fixture with a parameter can only be used by tests that take one,
// and the tests on SQLite alone use Records.
class RecordsOnEngine : public Records, public ::testing::WithParamInterface<TDbEngine> {};

TEST_P(RecordsOnEngine, ADoubleClickOnABarOpensExactlyThatCellsRecordsUnderBothCaseRules)
{
    // Skipping returns from the test body, so it has to stand here and not in the helper.
    if (!OpenOn(GetParam(), QuotedAndMixedCaseOrders()))
        GTEST_SKIP() << "no PostgreSQL test server (tools/run-tests starts one)";
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();

    // The first round takes the cross-tab as it opened, and its count of six comes out only if
    // that state keeps case apart.
    for (const bool CaseSensitive : {true, false}) {
        SCOPED_TRACE(CaseSensitive ? "case sensitive" : "case folded");
        if (!CaseSensitive) {
            OrdersCrossTab->SetCaseSensitive(false);
            // Activated again under the new rule and then painted, so that the series and the
            // places of their bars are the new ones when the loop asks for them.
            OrdersCrossTab->SetActive(true);
            Paint();
        }
        // Every bar that holds records, one window each.
        int Opened = 0;
        for (int i = 1; i < Form().Chart1->SeriesCount(); ++i) {
            TChartSeries& Series = *Form().Chart1->Series(i);
            for (int j = 0; j < Series.Count(); ++j) {
                // A null point draws no bar, so there is nothing to double-click.
                if (Series.IsNull(j))
                    continue;
                SCOPED_TRACE((Series.Title() + QStringLiteral(" on ") + Series.Labels().Label(j)).toStdString());
                MoveTo(NoBar());
                MoveTo(BarCentre(i, j));
                // Taken after the hover and before the double-click, so a later difference can
                // only come from opening the records.
                const QString Caption = Form().Caption();
                const size_t Before = Windows().size();
                DoubleClick(BarCentre(i, j));
                ASSERT_EQ(Windows().size(), Before + 1);
                const TRecordsForm& Window = *LastWindow();
                const QList<qlonglong> Expected = ExpectedKeys(GetParam(), Series.Title(), Series.Labels().Label(j),
                                                               CaseSensitive);
                EXPECT_EQ(Keys(Window), Expected);
                double Total = 0;
                for (const QVariant& Amount : Column(Window, QStringLiteral("AmountPaid")))
                    Total += Amount.toDouble();
                // The records must add up to the bar's height. O'Hare on 5 December has 30 and 5,
                // and its bar stands at 35.
                EXPECT_DOUBLE_EQ(Total, Series.YValues()->Value(j));
                EXPECT_EQ(Window.Caption(),
                          RecordsCaption({Series.Title(), Series.Labels().Label(j)}, true,
                                         static_cast<int>(Expected.size()), Series.YValues()->Value(j)));
                // The hover's report and Chart2 are the hover's alone.
                EXPECT_EQ(Form().Caption(), Caption);
                EXPECT_EQ(HoverSeriesIndex, i);
                // A bar of zero height has no orders behind it. Its window opens all the same,
                // empty, and is not counted.
                Opened += Expected.isEmpty() ? 0 : 1;
            }
        }
        // Every group and sale date that has orders past the cut-off had its bar.
        EXPECT_EQ(Opened, CaseSensitive ? 6 : 4);
        // Closes this round's windows before the cross-tab changes its rule under them.
        Form().RecordsWindows().CloseAll();
    }
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

// The last argument names the tests after their engine; without it they would only be numbered.
INSTANTIATE_TEST_SUITE_P(Engines, RecordsOnEngine, ::testing::Values(TDbEngine::SQLite, TDbEngine::PostgreSQL),
                         [](const auto& Info) { return Info.param == TDbEngine::SQLite ? "SQLite" : "PostgreSQL"; });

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
    // Order 2 becomes a true NULL beside the other order without a method, so the empty group has
    // to gather both.
    SqliteExec(QStringLiteral("UPDATE orders SET ShipVIA = NULL WHERE OrderNo = 2"));
    // The change went past the program, so the chart has to read the orders again before its bars
    // can be trusted to match.
    Form().RefreshOrders();
    Paint();
    const struct {
        QString Group;
        // Read as a prefix search, UPS* would find UPS-x too and give orders 3 and 4. As a plain
        // text it gives order 3 alone.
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
    // The label goes into the title as it is, whatever its form. The total gets thousands
    // separators and only the decimals it has, so 2000 becomes 2,000, and a single record is
    // called an order. Without a label, told by the flag, the "on" part is left out.
    EXPECT_EQ(RecordsCaption({QStringLiteral("UPS"), QStringLiteral("21/12/1994")}, true, 17, 22241.92),
              QStringLiteral("UPS on 21/12/1994: 17 orders, 22,241.92"));
    EXPECT_EQ(RecordsCaption({QStringLiteral("DHL"), QStringLiteral("x")}, true, 1, 2000),
              QStringLiteral("DHL on x: 1 order, 2,000"));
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

    // The hover makes this the current bar, the one that Enter acts on.
    MoveTo(BarCentre(2, 1));  // DHL on the second date
    QKeyEvent Enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(Chart1Widget(), &Enter);
    ASSERT_EQ(Windows().size(), 1u);
    EXPECT_EQ(LastWindow()->Cell().Group, QStringLiteral("DHL"));
    // The cell takes its label from the chart's own point, so it is compared with the chart and
    // not with a fixed date.
    EXPECT_EQ(LastWindow()->Cell().Label, Form().Chart1->Series(2)->Labels().Label(1));
    EXPECT_EQ(LastWindow()->Model()->rowCount(), 1);
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(Records, ReadOnlyByDefaultNothingCanBeWritten)
{
    Open();
    const QByteArray Before = FileHash();
    TRecordsForm* Window = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/5/1994"));
    ASSERT_NE(Window, nullptr);
    TDataSetModel& Model = *Window->Model();
    ASSERT_EQ(Model.rowCount(), 1);
    // The columns are OrderNo, ShipVIA, SaleDate and AmountPaid, so index 3 is the amount.
    const QModelIndex Amount = Model.index(0, 3);
    EXPECT_FALSE(Model.flags(Amount) & Qt::ItemIsEditable);
    EXPECT_FALSE(Model.setData(Amount, 1.0));
    // -1 means that no record is in edit. The refused write must not have started one.
    EXPECT_EQ(Model.EditingRow(), -1);

    // Typing into the grid opens no editor, and Post has nothing to write.
    Window->Grid()->setCurrentIndex(Amount);
    // A grid puts its editor inside the viewport as a child widget, so an unchanged number of
    // children shows that none was opened.
    const auto Editors = Window->Grid()->viewport()->findChildren<QWidget*>().size();
    QKeyEvent Key(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QCoreApplication::sendEvent(Window->Grid(), &Key);
    EXPECT_EQ(Window->Grid()->viewport()->findChildren<QWidget*>().size(), Editors);
    EXPECT_FALSE(Window->PostAction()->isEnabled());
    Window->PostAction()->trigger();
    Window->Close();
    Paint();
    EXPECT_TRUE(Windows().empty());
    // The main window goes before the file is read again, so that anything written while closing
    // would show as well.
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
    // Three ways in which an edit can change the chart: a bar gets another height, an order moves
    // to another series, or a series appears that was not there before. Column 1 is the shipping
    // method and column 3 the amount.
    const TCase Cases[] = {
        {"a new amount", 3, 99.5},
        {"another shipping method", 1, QStringLiteral("FedEx")},
        {"a new shipping method", 1, QStringLiteral("USPS")},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Open();
        const QStringList Old = Chart1Text();
        TRecordsForm* Window = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/5/1994"));
        ASSERT_NE(Window, nullptr);
        // Writing to the model is refused until this switch is on.
        Window->EditAction()->setChecked(true);
        // Puts the record in edit and holds the new value in the window. The database sees it only
        // with Post.
        ASSERT_TRUE(Window->Model()->setData(Window->Model()->index(0, Case.Column), Case.Value));
        EXPECT_TRUE(Window->PostAction()->isEnabled());
        Window->PostAction()->trigger();
        Paint();
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
        EXPECT_EQ(Window->Model()->EditingRow(), -1);
        const QStringList Reloaded = Chart1Text();
        // Guards the comparison further down, which would also hold if neither chart had taken up
        // the edit.
        EXPECT_NE(Reloaded, Old);
        // The window follows: the record stays or leaves the cell, the title adds up.
        if (Case.Column == 3) {
            EXPECT_EQ(Window->Caption(), QStringLiteral("UPS on 12/5/1994: 1 order, 99.5"));
        } else {
            EXPECT_EQ(Window->Model()->rowCount(), 0);
        }
        // The chart updated in place must read the same as one built from nothing over the edited
        // database. The records window is gone after this call.
        EXPECT_EQ(FreshChart1Text(), Reloaded);
        // Called by hand so that the next round gets a fresh database. The framework calls it once
        // more after the last round, so it must bear being run twice.
        TearDown();
    }
}

TEST_F(Records, AnEditTheEngineRefusesChangesNeitherTheDatabaseNorTheChart)
{
    Open();
    // The trigger stands for any rule the engine keeps and the program does not know. ABORT undoes
    // the update and hands its text back as the error.
    SqliteExec(
        QStringLiteral("CREATE TRIGGER amounts_not_negative BEFORE UPDATE ON orders WHEN NEW.AmountPaid < 0 "
                       "BEGIN SELECT RAISE(ABORT, 'AmountPaid must not be negative'); END"));
    // Taken after the trigger was created, since creating it writes to the file too.
    const QByteArray Before = FileHash();
    const QStringList Chart = Chart1Text();
    TRecordsForm* Window = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/5/1994"));
    ASSERT_NE(Window, nullptr);
    Window->EditAction()->setChecked(true);
    TDataSetModel& Model = *Window->Model();
    const QModelIndex Amount = Model.index(0, 3);
    const QVariant Was = Model.data(Amount, Qt::EditRole);
    // The model accepts the negative amount, so the refusal can only come from the engine when the
    // edit is posted.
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

    // Cancel drops the kept edit and shows the stored value again, without touching the file.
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
    // Lines end in CR LF under a heading of column names. An apostrophe needs no quoting, a sale
    // date at midnight is written without its time, and 30 stays a plain number.
    EXPECT_EQ(Csv.readAll(), QByteArray("OrderNo,ShipVIA,SaleDate,AmountPaid\r\n"
                                        "3,O'Hare,1994-12-05,30\r\n"
                                        "5,O'Hare,1994-12-05,5\r\n"));
    Window = OpenCell(QStringLiteral("a\"b"), QStringLiteral("12/6/1994"));
    ASSERT_NE(Window, nullptr);
    Window->ExportCsv(File);
    // The second export goes to the same name and must replace the first, not add to it. The file
    // is opened anew so that the reading begins at the new content.
    Csv.close();
    ASSERT_TRUE(Csv.open(QIODevice::ReadOnly));
    // A field that holds a double quote is put in quotes and its own quote is doubled, so a"b
    // becomes "a""b".
    EXPECT_EQ(Csv.readAll(), QByteArray("OrderNo,ShipVIA,SaleDate,AmountPaid\r\n"
                                        "8,\"a\"\"b\",1994-12-06,3\r\n"));
}

TEST_F(Records, SeveralWindowsEachGoesWhenClosedAndAllGoWithTheMainWindow)
{
    Open();
    TRecordsForm* First = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/5/1994"));
    TRecordsForm* Second = OpenCell(QStringLiteral("DHL"), QStringLiteral("12/6/1994"));
    TRecordsForm* Third = OpenCell(QStringLiteral("UPS"), QStringLiteral("12/6/1994"));
    ASSERT_EQ(Windows().size(), 3u);
    EXPECT_NE(First, Second);
    EXPECT_TRUE(Second->Window()->isVisible());

    // The middle one is closed, so the check below shows that the right window left the list and
    // that the others kept their order.
    Second->Close();
    Paint();
    ASSERT_EQ(Windows().size(), 2u);
    EXPECT_EQ(Windows()[0], First);
    EXPECT_EQ(Windows()[1], Third);

    // Two windows are still open here, and closing the main window has to take both along.
    Form().Close();
    Paint();
    EXPECT_TRUE(Windows().empty());
}

}  // namespace
