// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Color.h"

#include <algorithm>
#include <utility>
#include <vector>

// The stored colour of every point of a series, at the cost of one bit a point: almost every
// point is drawn in its series' colour (clDefault) or is null (clNone), so the null flags
// are bits and only a point with a colour of its own takes an entry, kept in point order.
class TPointColors {
public:
    int Count() const { return static_cast<int>(FNulls.size()); }
    // The index must be valid.
    TColor Color(int Index) const;
    bool IsNull(int Index) const { return FNulls[static_cast<size_t>(Index)]; }
    void Set(int Index, TColor Color);
    void Append(TColor Color);
    void Erase(int Start, int Quantity);
    void Reserve(int Capacity) { FNulls.reserve(static_cast<size_t>(Capacity)); }

private:
    using TOwn = std::pair<int, TColor>;  // point, colour (neither clDefault nor clNone)
    // The first entry at or after point Index.
    template <class TList>
    static auto OwnAt(TList& Own, int Index)
    {
        return std::lower_bound(Own.begin(), Own.end(), Index,
                                [](const TOwn& Entry, int Point) { return Entry.first < Point; });
    }

    std::vector<bool> FNulls;
    std::vector<TOwn> FOwn;  // ascending by point
};
