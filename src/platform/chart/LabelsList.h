// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Object.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

class TChartSeries;

// The text with only the ASCII letters a to z turned into A to Z; every other character,
// accented letters included, stays as it is. Labels and group titles compare this way
// when the comparison is not case sensitive.
QString AsciiUpperCase(const QString& Text);
// Equal texts: exactly when CaseSensitive, otherwise after AsciiUpperCase of both.
bool SameLabelText(const QString& A, const QString& B, bool CaseSensitive);

// The point labels of a series, one text per point (empty when the point has none).
//
// IndexOfLabel answers like a scan from the first point (the first equal label, -1 when
// none), but from a hash index of label -> ascending positions, one per case mode, built on
// first use and kept right through appends and label writes; deleting points drops the
// indexes (rebuilt on the next look-up), clearing empties them. A cross-tab asks once per
// record, so a look-up must not cost a pass over the points.
//
// The texts and their indexes live in a store that several lists may share: a list is the
// first Count() texts of its store. The group series of one cross-tab carry the same labels
// in the same order, so they share one store, and what would be a text, a hash entry and
// a position per point of every series is there once. Appending the text a shared store
// already has at the list's next position only moves the list's end; appending at the
// store's end grows it for everyone, unseen by lists that end before. Anything else (a
// label write, another text, a deletion) first gives the list a store of its own, so every
// list still behaves as its own.
class TLabelsList : public TObject {
    CC_CLASS(TLabelsList)
public:
    TLabelsList() = default;
    explicit TLabelsList(TChartSeries* AOwner) : FOwner(AOwner) {}

    int Count() const { return FCount; }
    // Raises ChartException "List index out of bounds (%d)" for a bad index.
    const QString& Label(int Index) const;
    const QString& operator[](int Index) const { return Label(Index); }
    // A label write; the series repaints.
    void SetLabel(int Index, const QString& Text);

    int IndexOfLabel(const QString& ALabel, bool CaseSensitive = true) const;

    // Whether both lists read their texts from one store (each text held once for both).
    bool SharesStoreWith(const TLabelsList& Other) const { return FStore && FStore == Other.FStore; }

private:
    friend class TChartSeries;
    friend struct TSeriesPoints;
    // The points carrying one label, ascending. The first is kept inline: almost every
    // label of a load is unique, and a look-up then touches no further memory.
    struct TPositions {
        int First = -1;
        std::vector<int> More;  // ascending, all after First
        void Append(int Position);
        void Insert(int Position);
        void Remove(int Position);
        bool Empty() const { return First == -1; }
    };
    using TIndex = QHash<QString, TPositions>;
    struct TStore {
        std::vector<QString> Texts;
        TIndex Exact;
        TIndex Folded;
        bool ExactBuilt = false;
        bool FoldedBuilt = false;
        void DropIndexes();
    };
    // A list's view of a store: its first Count texts.
    struct TShared {
        std::shared_ptr<TStore> Store;
        int Count = 0;
    };

    // Point bookkeeping, done by the series only.
    void Append(const QString& Text);
    void Erase(int Start, int Quantity);
    void Clear();
    void Reserve(int Capacity);
    // An empty list starts on Other's store, so that appending Other's labels in order
    // shares them.
    void ShareStoreOf(const TLabelsList& Other);
    TShared Shared() const { return {FStore, FCount}; }
    void Adopt(const TShared& View);

    void CheckIndex(int Index) const;
    // The store made this list's own, holding exactly its texts.
    TStore& Own();
    TIndex& IndexFor(bool CaseSensitive) const;
    static QString KeyOf(const QString& Text, bool CaseSensitive);
    static void RemovePosition(TIndex& Index, const QString& Key, int Position);

    TChartSeries* FOwner = nullptr;
    // Null while the list is empty and shares nothing; its texts from FCount on belong to
    // other lists.
    mutable std::shared_ptr<TStore> FStore;  // mutable: a list that is shared gets its store then
    int FCount = 0;
};
