// SPDX-License-Identifier: MIT
#include "EngineFixture.h"
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"

#include <gmock/gmock.h>

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

// Puts filter texts on a table of six orders, numbered 1001 to 1006, and judges them by the order
// numbers a walk then gives or by the message of the refusal. The case tables go through Check,
// which sets the filter on a closed table, so that its text is judged when the table opens. The
// tests that change the filter of an open table drive it directly, because there SetFilter itself
// refuses a bad text and the old filter has to survive.
struct TFilterCase {
    const char* Filter;
    TFilterOptions Options;
    std::vector<int> Keys;  // when it compiles
    const char* Error;      // a part of the message when it does not
};

}  // namespace

class FilterTest : public TEngineTest {
protected:
    // Needs the table closed on entry. SetFilter stands outside the try, so a bad text must pass
    // it without an exception and be refused by Open.
    void Check(const TFilterCase& c)
    {
        SCOPED_TRACE(c.Filter);
        Table->SetFilter(QString::fromUtf8(c.Filter));
        Table->SetFilterOptions(c.Options);
        Table->SetFiltered(true);
        if (c.Error) {
            try {
                Table->Open();
                // Does not return, unlike FAIL, so the table is still closed below and the next
                // case starts as this one did.
                ADD_FAILURE() << "opened";
            } catch (const Exception& e) {
                EXPECT_THAT(e.Message().toStdString(), HasSubstr(c.Error));
            }
            // A refused filter must not leave the table half open.
            EXPECT_FALSE(Table->Active());
        } else {
            EXPECT_THAT(OpenAndWalk(), ElementsAreArray(c.Keys));
        }
        Table->Close();
    }
};
CC_INSTANTIATE_ENGINES(FilterTest);

TEST_P(FilterTest, FiltersSelectTheRecordsTheySay)
{
    // With no locale set the unquoted 01-12-1994 is 12 January, so 1005, sold on 1 December,
    // passes. The number 34669 finds 1005 too: counted in days from 30 December 1899 it is that
    // same day. Qty = NULL selects what IS NULL does, where plain SQL would select nothing.
    // Positions in messages count from 1: in "ShipVIA = 'UPS" the opening quote is character 11,
    // and a missing operand or bracket is reported one past the end of the text.
    const TFilterCase cases[] = {
        {"SaleDate > 01-12-1994", 0, {1002, 1004, 1005, 1006}, nullptr},
        {"ShipVIA = 'UPS'", 0, {1002, 1003}, nullptr},
        {"ShipVIA = 'ups'", 0, {}, nullptr},
        {"ShipVIA = 'ups'", foCaseInsensitive, {1002, 1003}, nullptr},
        {"ShipVIA = 'U*'", 0, {1002, 1003, 1006}, nullptr},
        {"ShipVIA <> 'U*'", 0, {1001, 1004, 1005}, nullptr},
        {"ShipVIA = 'U*'", foNoPartialCompare, {}, nullptr},
        {"ShipVIA = 'u*'", foCaseInsensitive, {1002, 1003, 1006}, nullptr},
        {"AmountPaid >= 100 AND ShipVIA <> 'DHL'", 0, {1003}, nullptr},
        {"AmountPaid = 0 OR Qty > 5", 0, {1002, 1005, 1006}, nullptr},
        {"AmountPaid < 0.5", 0, {1002, 1006}, nullptr},
        {"NOT Paid", 0, {1001, 1004}, nullptr},
        {"Paid = False", 0, {1001, 1004}, nullptr},
        {"Qty IS NULL", 0, {1002}, nullptr},
        {"Qty = NULL", 0, {1002}, nullptr},
        {"Qty IS NOT NULL AND Qty <= 2", 0, {1001, 1004}, nullptr},
        {"Note = 'O''Brien'", 0, {1001}, nullptr},
        {"Note = '50%'", 0, {1004}, nullptr},
        {"[ShipVIA] = \"FedEx\"", 0, {1005}, nullptr},
        {"SaleDate >= '12/1/1994' and SaleDate < '12/2/1994'", 0, {1005}, nullptr},
        {"SaleDate = 34669", 0, {1005}, nullptr},
        {"1 = 1", 0, {1001, 1002, 1003, 1004, 1005, 1006}, nullptr},
        {"100 < AmountPaid", 0, {1001, 1003, 1004}, nullptr},
        {"OrderNo > 1003 AND (ShipVIA = 'DHL' OR ShipVIA = 'FedEx')", 0, {1004, 1005}, nullptr},
        {"NOT (NOT (OrderNo = 1001 OR OrderNo = 1006))", 0, {1001, 1006}, nullptr},
        {"Nope = 1", 0, {}, "Field 'Nope' not found"},
        {"SaleDate > 99-99-9999", 0, {}, "'99-99-9999' is not a valid date"},
        {"Qty > many", 0, {}, "Field 'many' not found"},
        {"Qty > 'many'", 0, {}, "'many' is not a valid floating point value"},
        {"ShipVIA = 'UPS", 0, {}, "position 11: missing closing quote"},
        {"ShipVIA = ", 0, {}, "position 11: operand expected"},
        {"(ShipVIA = 'UPS'", 0, {}, "position 17: ')' expected"},
        {"ShipVIA", 0, {}, "position 1: comparison expected"},
        {"AmountPaid > 1 2", 0, {}, "position 16"},
    };
    for (const TFilterCase& c : cases)
        Check(c);
}

TEST_P(FilterTest, TheCutOffDateFollowsTheLocale)
{
    // Read as 1 December the literal drops 1002, sold earlier, and 1005, sold on that very day,
    // since the comparison is strict. Read as 12 January it lets both through.
    const TFilterCase dayFirst = {"SaleDate > 01-12-1994", 0, {1004, 1006}, nullptr};
    const TFilterCase monthFirst = {"SaleDate > 01-12-1994", 0, {1002, 1004, 1005, 1006}, nullptr};
    {
        TLocaleScope german("de_DE");
        Check(dayFirst);
        // The decimal separator of the locale belongs to the unquoted literal.
        Check({"AmountPaid < 0,5", 0, {1002, 1006}, nullptr});
    }
    {
        TLocaleScope british("en_GB");
        Check(dayFirst);
    }
    // Year-first locales write month before day in their short dates.
    for (const char* yearFirst : {"sv_SE", "ja_JP", "zh_CN", "ko_KR", "hu_HU", "lt_LT"}) {
        SCOPED_TRACE(yearFirst);
        TLocaleScope locale(yearFirst);
        Check(monthFirst);
    }
    Check(monthFirst);
}

TEST_P(FilterTest, FiltersThatTrySqlFailAndTheDatabaseStaysAsItWas)
{
    // A bracketed name runs to its closing bracket, quotes and semicolons included, and is then
    // looked up as one field name. The last case compiles: its doubled quotes make a single
    // literal, x' OR '1'='1, which no record holds, hence no keys and no error.
    const TFilterCase cases[] = {
        {"ShipVIA = 'UPS'; DROP TABLE orders", 0, {}, "unexpected character ';'"},
        {"ShipVIA = 'UPS' OR 1=1 --", 0, {}, "unexpected character '-'"},
        {"ShipVIA = 'x' OR ShipVIA = ShipVIA) OR (1=1", 0, {}, "unexpected ')'"},
        {"[OrderNo\"; DROP TABLE orders; --] = 1", 0, {}, "Field 'OrderNo\"; DROP TABLE orders; --' not found"},
        {"[ShipVIA\"=\"ShipVIA] = 'x'", 0, {}, "not found"},
        {"ShipVIA = 'x'' OR ''1''=''1'", 0, {}, nullptr},
    };
    for (const TFilterCase& c : cases)
        Check(c);
    // Counting also fails if the table itself is gone, not just its rows.
    EXPECT_EQ(Db->Count(), 6);
}

TEST_P(FilterTest, ChangingTheFilterOfAnOpenTableRefiltersAndABadOneKeepsTheOld)
{
    Table->SetFilter(QStringLiteral("ShipVIA = 'DHL'"));
    Table->SetFiltered(true);
    EXPECT_THAT(OpenAndWalk(), ElementsAreArray({1001, 1004}));
    // The walk before ended behind the last record. Walk starts from the current record, so the
    // next result also shows that a new filter puts the table back on its first one.
    Table->SetFilter(QStringLiteral("ShipVIA = 'UPS'"));
    EXPECT_THAT(Walk(), ElementsAreArray({1002, 1003}));
    // On an open table the text is compiled at once, so the error comes from SetFilter and not
    // from a later Open.
    EXPECT_THROW(Table->SetFilter(QStringLiteral("ShipVIA = ")), EDatabaseError);
    EXPECT_EQ(Table->Filter(), QStringLiteral("ShipVIA = 'UPS'"));
    Table->First();
    EXPECT_THAT(Walk(), ElementsAreArray({1002, 1003}));
    Table->SetFiltered(false);
    Table->First();
    EXPECT_EQ(Walk().size(), 6u);
    EXPECT_EQ(Table->RecordCount(), 6);
    Table->SetFiltered(true);
    // The count follows the filter: two records with it, six without.
    EXPECT_EQ(Table->RecordCount(), 2);
}

// Terms of one operator over OrderNo, From, From + 1, ... (Count of them).
QString OrderNoChain(const char* Comparison, const char* Operator, int From, int Count)
{
    QStringList terms;
    for (int i = 0; i < Count; ++i)
        terms << QStringLiteral("OrderNo %1 %2").arg(QLatin1String(Comparison)).arg(From + i);
    // The operator brings its own blanks, as join adds none: "=", " OR ", 1004 and 2 give "OrderNo
    // = 1004 OR OrderNo = 1005".
    return terms.join(QLatin1String(Operator));
}

TEST_P(FilterTest, ThousandsOfTermsAreTaken)
{
    Table->SetFilter(QStringLiteral("ShipVIA = 'UPS'"));
    Table->SetFiltered(true);
    EXPECT_THAT(OpenAndWalk(), ElementsAreArray({1002, 1003}));
    // More than an engine takes nested one level per term.
    Table->SetFilter(OrderNoChain("=", " OR ", 1004, 2000));
    EXPECT_THAT(Walk(), ElementsAreArray({1004, 1005, 1006}));
    // The terms exclude 1003 to 3002, which leaves the two orders below that range.
    Table->SetFilter(OrderNoChain("<>", " AND ", 1003, 2000));
    EXPECT_THAT(Walk(), ElementsAreArray({1001, 1002}));
}

TEST_P(FilterTest, AFilterTheEngineRefusesKeepsTheOldAndTheCurrentRecord)
{
    // SQLite binds at most 250000 parameters; the PostgreSQL driver sends the values in the
    // statement's text and has no such limit to run into.
    if (GetParam() != TTestEngine::SQLite)
        GTEST_SKIP() << "needs SQLite's limit of parameters";
    Table->SetFilter(QStringLiteral("ShipVIA = 'UPS'"));
    Table->SetFiltered(true);
    Table->Open();
    // Moves off the first record, so that a table that was quietly reopened at its start would
    // show 1002 below instead of 1003.
    Table->Next();
    ASSERT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1003);
    // More parameters than the engine binds: the filter compiles, the engine refuses it.
    EXPECT_THROW(Table->SetFilter(OrderNoChain("=", " OR ", 0, 250001)), EDatabaseError);
    EXPECT_EQ(Table->Filter(), QStringLiteral("ShipVIA = 'UPS'"));
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1003);
    // The walk goes on from 1003 to the end, so the cursor still works and not just the field
    // values it had loaded.
    EXPECT_THAT(Walk(), ElementsAreArray({1003}));
    Table->First();
    EXPECT_THAT(Walk(), ElementsAreArray({1002, 1003}));
    EXPECT_EQ(Table->RecordCount(), 2);
}

TEST_P(FilterTest, MessagesOfANamedTableCarryItsName)
{
    Table->SetName(QStringLiteral("OrdersTable"));
    Check({"Nope > 1", 0, {}, "OrdersTable: Field 'Nope' not found"});
    Table->SetName(QString());
    // Done without Check, which looks for a part of the message and would not notice a prefix left
    // over from the name.
    Table->SetFilter(QStringLiteral("Nope > 1"));
    try {
        Table->Open();
        FAIL() << "opened";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'Nope' not found"));
    }
}
