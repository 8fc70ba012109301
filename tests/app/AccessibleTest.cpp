// What a screen reader finds in the main window's chart: the series and their bars, with
// the words the caption uses, the hovered one focused.
#include "MainWindowFixture.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartAccessible.h"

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

}  // namespace
