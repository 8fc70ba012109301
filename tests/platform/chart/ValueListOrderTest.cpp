// SPDX-License-Identifier: MIT
// A value list answers whether its values ascend without looking at them while only appends
// came; whatever else wrote them, the answer must be the one a plain pass over them gives.
#include "platform/chart/BarSeries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>

namespace {

bool ScannedAscending(const TChartValueList& List)
{
    const std::vector<double>& values = List.Values();
    return std::is_sorted(values.begin(), values.end());
}

struct TRandomWrites {
    std::mt19937 Random;
    explicit TRandomWrites(unsigned Seed) : Random(Seed) {}

    int Below(int N) { return std::uniform_int_distribution<int>(0, N - 1)(Random); }
    // Mostly values at or past the last one (appends keep ascending), sometimes below it,
    // now and then a NaN, which compares false both ways.
    double XAfter(const TChartSeries& S)
    {
        const double last = S.Count() > 0 ? std::as_const(S).XValues()->Value(S.Count() - 1) : 0;
        switch (Below(10)) {
        case 0:
            return last - 1 - Below(5);
        case 1:
            return std::numeric_limits<double>::quiet_NaN();
        case 2:
            return std::isnan(last) ? 0 : last;
        default:
            return (std::isnan(last) ? 0 : last) + Below(4);
        }
    }
    // One write of any kind to the series' X values, or to its points as a whole.
    void Write(TChartSeries& S, TChartSeries& Other)
    {
        const int count = S.Count();
        const int at = count > 0 ? Below(count) : 0;
        switch (Below(12)) {
        case 0:
        case 1:
            S.Add(Below(100));  // X = its index, where the list holds 0, 1, 2, ...
            break;
        case 2:
        case 3:
        case 4:
            S.AddXY(XAfter(S), Below(100));
            break;
        case 5:
            if (count > 0)
                S.XValues()->SetValue(at, Below(2 * count + 1));
            break;
        case 6:
            if (count > 0)
                S.XValues()->SetValueNoNotify(at, static_cast<double>(at));
            break;
        case 7:
            if (count > 0)
                S.XValues()->Values()[static_cast<size_t>(at)] = Below(2 * count + 1);
            break;
        case 8:
            if (count > 0)
                S.Delete(at);
            break;
        case 9:
            if (count > 1)
                S.Delete(at, std::min(count - at, 1 + Below(3)));
            break;
        case 10:
            if (Below(8) == 0)
                S.Clear();
            break;
        case 11:
            // The other series takes these points over, shared until one of them writes.
            Other.AdoptPoints(S.SharePoints());
            break;
        }
    }
};

TEST(ValueListOrderTest, AscendingAgreesWithAPlainScanOverRandomWrites)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TRandomWrites writes(seed);
        TBarSeries series(nullptr), other(nullptr);
        for (int step = 0; step < 400; ++step) {
            TChartSeries& written = writes.Below(4) == 0 ? static_cast<TChartSeries&>(other) : series;
            TChartSeries& sharer = &written == &series ? static_cast<TChartSeries&>(other) : series;
            writes.Write(written, sharer);
            // Asked now and then only, so that runs of appends go by unasked in between.
            if (writes.Below(3) != 0)
                continue;
            SCOPED_TRACE("step " + std::to_string(step));
            for (const TChartSeries* s :
                 {static_cast<const TChartSeries*>(&series), static_cast<const TChartSeries*>(&other)}) {
                ASSERT_EQ(s->XValues()->Ascending(), ScannedAscending(*s->XValues()));
                ASSERT_EQ(s->MandatoryValueList()->Ascending(), ScannedAscending(*s->MandatoryValueList()));
            }
        }
    }
}

TEST(ValueListOrderTest, AppendsKeepTheAnswerAndOtherWritesFindItAgain)
{
    TBarSeries s(nullptr);
    EXPECT_TRUE(s.XValues()->Ascending()) << "an empty list ascends";
    for (int i = 0; i < 5; ++i)
        s.Add(i);
    EXPECT_TRUE(s.XValues()->Ascending());
    s.AddXY(2, 0);  // below the last X
    EXPECT_FALSE(s.XValues()->Ascending());
    s.AddXY(10, 0);  // appending cannot mend it
    EXPECT_FALSE(s.XValues()->Ascending());
    s.XValues()->SetValue(5, 4.5);  // now 0 1 2 3 4 4.5 10
    EXPECT_TRUE(s.XValues()->Ascending());
    s.XValues()->Values()[0] = 20;
    EXPECT_FALSE(s.XValues()->Ascending());
    s.Delete(0);
    EXPECT_TRUE(s.XValues()->Ascending());
    TBarSeries copy(nullptr);
    copy.AssignValues(s);
    EXPECT_TRUE(copy.XValues()->Ascending());
    copy.AddXY(-1, 0);
    EXPECT_FALSE(copy.XValues()->Ascending());
    EXPECT_TRUE(s.XValues()->Ascending()) << "a write on the copy leaves the original's answer";
    s.Clear();
    EXPECT_TRUE(s.XValues()->Ascending());
}

}  // namespace
