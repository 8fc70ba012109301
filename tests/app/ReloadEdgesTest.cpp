// SPDX-License-Identifier: MIT
// A reload as the user meets it: Cancel in the progress window leaves the chart whole (empty
// at start-up, as it was on a reload), says so on the status line and nowhere in an error
// box; and a reload the program makes itself (F5, a followed commit) shows the bar now under
// the pointer in the caption and Chart2 without the pointer moving.
#include "MainWindowFixture.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/NumberFormat.h"
#include "platform/data/Table.h"
#include "sources/LoadProgress.h"

#include <sqlite3.h>

namespace {

// Cancels every walk at its first report of progress, as the progress window's Cancel does.
class TCancelEveryLoad : public ILoadProgress {
public:
    void LoadBegins(qint64) override {}
    void LoadAdvanced(qint64) override
    {
        if (Armed)
            throw ELoadCancelled();
    }
    void LoadEnds() override {}
    bool Armed = true;
};

class ReloadEdges : public MainWindowTest {
protected:
    void TearDown() override
    {
        SetLoadProgress(nullptr);
        MainWindowTest::TearDown();
    }

    // Enough orders for a walk to report its progress (it does every 4096 records).
    static std::vector<TOrderRow> ManyOrders()
    {
        static const char* const methods[] = {"UPS", "DHL", "FedEx"};
        std::vector<TOrderRow> rows;
        for (int i = 0; i < 6000; ++i)
            rows.push_back({QString::fromLatin1(methods[i % 3]),
                            QStringLiteral("1994-12-%1 00:00:00").arg(5 + i % 20, 2, 10, QChar(u'0')), 1.0 + i % 7});
        return rows;
    }

    void Execute(const char* Sql) const
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(Database->File().toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, Sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // The caption a move onto bar (Series, Index) of Chart1 reports, from the bar's data.
    QString ReportOf(int Series, int Index) const
    {
        const TChartSeries& s = *Form().Chart1->Series(Series);
        return QStringLiteral("Series %1, ValueIndex: %2, Value: %3, Label: %4")
            .arg(QString::number(Series), QString::number(Index),
                 FormatFloat(QStringLiteral("#,##0.##"), s.YValues()->Value(Index)), s.Labels().Label(Index));
    }

    TCancelEveryLoad Cancel;
};

TEST_F(ReloadEdges, CancelAtStartUpLeavesAnEmptyChartReadyAndSaysSoUntilTheNextLoad)
{
    SetLoadProgress(&Cancel);
    Open(ManyOrders());
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    EXPECT_EQ(Form().StatusText(), QStringLiteral("Loading cancelled."));
    // As a load of no records leaves it: the parent alone, without points or groups.
    ASSERT_EQ(Form().Chart1->SeriesCount(), 1);
    EXPECT_EQ(Form().Chart1->Series(0)->Count(), 0);
    EXPECT_TRUE(static_cast<bool>(Form().Chart1->OnMouseMove)) << "the hover is armed";
    EXPECT_NE(Form().Caption(), QStringLiteral("Loading cancelled.")) << "the caption is the hover's";

    // The next load, not cancelled, fills the chart and clears the status line.
    Cancel.Armed = false;
    Form().RefreshOrders();
    Paint();
    EXPECT_EQ(Form().Chart1->SeriesCount(), 4);
    EXPECT_EQ(Form().StatusText(), QString());
    for (TChartSeries* series : Form().Chart1->SeriesList())
        EXPECT_TRUE(static_cast<bool>(series->OnGetMarkText)) << series->Title().toStdString();
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

TEST_F(ReloadEdges, CancelOfAReloadLeavesTheChartAsItWas)
{
    Open(ManyOrders());
    const QStringList before = Chart1Text();
    ASSERT_GT(Form().Chart1->SeriesCount(), 1);
    // Another program changes the orders; the user's F5 is cancelled.
    Execute("UPDATE orders SET AmountPaid = AmountPaid * 3");
    SetLoadProgress(&Cancel);
    Form().RefreshOrders();
    Paint();
    EXPECT_EQ(Chart1Text(), before);
    EXPECT_EQ(Form().StatusText(), QStringLiteral("Loading cancelled."));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
    for (TChartSeries* series : Form().Chart1->SeriesList())
        EXPECT_TRUE(static_cast<bool>(series->OnGetMarkText)) << series->Title().toStdString();
    // The hover still works on the chart that stayed.
    MoveTo(BarCentre(2, 1));
    EXPECT_EQ(Form().Caption(), ReportOf(2, 1));

    SetLoadProgress(nullptr);
    Form().RefreshOrders();
    Paint();
    EXPECT_NE(Chart1Text(), before);
    EXPECT_EQ(Form().StatusText(), QString());
}

TEST_F(ReloadEdges, AReloadRedoesTheHoverWhereThePointerIs)
{
    Open();
    MoveTo(BarCentre(1, 0));
    const QString before = Form().Caption();
    ASSERT_EQ(before, ReportOf(1, 0));
    Execute("UPDATE orders SET AmountPaid = AmountPaid * 2");
    Form().RefreshOrders();
    Paint();
    // The caption and Chart2 show the bar under the pointer as the reload left it.
    EXPECT_EQ(Form().Caption(), ReportOf(1, 0));
    EXPECT_NE(Form().Caption(), before);
    EXPECT_EQ(HoverSeriesIndex, 1);
    EXPECT_EQ(HoverValueIndex, 0);
    ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
    EXPECT_EQ(ValuesOf(*Form().Chart2->Series(0)), ValuesOf(*Form().Chart1->Series(1)));

    // A post reloads as well: the first order is UPS on the first date, the hovered bar,
    // which grows past every other one.
    const QString beforePost = Form().Caption();
    OrdersTable->First();
    OrdersTable->Edit();
    OrdersTable->FieldByName(QStringLiteral("AmountPaid"))->SetAsFloat(9000);
    OrdersTable->Post();
    Paint();
    EXPECT_EQ(Form().Caption(), ReportOf(1, 0));
    EXPECT_NE(Form().Caption(), beforePost);
    EXPECT_EQ(ValuesOf(*Form().Chart2->Series(0)), ValuesOf(*Form().Chart1->Series(1)));

    // Over no bar the prompt stays, and Chart2 shows the last hovered method's new values.
    MoveTo(NoBar());
    Execute("UPDATE orders SET AmountPaid = AmountPaid + 1");
    Form().RefreshOrders();
    Paint();
    EXPECT_EQ(Form().Caption(), HoverPrompt);
    ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
    EXPECT_EQ(Form().Chart2->Series(0)->Title(), Form().Chart1->Series(1)->Title());
    EXPECT_EQ(ValuesOf(*Form().Chart2->Series(0)), ValuesOf(*Form().Chart1->Series(1)));
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(u'\n').toStdString();
}

}  // namespace
