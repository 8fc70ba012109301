// SPDX-License-Identifier: MIT
// The edges of the date range the fuzz target for date texts found: a serial whose time
// rounds up past 31 December 9999 (or back before 1 January 0001), and an engine's ISO
// text of the year 0000, must give no date rather than one outside the years 1 to 9999.
#include "platform/core/DateText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(DateEdges, SerialsPastTheRangeGiveNoDate)
{
    for (const double serial : {2958466.0, 2958465.9999999995, -693593.9999999995, -693594.0}) {
        SCOPED_TRACE(serial);
        EXPECT_FALSE(SerialToDate(serial).isValid()) << SerialToDate(serial).toString().toStdString();
    }
    // The last and the first day of the range stay.
    EXPECT_EQ(SerialToDate(2958465.5), QDate(9999, 12, 31));
    EXPECT_EQ(SerialToDate(-693593.0), QDate(1, 1, 1));
}

TEST(DateEdges, AnIsoTextOfTheYearZeroIsNoDate)
{
    for (const char* text : {"0000-02-15", "0000-02-15 22:32:30.", "0000-01-01 00:00:00"}) {
        SCOPED_TRACE(text);
        double serial = 0;
        EXPECT_FALSE(ParseIsoDateTime(text, int(std::strlen(text)), serial)) << serial;
    }
    double serial = 0;
    ASSERT_TRUE(ParseIsoDateTime("0001-01-01", 10, serial));
    EXPECT_EQ(SerialToDate(serial), QDate(1, 1, 1));
}

}  // namespace
