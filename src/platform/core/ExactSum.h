#pragma once

#include <cstdint>
#include <vector>

// A sum of doubles kept exactly and rounded once, so that the total depends neither on the
// order of the terms nor on how they were split between threads or a server's groups: the
// same terms give the same bits, whatever road they took.
//
// Every finite double is a whole multiple of 2^-1074, the smallest step a double has, so
// the sum is kept as a whole number of those steps, in 32-bit digits held in 64-bit words
// that absorb many additions before their carries need moving. Only the digits between the
// lowest and the highest one a term reached are stored: amounts of one table stay within a
// few of them.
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
    void AddDigit(int Digit, std::int64_t Value);
    // Moves the carries up, leaving every digit but the highest within 0 to 2^32 - 1.
    void Normalize() const;

    // The digits, the first one being digit FLow (worth 2^(32 * FLow - 1074)).
    mutable std::vector<std::int64_t> FDigits;
    int FLow = 0;
    mutable int FUnmoved = 0;  // additions since the carries were last moved
    double FNonFinite = 0;     // the infinities and NaNs, added as IEEE adds them
};
