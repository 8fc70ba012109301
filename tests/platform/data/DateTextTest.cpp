// SPDX-License-Identifier: MIT
#include "TestDatabase.h"
#include "platform/core/DateText.h"
#include "platform/core/Exception.h"

#include <gtest/gtest.h>

// Checks the conversions between QDateTime values, serial day numbers and text: what a user types
// in a locale's order, what is shown back, filter literals and ISO text. The tests are mostly
// tables of cases in which an invalid value, a null or a false flag stands for text or a number
// that has to be refused. Serials tie the groups together, since literals and ISO text are both
// checked by the serial they yield. Locale is ambient state that the conversion calls do not take
// as an argument, so tests that depend on a particular one set it up in a TLocaleScope before
// converting.
TEST(DateText, TypedDatesFollowTheLocalesOrder)
{
    struct TCase {
        const char* Locale;
        const char* Text;
        QDateTime Expected;  // invalid: no date
    };
    const QDateTime none;
    // Text without a year, such as "12-1", takes the current one, so the expected dates are worked
    // out at run time.
    const int year = QDate::currentDate().year();
    // A locale decides only what the text leaves open. "1994-12-01" reads year first even in
    // de_DE, and en_US puts the month first in "12.1.1994" despite the dots. Two-digit years fall
    // in either century: 94 gives 1994, 30 gives 2030.
    const TCase cases[] = {
        {"en_US", "01-12-1994", QDateTime(QDate(1994, 1, 12), QTime(0, 0))},
        {"de_DE", "01-12-1994", QDateTime(QDate(1994, 12, 1), QTime(0, 0))},
        {"en_GB", "01/12/1994", QDateTime(QDate(1994, 12, 1), QTime(0, 0))},
        {"en_US", "12.1.1994", QDateTime(QDate(1994, 12, 1), QTime(0, 0))},
        {"en_US", "1/12/94", QDateTime(QDate(1994, 1, 12), QTime(0, 0))},
        {"en_US", "1/12/30", QDateTime(QDate(2030, 1, 12), QTime(0, 0))},
        {"de_DE", "1994-12-01", QDateTime(QDate(1994, 12, 1), QTime(0, 0))},
        {"ja_JP", "1994/12/01", QDateTime(QDate(1994, 12, 1), QTime(0, 0))},
        // Year-first locales read a literal with the year last in their day-month order.
        {"sv_SE", "01-12-1994", QDateTime(QDate(1994, 1, 12), QTime(0, 0))},
        {"ja_JP", "01-12-1994", QDateTime(QDate(1994, 1, 12), QTime(0, 0))},
        {"zh_CN", "01/12/1994", QDateTime(QDate(1994, 1, 12), QTime(0, 0))},
        {"ko_KR", "01.12.1994", QDateTime(QDate(1994, 1, 12), QTime(0, 0))},
        {"hu_HU", "01-12-1994 10:30", QDateTime(QDate(1994, 1, 12), QTime(10, 30))},
        {"lt_LT", "01-12-1994", QDateTime(QDate(1994, 1, 12), QTime(0, 0))},
        {"sv_SE", "1994-12-01", QDateTime(QDate(1994, 12, 1), QTime(0, 0))},
        {"sv_SE", "94-12-01", QDateTime(QDate(1994, 12, 1), QTime(0, 0))},
        {"sv_SE", "13-31-1994", none},
        {"en_US", "12-1", QDateTime(QDate(year, 12, 1), QTime(0, 0))},
        {"de_DE", "12-1", QDateTime(QDate(year, 1, 12), QTime(0, 0))},
        {"en_US", " 1/12/1994 10:30", QDateTime(QDate(1994, 1, 12), QTime(10, 30))},
        {"en_US", "1/12/1994 2:05:07 PM", QDateTime(QDate(1994, 1, 12), QTime(14, 5, 7))},
        {"en_US", "1/12/1994 12:00 AM", QDateTime(QDate(1994, 1, 12), QTime(0, 0))},
        {"en_US", "2/30/1994", none},
        {"en_US", "13/1/1994", none},
        {"en_US", "1/12/1994 25:00", none},
        {"en_US", "1/x/1994", none},
        {"en_US", "1994", none},
        {"en_US", "", none},
        {"en_US", "1//1994", none},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Locale) + " " + c.Text);
        TLocaleScope locale(c.Locale);
        QDateTime parsed;
        const bool ok = TryStrToDateTime(QString::fromUtf8(c.Text), parsed);
        EXPECT_EQ(ok, c.Expected.isValid());
        // The value is compared only after a successful parse; a refused text makes no promise
        // about what is left in parsed.
        if (ok) {
            EXPECT_EQ(parsed, c.Expected);
        }
    }
}

// A bare number is taken as a serial, fraction included. "12/1/1994" gives 34669, which is 1
// December, so this test relies on month-first order being in effect without setting a locale
// itself.
TEST(DateText, FilterLiteralsFallBackOnTheShortFormatThenOnANumber)
{
    EXPECT_DOUBLE_EQ(StrToDateLiteral(QStringLiteral("34669")), 34669);
    EXPECT_DOUBLE_EQ(StrToDateLiteral(QStringLiteral("34669.5")), 34669.5);
    EXPECT_DOUBLE_EQ(StrToDateLiteral(QStringLiteral("12/1/1994")), 34669);
    try {
        StrToDateLiteral(QStringLiteral("99-99-9999"));
        FAIL() << "converted";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'99-99-9999' is not a valid date"));
    }
    double serial = 0;
    // 1e99 is a well-formed number but far outside the calendar, so the numeric fallback has to
    // check the range too, and this variant reports it by returning false.
    EXPECT_FALSE(TryStrToDateLiteral(QStringLiteral("1e99"), serial));
}

TEST(DateText, DatesShowWithFourDigitYearsAndTimesOnlyWhenNotMidnight)
{
    struct TCase {
        const char* Locale;
        QDateTime Value;
        const char* Text;
    };
    const TCase cases[] = {
        {"en_US", QDateTime(QDate(1994, 1, 12), QTime(0, 0)), "1/12/1994"},
        {"de_DE", QDateTime(QDate(1994, 1, 12), QTime(0, 0)), "12.01.1994"},
        {"en_GB", QDateTime(QDate(2004, 1, 2), QTime(0, 0)), "02/01/2004"},
        {"de_DE", QDateTime(QDate(1994, 1, 12), QTime(10, 30, 15)), "12.01.1994 10:30:15"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        TLocaleScope locale(c.Locale);
        EXPECT_EQ(DateTimeToStr(c.Value).toStdString(), c.Text);
    }
    // Stays in effect to the end of the test, for both the format and the text below.
    TLocaleScope us("en_US");
    EXPECT_EQ(ShortDateFormat(), QStringLiteral("M/d/yyyy"));
    const QString withTime = DateTimeToStr(QDateTime(QDate(1994, 1, 12), QTime(15, 4, 5)));
    // Only the start is compared, which leaves open how the locale writes the day-half marker
    // after the seconds; 15:04:05 must show as 3:04:05.
    EXPECT_TRUE(withTime.startsWith(QStringLiteral("1/12/1994 3:04:05"))) << withTime.toStdString();
}

// Serial 0 is midnight on 30 December 1899, so 1 January 1900 is 2. Before that day the fraction
// still counts forward from midnight: -1.25 is day -1, 29 December, plus a quarter of a day,
// 06:00.
TEST(DateText, SerialsCountDaysFromTheLastDayOf1899)
{
    struct TCase {
        QDateTime Value;
        double Serial;
    };
    const TCase cases[] = {
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0},     {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2},
        {QDateTime(QDate(1994, 12, 1), QTime(0, 0)), 34669},  {QDateTime(QDate(1995, 1, 1), QTime(18, 0)), 34700.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Serial);
        EXPECT_DOUBLE_EQ(DateTimeToSerial(c.Value), c.Serial);
        EXPECT_EQ(SerialToDateTime(c.Serial), c.Value);
    }
    EXPECT_FALSE(SerialToDateTime(1e12).isValid());
}

TEST(DateText, SerialsCoverTheYearsOneTo9999AfterRounding)
{
    struct TCase {
        double Serial;
        QDateTime Value;  // invalid: no date
    };
    // The limits have to be tested after rounding to milliseconds. 2958465.9999999995 has a whole
    // part that is still 31 December 9999, but it lies about 0.04 ms short of midnight and so
    // rounds out of range.
    const TCase cases[] = {
        {2958465.5, QDateTime(QDate(9999, 12, 31), QTime(12, 0))},
        {-693593.0, QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {-693593.5, QDateTime(QDate(1, 1, 1), QTime(12, 0))},
        {2958466.0, {}},
        {2958465.9999999995, {}},  // the time rounds up to 1 January 10000
        {-693593.9999999995, {}},  // and back to 31 December of 1 BC
        {-693594.0, {}},
    };
    for (const TCase& c : cases) {
        // Ten decimals keep 2958465.9999999995 distinguishable from 2958466 in a failure message.
        SCOPED_TRACE(QString::number(c.Serial, 'f', 10).toStdString());
        EXPECT_EQ(SerialToDateTime(c.Serial), c.Value);
        // The date-only conversion must round in step with the full one; for a refused serial both
        // sides are invalid dates.
        EXPECT_EQ(SerialToDate(c.Serial), c.Value.date());
    }
}

TEST(DateText, IsoTextsOutsideTheYearsOneTo9999AreNoDates)
{
    struct TCase {
        const char* Text;
        const char* Again;  // what the program writes for the serial read, null: no date
    };
    const TCase cases[] = {
        {"0000-02-15", nullptr},
        {"0000-02-15 22:32:30.", nullptr},
        {"9999-12-31 23:59:59.9996", nullptr},  // rounds up into the year 10000
        {"0001-01-01 12:00:00", "0001-01-01 12:00:00"},
        {"9999-12-31 23:59:59.999", "9999-12-31 23:59:59.999"},
        {"1994-12-31 23:59:59.9996", "1995-01-01 00:00:00"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        double serial = 0;
        const bool read = ParseIsoDateTime(c.Text, static_cast<int>(strlen(c.Text)), serial);
        EXPECT_EQ(read, c.Again != nullptr);
        if (read && c.Again) {
            // Writing the serial back shows the carry through day, month and year, and that
            // milliseconds appear only when they are not zero.
            EXPECT_EQ(IsoDateTimeText(serial), QString::fromLatin1(c.Again));
        }
    }
}

TEST(DateText, IsoTextsAsEnginesStoreThem)
{
    struct TCase {
        const char* Text;
        bool Valid;
        double Serial;
    };
    // Fields have fixed widths, so "1994-12-1" and a trailing blank are refused, while seconds may
    // be missing. 43.2 seconds of 86400 make the fraction 0.0005.
    const TCase cases[] = {
        {"1994-12-01", true, 34669},
        {"1994-12-01 00:00:00", true, 34669},
        {"1994-12-01T18:00:00", true, 34669.75},
        {"1994-12-01 18:00", true, 34669.75},
        {"1994-12-01 00:00:43.200", true, 34669.0005},
        {"1994-02-29", false, 0},
        {"1996-02-29", true, 35124},
        {"1994-12-01 24:00:00", false, 0},
        {"1994-12-1", false, 0},
        {"1994-12-01 ", false, 0},
        {"", false, 0},
        {"abcd-ef-gh", false, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        double serial = 0;
        EXPECT_EQ(ParseIsoDateTime(c.Text, static_cast<int>(strlen(c.Text)), serial), c.Valid);
        if (c.Valid) {
            // The tolerance of 1e-9 day is under a tenth of a millisecond.
            EXPECT_NEAR(serial, c.Serial, 1e-9);
        }
    }
    EXPECT_EQ(IsoDateTimeText(34669.75), QStringLiteral("1994-12-01 18:00:00"));
    EXPECT_EQ(IsoDateText(34669.75), QStringLiteral("1994-12-01"));
}

TEST(DateText, TypedTimesOfDay)
{
    struct TCase {
        const char* Text;
        QTime Expected;  // invalid: no time
    };
    // Minutes need two digits, and the part after the point is a decimal fraction, so .25 means
    // 250 ms. With AM or PM, 12 stands for hour 0 or 12, and 13 is refused.
    const TCase cases[] = {
        {"10:30", QTime(10, 30)},
        {"10:30:15", QTime(10, 30, 15)},
        {"10:30:15.25", QTime(10, 30, 15, 250)},
        {"2:05 PM", QTime(14, 5)},
        {"12:00 AM", QTime(0, 0)},
        {"12:00 pm", QTime(12, 0)},
        {"24:00", QTime()},
        {"10:3", QTime()},
        {"13:00 PM", QTime()},
        {"teatime", QTime()},
        {"", QTime()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Text);
        QTime parsed;
        const bool ok = TryStrToTime(QString::fromLatin1(c.Text), parsed);
        EXPECT_EQ(ok, c.Expected.isValid());
        if (ok) {
            EXPECT_EQ(parsed, c.Expected);
        }
    }
}
