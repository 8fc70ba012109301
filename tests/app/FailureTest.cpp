// SPDX-License-Identifier: MIT
// Start-up when the table cannot be opened or loaded, and the filter's cut-off date.
#include "MainWindowFixture.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartLegend.h"
#include "platform/chart/SeriesMarks.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/DateText.h"
#include "platform/data/Table.h"
#include "platform/forms/Application.h"
#include "sources/crosstab/CrossTabPointBudget.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <QDate>
#include <QFile>
#include <QLocale>
#include <QWidget>

namespace {

class Failures : public MainWindowTest {
protected:
    // Moving over Chart1 must change nothing once the set-up failed.
    void ExpectNoHover()
    {
        EXPECT_FALSE(static_cast<bool>(Form().Chart1->OnMouseMove));
        // Both indexes are still 0 here, whereas a set-up that runs through leaves them at -1 even
        // without bars, so 0 shows that it stopped earlier.
        for (const QPoint At : {QPoint(100, 200), QPoint(300, 300), QPoint(1, 1)}) {
            MoveTo(At);
            EXPECT_EQ(Form().Caption(), QStringLiteral("Form1"));
            EXPECT_EQ(HoverSeriesIndex, 0);
            EXPECT_EQ(HoverValueIndex, 0);
            EXPECT_EQ(Form().Chart2->SeriesCount(), 0);
        }
    }
    void ExpectBoxFirstThenWindow(const QString& Message)
    {
        // Leaves only this helper when the count differs, which keeps the [0] lookups below within
        // the lists; the calling test goes on.
        ASSERT_EQ(Errors.size(), 1) << Errors.join(QLatin1Char('\n')).toStdString();
        if (!Message.isEmpty()) {
            EXPECT_EQ(Errors[0], Message);
        }
        EXPECT_FALSE(Errors[0].isEmpty());
        // Whether the window was visible is recorded when the box comes up, so this line and the
        // visibility check at the end together prove the order.
        EXPECT_FALSE(WindowShownAtError[0]);
        // The box is captioned with the title derived from the executable's name.
        EXPECT_EQ(ErrorCaptions[0], QStringLiteral("app_tests"));
        EXPECT_EQ(ErrorCaptions[0], Application.Title());
        EXPECT_TRUE(Form().Window()->isVisible());
    }
};
class CutOff : public MainWindowTest {};

// The standard orders in a table with only the given columns, or under another name, so a test can
// withhold just the one thing it is about.
std::unique_ptr<TOrdersDatabase> WithColumns(const QStringList& Columns,
                                             const QString& Table = QStringLiteral("orders"))
{
    return std::make_unique<TOrdersDatabase>(StandardOrders(), Columns, Table);
}

TEST_F(Failures, OpeningTheTableFailsWindowOpensFlatAndEmpty)
{
    // Make runs inside the loop, so a case's database and its alias changes come into being only
    // when that case's turn comes.
    struct Case {
        const char* What;
        std::function<std::unique_ptr<TOrdersDatabase>()> Make;
        QString Message;  // empty: the engine's own wording
    };
    const Case Cases[] = {
        {"missing database file",
         [] {
             auto Db = std::make_unique<TOrdersDatabase>(StandardOrders());
             Db->PointAliasAt(Db->File() + QStringLiteral(".missing"));
             return Db;
         },
         {}},
        {"alias of an unknown engine",
         [] {
             auto Db = std::make_unique<TOrdersDatabase>(StandardOrders());
             Db->WriteAliases("[SALESDEMO]\ndriver=oracle\n");
             return Db;
         },
         {}},
        {"no table orders",
         [] {
             // All three columns are present and only the table's name differs, so nothing but the
             // missing table can cause the error.
             return WithColumns({QStringLiteral("ShipVIA"), QStringLiteral("SaleDate"), QStringLiteral("AmountPaid")},
                                QStringLiteral("sales"));
         },
         {}},
        {"filter field missing",
         [] {
             // Without the filter's field the table itself does not stay open. A missing group or
             // value field fails later, with the table active, and has its own test below.
             return WithColumns({QStringLiteral("ShipVIA"), QStringLiteral("AmountPaid")});
         },
         QStringLiteral("Field 'SaleDate' not found.")},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        // One fixture object serves all the cases, so the previous case's box must be forgotten or
        // the count of exactly one error would fail from the second case on.
        Errors.clear();
        ErrorCaptions.clear();
        WindowShownAtError.clear();
        Open(C.Make());
        ExpectBoxFirstThenWindow(C.Message);

        EXPECT_FALSE(Form().Chart1->View3D());
        EXPECT_FALSE(Form().Chart2->View3D());
        EXPECT_FALSE(Form().Chart2->Legend()->Visible());
        EXPECT_EQ(Form().Chart1->SeriesCount(), 0);
        EXPECT_EQ(Form().Chart2->SeriesCount(), 0);
        ASSERT_NE(OrdersTable, nullptr);
        EXPECT_FALSE(OrdersTable->Active());
        ASSERT_NE(OrdersCrossTab, nullptr);
        EXPECT_FALSE(OrdersCrossTab->Active());
        // Cells takes the column first: row 1 holds the headings "#" and "Text", and the text cell
        // of row 2 below them is blank.
        for (const TChartGrid* Grid : {Form().ChartGrid1, Form().ChartGrid2}) {
            EXPECT_EQ(Grid->ColCount(), 2);
            EXPECT_EQ(Grid->RowCount(), 3);
            EXPECT_EQ(Grid->Cells(0, 1), QStringLiteral("#"));
            EXPECT_EQ(Grid->Cells(1, 1), QStringLiteral("Text"));
            EXPECT_EQ(Grid->Cells(1, 2), QString());
        }
        // The toolbar works on the empty chart.
        EXPECT_TRUE(Form().ChartCommander1->ButtonEnabled(tcbRotate));
        EXPECT_TRUE(Form().ChartCommander1->ButtonDown(tcbNormal));
        EXPECT_FALSE(Form().ChartCommander1->ButtonDown(tcb3D));
        ExpectNoHover();
        // Called by hand so that the next case opens from a clean state. The framework calls it
        // once more after the test body, so it has to bear a second call.
        TearDown();
    }
}

TEST_F(Failures, AttachingFailsOnAMissingSourceFieldLeavingOnlyTheHiddenParent)
{
    struct Case {
        QStringList Columns;
        const char* Message;
    };
    // SaleDate is in both cases, so the filter finds its field and the failure comes only when the
    // cross-tab source looks up its own.
    const Case Cases[] = {
        {{QStringLiteral("SaleDate"), QStringLiteral("AmountPaid")}, "Field 'ShipVIA' not found."},
        {{QStringLiteral("ShipVIA"), QStringLiteral("SaleDate")}, "Field 'AmountPaid' not found."},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Message);
        Errors.clear();
        ErrorCaptions.clear();
        WindowShownAtError.clear();
        Open(WithColumns(C.Columns));
        ExpectBoxFirstThenWindow(QString::fromLatin1(C.Message));

        // One series is already in the chart when the field lookup fails, and it stays there,
        // inactive and without values.
        ASSERT_EQ(Form().Chart1->SeriesCount(), 1);
        auto* Parent = dynamic_cast<TBarSeries*>(Form().Chart1->Series(0));
        ASSERT_NE(Parent, nullptr);
        EXPECT_FALSE(Parent->Active());
        EXPECT_EQ(Parent->Count(), 0);
        // The styling of the series never ran.
        EXPECT_NE(Parent->Marks()->Style(), smsValue);
        EXPECT_FALSE(Parent->AutoBarSize());
        EXPECT_FALSE(static_cast<bool>(Parent->OnGetMarkText));
        // An open table beside an inactive cross-tab source places the failure after the opening,
        // unlike the cases of the test above.
        EXPECT_TRUE(OrdersTable->Active());
        EXPECT_FALSE(OrdersCrossTab->Active());
        ExpectNoHover();
        TearDown();
    }
}

TEST_F(Failures, AFilterThatLetsNothingThroughStillArmsTheHover)
{
    // Both dates lie before 12 January 1994, the earlier of the two possible cut-offs, so no order
    // passes whichever way the locale reads the date.
    Open({{QStringLiteral("UPS"), QStringLiteral("1990-03-01 00:00:00"), 10},
          {QStringLiteral("DHL"), QStringLiteral("1993-12-31 00:00:00"), 20}});
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(Form().Chart1->SeriesCount(), 1);
    EXPECT_EQ(Form().Chart1->Series(0)->Count(), 0);
    EXPECT_FALSE(Form().Chart1->Series(0)->Active());
    // The value for "no bar under the pointer" after a complete set-up; an aborted one leaves 0.
    EXPECT_EQ(HoverSeriesIndex, -1);
    EXPECT_EQ(HoverValueIndex, -1);
    EXPECT_TRUE(static_cast<bool>(Form().Chart1->OnMouseMove));
    MoveTo(200, 200);
    EXPECT_EQ(Form().Caption(), HoverPrompt);
}

// A load past the memory the program may use (here a budget of 100 000 points; the same
// budget under an address-space limit is in the cross-tab's tests): 1,500 methods over
// 1,500 dates would be 2.25 million points. The load fails with the budget's message as
// any failed start-up load does, and the window paints what was built and follows the
// mouse.
TEST_F(Failures, ALoadPastTheMemoryFailsCleanlyAndTheWindowStillPaints)
{
    std::vector<TOrderRow> Rows;
    for (int i = 0; i < 1500; ++i)
        Rows.push_back({QStringLiteral("M%1").arg(i, 4, 10, QLatin1Char('0')),
                        QDate(1995, 1, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd 00:00:00")), 1.0 + i});
    SetCrossTabPointBudget(100000);
    Open(Rows);
    SetCrossTabPointBudget(0);
    ASSERT_EQ(Errors.size(), 1) << Errors.join(QLatin1Char('\n')).toStdString();
    // Every new method and date adds a row or a column of points: 316 x 317 is the first
    // step past the budget.
    EXPECT_EQ(Errors[0], QStringLiteral("The cross-tab needs 100172 points, more than the memory allows (100000)."));
    // As after any failed start-up load: the groups built before the budget ran out are
    // shown, the source series hidden, and the window paints them.
    EXPECT_EQ(Form().Caption(), QStringLiteral("Form1"));
    ASSERT_GT(Form().Chart1->SeriesCount(), 1);
    EXPECT_FALSE(Form().Chart1->Series(0)->Active());
    MoveTo(NoBar());
    Paint();
    EXPECT_EQ(Errors.size(), 1);
}

// The numbers 1 and 12 give 12 January or 1 December. The order of 15 June 1994 lies between the
// two, so it alone tells the readings apart; the German case shows that the day's place counts,
// not the language.
TEST_F(CutOff, DependsOnWhetherTheLocaleReadsTheDayFirst)
{
    struct Case {
        QLocale Locale;
        std::vector<QDate> Dates;
    };
    const Case Cases[] = {
        // Month first: after 12 January 1994, so the June order counts.
        {QLocale(QLocale::English, QLocale::UnitedStates),
         {QDate(1994, 12, 5), QDate(1994, 12, 6), QDate(1994, 12, 7), QDate(1994, 6, 15)}},
        // Day first: after 1 December 1994.
        {QLocale(QLocale::English, QLocale::UnitedKingdom),
         {QDate(1994, 12, 5), QDate(1994, 12, 6), QDate(1994, 12, 7)}},
        {QLocale(QLocale::German, QLocale::Germany), {QDate(1994, 12, 5), QDate(1994, 12, 6), QDate(1994, 12, 7)}},
    };
    // A default-constructed QLocale is a copy of the current default, so it has to be taken before
    // the loop first changes that.
    const QLocale Saved;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Locale.name().toStdString());
        // Set before the window opens, because the orders are filtered while it loads.
        QLocale::setDefault(C.Locale);
        Open();
        EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
        // The parent at index 0 and three more; the labels are read from index 1, the first of
        // those.
        ASSERT_EQ(Form().Chart1->SeriesCount(), 4);
        QStringList Expected;
        // Formatted while the case's locale is still the default, so no date has to be spelled out
        // for each locale. The order counts too: June is expected last although it is the earliest
        // date.
        for (const QDate& Date : C.Dates)
            Expected << DateToStr(Date);
        EXPECT_EQ(LabelsOf(*Form().Chart1->Series(1)), Expected);
        TearDown();
    }
    QLocale::setDefault(Saved);
}

}  // namespace
