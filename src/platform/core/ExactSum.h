// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The digits of an exact sum, on the heap: a small growable array without a vector's
// zero-filling resize, so that a digit put in front moves the others only once.
class TSumDigits {
public:
    TSumDigits() = default;
    TSumDigits(const TSumDigits& Other) { *this = Other; }
    TSumDigits& operator=(const TSumDigits& Other);

    bool empty() const { return FSize == 0; }
    std::size_t size() const { return FSize; }
    std::int64_t* data() { return FHeap.get(); }
    const std::int64_t* data() const { return FHeap.get(); }
    std::int64_t& operator[](std::size_t Index) { return data()[Index]; }
    std::int64_t operator[](std::size_t Index) const { return data()[Index]; }
    std::int64_t& back() { return data()[FSize - 1]; }
    std::int64_t back() const { return data()[FSize - 1]; }
    const std::int64_t* begin() const { return data(); }
    const std::int64_t* end() const { return data() + FSize; }
    void push_back(std::int64_t Value);
    // Grows to Size digits, the new ones 0.
    void resize(std::size_t Size);
    // Puts Count zero digits in front.
    void prepend(std::size_t Count);

private:
    void Reserve(std::size_t Capacity);

    std::unique_ptr<std::int64_t[]> FHeap;
    std::uint32_t FSize = 0;
    std::uint32_t FCapacity = 0;
};

// A sum of doubles kept exactly and rounded once, so that the total depends neither on the
// order of the terms nor on how they were split between threads or a server's groups: the
// same terms give the same bits, whatever road they took.
//
// Most sums are kept as up to three doubles that do not overlap and add up exactly to the
// sum (Shewchuk's partials, as Python's math.fsum keeps them): a few additions of doubles a
// term, nothing allocated. A sum those cannot hold (more partials, a step past the largest
// double on the way, a server's exact steps) moves to a whole number of 2^-1074 steps,
// the smallest step a double has, in 32-bit digits held in 64-bit words that absorb many
// additions before their carries need moving. Only the digits between the lowest and the
// highest one a term reached are stored. Both give the same correctly rounded total.
class TExactSum {
public:
    TExactSum() = default;

    void Add(double Value);
    // Adds Steps * 2^(Shift - 1074), a whole number of steps scaled by a power of two: how
    // a server hands over its exact partial sums. Shift is from 0 to 2100.
    void AddSteps(__int128 Steps, int Shift);
    void Add(const TExactSum& Other);

    // The sum rounded to the nearest double (ties to even). An infinity when it is past the
    // largest double; NaN or an infinity as IEEE adding gives when a term was not finite.
    double Rounded() const;
    // Whether the sum is past the largest double (or a term was not finite).
    bool PastRange() const;

    bool IsZero() const;

private:
    static constexpr int MaxPartials = 3;
    // The partials with Value added, unless they cannot hold the sum; false then, and
    // nothing changed.
    bool AddPartial(double Value);
    // From partials to digits, the sum unchanged.
    void Widen();
    void AddWide(double Value);
    double RoundedPartials() const;
    void AddDigit(int Digit, std::int64_t Value);
    // Moves the carries up, leaving every digit but the highest within 0 to 2^32 - 1.
    void Normalize() const;

    // The digits, the first one being digit FLow (worth 2^(32 * FLow - 1074)).
    double FPartials[MaxPartials] = {};
    int FPartialCount = 0;
    bool FWide = false;  // kept in the digits
    mutable TSumDigits FDigits;
    int FLow = 0;
    mutable int FUnmoved = 0;  // additions since the carries were last moved
    double FNonFinite = 0;     // the infinities and NaNs, added as IEEE adds them
};
