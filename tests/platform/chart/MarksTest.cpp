// SPDX-License-Identifier: MIT
// Mark texts: composed by the style, replaced by a stored text, then given to the handler.
#include "ChartTestSupport.h"

#include "platform/chart/BarSeries.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// The value format belongs to the series, not to its marks. The tests below that set no format of
// their own rely on this default for their expected texts.
TEST(MarksTest, DefaultsAreLabelStyleVisibleWithATwentyPixelCallout)
{
    TBarSeries series(nullptr);
    EXPECT_EQ(series.Marks()->Style(), smsLabel);
    EXPECT_TRUE(series.Marks()->Visible());
    EXPECT_EQ(series.Marks()->Callout()->Length(), 20);
    EXPECT_EQ(series.ValueFormat(), QStringLiteral("#,##0.###"));
}

TEST(MarksTest, TextByStyle)
{
    struct Case {
        TSeriesMarksStyle style;
        double value;
        QString label;
        QString text;
    };
    const Case cases[] = {
        {smsValue, 1234.5678, "d1", "1,234.568"},
        {smsValue, 0.0004, "d1", "0"},
        {smsValue, 0, "", "0"},
        {smsValue, -2000, "", "-2,000"},
        {smsLabel, 12.5, "d1", "d1"},
        {smsLabel, 12.5, "", "12.5"},
        {smsLegend, 3, "", "3"},
        {smsLabelValue, 7, "x", "x 7"},
        {smsLabelValue, 7, "", "7"},
        {smsPercent, 25, "", "25 %"},
        {smsLabelPercent, 25, "q", "q 25 %"},
        {smsPercentTotal, 25, "", "25 % of 100"},
        {smsXValue, 25, "", "1"},
    };
    // The tested point is added second, so it has index 1. That is why the X value row expects "1"
    // although its value is 25.
    for (const Case& c : cases) {
        TBarSeries series(nullptr);
        series.Add(75);  // the other 75 of a total of 100
        series.Add(c.value - 0, c.label);
        // Percent styles need a known total, so point 0 becomes the rest of 100: for 25 it is 75,
        // and 25 of 75 + 25 gives "25 %". The raw write raises no notification.
        if (c.style == smsPercent || c.style == smsLabelPercent || c.style == smsPercentTotal)
            series.MandatoryValueList()->SetValueNoNotify(0, 100 - c.value);
        series.Marks()->SetStyle(c.style);
        EXPECT_EQ(series.GetMarkText(1), c.text) << c.style << " " << c.value;
    }
}

TEST(MarksTest, FollowsTheLocaleSeparators)
{
    // The default locale is shared by the whole process. It is put back before the check, because
    // TextByStyle expects "1,234.568" and would fail under German separators.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TBarSeries series(nullptr);
    series.Add(1234.5);
    series.Marks()->SetStyle(smsValue);
    const QString text = series.GetMarkText(0);
    QLocale::setDefault(saved);
    EXPECT_EQ(text, QStringLiteral("1.234,5"));
}

TEST(MarksTest, TheHandlerSeesTheComposedTextAndMayReplaceIt)
{
    TBarSeries series(nullptr);
    series.Add(0, QStringLiteral("d1"));
    series.Add(5, QStringLiteral("d2"));
    series.Marks()->SetStyle(smsValue);
    std::vector<std::pair<int, QString>> seen;
    series.OnGetMarkText = [&](TChartSeries* Sender, int ValueIndex, QString& MarkText) {
        EXPECT_EQ(Sender, &series);
        // Recorded before the text is cleared, so the log holds the composed "0" while
        // GetMarkText(0) returns an empty string.
        seen.emplace_back(ValueIndex, MarkText);
        if (MarkText == QStringLiteral("0"))
            MarkText.clear();
    };
    EXPECT_EQ(series.GetMarkText(0), QString());
    EXPECT_EQ(series.GetMarkText(1), QStringLiteral("5"));
    EXPECT_EQ(seen, (std::vector<std::pair<int, QString>>{{0, "0"}, {1, "5"}}));
}

TEST(MarksTest, AStoredTextReplacesTheComposedOneAndMovesWithItsPoint)
{
    TBarSeries series(nullptr);
    for (int i = 0; i < 3; ++i)
        series.Add(i);
    series.Marks()->SetStyle(smsValue);
    series.SetCustomMarkText(2, QStringLiteral("top"));
    QString handed;
    // The handler only looks. It must be handed "top", not the composed "2", which shows that the
    // stored text is put in before the handler runs.
    series.OnGetMarkText = [&](TChartSeries*, int, QString& MarkText) { handed = MarkText; };
    EXPECT_EQ(series.GetMarkText(2), QStringLiteral("top"));
    EXPECT_EQ(handed, QStringLiteral("top"));
    // The stored text moves from index 2 to 1 with its point, and index 0 now shows the value 1.
    series.Delete(0);
    EXPECT_EQ(series.GetMarkText(1), QStringLiteral("top"));
    EXPECT_EQ(series.GetMarkText(0), QStringLiteral("1"));
    // The new point takes index 2, where "top" was first stored, and must show its own value.
    series.Add(9);
    EXPECT_EQ(series.GetMarkText(2), QStringLiteral("9"));
}

}  // namespace
