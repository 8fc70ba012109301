// SPDX-License-Identifier: MIT
#include "EngineFixture.h"
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "platform/data/RecordScan.h"

#include <gmock/gmock.h>

#include <random>
#include <utility>

using ::testing::ElementsAreArray;

namespace {

// What a reader sees of one record through some fields: texts and numbers.
struct TSeenRecord {
    std::vector<QString> Texts;
    // One entry per field, at the same index as its text. Nulls and string fields are entered as 0
    // by both readers.
    std::vector<double> Numbers;
    // Numbers are compared exactly, without a tolerance: both ways of reading have to arrive at
    // the same double.
    bool operator==(const TSeenRecord& Other) const = default;
};

// The order of the names is kept, and a scan numbers its cells by it.
std::vector<TField*> FieldsOf(TTable& Table, std::initializer_list<const char*> Names)
{
    std::vector<TField*> fields;
    for (const char* name : Names)
        fields.push_back(Table.FieldByName(QString::fromLatin1(name)));
    return fields;
}

}  // namespace

// Reads the same fields of the same table in two ways, by moving the cursor and by a scan, into
// lists that can be compared directly.
class RecordScanTest : public TEngineTest {
protected:
    // Moves the table's own cursor and leaves it at the end, so a caller that needs a current
    // record has to position it again.
    std::vector<TSeenRecord> ThroughTheCursor(const std::vector<TField*>& Fields)
    {
        std::vector<TSeenRecord> seen;
        for (Table->First(); !Table->Eof(); Table->Next()) {
            TSeenRecord r;
            for (TField* f : Fields) {
                r.Texts.push_back(f->AsString());
                // The rule for 0 must stay the same as in ThroughAScan, or the lists would differ
                // where the records do not.
                r.Numbers.push_back(f->IsNull() || f->DataType() == ftString ? 0 : f->AsFloat());
            }
            seen.push_back(r);
        }
        return seen;
    }
    std::vector<TSeenRecord> ThroughAScan(const std::vector<TField*>& Fields)
    {
        std::vector<TSeenRecord> seen;
        auto scan = Table->Scan(Fields);
        // A fresh scan stands before its first record, so Next comes before the first cell is
        // read.
        while (scan->Next()) {
            TSeenRecord r;
            for (size_t i = 0; i < Fields.size(); ++i) {
                // The index is the place in Fields, not the column's place in the table. The cell
                // holds the value, and the field it belongs to turns it into text or number.
                const TScanCell cell = scan->Cell(static_cast<int>(i));
                r.Texts.push_back(Fields[i]->TextOf(cell));
                r.Numbers.push_back(
                    cell.Kind == ckNull || Fields[i]->DataType() == ftString ? 0 : Fields[i]->FloatOf(cell));
            }
            seen.push_back(r);
        }
        // The last Next, which found nothing, must not be counted.
        EXPECT_EQ(scan->RecordsRead(), static_cast<qint64>(seen.size()));
        return seen;
    }
};
CC_INSTANTIATE_ENGINES(RecordScanTest);

TEST_P(RecordScanTest, GivesTheCursorsRecordsInItsOrderUnderItsFilter)
{
    // Makes 01-12-1994 the first of December, so that filter passes 1004 and 1006.
    TLocaleScope locale("en_GB");
    for (const char* filter : {"", "SaleDate > 01-12-1994", "ShipVIA = 'UPS' OR AmountPaid < 1"}) {
        SCOPED_TRACE(filter);
        Table->SetFilter(QString::fromLatin1(filter));
        Table->SetFiltered(true);
        Table->Open();
        const auto fields = FieldsOf(*Table, {"AmountPaid", "ShipVIA", "SaleDate", "Qty", "Note"});
        const auto expected = ThroughTheCursor(fields);
        // Two empty lists would be equal and prove nothing.
        ASSERT_FALSE(expected.empty());
        Table->First();
        // Stands on the second record, so a scan that sent the cursor to the start or the end
        // could be told from one that left it alone.
        Table->Next();
        const qint64 current = Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger();
        EXPECT_EQ(ThroughAScan(fields), expected);
        if (GetParam() == TTestEngine::SQLite) {  // a scan of its own leaves the cursor alone
            EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), current);
        }
        Table->Close();
    }
}

TEST_P(RecordScanTest, RefusesFieldsOfAnotherDataSetAndAClosedOne)
{
    // Has to come before Open, as it is the closed table that is asked here.
    EXPECT_THROW(Table->Scan({}), EDatabaseError);
    Table->Open();
    TTable other(nullptr);
    other.SetDatabaseName(QString::fromLatin1(TTestDatabase::Alias));
    other.SetTableName(Db->TableName());
    other.Open();
    // The other table shows the same database table and has a ShipVIA too, so the refusal must go
    // by the data set the field belongs to and not by its name.
    EXPECT_THROW(Table->Scan({other.FieldByName(QStringLiteral("ShipVIA"))}), EDatabaseError);
}

// A suite of its own, instantiated for SQLite alone, because the expected answers are computed
// with SQLite's julianday.
class DateFilterForms : public TEngineTest {};
INSTANTIATE_TEST_SUITE_P(Engines, DateFilterForms, ::testing::Values(TTestEngine::SQLite), EngineName);

TEST_P(DateFilterForms, StoredTextsInEveryFormGiveTheEnginesOwnAnswer)
{
    // Canonical ISO texts are compared as texts; everything else must still be judged by
    // the engine's date function, exactly as before: invalid days, other spellings, a
    // leading blank, Julian day numbers.
    const QVariant stored[] = {
        QStringLiteral("1994-12-01 00:00:00"),
        QStringLiteral("1994-12-01"),
        QStringLiteral("1994-12-02"),
        QStringLiteral("1994-11-30 23:59:59"),
        QStringLiteral("1994-12-01T00:00:01"),
        QStringLiteral("1994-12-01 00:00:00.5"),
        QStringLiteral("1994-13-01 00:00:00"),
        QStringLiteral("1994-02-30"),
        QStringLiteral("1994-11-31 10:00:00"),
        QStringLiteral(" 1994-12-05"),
        QStringLiteral("02/12/1994"),
        QStringLiteral("1994-12-1"),
        QStringLiteral("1994-12-01 24:00:00"),
        QVariant(2449688.5),
        QVariant(2449687.5),
        QStringLiteral("0000-01-01"),
        QStringLiteral("9999-12-31 23:59:59"),
        QVariant(),
    };
    Db->Execute(QStringLiteral("DELETE FROM %T"));
    // The index in the array becomes the order number, so the lists of expected keys below are
    // lists of indexes.
    for (int i = 0; i < int(std::size(stored)); ++i)
        Db->Execute(QStringLiteral(
                        "INSERT INTO %T (OrderNo, ShipVIA, SaleDate, AmountPaid, Paid) VALUES (?, 'UPS', ?, 1, 1)"),
                    {i, stored[i]});
    // The cut-off must be read as 1 December, which is the Julian day 2449687.5 used in the
    // queries.
    TLocaleScope locale("en_GB");
    for (const char* op : {">", ">=", "<", "<=", "=", "<>"}) {
        SCOPED_TRACE(op);
        // A text julianday cannot read, such as 02/12/1994, makes the comparison NULL, which toInt
        // turns into 0, so that record is not expected.
        std::vector<int> expected;
        for (int i = 0; i < int(std::size(stored)); ++i)
            if (Db->Scalar(QStringLiteral("SELECT julianday(SaleDate) %1 2449687.5 FROM %T WHERE OrderNo = ?")
                               .arg(QLatin1String(op)),
                           {i})
                    .toInt() == 1)
                expected.push_back(i);
        Table->SetFilter(QStringLiteral("SaleDate %1 01-12-1994").arg(QLatin1String(op)));
        Table->SetFiltered(true);
        EXPECT_THAT(OpenAndWalk(), ElementsAreArray(expected));
        Table->Close();
        // The table was closed first, so this text is compiled by the next opening. Filtered is
        // still on from above.
        Table->SetFilter(QStringLiteral("NOT (SaleDate %1 01-12-1994)").arg(QLatin1String(op)));
        // Asked of the engine again and not taken as the complement of the first list: NOT NULL is
        // still NULL, so a record without a readable date belongs to neither.
        std::vector<int> negated;
        for (int i = 0; i < int(std::size(stored)); ++i)
            if (Db->Scalar(QStringLiteral("SELECT NOT (julianday(SaleDate) %1 2449687.5) FROM %T WHERE OrderNo = ?")
                               .arg(QLatin1String(op)),
                           {i})
                    .toInt() == 1)
                negated.push_back(i);
        EXPECT_THAT(OpenAndWalk(), ElementsAreArray(negated));
        Table->Close();
    }
}

TEST_P(DateFilterForms, RandomTextsNearTheCutOffGiveTheEnginesOwnAnswer)
{
    // Texts near canonical ones, each bent at random: a digit or separator changed, one
    // dropped or added, a fraction or zone appended, a date past its month's end, in the
    // weeks before the cut-off and the years before it, beside numbers, times alone and a
    // blob. Whatever the byte comparison takes, the filter must judge as the engine's date
    // function does, against a cut-off at midnight and one within the day, under every
    // operator, alone, beside another condition and negated.
    std::mt19937 random(20270102);
    // Gives 0 to Count - 1. Count must be above zero, as it is the divisor.
    const auto pick = [&](int Count) { return static_cast<int>(random() % static_cast<unsigned>(Count)); };
    const QString bent = QStringLiteral("0123456789-: T.Z+/a");
    std::vector<QVariant> stored = {
        QStringLiteral("19:30"),      QStringLiteral("19:30:00"),
        QStringLiteral("1999999"),    QStringLiteral("19e5"),
        QStringLiteral("19500000"),   QStringLiteral("1900-01-01"),
        QStringLiteral("1994-11-24"), QStringLiteral("1994-11-30 24:00:00"),
        QStringLiteral("1994-11-31"), QStringLiteral("1994-11-23 24:59:59.999-14:59"),
        QStringLiteral("now"),        QStringLiteral("2449700"),
        QStringLiteral(" 2449700"),   QVariant(QByteArray("1994-12-05")),
    };
    for (int i = 0; i < 3000; ++i) {
        if (pick(20) == 0) {
            // About one row in twenty is a number, from 2449685.0 to 2449687.75 in quarter days.
            // Quarters are exact in a double, so the midnight cut-off 2449687.5 can be hit
            // exactly.
            stored.emplace_back(2449685.0 + pick(12) * 0.25);
            continue;
        }
        const bool weeksBefore = pick(3) == 0;
        // Zero-padded to the canonical ten characters. Three in four keep the year 1994, the
        // others fall in 1900 to 1994. In the weeks before, the month is 11 and the day runs to
        // 31, which gives dates like 1994-11-31; otherwise the days are 28 to 31 or 1 to 3, close
        // to the turn of the month.
        QString text = QStringLiteral("%1-%2-%3")
                           .arg(pick(4) == 0 ? 1900 + pick(95) : 1994, 4, 10, QLatin1Char('0'))
                           .arg(weeksBefore || pick(3) == 0 ? 11 : 12, 2, 10, QLatin1Char('0'))
                           .arg(weeksBefore ? 1 + pick(31) : (pick(3) == 0 ? 28 + pick(4) : 1 + pick(3)), 2, 10,
                                QLatin1Char('0'));
        // Two in three get a time. Hours reach 24 and minutes and seconds 60, one past what a
        // clock shows. Half of the hours are forced to 12 and half of the minutes and seconds to
        // 0, so that noon, the second cut-off, is often met exactly.
        if (pick(3) != 0)
            text += QStringLiteral("%1%2:%3:%4")
                        .arg(QLatin1Char(pick(5) == 0 ? 'T' : ' '))
                        .arg(pick(2) == 0 ? 12 : pick(25), 2, 10, QLatin1Char('0'))
                        .arg(pick(2) == 0 ? 0 : pick(61), 2, 10, QLatin1Char('0'))
                        .arg(pick(2) == 0 ? 0 : pick(61), 2, 10, QLatin1Char('0'));
        // Cases 0 to 3 bend the text; 4 and 5 fall to the default, so about a third stay as built.
        switch (pick(6)) {
        case 0:
            // The text has at least ten characters here, so pick never gets a zero count.
            text[pick(static_cast<int>(text.size()))] = bent[pick(static_cast<int>(bent.size()))];
            break;
        case 1:
            text.remove(pick(static_cast<int>(text.size())), 1);
            break;
        case 2:
            // One more place than there are characters, so the new one can also go behind the
            // last.
            text.insert(pick(static_cast<int>(text.size()) + 1), bent[pick(static_cast<int>(bent.size()))]);
            break;
        case 3: {
            const char* tails[] = {".5", ".000", ".999", "Z", "+01:00", " ", "x"};
            text += QLatin1String(tails[pick(int(std::size(tails)))]);
            break;
        }
        default:
            break;  // canonical, or a day past the month's end
        }
        stored.emplace_back(text);
    }
    Db->Execute(QStringLiteral("DELETE FROM %T"));
    // One transaction for some three thousand rows; otherwise SQLite would commit after each
    // insert.
    Db->Execute(QStringLiteral("BEGIN"));
    // The amount cycles through -1, 0 and 1 with the row number. So AmountPaid > 0 and AmountPaid
    // < 0 each hold for a third of the rows, whatever their dates are.
    for (int i = 0; i < int(stored.size()); ++i)
        Db->Execute(QStringLiteral(
                        "INSERT INTO %T (OrderNo, ShipVIA, SaleDate, AmountPaid, Paid) VALUES (?, 'UPS', ?, ?, 1)"),
                    {i, stored[static_cast<size_t>(i)], i % 3 - 1});
    // Must come before the table opens, since it reads over a connection of its own and would not
    // see uncommitted rows.
    Db->Execute(QStringLiteral("COMMIT"));
    TLocaleScope locale("en_GB");
    // Julian days: 1 December 1994 at midnight and at noon, both exact in a double.
    const std::pair<const char*, double> cutOffs[] = {{"01-12-1994", 2449687.5}, {"'01-12-1994 12:00:00'", 2449688.0}};
    // The filter and the engine's own condition for it, with %1 the operator and %2 the
    // literal, or the Julian day.
    const std::pair<const char*, const char*> forms[] = {
        {"SaleDate %1 %2", "julianday(SaleDate) %1 %2"},
        {"%2 %1 SaleDate", "%2 %1 julianday(SaleDate)"},
        {"SaleDate %1 %2 AND AmountPaid > 0", "julianday(SaleDate) %1 %2 AND AmountPaid > 0"},
        {"NOT (SaleDate %1 %2)", "NOT (julianday(SaleDate) %1 %2)"},
        {"SaleDate %1 %2 OR AmountPaid < 0", "julianday(SaleDate) %1 %2 OR AmountPaid < 0"},
    };
    for (const auto& [literal, julian] : cutOffs)
        for (const auto& [filter, condition] : forms)
            for (const char* op : {">", ">=", "<", "<=", "=", "<>"}) {
                // Both arguments go in with one call, so %1 is the operator and %2 the literal
                // even in the form that begins with %2.
                const QString text = QString::fromLatin1(filter).arg(QLatin1String(op), QLatin1String(literal));
                SCOPED_TRACE(text.toStdString());
                // Brings the passing order numbers back as one text, such as 3,7,12, with one
                // query per filter instead of one per record. The day is written with format f and
                // one decimal, because the default six significant digits would turn 2449687.5
                // into 2.44969e+06.
                const QString passing =
                    Db->Scalar(QStringLiteral("SELECT group_concat(OrderNo) FROM (SELECT OrderNo FROM %T WHERE ") +
                               QString::fromLatin1(condition).arg(QLatin1String(op), QString::number(julian, 'f', 1)) +
                               QStringLiteral(" ORDER BY OrderNo)"))
                        .toString();
                std::vector<int> expected;
                // When nothing passes, group_concat gives NULL and so an empty text. Without
                // skipping empty parts it would split into one part that reads as 0, and record 0
                // would be expected.
                for (const QString& number : passing.split(u',', Qt::SkipEmptyParts))
                    expected.push_back(number.toInt());
                Table->SetFilter(text);
                Table->SetFiltered(true);
                EXPECT_THAT(OpenAndWalk(), ElementsAreArray(expected));
                // The next round must set its filter on a closed table, so that opening it
                // compiles the text and starts at the first record.
                Table->Close();
            }
}
