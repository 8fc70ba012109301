// SPDX-License-Identifier: MIT
#pragma once

// The correctly rounded sum of doubles by Shewchuk's partials, the way Python's math.fsum
// computes it: a reference for the program's exact sums that shares none of their code.
// An overflow on the way gives an infinity even where the exact sum is finite, so tests
// use it only on terms that stay in range while they are added.
#include <cmath>
#include <cstddef>
#include <vector>

inline double FsumReference(const std::vector<double>& Values)
{
    std::vector<double> partials;
    for (double x : Values) {
        std::size_t i = 0;
        for (double y : partials) {
            if (std::fabs(x) < std::fabs(y))
                std::swap(x, y);
            const double hi = x + y;
            const double lo = y - (hi - x);
            if (lo != 0.0)
                partials[i++] = lo;
            x = hi;
        }
        partials.resize(i);
        partials.push_back(x);
    }
    std::size_t n = partials.size();
    double hi = 0.0;
    if (n > 0) {
        hi = partials[--n];
        double lo = 0.0;
        while (n > 0) {
            const double x = hi;
            const double y = partials[--n];
            hi = x + y;
            const double yr = hi - x;
            lo = y - yr;
            if (lo != 0.0)
                break;
        }
        // Half-way cases: the partials below decide which way the tie goes.
        if (n > 0 && ((lo < 0 && partials[n - 1] < 0) || (lo > 0 && partials[n - 1] > 0))) {
            const double y = lo * 2;
            const double x = hi + y;
            const double yr = x - hi;
            if (y == yr)
                hi = x;
        }
    }
    return hi;
}
