// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// What one cell of the cross table holds of the value field over its records.
enum TGroupFormula : std::uint8_t { gfCount = 0, gfSum = 1, gfMin = 2, gfMax = 3 };

// A cell's value after one more term, the one rule for every road that builds a cross table
// (a record of the walk, a row of the engine's aggregate): a count and a sum add the term, a
// minimum and a maximum keep the more extreme of the two. An empty cell (a filler point, a
// null) takes the term under a minimum or a maximum; under a count or a sum the term adds to
// what the empty cell holds. A sum that must stay exact is kept by TCrossTabExactSums
// instead, which gives this rule's sum rounded once.
//
// Inline: the walk applies it to every record.
inline void CombineTerm(TGroupFormula Formula, double& Cell, bool Empty, double Term)
{
    switch (Formula) {
    case gfCount:
    case gfSum:
        Cell += Term;
        break;
    case gfMin:
        if (Empty || Term < Cell)
            Cell = Term;
        break;
    case gfMax:
        if (Empty || Term > Cell)
            Cell = Term;
        break;
    }
}
