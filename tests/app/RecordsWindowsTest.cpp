// SPDX-License-Identifier: MIT
// The records windows work on whatever chart, cross-tab source and hover state they are
// handed: here a chart of their own beside no main window at all.
#include "OrdersDatabase.h"

#include "app/RecordsForm.h"
#include "app/RecordsWindows.h"
#include "platform/chart/BarSeries.h"
#include "platform/chartui/view/Chart.h"
#include "platform/data/Table.h"
#include "platform/forms/Form.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(RecordsWindowsAlone, OpenTheRecordsOfTheBarsOfTheChartAndSourceTheyAreHanded)
{
    const TOrdersDatabase database(StandardOrders());
    auto* owner = new TForm(nullptr);
    auto* table = new TTable(owner);
    table->SetDatabaseName(QStringLiteral("SALESDEMO"));
    table->SetTableName(QStringLiteral("orders"));
    auto* chart = new TChart(owner);
    auto* source = new TDBCrossTabSource(owner);
    source->SetGroupField(QStringLiteral("ShipVIA"));
    source->SetLabelField(QStringLiteral("SaleDate"));
    source->SetValueField(QStringLiteral("AmountPaid"));
    source->SetDataSet(table);
    table->SetActive(true);
    source->SetActive(true);
    chart->AddSeries(TBarSeries::StaticClass())->SetDataSource(source);
    ASSERT_EQ(chart->SeriesCount(), 4) << "the parent and UPS, DHL, FedEx";

    const int ownedBefore = owner->ComponentCount();
    std::int32_t hoverSeries = -1, hoverValue = -1;
    {
        TRecordsWindows windows(*owner, THoverBar{&hoverSeries, &hoverValue});
        EXPECT_EQ(windows.OpenBar(1, 0), nullptr) << "nothing opens before a chart and a source are handed";

        windows.Bind(chart, source);
        EXPECT_EQ(windows.OpenBar(0, 0), nullptr) << "the parent's totals stand for no one cell";
        EXPECT_EQ(windows.OpenBar(1, 99), nullptr);
        TRecordsForm* ups = windows.OpenBar(1, 0);
        ASSERT_NE(ups, nullptr);
        EXPECT_EQ(ups->Cell().Group, QStringLiteral("UPS"));
        EXPECT_EQ(ups->Cell().Label, chart->Series(1)->Labels().Label(0));
        EXPECT_EQ(ups->Table()->RecordCount(), 1);
        EXPECT_EQ(ups->Owner(), owner);

        // Enter's work reads the hover state it was handed, as it stands when asked.
        EXPECT_FALSE(windows.OpenHovered());
        hoverSeries = 2;
        hoverValue = 1;
        EXPECT_TRUE(windows.OpenHovered());
        ASSERT_EQ(windows.Windows().size(), 2u);
        EXPECT_EQ(windows.Windows().back()->Cell().Group, QStringLiteral("DHL"));

        windows.Bind(nullptr, nullptr);
        EXPECT_EQ(windows.OpenBar(1, 0), nullptr) << "a source taken back opens nothing";
    }
    // The windows went with their list; the owner holds none of them any more.
    EXPECT_EQ(owner->ComponentCount(), ownedBefore);
    owner->Free();
}

}  // namespace
