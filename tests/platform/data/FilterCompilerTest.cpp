// SPDX-License-Identifier: MIT
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "platform/data/DataSet.h"
#include "platform/data/FilterCompiler.h"
#include "platform/data/FilterLexer.h"
#include "platform/data/FilterParser.h"

#include "TestDatabase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using ::testing::HasSubstr;

namespace {

// Spells the SQL so that each part of the translation is visible in the text.
class TMarkedDialect : public TSqlDialect {
public:
    QString QuoteIdentifier(const QString& Name) const override
    {
        // Doubling an embedded quote keeps it inside the identifier: a"b becomes "a""b". The copy
        // is needed because replace changes the string it is called on.
        return u'"' + QString(Name).replace(u'"', QStringLiteral("\"\"")) + u'"';
    }
    QString ComparableSql(const QString& Column, TFieldType Type) const override
    {
        // The D( ) wrapper shows in the expected SQL where a date column was made comparable; a
        // ftTime column passes through bare.
        return Type == ftDate || Type == ftDateTime ? QStringLiteral("D(") + Column + u')' : Column;
    }
    // Hands the serial on unchanged, so a date parameter can be expected as a plain number.
    QVariant DateParam(TFieldType, double Serial) const override { return Serial; }
    QString ParamSql(TFieldType Type) const override
    {
        return Type == ftBoolean ? QStringLiteral("?b") : QStringLiteral("?");
    }
    // Under foCaseInsensitive the marker has to appear around both the column and the placeholder,
    // or the two sides would not compare alike.
    QString LowerSql(const QString& Sql) const override { return QStringLiteral("L(") + Sql + u')'; }
};

// The type given here decides how a literal is converted, and the spelling given here is the one
// that reaches the SQL: a filter on shipvia comes out as "ShipVIA".
const std::vector<TFilterColumn> Columns = {
    {QStringLiteral("ShipVIA"), ftString},      {QStringLiteral("SaleDate"), ftDateTime},
    {QStringLiteral("AmountPaid"), ftCurrency}, {QStringLiteral("Qty"), ftInteger},
    {QStringLiteral("Paid"), ftBoolean},
};

TCompiledFilter Compile(const QString& filter, unsigned options = 0)
{
    return CompileFilter(filter, options, Columns, TMarkedDialect());
}

}  // namespace

TEST(FilterCompiler, TranslatesIntoQuotedNamesAndParameters)
{
    struct TCase {
        const char* Filter;
        unsigned Options;
        // Null means that compiling must throw EDatabaseError, as for the unknown column a.
        const char* Sql;
        QVariantList Params;
    };
    // A trailing star turns equality into a prefix comparison that binds its text twice, once for
    // the length and once for the value. A literal on the left is moved to the right and the
    // operator mirrored, so 5 < Qty becomes Qty > 5. The date 01-12-1994 is read month first, as
    // 12 January, serial 34346.
    const TCase cases[] = {
        {"SaleDate > 01-12-1994", 0, "(D(\"SaleDate\") > ?)", {34346.0}},
        {"shipvia = 'UPS'", 0, "(\"ShipVIA\" = ?)", {QStringLiteral("UPS")}},
        {"ShipVIA = 'ups'", foCaseInsensitive, "(L(\"ShipVIA\") = L(?))", {QStringLiteral("ups")}},
        {"ShipVIA = 'U*'", 0, "(substr(\"ShipVIA\", 1, length(?)) = ?)", {QStringLiteral("U"), QStringLiteral("U")}},
        {"Qty >= 2", 0, "(\"Qty\" >= ?)", {qlonglong(2)}},
        {"Qty > 2.5", 0, "(\"Qty\" > ?)", {2.5}},
        {"AmountPaid < 1E3", 0, "(\"AmountPaid\" < ?)", {1000.0}},
        {"5 < Qty", 0, "(\"Qty\" > ?)", {qlonglong(5)}},
        {"Paid", 0, "(\"Paid\" = ?b)", {true}},
        {"NOT Paid OR Qty IS NULL", 0, "((NOT (\"Paid\" = ?b)) OR (\"Qty\" IS NULL))", {true}},
        {"Qty <> NULL", 0, "(\"Qty\" IS NOT NULL)", {}},
        {"a = 1 OR b = 2", 0, nullptr, {}},
        {"ShipVIA = 'x' AND Qty = 1 AND Paid = true",
         0,
         "((\"ShipVIA\" = ?) AND (\"Qty\" = ?) AND (\"Paid\" = ?b))",
         {QStringLiteral("x"), qlonglong(1), true}},
        {"ShipVIA = ''';DROP TABLE orders;--'", 0, "(\"ShipVIA\" = ?)", {QStringLiteral("';DROP TABLE orders;--")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Filter);
        if (!c.Sql) {
            EXPECT_THROW(Compile(QString::fromUtf8(c.Filter), c.Options), EDatabaseError);
            continue;
        }
        const TCompiledFilter f = Compile(QString::fromUtf8(c.Filter), c.Options);
        EXPECT_EQ(f.Sql.toStdString(), c.Sql);
        // Parameters are listed in the order of their placeholders, so the order matters as much
        // as the values.
        EXPECT_EQ(f.Params, c.Params);
    }
}

TEST(FilterCompiler, SyntaxErrorsNameTheirPosition)
{
    struct TCase {
        const char* Filter;
        const char* Message;
    };
    // Positions count from 1. An unclosed quote or bracket is reported where it opens, and a
    // missing operand at the end is reported one past the last character: "(Qty = 1) AND" has 13
    // characters, hence position 14.
    const TCase cases[] = {
        {"", "position 1: operand expected at end of expression"},
        {"ShipVIA = 'UPS", "position 11: missing closing quote"},
        {"ShipVIA = [x", "position 11: missing closing bracket"},
        {"Qty > 1 )", "position 9: unexpected ')'"},
        {"Qty > > 1", "position 7: operand expected instead of '>'"},
        {"Qty IS 1", "position 8: NULL expected"},
        {"Qty # 1", "position 5: unexpected character '#'"},
        {"Qty > NULL", "NULL can only be compared with = or <>"},
        {"(Qty = 1) AND", "position 14: operand expected at end of expression"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Filter);
        try {
            Compile(QString::fromUtf8(c.Filter));
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "compiled";
        } catch (const EDatabaseError& e) {
            EXPECT_THAT(e.Message().toStdString(), HasSubstr(c.Message));
        }
    }
}

TEST(FilterCompiler, NestingIsBoundedAndLongChainsStayFlat)
{
    // One bracket beyond the limit must be refused, while exactly MaxFilterDepth must still
    // compile, which pins the boundary from both sides.
    QString deep = QString(MaxFilterDepth + 1, u'(') + QStringLiteral("Qty = 1") + QString(MaxFilterDepth + 1, u')');
    EXPECT_THROW(Compile(deep), EDatabaseError);
    QString allowed = QString(MaxFilterDepth, u'(') + QStringLiteral("Qty = 1") + QString(MaxFilterDepth, u')');
    EXPECT_NO_THROW(Compile(allowed));
    // Each NOT takes the next as its operand, so a run of them nests just as brackets do and has
    // to meet the limit too.
    QString nots;
    for (int i = 0; i < 100000; ++i)
        nots += QStringLiteral("NOT ");
    EXPECT_THROW(Compile(nots + QStringLiteral("Paid")), EDatabaseError);
    // A hundred thousand alternatives make one wide node, not a deep one.
    QStringList alternatives;
    for (int i = 0; i < 100000; ++i)
        alternatives << QStringLiteral("Qty = %1").arg(i);
    const TCompiledFilter wide = Compile(alternatives.join(QStringLiteral(" OR ")));
    EXPECT_EQ(wide.Params.size(), 100000);
    // The engine gets it bracketed in halves: its parser nests one level per operand of a
    // flat chain and refuses a thousand.
    int depth = 0;
    int deepest = 0;
    // Counting brackets in the text is reliable here because the compared values are placeholders
    // and the column name holds none.
    for (const QChar c : wide.Sql) {
        depth += c == u'(' ? 1 : c == u')' ? -1 : 0;
        deepest = std::max(deepest, depth);
    }
    EXPECT_EQ(depth, 0);
    // Halving 100000 operands takes 17 levels, since 2 to the 17th is 131072, and each comparison
    // adds its own bracket; 32 leaves some room above that.
    EXPECT_LE(deepest, 32);
    // Joining n operands takes n - 1 operators, so this shows that none was lost or doubled in the
    // splitting.
    EXPECT_EQ(wide.Sql.count(QStringLiteral(" OR ")), 100000 - 1);
}

TEST(FilterCompiler, RandomInputNeverBreaksIt)
{
    // Pieces a filter is made of, glued at random: every outcome is a filter or a clear
    // error of the layer.
    const QStringList pieces = {
        QStringLiteral("Qty"),  QStringLiteral("ShipVIA"),    QStringLiteral("SaleDate"), QStringLiteral("Paid"),
        QStringLiteral("Nope"), QStringLiteral("AND"),        QStringLiteral("OR"),       QStringLiteral("NOT"),
        QStringLiteral("IS"),   QStringLiteral("NULL"),       QStringLiteral("("),        QStringLiteral(")"),
        QStringLiteral("="),    QStringLiteral("<>"),         QStringLiteral("<="),       QStringLiteral(">"),
        QStringLiteral("'a'"),  QStringLiteral("'"),          QStringLiteral("\""),       QStringLiteral("["),
        QStringLiteral("]"),    QStringLiteral("01-12-1994"), QStringLiteral("1E"),       QStringLiteral("2.5"),
        QStringLiteral("-"),    QStringLiteral("*"),          QStringLiteral(";"),        QStringLiteral("\u00e9"),
        QStringLiteral(" "),    QStringLiteral("1e999"),      QStringLiteral("0x1"),
    };
    // The fixed seed makes a failing round repeatable. Taking remainders directly, instead of
    // using a standard distribution, keeps the sequence the same across standard libraries.
    std::mt19937 random(12345);
    int compiled = 0;
    for (int round = 0; round < 20000; ++round) {
        QString filter;
        const int length = static_cast<int>(random() % 12) + 1;
        for (int i = 0; i < length; ++i)
            filter += pieces[static_cast<qsizetype>(random() % pieces.size())] + u' ';
        try {
            // The options run from 0 to 3, which covers each combination of the two lowest bits.
            // An exception of another type is not caught below and fails the test.
            Compile(filter, random() % 4);
            ++compiled;
        } catch (const EDatabaseError&) {
        } catch (const EConvertError&) {
        }
    }
    // Without this check a compiler that refused all input would pass.
    EXPECT_GT(compiled, 0);
}

TEST(FilterCompiler, TimeLiteralsReadAsTimesOfDay)
{
    // The shared column list has no time column, so this test brings its own.
    const std::vector<TFilterColumn> columns = {{QStringLiteral("ShipTime"), ftTime}};
    const TCompiledFilter f = CompileFilter(QStringLiteral("ShipTime < '10:30'"), 0, columns, TMarkedDialect());
    ASSERT_EQ(f.Params.size(), 1);
    // A time is bound as its fraction of a day: 10.5 hours of 24 is 0.4375.
    EXPECT_DOUBLE_EQ(f.Params[0].toDouble(), 10.5 / 24);
    // The quoted text is valid filter syntax and fails only when converted to the column's type,
    // hence EConvertError and not EDatabaseError.
    EXPECT_THROW(CompileFilter(QStringLiteral("ShipTime < 'teatime'"), 0, columns, TMarkedDialect()), EConvertError);
}

// A value written into a filter as a literal comes out as exactly one bound parameter
// holding that value, whatever quotes, stars or brackets it holds.
TEST(FilterCompiler, LiteralsWrittenForAFilterReadBackAsTheirValues)
{
    const QString Texts[] = {QStringLiteral("UPS"),
                             QStringLiteral("O'Hare"),
                             QStringLiteral("''"),
                             QStringLiteral("a\"b"),
                             QStringLiteral("UPS*"),
                             QStringLiteral("[x] OR 1=1"),
                             QStringLiteral("') OR ('1'='1"),
                             QString(),
                             QStringLiteral(" two  blanks ")};
    for (const QString& Text : Texts) {
        SCOPED_TRACE(Text.toStdString());
        // foNoPartialCompare is needed for "UPS*": without it the star would ask for a prefix
        // comparison with two parameters, and the value would not come back whole.
        const TCompiledFilter f = Compile(FilterFieldName(QStringLiteral("ShipVIA")) + QStringLiteral(" = ") +
                                              FilterStringLiteral(Text),
                                          foNoPartialCompare);
        // The SQL is the same for each text, which shows that no part of the value leaks into it.
        EXPECT_EQ(f.Sql, QStringLiteral("(\"ShipVIA\" = ?)"));
        // Has to be an ASSERT, because the next line indexes the list.
        ASSERT_EQ(f.Params.size(), 1);
        EXPECT_EQ(f.Params[0].toString(), Text);
    }
    // A date written as a quoted literal must bind the same parameter as one typed by hand, so the
    // two compilations are compared with each other and no locale's reading is fixed here.
    EXPECT_EQ(Compile(FilterFieldName(QStringLiteral("SaleDate")) + QStringLiteral(" = ") +
                      FilterStringLiteral(QStringLiteral("12/5/1994")))
                  .Params,
              Compile(QStringLiteral("SaleDate = '12/5/1994'")).Params);
    // A closing bracket would end a bracketed name early and a blank one names no column, so both
    // are refused with an exception before any filter text is built.
    EXPECT_THROW(FilterFieldName(QStringLiteral("a]b")), EDatabaseError);
    EXPECT_THROW(FilterFieldName(QStringLiteral(" ")), EDatabaseError);
}
