// SPDX-License-Identifier: MIT
// What a screen reader finds in the main window's chart: the series and their bars, with
// the words the caption uses, the hovered one focused.
#include "MainWindowFixture.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartAccessible.h"
#include "platform/forms/WidgetPeer.h"

#include <QAccessible>
#include <QWidget>

namespace {

class ChartAccessibility : public MainWindowTest {
protected:
};

TEST_F(ChartAccessibility, TheChartHasItsSeriesAndTheirBarsWithTheCaptionsWords)
{
    Open();
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(Chart1Widget());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->role(), QAccessible::Chart);
    EXPECT_EQ(chart->text(QAccessible::Name), QStringLiteral("TChart"));

    // The hidden parent series is not shown, so neither is it read out.
    TChart& chart1 = *Form().Chart1;
    ASSERT_EQ(chart->childCount(), chart1.SeriesCount() - 1);
    for (int i = 0; i < chart->childCount(); ++i) {
        TChartSeries& series = *chart1.Series(i + 1);
        QAccessibleInterface* item = chart->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(QAccessible::Name), series.Title());
        EXPECT_EQ(item->childCount(), series.Count());
        EXPECT_EQ(item->parent(), chart);
        EXPECT_EQ(chart->indexOfChild(item), i);
    }

    QAccessibleInterface* bar = ChartBarAccessible(chart1, 1, 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->role(), QAccessible::ListItem);
    EXPECT_EQ(bar->text(QAccessible::Name), chart1.Series(1)->Title() + ", " + chart1.Series(1)->Labels()[0]);
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("1,234.5"));
    EXPECT_EQ(bar->parent(), chart->child(0));
    EXPECT_EQ(chart->child(0)->indexOfChild(bar), 0);
    // The bar's place on screen is where the hover finds it.
    EXPECT_TRUE(bar->rect().contains(Chart1Widget()->mapToGlobal(BarCentre(1, 0))));

    MoveTo(BarCentre(1, 0));
    EXPECT_EQ(bar->text(QAccessible::Description), Form().Caption());
    EXPECT_TRUE(bar->state().focused);
}

TEST_F(ChartAccessibility, TheBarTheHoverEnteredIsTheFocusedOne)
{
    Open();
    TChart& chart1 = *Form().Chart1;
    MoveTo(BarCentre(2, 1));
    QAccessibleInterface* first = ChartBarAccessible(chart1, 2, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->state().focused);
    MoveTo(NoBar());
    MoveTo(BarCentre(1, 0));
    EXPECT_FALSE(first->state().focused);
    QAccessibleInterface* second = ChartBarAccessible(chart1, 1, 0);
    EXPECT_TRUE(second->state().focused);
    EXPECT_EQ(second->text(QAccessible::Description), Form().Caption());
}

// Two hundred shipping methods side by side make bars one pixel wide that stand in the same few
// pixel columns, most of them hidden behind the methods after them: a screen reader is told
// which bars are on screen, and where a shown one is, the hover finds exactly that bar.
TEST_F(ChartAccessibility, BarsHiddenBehindLaterOnesAreNotOnScreen)
{
    std::vector<TOrderRow> rows;
    for (int m = 0; m < 200; ++m)
        for (int d = 0; d < 3; ++d)
            rows.push_back({QStringLiteral("M%1").arg(m, 3, 10, QLatin1Char('0')),
                            QStringLiteral("1994-12-%1 00:00:00").arg(5 + d, 2, 10, QLatin1Char('0')),
                            100.0 + (m * 37 + d * 53) % 400});
    Open(rows);
    TChart& chart1 = *Form().Chart1;
    ASSERT_EQ(chart1.SeriesCount(), 201);
    ASSERT_EQ(static_cast<const TBarSeries*>(chart1.Series(1))->BarWidth(), 0) << "the bars must crowd";
    int shown = 0, hidden = 0;
    for (int s = 1; s < chart1.SeriesCount(); ++s)
        for (int j = 0; j < chart1.Series(s)->Count(); ++j) {
            QAccessibleInterface* bar = ChartBarAccessible(chart1, s, j);
            ASSERT_NE(bar, nullptr);
            if (bar->state().invisible) {
                ++hidden;
                continue;
            }
            ++shown;
            const QPoint centre = Chart1Widget()->mapFromGlobal(bar->rect().center());
            MoveTo(NoBar());
            MoveTo(centre);
            EXPECT_EQ(HoverSeriesIndex, s) << "bar " << j << " of series " << s;
            EXPECT_EQ(HoverValueIndex, j) << "bar " << j << " of series " << s;
        }
    EXPECT_GT(shown, 3);
    EXPECT_GT(hidden, shown) << "most bars stand behind later methods";
}

// A grid's column headers tell the series and the value list, not "Bar" for every series.
TEST_F(ChartAccessibility, GridHeadersCarryTheSeriesTitles)
{
    Open();
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(WidgetOf(Form().ChartGrid1));
    ASSERT_NE(grid, nullptr);
    QStringList headers;
    for (int i = 0; i < grid->childCount(); ++i)
        if (QAccessibleInterface* child = grid->child(i); child && child->role() == QAccessible::ColumnHeader)
            headers << child->text(QAccessible::Name);
    EXPECT_TRUE(headers.contains(QStringLiteral("UPS Bar"))) << headers.join(u'|').toStdString();
    EXPECT_FALSE(headers.contains(QStringLiteral("Bar"))) << headers.join(u'|').toStdString();
}

}  // namespace
