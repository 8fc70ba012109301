// SPDX-License-Identifier: MIT
#include "common/QtPrinters.h"
#include "platform/core/CsvText.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Switches the process locale for one test and puts the previous one back.
class TLocaleScope {
public:
    // The member initialiser runs before the body, so FSaved holds the previous default when
    // setDefault replaces it. Saving inside the body after the call would keep the new locale and
    // restore nothing.
    explicit TLocaleScope(const QLocale& Locale) : FSaved(QLocale()) { QLocale::setDefault(Locale); }
    // Runs on each way out of the scope, a thrown exception or the early return of a failed ASSERT
    // included, so a German locale can't leak into the tests that follow.
    ~TLocaleScope() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

// Format goes through fromLatin1 and Expected through fromUtf8, so a picture must stay within
// Latin-1 while the expected text may hold any character.
struct TFormatCase {
    const char* Format;
    double Value;
    const char* Expected;
};

class FormatFloatTest : public ::testing::TestWithParam<TFormatCase> {};

// No TLocaleScope is set here: the expected texts rest on a process default with a comma for
// grouping and a point for decimals. A test that left another locale behind would break the whole
// table.
TEST_P(FormatFloatTest, FormatsUnderTheEnglishLocale)
{
    const TFormatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.Format), c.Value), QString::fromUtf8(c.Expected))
        << c.Format << " with " << c.Value;
}

// An optional # digit vanishes when it is zero, so 1.005, whose double lies just below the tie,
// shows as 1 and not 1.00, while 0.125 is an exact tie and gives 0.13. The section is picked by
// the rounded value: -0.001 under two decimals takes the zero section. An empty negative section
// falls back to the first one with a minus sign. A mantissa that rounds up to ten moves the
// exponent: 9.999 becomes 1.00E+01.
INSTANTIATE_TEST_SUITE_P(
    Pictures, FormatFloatTest,
    ::testing::Values(
        // the picture of the hover report and of the grid
        TFormatCase{"#,##0.##", 1234.5, "1,234.5"}, TFormatCase{"#,##0.##", 2000, "2,000"},
        TFormatCase{"#,##0.##", 0.25, "0.25"}, TFormatCase{"#,##0.##", 3.14159, "3.14"},
        TFormatCase{"#,##0.##", 0.004, "0"}, TFormatCase{"#,##0.##", 0.005, "0.01"}, TFormatCase{"#,##0.##", 0, "0"},
        TFormatCase{"#,##0.##", 999.999, "1,000"}, TFormatCase{"#,##0.##", 999999.996, "1,000,000"},
        TFormatCase{"#,##0.##", 999999.995, "999,999.99"},  // the double lies just below
        TFormatCase{"#,##0.###", 0.0004, "0"}, TFormatCase{"#,##0.###", 0.0005, "0.001"},
        TFormatCase{"#,##0.###", 1234567.891, "1,234,567.891"},
        // negatives: the sign stays unless the shown value is zero
        TFormatCase{"#,##0.##", -1234.5, "-1,234.5"}, TFormatCase{"#,##0.##", -0.001, "0"},
        TFormatCase{"#,##0.##", -0.0, "0"}, TFormatCase{"#,##0.##", -0.005, "-0.01"},
        // rounding half away from zero, on the double's exact decimal value
        TFormatCase{"0", 0.5, "1"}, TFormatCase{"0", 1.5, "2"}, TFormatCase{"0", 2.5, "3"},
        TFormatCase{"0", -2.5, "-3"}, TFormatCase{"0", 0.49999999999999994, "0"}, TFormatCase{"0.##", 0.125, "0.13"},
        TFormatCase{"0.##", 1.005, "1"}, TFormatCase{"0.##", 2.675, "2.67"},
        // large values keep every digit the double holds
        TFormatCase{"#,##0.##", 1e15, "1,000,000,000,000,000"},
        TFormatCase{"#,##0.##", 1e20, "100,000,000,000,000,000,000"},
        TFormatCase{"0", 9007199254740993.0, "9007199254740992"},
        TFormatCase{"#,##0", 123456789012345678.0, "123,456,789,012,345,680"},
        // required and optional digits
        TFormatCase{"000.00", 1.5, "001.50"}, TFormatCase{"#.##", 0.5, ".5"}, TFormatCase{".##", 12.5, "12.5"},
        TFormatCase{"0.0##", 2, "2.0"}, TFormatCase{"#", 0, ""}, TFormatCase{"0.00", 1e-300, "0.00"},
        // literals, sections and exponents
        TFormatCase{"'$'#,##0.00", 1234.5, "$1,234.50"}, TFormatCase{"0.0 \"kg\"", 12.34, "12.3 kg"},
        TFormatCase{"000-0000", 5551234, "555-1234"}, TFormatCase{"0.00;(0.00)", -1.5, "(1.50)"},
        TFormatCase{"0.00;(0.00);'zero'", 0, "zero"}, TFormatCase{"0.00;(0.00);'zero'", -0.001, "zero"},
        TFormatCase{"0.00;;'zero'", -2, "-2.00"}, TFormatCase{"0.00E+00", 12345, "1.23E+04"},
        TFormatCase{"0.00E+00", 0.00012345, "1.23E-04"}, TFormatCase{"0.00E-00", 12345, "1.23E04"},
        TFormatCase{"0.00E+00", 9.999, "1.00E+01"}, TFormatCase{"0.00E+00", 0, "0.00E+00"},
        // not numbers
        TFormatCase{"#,##0.##", std::numeric_limits<double>::quiet_NaN(), "NAN"},
        TFormatCase{"#,##0.##", std::numeric_limits<double>::infinity(), "INF"},
        TFormatCase{"#,##0.##", -std::numeric_limits<double>::infinity(), "-INF"}));

// The picture keeps its comma and point whatever the locale; they mark positions, and the output
// puts the locale's own characters there. So 1234.5 under the same picture as above comes out as
// 1.234,5.
TEST(FormatFloatLocaleTest, SeparatorsFollowTheProcessLocale)
{
    TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatFloat("#,##0.##", 1234.5), "1.234,5");
    EXPECT_EQ(FormatFloat("#,##0.##", -1234567.25), "-1.234.567,25");
    EXPECT_EQ(FloatToStr(0.25), "0,25");
    EXPECT_DOUBLE_EQ(StrToFloat("1234,5"), 1234.5);
    EXPECT_THROW(StrToFloat("1.234,5"), EConvertError) << "grouping is not read";
    // Under the German locale the point is the grouping mark, so 1.5 is refused rather than read
    // as 15 or as one and a half.
    EXPECT_THROW(StrToFloat("1.5"), EConvertError);
}

// Value is written with no picture, so Expected fixes both the number of digits and the choice
// between plain and exponent notation.
struct TShortestCase {
    double Value;
    const char* Expected;
};

class FloatToStrTest : public ::testing::TestWithParam<TShortestCase> {};

TEST_P(FloatToStrTest, GivesTheShortestText)
{
    EXPECT_EQ(FloatToStr(GetParam().Value), QString::fromLatin1(GetParam().Expected));
}

// The table pins where the notation changes: 1e14 is still written in full and 1e15 becomes 1E15;
// 0.0001 stays plain and 0.00001 becomes 1E-5. The exponent carries no plus sign and no padding
// zeros. 0.1 + 0.2 needs all 17 digits, because 0.3 would read back as a different double.
INSTANTIATE_TEST_SUITE_P(Values, FloatToStrTest,
                         ::testing::Values(TShortestCase{0, "0"}, TShortestCase{-0.0, "0"}, TShortestCase{1, "1"},
                                           TShortestCase{-42, "-42"}, TShortestCase{0.1, "0.1"},
                                           TShortestCase{0.1 + 0.2, "0.30000000000000004"},
                                           TShortestCase{1234.5, "1234.5"}, TShortestCase{1e14, "100000000000000"},
                                           TShortestCase{123456789012345.6, "123456789012345.6"},
                                           TShortestCase{1e15, "1E15"}, TShortestCase{1e21, "1E21"},
                                           TShortestCase{0.0001, "0.0001"}, TShortestCase{0.00001, "1E-5"},
                                           TShortestCase{1.5e-7, "1.5E-7"}, TShortestCase{-2.5e100, "-2.5E100"},
                                           TShortestCase{std::numeric_limits<double>::quiet_NaN(), "NAN"},
                                           TShortestCase{-std::numeric_limits<double>::infinity(), "-INF"}));

// The comparison is exact, not within a tolerance, so one lost digit fails it. The values include
// the smallest subnormal and the largest finite double. NaN and the infinities are left out
// because StrToFloat refuses their words.
TEST(FloatToStrTest, ReadsBackAsTheSameDouble)
{
    for (double v : {0.1, 1.0 / 3, 2.0 / 3 * 1e-9, 123456.789e30, 5e-324, 1.7976931348623157e308, -98.76})
        EXPECT_EQ(StrToFloat(FloatToStr(v)), v) << FloatToStr(v).toStdString();
}

// Blanks are dropped at both ends, a leading plus is allowed, and the exponent letter may be in
// either case.
TEST(StrToFloatTest, ReadsLocaleNumbersWithBlanksAround)
{
    const std::pair<const char*, double> cases[] = {
        {"0", 0},      {"  12.5 ", 12.5}, {"-3", -3},           {"1234.5", 1234.5},
        {"1e3", 1000}, {"+7.25", 7.25},   {"-1.5E-3", -0.0015},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(StrToFloat(QString::fromLatin1(text)), expected) << text;
}

// Each text goes through both entry points: StrToFloat must throw, and TryStrToFloat must report
// false for the same input.
TEST(StrToFloatTest, RejectsWhatIsNoNumber)
{
    // Non-finite numbers are no amounts: their words and overflowing exponents are refused.
    for (const char* text : {"", "   ", "abc", "12a", "1.2.3", "--1", "1,234.5", "1,5", "nan", "NaN", "inf", "INF",
                             "-Infinity", "+infinity", "1e999", "-1e400"}) {
        try {
            // When this returns instead of throwing, the next line records the failure and the
            // loop goes on with the next text.
            StrToFloat(QString::fromLatin1(text));
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const EConvertError& e) {
            // The message quotes the input as it was given, blanks included, so the text of three
            // spaces appears between the quotes untrimmed.
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid floating point value").arg(text));
        }
        // 99 is a marker that none of the texts could produce; it shows that a refused text leaves
        // the caller's variable alone instead of setting it to zero.
        double untouched = 99;
        EXPECT_FALSE(TryStrToFloat(QString::fromLatin1(text), untouched));
        EXPECT_EQ(untouched, 99);
    }
}

}  // namespace

// CSV numbers keep what a double always keeps, 15 digits, whichever file writes them.
TEST(CsvNumberTest, FifteenDigitsInTheLocalesOrThePortableNotation)
{
    struct TCase {
        double Value;
        const char* English;
        const char* German;
    };
    // Fifteen digits hide the noise that the shortest form shows: 0.1 + 0.2 gives 0.3 here but
    // 0.30000000000000004 from FloatToStr. For 123456789012345678 the digits after the fifteenth,
    // 678, round it up to 1.23456789012346E17.
    const TCase cases[] = {
        {37807.92, "37807.92", "37807,92"},
        {0.1 + 0.2, "0.3", "0,3"},
        {1e15, "1E15", "1E15"},
        {-1.5e-7, "-1.5E-7", "-1,5E-7"},
        {123456789012345678.0, "1.23456789012346E17", "1,23456789012346E17"},
        {0, "0", "0"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.English);
        {
            // The inner block ends this scope before the German one starts, so each locale is set
            // from the same starting default.
            TLocaleScope english(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(CsvNumber(c.Value, cnLocale).toStdString(), c.English);
            EXPECT_EQ(CsvNumber(c.Value, cnPortable).toStdString(), c.English);
        }
        TLocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(CsvNumber(c.Value, cnLocale).toStdString(), c.German);
        // The portable form must equal the English text even while the German locale is active;
        // that is what sets cnPortable apart from cnLocale.
        EXPECT_EQ(CsvNumber(c.Value, cnPortable).toStdString(), c.English);
    }
}
