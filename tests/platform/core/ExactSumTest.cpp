// SPDX-License-Identifier: MIT
// Exact sums: the terms' true sum rounded once to the nearest double, the same bits in
// every order and however the terms are split and merged again, checked against an
// independent exact summation.
#include "common/FsumReference.h"
#include "platform/core/ExactSum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

double Sum(const std::vector<double>& Terms)
{
    TExactSum sum;
    for (double t : Terms)
        sum.Add(t);
    return sum.Rounded();
}

std::uint64_t Bits(double Value)
{
    return std::bit_cast<std::uint64_t>(Value);
}

struct TCase {
    const char* Name;
    std::vector<double> Terms;
};

const double Max = std::numeric_limits<double>::max();
const double Tiny = std::numeric_limits<double>::denorm_min();

const std::vector<TCase>& Cases()
{
    static const std::vector<TCase> cases = {
        {"ordinary amounts beside a huge pair that cancels", {1200.5, 2141.19, 1e20, 0.4, -1e20}},
        {"small amounts between large ones", {3e16, 1.25, 1.25, -3e16}},
        {"a tie rounds to the even neighbour, up", {1 + std::ldexp(1, -52), std::ldexp(1, -53)}},
        {"a tie rounds to the even neighbour, down", {1, std::ldexp(1, -53)}},
        {"a tie broken by a far smaller term", {1, std::ldexp(1, -53), std::ldexp(1, -300)}},
        {"a tie broken downwards", {1 + std::ldexp(1, -52), std::ldexp(1, -53), -std::ldexp(1, -300)}},
        {"tenths", {0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1, 0.1}},
        {"subnormals", {Tiny, Tiny, 3 * Tiny, -1e-320, 2.2250738585072014e-308}},
        {"a cancellation to zero", {1e300, -1e300, 1e-300, -1e-300}},
        {"negative amounts", {-0.5, -0.25, -1e-17, -19444.86}},
        {"whole numbers past 2^53", {9007199254740992.0, 1, 1, 1}},
        {"the largest double and the smallest", {Max, Tiny, -Max}},
        {"cents", {19444.86, 0.01, 0.02, 0.03, -0.06, 1e-2}},
        {"more partials than are kept in place", {1, 1e-20, 1e-40, 1e-60, 1e-80, 1e-100, -1, 3.5}},
        {"partials that part and merge again", {1e100, 1, -1e100, 1e-100, -1, 1e50, -1e50}},
        {"one term", {-2.5}},
        {"no terms", {}},
    };
    return cases;
}

TEST(ExactSum, GivesTheCorrectlyRoundedSumInEveryOrderAndSplit)
{
    std::mt19937 random(7);
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const double expected = FsumReference(c.Terms);
        EXPECT_EQ(Bits(Sum(c.Terms)), Bits(expected)) << Sum(c.Terms) << " != " << expected;
        std::vector<double> terms = c.Terms;
        std::reverse(terms.begin(), terms.end());
        EXPECT_EQ(Bits(Sum(terms)), Bits(expected));
        for (int shuffle = 0; shuffle < 20; ++shuffle) {
            std::shuffle(terms.begin(), terms.end(), random);
            // Split at a random point into two sums merged again, as threads or a server's
            // groups would hand them over.
            const std::size_t split = terms.empty() ? 0 : random() % (terms.size() + 1);
            TExactSum left, right;
            for (std::size_t i = 0; i < terms.size(); ++i)
                (i < split ? left : right).Add(terms[i]);
            left.Add(right);
            EXPECT_EQ(Bits(left.Rounded()), Bits(expected)) << "shuffle " << shuffle << " split " << split;
        }
    }
}

TEST(ExactSum, RandomAmountsOfManyMagnitudesMatchTheReference)
{
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-60, 60);
    for (int round = 0; round < 200; ++round) {
        std::vector<double> terms(1 + random() % 300);
        for (double& t : terms)
            t = std::ldexp(mantissa(random), exponent(random));
        EXPECT_EQ(Bits(Sum(terms)), Bits(FsumReference(terms))) << "round " << round;
    }
}

// The sums are kept as partials where they can be and as whole steps where they cannot:
// two ways that share no arithmetic, each giving the correctly rounded sum, so they must
// agree to the bit on any terms (a sum is sent down the second way by a server's steps
// that cancel out).
TEST(ExactSum, PartialsAndWholeStepsGiveTheSameBits)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-80, 80);
    auto check = [](const std::vector<double>& Terms) {
        TExactSum partials;
        TExactSum steps;
        steps.AddSteps(1, 0);
        steps.AddSteps(-1, 0);
        for (double t : Terms) {
            partials.Add(t);
            steps.Add(t);
        }
        return std::pair(Bits(partials.Rounded()), Bits(steps.Rounded()));
    };
    for (const TCase& c : Cases()) {
        const auto [a, b] = check(c.Terms);
        EXPECT_EQ(a, b) << c.Name;
    }
    for (int round = 0; round < 300; ++round) {
        std::vector<double> terms(1 + random() % 40);
        for (double& t : terms)
            t = std::ldexp(mantissa(random), exponent(random)) * (random() % 7 == 0 ? 1e200 : 1.0);
        const auto [a, b] = check(terms);
        EXPECT_EQ(a, b) << "round " << round;
    }
}

// Two terms past the largest double on the way, the third bringing the sum back: exact
// summation gives the finite sum where adding in order would overflow.
TEST(ExactSum, AStepPastTheLargestDoubleOnTheWayStillGivesTheExactSum)
{
    EXPECT_EQ(Sum({1e308, 1e308, -1e308}), 1e308);
    EXPECT_EQ(Sum({Max, Max, -Max, 0.5}), Max);
    TExactSum a, b;
    a.Add(1e308);
    a.Add(1e308);
    b.Add(-1e308);
    b.Add(1.5);
    a.Add(b);
    EXPECT_EQ(a.Rounded(), 1e308);
}

TEST(ExactSum, ASumPastTheLargestDoubleIsAnInfinityWhateverTheOrder)
{
    struct TPast {
        std::vector<double> Terms;
        double Expected;
    };
    const TPast cases[] = {
        {{1e308, 1e308}, INFINITY},
        {{-1e308, -1e308}, -INFINITY},
        // Past it on the way only: the exact sum is in range.
        {{1e308, 1e308, -1e308}, 1e308},
        {{Max, Max, -Max, -Max, 0.5}, 0.5},
        // Half a step past the largest double rounds up to the next power of two, which is
        // past it.
        {{Max, std::ldexp(1, 970)}, INFINITY},
        {{Max, std::ldexp(1, 969)}, Max},
    };
    for (const TPast& c : cases) {
        std::vector<double> terms = c.Terms;
        std::sort(terms.begin(), terms.end());
        do {
            TExactSum sum;
            for (double t : terms)
                sum.Add(t);
            EXPECT_EQ(Bits(sum.Rounded()), Bits(c.Expected)) << terms.front() << " first";
            EXPECT_EQ(sum.PastRange(), std::isinf(c.Expected));
        } while (std::next_permutation(terms.begin(), terms.end()));
    }
}

TEST(ExactSum, WholeStepsAddAsTheirDoublesDo)
{
    // 3 * 2^(1074 - 1074) steps of 2^-1074 ... and a server's part of many records.
    TExactSum steps;
    steps.AddSteps(static_cast<__int128>(3) << 100, 1074 - 100);
    EXPECT_EQ(steps.Rounded(), 3.0);
    TExactSum parts;
    parts.AddSteps(-(static_cast<__int128>(1) << 120), 1074 - 121);
    parts.AddSteps(static_cast<__int128>(1), 1074);
    EXPECT_EQ(parts.Rounded(), 0.5);
    // Many large parts keep their carries right.
    TExactSum many;
    for (int i = 0; i < 100000; ++i)
        many.AddSteps((static_cast<__int128>(1) << 62) - 1, 1000);
    EXPECT_EQ(many.Rounded(), std::ldexp(100000.0 * (std::ldexp(1, 62) - 1), 1000 - 1074));
    EXPECT_TRUE(TExactSum().IsZero());
    EXPECT_FALSE(many.IsZero());
}

TEST(ExactSum, ANonFiniteTermGivesWhatIeeeAddingGives)
{
    TExactSum nan;
    nan.Add(1);
    nan.Add(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(nan.Rounded()));
    TExactSum mixed;
    mixed.Add(INFINITY);
    mixed.Add(-INFINITY);
    EXPECT_TRUE(std::isnan(mixed.Rounded()));
    TExactSum inf;
    inf.Add(-INFINITY);
    inf.Add(5);
    EXPECT_EQ(inf.Rounded(), -INFINITY);
    EXPECT_TRUE(inf.PastRange());
}

}  // namespace
