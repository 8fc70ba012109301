// SPDX-License-Identifier: MIT
// A cross-tab source in a stored design: its settings are read by name, and a source stored
// as active loads its series when reading ends.
#include "CrossTabFixture.h"

#include "platform/chart/ChartClasses.h"
#include "platform/core/Stream.h"
#include "platform/data/DataClasses.h"

namespace {

using CrossTabStreaming = TCrossTabFixture;

TEST_F(CrossTabStreaming, AStoredActiveSourceLoadsWhenReadingEnds)
{
    // The text names its classes, so they have to be registered before it is read.
    RegisterChartClasses();
    RegisterDataClasses();
    RegisterCrossTabSource();
    // The table has to exist before the text is read: Table1 and CrossTab1 are both stored as
    // active and take their records from it.
    MakeTable({{"UPS", "d1", 10}, {"DHL", "d2", 5}, {"UPS", "d2", 7}});

    // Active = True stands before Series = Series1, so when the source reads Active it has no
    // series to fill yet; the load has to wait for the rest.
    const QString text = QStringLiteral(
        "object Root: TComponent\n"
        "  object Chart1: TCustomChart\n"
        "  end\n"
        "  object Series1: TBarSeries\n"
        "    ParentChart = Chart1\n"
        "  end\n"
        "  object Table1: TTable\n"
        "    DatabaseName = 'CROSSTABTEST'\n"
        "    TableName = 'orders'\n"
        "    Active = True\n"
        "  end\n"
        "  object CrossTab1: TDBCrossTabSource\n"
        "    CaseSensitive = False\n"
        "    Formula = gfCount\n"
        "    GroupField = 'ShipVIA'\n"
        "    LabelField = 'SaleDate'\n"
        "    ValueField = 'AmountPaid'\n"
        "    DataSet = Table1\n"
        "    Active = True\n"
        "    Series = Series1\n"
        "  end\n"
        "end\n");
    auto* root = new TComponent(Form);
    ReadComponentText(text, *root);

    // The cast gives null for a component of another class, so the assertions check the class as
    // well as the name. They are fatal because the lines below use the pointers.
    auto* source = dynamic_cast<TDBCrossTabSource*>(root->FindComponent(QStringLiteral("CrossTab1")));
    auto* series = dynamic_cast<TChartSeries*>(root->FindComponent(QStringLiteral("Series1")));
    auto* table = dynamic_cast<TTable*>(root->FindComponent(QStringLiteral("Table1")));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(series, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(source->CaseSensitive());
    EXPECT_EQ(source->Formula(), gfCount);
    // Names in the text have become pointers to the very objects read beside the source.
    EXPECT_EQ(source->DataSet(), table);
    EXPECT_EQ(source->Series(), series);
    EXPECT_TRUE(source->Active());

    TSeriesDetail& detail = DetailOf(*series);
    ASSERT_EQ(detail.Count(), 2);
    EXPECT_EQ(series->ComponentCount(), 2);  // one set of group series
    // UPS has one record on each label, so both counts are 1. DHL's first record is the second
    // one, after d1 was known, so its d1 is a zero point and not a filler.
    ExpectCells(*detail[0], {{"d1", 1, TPointKind::Value}, {"d2", 1, TPointKind::Value}});
    ExpectCells(*detail[1], {{"d1", 0, TPointKind::Zero}, {"d2", 1, TPointKind::Value}});
    // The text stores no Active for Series1, so this False comes from the load: the group series
    // stand in for their parent.
    EXPECT_FALSE(series->Active());

    // Written back, the settings that differ from their defaults are there by name.
    const QString written = WriteComponentText(*root);
    EXPECT_TRUE(written.contains(QStringLiteral("Formula = gfCount"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("CaseSensitive = False"))) << written.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("DataSet = Table1"))) << written.toStdString();
}

// The order of the text decides nothing: a source listed before its series, or the
// series before its chart, reads to the same loaded design, and so does what the writer
// makes of it.
TEST_F(CrossTabStreaming, AnyOrderOfTheStoredComponentsReadsTheSame)
{
    RegisterChartClasses();
    RegisterDataClasses();
    RegisterCrossTabSource();
    MakeTable({{"UPS", "d1", 10}, {"DHL", "d2", 5}, {"UPS", "d2", 7}});
    // Each piece is a whole object block at the same depth, so the pieces can be joined in any
    // order inside the root.
    const QString chart = QStringLiteral("  object Chart1: TCustomChart\n  end\n");
    const QString series = QStringLiteral("  object Series1: TBarSeries\n    ParentChart = Chart1\n  end\n");
    const QString table = QStringLiteral(
        "  object Table1: TTable\n    DatabaseName = 'CROSSTABTEST'\n    TableName = 'orders'\n"
        "    Active = True\n  end\n");
    const QString source = QStringLiteral(
        "  object CrossTab1: TDBCrossTabSource\n    GroupField = 'ShipVIA'\n    LabelField = 'SaleDate'\n"
        "    ValueField = 'AmountPaid'\n    DataSet = Table1\n    Active = True\n    Series = Series1\n  end\n");
    // With the source first, DataSet and Series name components that are read later; in the last
    // order ParentChart and DataSet do.
    const struct {
        const char* what;
        QString body;
    } orders[] = {
        {"chart, series, table, source", chart + series + table + source},
        {"source first", source + table + chart + series},
        {"series before its chart", series + source + chart + table},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.what);
        auto* root = new TComponent(Form);
        ASSERT_NO_THROW(ReadComponentText(QStringLiteral("object Root: TComponent\n") + order.body + "end\n", *root));
        auto* s = dynamic_cast<TChartSeries*>(root->FindComponent(QStringLiteral("Series1")));
        auto* x = dynamic_cast<TDBCrossTabSource*>(root->FindComponent(QStringLiteral("CrossTab1")));
        ASSERT_TRUE(s && x);
        EXPECT_EQ(x->Series(), s);
        EXPECT_TRUE(x->Active());
        ASSERT_EQ(DetailOf(*s).Count(), 2);
        // No Formula is stored here, so the UPS cells hold amounts, 10 and 7, where gfCount would
        // give 1 and 1.
        ExpectCells(*DetailOf(*s)[0], {{"d1", 10, TPointKind::Value}, {"d2", 7, TPointKind::Value}});

        // Written back and read into a fresh root: the same again.
        const QString written = WriteComponentText(*root);
        // A root of its own keeps the second set of equal names apart from the first, which is
        // still alive.
        auto* again = new TComponent(Form);
        ASSERT_NO_THROW(ReadComponentText(written, *again)) << written.toStdString();
        auto* s2 = dynamic_cast<TChartSeries*>(again->FindComponent(QStringLiteral("Series1")));
        ASSERT_NE(s2, nullptr);
        EXPECT_EQ(DetailOf(*s2).Count(), 2);
        // Both roots go before the next order is read, so no table or source of this round stays
        // active. After a failed assertion they are left to Form, their owner.
        again->Free();
        root->Free();
    }
}

}  // namespace
