// SPDX-License-Identifier: MIT
// Bad cells seen through the whole program: the real main window, made as the program
// makes it, over an orders table whose cells are not what their columns promise.
#include "../../app/MainWindowFixture.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chartui/view/Chart.h"

#include <QWidget>

#include <sqlite3.h>

namespace {

class WindowFault : public MainWindowTest {
protected:
    // Runs SQL on the prepared database before the window reads it.
    static void Change(TOrdersDatabase& Database, const char* Sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Database.File().toUtf8().constData(), &db), SQLITE_OK);
        const int rc = sqlite3_exec(db, Sql, nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << Sql;
    }
};

// A text where the amount belongs stops the start-up's load: the user reads the
// conversion error, then the window opens with the groups met so far, hidden parent, no
// hover, and stays usable.
TEST_F(WindowFault, ATextAmountStopsTheLoadWithAClearMessage)
{
    auto database = std::make_unique<TOrdersDatabase>(StandardOrders());
    Change(*database, "UPDATE orders SET AmountPaid = 'twelve' WHERE OrderNo = 4;");
    Open(std::move(database));

    ASSERT_EQ(Errors.size(), 1);
    EXPECT_EQ(Errors[0], QStringLiteral("'twelve' is not a valid floating point value."));
    EXPECT_FALSE(WindowShownAtError[0]);
    EXPECT_TRUE(Form().Window()->isVisible());
    EXPECT_EQ(Form().Caption(), QStringLiteral("Form1"));
    EXPECT_FALSE(static_cast<bool>(Form().Chart1->OnMouseMove));

    TChart& chart = *Form().Chart1;
    ASSERT_EQ(chart.SeriesCount(), 3);
    EXPECT_FALSE(chart.Series(0)->Active());
    EXPECT_EQ(chart.Series(1)->Title(), QStringLiteral("UPS"));
    EXPECT_EQ(chart.Series(2)->Title(), QStringLiteral("DHL"));
    EXPECT_EQ(ValuesOf(*chart.Series(0)), (std::vector<double>{1234.5, 2000}));
    for (const QPoint at : {QPoint(100, 200), QPoint(300, 300)}) {
        MoveTo(at);
        EXPECT_EQ(Form().Caption(), QStringLiteral("Form1"));
        EXPECT_EQ(Form().Chart2->SeriesCount(), 0);
    }
}

// Hovers each detail series' first bar; the report and the drill-down chart must name it.
class StrangeNames : public WindowFault {
protected:
    void HoverEachFirstBar(int Series)
    {
        TChart& chart = *Form().Chart1;
        for (int series = 1; series <= Series; ++series) {
            SCOPED_TRACE(series);
            MoveTo(NoBar());
            MoveTo(BarCentre(series, 0));
            EXPECT_TRUE(Form().Caption().startsWith(QStringLiteral("Series %1, ValueIndex: 0, Value: ").arg(series)))
                << Form().Caption().left(200).toStdString();
            ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
            EXPECT_EQ(Form().Chart2->Title()->Text(), QStringList{chart.Series(series)->Title()});
        }
    }
};

// Shipping methods that are not valid UTF-8 are titles like any other (with replacement
// characters): drawn in the legend and the grid, reported by the hover, and the title of
// the drill-down chart.
TEST_F(StrangeNames, InvalidUtf8MethodNamesAreDrawnAndReported)
{
    auto database = std::make_unique<TOrdersDatabase>(StandardOrders());
    Change(*database,
           "UPDATE orders SET ShipVIA = CAST(x'55ff50fe53' AS TEXT) WHERE ShipVIA = 'UPS';"
           "UPDATE orders SET ShipVIA = CAST(x'44c3' AS TEXT) WHERE ShipVIA = 'DHL';");
    Open(std::move(database));
    ASSERT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    TChart& chart = *Form().Chart1;
    ASSERT_EQ(chart.SeriesCount(), 4);
    EXPECT_EQ(chart.Series(1)->Title(), QString::fromUtf8("U\xff"
                                                          "P\xfe"
                                                          "S"));
    EXPECT_EQ(chart.Series(2)->Title(), QString::fromUtf8("D\xc3"));
    HoverEachFirstBar(3);
}

// A long shipping method (200 characters) must leave the plot its room: a legend as wide
// as the chart would squeeze the bars into a few pixels, where the hover finds the wrong
// series.
TEST_F(StrangeNames, ALongMethodNameLeavesThePlotItsRoom)
{
    auto database = std::make_unique<TOrdersDatabase>(StandardOrders());
    Change(*database, "UPDATE orders SET ShipVIA = printf('%.*c', 200, 'D') WHERE ShipVIA = 'DHL';");
    Open(std::move(database));
    ASSERT_TRUE(Errors.isEmpty());
    ASSERT_EQ(Form().Chart1->Series(2)->Title(), QString(200, u'D'));
    HoverEachFirstBar(3);
}

}  // namespace
