// SPDX-License-Identifier: MIT
// Numbers and times in a server's text read the same under every locale, also when the
// process' C locale has a decimal comma (as Qt sets it from the environment).
#include "platform/core/CNumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

class CNumberText : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        FSaved = std::setlocale(LC_NUMERIC, nullptr);
        if (!std::setlocale(LC_NUMERIC, GetParam()))
            FAIL() << "the locale " << GetParam() << " is not generated (tools/install-deps generates it)";
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, FSaved.c_str()); }

private:
    std::string FSaved;
};

INSTANTIATE_TEST_SUITE_P(Locales, CNumberText, ::testing::Values("C", "de_DE.UTF-8", "fr_FR.UTF-8"));

TEST_P(CNumberText, DoublesReadTheirPointWhateverTheLocale)
{
    struct TCase {
        const char* Text;
        double Expected;
        bool Ok;
    };
    const TCase cases[] = {
        {"0.5", 0.5, true},
        {"19444.86", 19444.86, true},
        {"-1.25e-3", -1.25e-3, true},
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min(), true},
        {"Infinity", INFINITY, true},
        {"-Infinity", -INFINITY, true},
        // Past a double: an infinity the caller refuses, not a quiet 0.
        {"1e400", INFINITY, true},
        {"-1e400", -INFINITY, true},
        {"1e-400", 0, true},
        {"0,5", 0, false},
        {"", 0, false},
        {"12abc", 0, false},
    };
    for (const TCase& c : cases) {
        double value = -1;
        EXPECT_EQ(CTextToDouble(c.Text, value), c.Ok) << c.Text;
        EXPECT_EQ(value, c.Expected) << c.Text;
    }
    double nan = 0;
    EXPECT_TRUE(CTextToDouble("NaN", nan));
    EXPECT_TRUE(std::isnan(nan));
}

TEST_P(CNumberText, WholeNumbersAndTimesReadAlike)
{
    std::int64_t whole = 0;
    EXPECT_TRUE(CTextToInt64("-9000000000000000000", whole));
    EXPECT_EQ(whole, -9000000000000000000LL);
    EXPECT_FALSE(CTextToInt64("1.5", whole));
    EXPECT_EQ(whole, 0);

    struct TTime {
        const char* Text;
        double Seconds;
        bool Ok;
    };
    const TTime times[] = {
        {"10:30:05.25", 37805.25, true},  {"23:59:59.999999", 86399.999999, true},
        {"10:30:05.5+02", 37805.5, true}, {"10:30", 37800, true},
        {"10:30:05,5", 37805, true},  // what follows the seconds is no part of the time
        {"nonsense", 0, false},
    };
    for (const TTime& t : times) {
        double fraction = -1;
        EXPECT_EQ(CTimeTextToDayFraction(t.Text, fraction), t.Ok) << t.Text;
        EXPECT_DOUBLE_EQ(fraction * 86400.0, t.Seconds) << t.Text;
    }
}

}  // namespace
