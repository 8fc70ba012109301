// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstddef>
#include <unordered_map>

// Position of the first entry of each text, compared exactly or with the ASCII letters a to z
// folded onto A to Z (nothing else folds). Hashing and comparing fold on the fly, so a
// look-up allocates nothing: a cross-tab asks once per record.
class TCrossTabTextIndex {
public:
    explicit TCrossTabTextIndex(bool CaseSensitive = true);

    bool CaseSensitive() const { return FCaseSensitive; }
    // Empties the index and sets the comparison for what is entered from now on.
    void Reset(bool CaseSensitive);

    // The position entered for a text equal to Text, or -1.
    int Find(const QString& Text) const;
    // Enters Text at Position unless an equal text is entered already (the first one stays).
    void Add(const QString& Text, int Position);
    int Count() const { return static_cast<int>(FPositions.size()); }

    // The comparison the index uses, for callers that must agree with it.
    static bool SameText(const QString& A, const QString& B, bool CaseSensitive);

private:
    struct THash {
        bool CaseSensitive = true;
        std::size_t operator()(const QString& Text) const;
    };
    struct TEqual {
        bool CaseSensitive = true;
        bool operator()(const QString& A, const QString& B) const { return SameText(A, B, CaseSensitive); }
    };

    bool FCaseSensitive;
    std::unordered_map<QString, int, THash, TEqual> FPositions;
};
