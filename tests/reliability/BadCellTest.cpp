// SPDX-License-Identifier: MIT
// Cells that are not what their column promises, read by the cross-tab on a real chart:
// AmountPaid holding text, NULL, non-finite or huge values; group and label texts that
// are empty, very long or not valid UTF-8; a date column holding non-dates.
#include "FaultWorld.h"

#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "series/SeriesDetail.h"

#include <cmath>
#include <limits>

namespace {

class BadCell : public FaultWorld {};

// A value that does not convert ends the load with the conversion error after the rows
// before it were entered, and leaves everything consistent; mended, the table reloads.
TEST_F(BadCell, TextInAmountPaidFailsTheLoadAndLeavesAllConsistent)
{
    MakeOrders({QStringLiteral("'UPS', '1994-12-05 00:00:00', 10"), QStringLiteral("'DHL', '1994-12-06 00:00:00', 5"),
                QStringLiteral("'FedEx', '1994-12-06 00:00:00', 'twelve'"),
                QStringLiteral("'UPS', '1994-12-06 00:00:00', 7")});
    MakePipeline();
    Table->Open();
    Table->Next();
    const qint64 before = CurrentOrderNo();
    Source->SetActive(true);
    try {
        Parent->SetDataSource(Source);
        ADD_FAILURE() << "the load passed a text value";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'twelve' is not a valid floating point value"));
    }
    ExpectConsistentAfterFailedLoad(before);
    // The groups met up to the bad row stay (its own group is found before its value is
    // read), in the chart after the parent.
    EXPECT_EQ(GroupTitles(), (QStringList{QStringLiteral("UPS"), QStringLiteral("DHL"), QStringLiteral("FedEx")}));
    ASSERT_EQ(Chart->SeriesCount(), 4);
    EXPECT_EQ(Chart->Series(1)->Title(), QStringLiteral("UPS"));
    Draw();

    // Activating again meets the same row and fails the same way, without growing anything.
    EXPECT_THROW(Source->SetActive(true), EConvertError);
    ExpectConsistentAfterFailedLoad(before);
    EXPECT_EQ(Chart->SeriesCount(), 4);

    // An open table streams its records, holding SQLite's read lock: mend the row while closed.
    Table->Close();
    RunSqlite(OrdersFile, "UPDATE orders SET AmountPaid = 12 WHERE OrderNo = 3;");
    Table->Open();
    Source->SetActive(true);
    EXPECT_EQ(GroupTitles(), (QStringList{QStringLiteral("UPS"), QStringLiteral("DHL"), QStringLiteral("FedEx")}));
    ASSERT_GE(Parent->Count(), 3);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 17);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(2), 12);
    EXPECT_TRUE(Source->Active());
}

struct TValueCase {
    const char* Name;
    QStringList Values;             // SQL literals, all in group UPS on one date
    double Sum;                     // what the one cell holds
    const char* Refused = nullptr;  // else the load ends with the conversion error of this value
    const char* Failed = nullptr;   // else the load ends with this error
};

// Values the engine gives as numbers the cross-tab adds up as they come; a stored NaN or
// infinity is no amount and ends the load with the conversion error naming it.
class NumberCells : public FaultWorld, public ::testing::WithParamInterface<TValueCase> {};

const TValueCase ValueCases[] = {
    {"NullCountsAsZero", {QStringLiteral("NULL"), QStringLiteral("4"), QStringLiteral("NULL")}, 4},
    {"Huge", {QStringLiteral("1e308"), QStringLiteral("-1e308"), QStringLiteral("5")}, 5},
    // A sum past the largest double is no amount either: the load fails naming its cell.
    {"HugeSumOverflows",
     {QStringLiteral("1e308"), QStringLiteral("1e308")},
     0,
     nullptr,
     "The sum for group 'UPS' and label '12/5/1994' is past the largest number a point can hold"},
    {"Infinite", {QStringLiteral("1"), QStringLiteral("9e999")}, 0, "INF"},
    {"NegativeInfinite", {QStringLiteral("-9e999")}, 0, "-INF"},
    {"Tiny", {QStringLiteral("4.9e-324"), QStringLiteral("4.9e-324")}, 2 * 4.9e-324},
    {"NumberAsText", {QStringLiteral("'2.5'"), QStringLiteral("' 1.5 '")}, 4},
};

TEST_P(NumberCells, SumAsTheyComeAndDraw)
{
    QStringList rows;
    for (const QString& v : GetParam().Values)
        rows << QStringLiteral("'UPS', '1994-12-05 00:00:00', ") + v;
    MakeOrders(rows, QStringLiteral("FLOAT"));
    MakePipeline();
    if (GetParam().Refused || GetParam().Failed) {
        Table->Open();
        const qint64 before = CurrentOrderNo();
        Source->SetActive(true);
        try {
            Parent->SetDataSource(Source);
            ADD_FAILURE() << "a non-finite amount was summed";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(),
                      GetParam().Failed
                          ? QString::fromUtf8(GetParam().Failed)
                          : QStringLiteral("'%1' is not a valid floating point value").arg(GetParam().Refused));
        }
        ExpectConsistentAfterFailedLoad(before);
        Draw();
        return;
    }
    OpenAndAttach();
    ASSERT_EQ(GroupTitles(), QStringList{QStringLiteral("UPS")});
    const TChartSeries* ups = DetailOf(*Parent)[0];
    ASSERT_EQ(ups->Count(), 1);
    const double cell = ups->MandatoryValueList()->Value(0);
    if (std::isnan(GetParam().Sum)) {
        EXPECT_TRUE(std::isnan(cell)) << cell;
    } else {
        EXPECT_EQ(cell, GetParam().Sum);
    }
    EXPECT_TRUE(Source->Active());
    EXPECT_FALSE(Table->ControlsDisabled());
    Draw();
    // The mark text of a non-finite cell is the formatter's word for it.
    if (!std::isfinite(cell)) {
        EXPECT_FALSE(FormatFloat(QStringLiteral("#,##0.###"), cell).isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Values, NumberCells, ::testing::ValuesIn(ValueCases),
                         [](const ::testing::TestParamInfo<TValueCase>& info) { return std::string(info.param.Name); });

struct TValueText {
    const char* Name;
    const char* Sql;              // the stored value, kept as text by the column
    bool Refused;                 // the load ends with the conversion error
    const char* Shown = nullptr;  // how the error names a refused value, when not its text
};

// Texts in the value column: finite numbers in the locale's notation add up; anything
// else, the words for not-a-number and infinity too, is the conversion error naming the
// value, with the load's finally steps done. Binary values are named in hexadecimal.
class ValueTexts : public FaultWorld, public ::testing::WithParamInterface<TValueText> {};

const TValueText ValueTextCases[] = {
    {"Word", "'twelve'", true},
    {"NaNWord", "'NaN'", true},
    {"LowerNaN", "'nan'", true},
    {"InfWord", "'INF'", true},
    {"LowerInf", "'inf'", true},
    {"InfinityWord", "'Infinity'", true},
    {"NegativeInfinity", "'-Infinity'", true},
    {"ThousandsGrouping", "'1,234.5'", true},
    {"TwoPoints", "'1.2.3'", true},
    {"Hex", "'0x10'", true},
    {"Blob", "x'00ff'", true, "0x00FF"},
    {"BlobWithText", "x'410042'", true, "0x410042"},
    {"Spaces", "'  7.5  '", false},
    {"Exponent", "'1e3'", false},
    {"Negative", "'-2.5'", false},
};

TEST_P(ValueTexts, AddUpOrFailClearly)
{
    MakeOrders({QStringLiteral("'UPS', '1994-12-05', 1"),
                QStringLiteral("'UPS', '1994-12-05', ") + QLatin1String(GetParam().Sql)},
               QStringLiteral("TEXT"), QStringLiteral("TEXT"));
    MakePipeline();
    Table->Open();
    const qint64 before = CurrentOrderNo();
    Source->SetActive(true);
    if (GetParam().Refused) {
        try {
            Parent->SetDataSource(Source);
            ADD_FAILURE() << "loaded";
        } catch (const EConvertError& e) {
            const QString shown = GetParam().Shown ? QString::fromLatin1(GetParam().Shown)
                                                   : QString::fromLatin1(GetParam().Sql).remove(u'\'');
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid floating point value").arg(shown));
            EXPECT_FALSE(e.Message().contains(QChar(0))) << "no raw bytes in a message";
        }
        ExpectConsistentAfterFailedLoad(before);
    } else {
        Parent->SetDataSource(Source);
        ASSERT_EQ(Parent->Count(), 1);
        EXPECT_NE(Parent->MandatoryValueList()->Value(0), 1);  // the second row counted
        EXPECT_TRUE(Source->Active());
    }
    Draw();
}

INSTANTIATE_TEST_SUITE_P(Values, ValueTexts, ::testing::ValuesIn(ValueTextCases),
                         [](const ::testing::TestParamInfo<TValueText>& info) { return std::string(info.param.Name); });

// Counting never reads the amounts, so amounts that are no numbers at all do not stop it.
TEST_F(BadCell, CountingNeverConvertsTheAmounts)
{
    MakeOrders({QStringLiteral("'UPS', '1994-12-05', 'twelve'"), QStringLiteral("'UPS', '1994-12-05', 'nan'"),
                QStringLiteral("'DHL', '1994-12-05', x'00ff'"), QStringLiteral("'UPS', '1994-12-06', 3")},
               QStringLiteral("TEXT"), QStringLiteral("TEXT"));
    MakePipeline();
    Source->SetFormula(gfCount);
    OpenAndAttach();
    EXPECT_EQ(GroupTitles(), (QStringList{QStringLiteral("UPS"), QStringLiteral("DHL")}));
    ASSERT_EQ(Parent->Count(), 2);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 3);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(1), 1);
    EXPECT_TRUE(Source->Active());
    // The same cells summed are refused at the first of them.
    Source->SetActive(false);
    Source->SetFormula(gfSum);
    EXPECT_THROW(Source->SetActive(true), EConvertError);
}

struct TTextCase {
    const char* Name;
    QByteArray GroupSql;  // SQL expression for ShipVIA
    QString Group;        // the title it gives
};

// Group and label texts of any length and any bytes make series and labels of exactly
// that text (invalid UTF-8 shown with replacement characters), which the chart draws.
class TextCells : public FaultWorld, public ::testing::WithParamInterface<TTextCase> {};

const TTextCase TextCases[] = {
    {"Empty", "''", QString()},
    {"Null", "NULL", QString()},
    {"Blank", "'   '", QStringLiteral("   ")},
    {"VeryLong", "printf('%.*c', 100000, 'W')", QString(100000, u'W')},
    {"InvalidUtf8", "CAST(x'55ff50fe53' AS TEXT)",
     QString::fromUtf8("U\xff"
                       "P\xfe"
                       "S")},
    {"CutMultibyte", "CAST(x'5550c3' AS TEXT)", QString::fromUtf8("UP\xc3")},
    {"EmbeddedControl", "'UP' || char(0) || 'S' || char(10) || char(13)", QString::fromUtf8("UP\0S\n\r", 6)},
    {"RightToLeftAndEmoji", "'\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x9a\x9a'",
     QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xf0\x9f\x9a\x9a")},
};

TEST_P(TextCells, BecomeTitlesAndLabelsAsTheyAre)
{
    const QString group = QString::fromUtf8(GetParam().GroupSql);
    MakeOrders({group + QStringLiteral(", ") + group + QStringLiteral(", 3"), QStringLiteral("'DHL', '1994-12-05', 4"),
                group + QStringLiteral(", '1994-12-05', 5")},
               QStringLiteral("CURRENCY"), QStringLiteral("TEXT"));
    MakePipeline();
    OpenAndAttach();
    const QString& want = GetParam().Group;
    EXPECT_EQ(GroupTitles(), (QStringList{want, QStringLiteral("DHL")}));
    const TChartSeries* first = DetailOf(*Parent)[0];
    ASSERT_EQ(first->Count(), 2);
    EXPECT_EQ(first->Labels().Label(0), want);
    EXPECT_DOUBLE_EQ(first->MandatoryValueList()->Value(0), 3);
    EXPECT_DOUBLE_EQ(first->MandatoryValueList()->Value(1), 5);
    EXPECT_EQ(Parent->Labels().Label(0), want);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 8);
    Draw();
}

INSTANTIATE_TEST_SUITE_P(Texts, TextCells, ::testing::ValuesIn(TextCases),
                         [](const ::testing::TestParamInfo<TTextCase>& info) { return std::string(info.param.Name); });

// A date column holding what is no date: the label shows the stored text, the program's
// filter passes over such rows (they have no date to compare), and reading it as a date
// or a number is a conversion error.
TEST_F(BadCell, NonDatesInADateColumn)
{
    MakeOrders({QStringLiteral("'UPS', '1994-12-05 00:00:00', 10"), QStringLiteral("'UPS', 'not a date', 1"),
                QStringLiteral("'UPS', '', 2"), QStringLiteral("'DHL', '1994-02-30 00:00:00', 4"),
                QStringLiteral("'DHL', 34673, 8"), QStringLiteral("'DHL', NULL, 16")});
    MakePipeline();
    OpenAndAttach();
    const TChartSeries* ups = DetailOf(*Parent)[0];
    QStringList labels;
    for (int i = 0; i < ups->Count(); ++i)
        labels << ups->Labels().Label(i);
    EXPECT_TRUE(labels.contains(QStringLiteral("12/5/1994")));
    EXPECT_TRUE(labels.contains(QStringLiteral("not a date")));
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 13);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(1), 28);

    // Reading the text as a date fails with the conversion error, and the record stays.
    Table->First();
    Table->Next();
    TField* date = Table->FieldByName(QStringLiteral("SaleDate"));
    EXPECT_THROW(date->AsDateTime(), EConvertError);
    EXPECT_THROW(date->AsFloat(), EConvertError);
    EXPECT_EQ(CurrentOrderNo(), 2);

    // The program's own filter passes the rows whose date the engine can read and that lie
    // after the cut-off (12 January 1994, month first): SQLite reads 30 February as 2 March.
    Table->SetFilter(QStringLiteral("SaleDate > 01-12-1994"));
    Table->SetFiltered(true);
    std::vector<qint64> passed;
    for (Table->First(); !Table->Eof(); Table->Next())
        passed.push_back(CurrentOrderNo());
    EXPECT_EQ(passed, (std::vector<qint64>{1, 4}));
    Draw();
}

}  // namespace
