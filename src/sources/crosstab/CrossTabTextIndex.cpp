// SPDX-License-Identifier: MIT
#include "CrossTabTextIndex.h"

namespace {

// Keeps a hash table from texts to positions, in which the hash and the equality test carry the
// same case flag, so texts that compare equal also hash equal. Reset assigns a whole new table
// because the flag lives inside those two objects, and clearing the old one would keep the old
// rule. Add leaves an existing entry alone, so Find returns the first position entered.
inline char16_t FoldAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

TCrossTabTextIndex::TCrossTabTextIndex(bool CaseSensitive)
    : FCaseSensitive(CaseSensitive), FPositions(16, THash{CaseSensitive}, TEqual{CaseSensitive})
{}

void TCrossTabTextIndex::Reset(bool CaseSensitive)
{
    FCaseSensitive = CaseSensitive;
    FPositions = decltype(FPositions)(16, THash{CaseSensitive}, TEqual{CaseSensitive});
}

bool TCrossTabTextIndex::SameText(const QString& A, const QString& B, bool CaseSensitive)
{
    if (CaseSensitive)
        return A == B;
    const qsizetype n = A.size();
    if (n != B.size())
        return false;
    const char16_t* a = reinterpret_cast<const char16_t*>(A.constData());
    const char16_t* b = reinterpret_cast<const char16_t*>(B.constData());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i] && FoldAscii(a[i]) != FoldAscii(b[i]))
            return false;
    return true;
}

std::size_t TCrossTabTextIndex::THash::operator()(const QString& Text) const
{
    // FNV-1a over the UTF-16 units, folded first when case does not count.
    std::size_t h = 1469598103934665603ull;
    const char16_t* p = reinterpret_cast<const char16_t*>(Text.constData());
    const char16_t* end = p + Text.size();
    for (; p != end; ++p) {
        // With case ignored, "ab" and "AB" both feed 0x41 and 0x42 here and get one hash, as
        // SameText needs.
        h ^= CaseSensitive ? *p : FoldAscii(*p);
        h *= 1099511628211ull;
    }
    return h;
}

int TCrossTabTextIndex::Find(const QString& Text) const
{
    auto it = FPositions.find(Text);
    return it == FPositions.end() ? -1 : it->second;
}

void TCrossTabTextIndex::Add(const QString& Text, int Position)
{
    FPositions.try_emplace(Text, Position);
}
