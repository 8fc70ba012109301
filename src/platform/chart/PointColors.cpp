// SPDX-License-Identifier: MIT
#include "platform/chart/PointColors.h"

// Looks a colour up in two steps: a null flag wins, then a binary search of the sorted own
// entries, with clDefault when neither has the point. Edits update both stores, so a point never
// has a null flag and an entry together.
TColor TPointColors::Color(int Index) const
{
    if (FNulls[static_cast<size_t>(Index)])
        return clNone;
    if (FOwn.empty())
        return clDefault;
    const auto at = OwnAt(FOwn, Index);
    return at != FOwn.end() && at->first == Index ? at->second : clDefault;
}

void TPointColors::Set(int Index, TColor Color)
{
    FNulls[static_cast<size_t>(Index)] = Color == clNone;
    const auto at = OwnAt(FOwn, Index);
    const bool has = at != FOwn.end() && at->first == Index;
    if (Color == clNone || Color == clDefault) {
        if (has)
            FOwn.erase(at);
    } else if (has) {
        at->second = Color;
    } else {
        FOwn.insert(at, {Index, Color});
    }
}

void TPointColors::Append(TColor Color)
{
    FNulls.push_back(Color == clNone);
    if (Color != clNone && Color != clDefault)
        FOwn.emplace_back(Count() - 1, Color);  // the largest point: the order holds
}

void TPointColors::Erase(int Start, int Quantity)
{
    FNulls.erase(FNulls.begin() + Start, FNulls.begin() + Start + Quantity);
    const auto first = OwnAt(FOwn, Start);
    const auto last = OwnAt(FOwn, Start + Quantity);
    // Entries past the gap move down before the erase invalidates last: with points 2, 5 and 9,
    // Erase(4, 3) leaves 2 and 6.
    for (auto it = last; it != FOwn.end(); ++it)
        it->first -= Quantity;
    FOwn.erase(first, last);
}
