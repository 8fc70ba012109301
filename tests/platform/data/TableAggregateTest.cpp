// SPDX-License-Identifier: MIT
// A table's aggregate on its engine: the rows come in the order of each group's first
// record, over the records that pass the filter, their group texts as the table's own
// fields show them; an engine that leaves aggregating to the program gives none.
#include "EngineFixture.h"

#include "platform/core/Exception.h"
#include "platform/data/AggregateRows.h"

#include <map>

namespace {

using TableAggregateTest = TEngineTest;
CC_INSTANTIATE_ENGINES(TableAggregateTest);

struct TAggregateRow {
    QString Group;
    double Value;
    bool operator==(const TAggregateRow&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TAggregateRow& Row)
{
    return Out << '(' << Row.Group.toStdString() << ", " << Row.Value << ')';
}

// The group's text (with one group field) and the aggregate, which follows the groups.
std::vector<TAggregateRow> ReadRows(TAggregateRows& Rows, int Groups = 1)
{
    std::vector<TAggregateRow> read;
    for (Rows.First(); !Rows.Eof(); Rows.Next())
        read.push_back({Groups > 0 ? Rows.Fields()[0]->AsString() : QString(), Rows.Fields()[Groups]->AsFloat()});
    return read;
}

TEST_P(TableAggregateTest, GroupsInTheOrderOfTheirFirstRecordOverTheFilteredRecords)
{
    Table->Open();
    if (GetParam() == TTestEngine::SQLite) {
        // SQLite's own GROUP BY is slower than the program's walk.
        EXPECT_EQ(Table->Aggregate({QStringLiteral("ShipVIA")}, afSum, QStringLiteral("AmountPaid")), nullptr);
        return;
    }
    struct TCase {
        const char* Filter;
        TAggregateFunction Function;
        const char* Value;
        std::vector<TAggregateRow> Expected;
    };
    const TCase cases[] = {
        // Keys 1001 DHL, 1002 UPS, 1003 UPS, 1004 DHL, 1005 FedEx, 1006 US Mail.
        {"", afCount, "", {{"DHL", 2}, {"UPS", 2}, {"FedEx", 1}, {"US Mail", 1}}},
        {"AmountPaid > 50", afSum, "AmountPaid", {{"DHL", 1484.5}, {"UPS", 100.5}, {"FedEx", 75.25}}},
        // A null quantity (1002, UPS) counts as 0, as the walk reads it.
        {"", afMin, "Qty", {{"DHL", 1}, {"UPS", 0}, {"FedEx", 10}, {"US Mail", 7}}},
        {"", afMax, "Qty", {{"DHL", 2}, {"UPS", 3}, {"FedEx", 10}, {"US Mail", 7}}},
        {"AmountPaid > 100000", afSum, "AmountPaid", {}},
        // A float column's aggregate comes with whether the group holds a value that is no amount.
        {"", afMax, "AmountPaid", {{"DHL", 1234.5}, {"UPS", 100.5}, {"FedEx", 75.25}, {"US Mail", 0.1}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Filter);
        Table->SetFilter(QString::fromLatin1(c.Filter));
        Table->SetFiltered(*c.Filter != 0);
        TAggregateRowsPtr rows = Table->Aggregate({QStringLiteral("ShipVIA")}, c.Function,
                                                  QString::fromLatin1(c.Value));
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(ReadRows(*rows), c.Expected);
        const bool floatValue = c.Function != afCount && *c.Value == 'A';
        ASSERT_EQ(rows->Fields().Count(), floatValue ? 3 : 2);
        if (floatValue) {
            for (rows->First(); !rows->Eof(); rows->Next())
                EXPECT_FALSE(rows->Fields()[2]->AsBoolean());
        }
    }
}

TEST_P(TableAggregateTest, GroupTextsAreTheTablesFieldTexts)
{
    if (GetParam() == TTestEngine::SQLite)
        GTEST_SKIP() << "SQLite leaves aggregating to the program";
    const TLocaleScope locale("de_DE");
    Table->Open();
    std::map<QString, double> walked;
    for (Table->First(); !Table->Eof(); Table->Next())
        walked[Table->FieldByName(QStringLiteral("SaleDate"))->AsString()] += 1;
    TAggregateRowsPtr rows = Table->Aggregate({QStringLiteral("SaleDate")}, afCount, QString());
    ASSERT_NE(rows, nullptr);
    std::map<QString, double> aggregated;
    for (const TAggregateRow& row : ReadRows(*rows))
        aggregated[row.Group] += row.Value;
    EXPECT_EQ(aggregated, walked);
    EXPECT_EQ(aggregated.count(QStringLiteral("10.01.1994")), 1u);

    // Without groups: one row over all records.
    rows = Table->Aggregate({}, afCount, QString());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(ReadRows(*rows, 0), (std::vector<TAggregateRow>{{QString(), 6}}));
}

TEST_P(TableAggregateTest, RefusesNamesTheTableLacksAndRowsTakeNoWrites)
{
    Table->Open();
    try {
        (void)Table->Aggregate({QStringLiteral("Nope")}, afCount, QString());
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("Field 'Nope' not found")), -1) << e.what();
    }
    if (GetParam() == TTestEngine::SQLite)
        return;
    TAggregateRowsPtr rows = Table->Aggregate({QStringLiteral("ShipVIA")}, afCount, QString());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->RecordCount(), 4);
    rows->Edit();
    rows->Fields()[1]->SetAsInteger(99);
    EXPECT_THROW(rows->Post(), Exception);
    rows->Cancel();
    EXPECT_EQ(rows->Fields()[1]->AsInteger(), 2);
}

}  // namespace
