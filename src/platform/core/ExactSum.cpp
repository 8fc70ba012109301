// SPDX-License-Identifier: MIT
#include "ExactSum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

TSumDigits& TSumDigits::operator=(const TSumDigits& Other)
{
    if (this == &Other)
        return *this;
    FSize = 0;
    Reserve(Other.FSize);
    std::copy(Other.begin(), Other.end(), data());
    FSize = Other.FSize;
    return *this;
}

void TSumDigits::Reserve(std::size_t Capacity)
{
    if (Capacity <= FCapacity)
        return;
    const std::size_t grown = std::max(Capacity, static_cast<std::size_t>(FCapacity) * 2);
    auto heap = std::make_unique<std::int64_t[]>(grown);
    std::copy(begin(), end(), heap.get());
    FHeap = std::move(heap);
    FCapacity = static_cast<std::uint32_t>(grown);
}

void TSumDigits::push_back(std::int64_t Value)
{
    Reserve(FSize + 1u);
    data()[FSize++] = Value;
}

void TSumDigits::resize(std::size_t Size)
{
    if (Size <= FSize)
        return;
    Reserve(Size);
    std::fill(data() + FSize, data() + Size, 0);
    FSize = static_cast<std::uint32_t>(Size);
}

void TSumDigits::prepend(std::size_t Count)
{
    Reserve(FSize + Count);
    std::int64_t* digits = data();
    std::copy_backward(digits, digits + FSize, digits + FSize + Count);
    std::fill(digits, digits + Count, 0);
    FSize += static_cast<std::uint32_t>(Count);
}

namespace {

constexpr std::int64_t DigitMask = 0xffffffffLL;
// Each addition puts at most 2^32 into a digit (twice per term), so this many leave room
// in a 64-bit word before the carries must move.
constexpr int AdditionsBeforeCarry = 1 << 29;

// Carries moved up: every digit but the last within 0 to 2^32 - 1, the last within
// -2^32 to 2^32 and carrying the sign.
template <typename TDigits>
void MoveCarries(TDigits& Digits)
{
    for (std::size_t i = 0; i + 1 < Digits.size(); ++i) {
        const std::int64_t carry = Digits[i] >> 32;
        Digits[i] &= DigitMask;
        Digits[i + 1] += carry;
    }
    while (!Digits.empty() && (Digits.back() >= (1LL << 32) || Digits.back() < -(1LL << 32))) {
        const std::int64_t carry = Digits.back() >> 32;
        Digits.back() &= DigitMask;
        Digits.push_back(carry);
    }
}

// The digits of a sum in range have room here (2 098 bits of steps and the carries of any
// number of terms), so that rounding, which runs after every term, allocates nothing.
constexpr std::size_t LocalDigits = 80;

}  // namespace

void TExactSum::AddDigit(int Digit, std::int64_t Value)
{
    if (Value == 0)
        return;
    if (FDigits.empty()) {
        FLow = Digit;
        FDigits.push_back(Value);
        return;
    }
    if (Digit < FLow) {
        FDigits.prepend(static_cast<std::size_t>(FLow - Digit));
        FLow = Digit;
    }
    const auto at = static_cast<std::size_t>(Digit - FLow);
    if (at >= FDigits.size())
        FDigits.resize(at + 1);
    FDigits[at] += Value;
}

void TExactSum::AddSteps(__int128 Steps, int Shift)
{
    if (Steps == 0)
        return;
    Widen();
    const bool negative = Steps < 0;
    auto magnitude = negative ? static_cast<unsigned __int128>(-(Steps + 1)) + 1
                              : static_cast<unsigned __int128>(Steps);
    const int digit = Shift / 32;
    const int bits = Shift % 32;
    // A double's steps shifted into place span three digits at most; where the digits
    // already reach that far (every term after the first few of a sum), they take their
    // parts directly, each below 2^32 as the general way's.
    const std::size_t at = static_cast<std::size_t>(digit - FLow);
    if ((magnitude >> 64) == 0 && !FDigits.empty() && digit >= FLow && at + 3 <= FDigits.size()) {
        const unsigned __int128 placed = magnitude << bits;
        std::int64_t* digits = FDigits.data() + at;
        for (int k = 0; k < 3; ++k) {
            const auto part = static_cast<std::int64_t>((placed >> (32 * k)) & DigitMask);
            digits[k] += negative ? -part : part;
        }
        if (++FUnmoved >= AdditionsBeforeCarry)
            Normalize();
        return;
    }
    for (int k = 0; magnitude != 0; ++k, magnitude >>= 32) {
        const auto shifted = static_cast<std::int64_t>((magnitude & 0xffffffffU) << bits);
        const std::int64_t low = shifted & DigitMask;
        const std::int64_t high = shifted >> 32;
        AddDigit(digit + k, negative ? -low : low);
        AddDigit(digit + k + 1, negative ? -high : high);
    }
    if (++FUnmoved >= AdditionsBeforeCarry)
        Normalize();
}

bool TExactSum::AddPartial(double Value)
{
    double partials[MaxPartials + 1];
    int count = 0;
    double x = Value;
    for (int k = 0; k < FPartialCount; ++k) {
        double y = FPartials[k];
        if (std::fabs(x) < std::fabs(y))
            std::swap(x, y);
        const double hi = x + y;
        if (!std::isfinite(hi))
            return false;  // past the largest double on the way: the digits hold it
        const double lo = y - (hi - x);
        if (lo != 0.0)
            partials[count++] = lo;
        x = hi;
    }
    partials[count++] = x;
    if (count > MaxPartials)
        return false;
    std::copy(partials, partials + count, FPartials);
    FPartialCount = count;
    return true;
}

void TExactSum::Widen()
{
    if (FWide)
        return;
    FWide = true;
    for (int k = 0; k < FPartialCount; ++k)
        AddWide(FPartials[k]);
    FPartialCount = 0;
}

void TExactSum::Add(double Value)
{
    if (!std::isfinite(Value)) {
        FNonFinite += Value;
        return;
    }
    if (Value == 0)
        return;
    if (!FWide && AddPartial(Value))
        return;
    Widen();
    AddWide(Value);
}

void TExactSum::AddWide(double Value)
{
    if (Value == 0)
        return;
    std::uint64_t bits;
    std::memcpy(&bits, &Value, sizeof bits);
    const int exponent = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t mantissa = bits & ((1ULL << 52) - 1);
    // A normal number has its leading 1 implied and steps of 2^(exponent - 1075); a
    // subnormal one steps of 2^-1074.
    if (exponent != 0)
        mantissa |= 1ULL << 52;
    const auto steps = static_cast<__int128>(mantissa);
    AddSteps((bits >> 63) ? -steps : steps, exponent != 0 ? exponent - 1 : 0);
}

void TExactSum::Add(const TExactSum& Other)
{
    FNonFinite += Other.FNonFinite;
    if (!Other.FWide) {
        for (int k = 0; k < Other.FPartialCount; ++k)
            Add(Other.FPartials[k]);
        return;
    }
    Widen();
    Other.Normalize();
    for (std::size_t i = 0; i < Other.FDigits.size(); ++i)
        AddDigit(Other.FLow + static_cast<int>(i), Other.FDigits[i]);
    if (++FUnmoved >= AdditionsBeforeCarry)
        Normalize();
}

void TExactSum::Normalize() const
{
    MoveCarries(FDigits);
    FUnmoved = 0;
}

bool TExactSum::IsZero() const
{
    if (FNonFinite != 0 || std::isnan(FNonFinite))
        return false;
    if (!FWide)
        return std::all_of(FPartials, FPartials + FPartialCount, [](double p) { return p == 0.0; });
    Normalize();
    for (const std::int64_t d : FDigits)
        if (d != 0)
            return false;
    return true;
}

double TExactSum::RoundedPartials() const
{
    // Python's math.fsum's last step: from the highest partial down until the sum of two
    // is inexact, then a half-way case decided by the sign of the partial below.
    int n = FPartialCount;
    if (n == 0)
        return 0.0;
    double hi = FPartials[--n];
    double lo = 0.0;
    while (n > 0) {
        const double x = hi;
        const double y = FPartials[--n];
        hi = x + y;
        const double yr = hi - x;
        lo = y - yr;
        if (lo != 0.0)
            break;
    }
    if (n > 0 && ((lo < 0 && FPartials[n - 1] < 0) || (lo > 0 && FPartials[n - 1] > 0))) {
        const double y = lo * 2;
        const double x = hi + y;
        const double yr = x - hi;
        if (y == yr)
            hi = x;
    }
    return hi;
}

double TExactSum::Rounded() const
{
    if (FNonFinite != 0 || std::isnan(FNonFinite))
        return FNonFinite;
    if (!FWide)
        return RoundedPartials();
    Normalize();
    const bool negative = !FDigits.empty() && FDigits.back() < 0;
    // The magnitude's digits, each within 0 to 2^32 - 1: the sum's own when it is not
    // negative, else those of its negation.
    std::int64_t local[LocalDigits];
    std::vector<std::int64_t> wide;
    const std::int64_t* digits = FDigits.data();
    std::size_t count = FDigits.size();
    if (negative) {
        if (count + 1 > LocalDigits) {
            wide.assign(FDigits.begin(), FDigits.end());
            for (std::int64_t& d : wide)
                d = -d;
            MoveCarries(wide);
            digits = wide.data();
            count = wide.size();
        } else {
            std::int64_t carry = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const std::int64_t d = carry - FDigits[i];
                carry = d >> 32;
                local[i] = d & DigitMask;
            }
            // What is left over is the negated top's carry, which is 0 for a negative sum
            // whose lower digits are all 0 and otherwise at most 2^32.
            if (carry != 0)
                local[count++] = carry;
            digits = local;
        }
    }
    int top = static_cast<int>(count) - 1;
    while (top >= 0 && digits[static_cast<std::size_t>(top)] == 0)
        --top;
    if (top < 0)
        return 0.0;
    const auto digitAt = [&](int i) -> unsigned __int128 {
        return i >= 0 && i <= top ? static_cast<unsigned __int128>(digits[static_cast<std::size_t>(i)]) : 0;
    };
    // The highest bit set, counted from the lowest stored digit, and in steps of 2^-1074.
    const int high = top * 32 + 63 -
                     std::countl_zero(static_cast<std::uint64_t>(digits[static_cast<std::size_t>(top)]));
    const int highStep = FLow * 32 + high;
    // The 64 bits from the highest one down, and whether any bit below them is set.
    std::uint64_t window;
    bool below = false;
    const int lowBit = high - 63;
    if (lowBit >= 0) {
        const int d = lowBit / 32, r = lowBit % 32;
        const unsigned __int128 x = digitAt(d) | (digitAt(d + 1) << 32) | (digitAt(d + 2) << 64);
        window = static_cast<std::uint64_t>(x >> r);
        below = (digitAt(d) & ((static_cast<unsigned __int128>(1) << r) - 1)) != 0;
        for (int i = 0; i < d && !below; ++i)
            below = digitAt(i) != 0;
    } else {
        window = static_cast<std::uint64_t>((digitAt(0) | (digitAt(1) << 32)) << -lowBit);
    }
    double magnitude;
    if (highStep < 53) {
        // Fewer than 53 bits of steps: the double holds it exactly (a subnormal or the
        // lowest normal numbers).
        magnitude = std::ldexp(static_cast<double>(window >> (63 - highStep)), -1074);
    } else {
        std::uint64_t mantissa = window >> 11;
        const std::uint64_t rest = window & 0x7ff;
        if (rest > 0x400 || (rest == 0x400 && (below || (mantissa & 1))))
            ++mantissa;
        // ldexp gives the infinity when the rounded number is past the largest double.
        magnitude = std::ldexp(static_cast<double>(mantissa), highStep - 52 - 1074);
    }
    return negative ? -magnitude : magnitude;
}

bool TExactSum::PastRange() const
{
    return !std::isfinite(Rounded());
}
