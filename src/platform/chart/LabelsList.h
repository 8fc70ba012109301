#pragma once

#include "platform/core/Object.h"

#include <QHash>
#include <QString>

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
class TLabelsList : public TObject {
    CC_CLASS(TLabelsList)
public:
    TLabelsList() = default;
    explicit TLabelsList(TChartSeries* AOwner) : FOwner(AOwner) {}

    int Count() const { return static_cast<int>(FLabels.size()); }
    // Raises ChartException "List index out of bounds (%d)" for a bad index.
    const QString& Label(int Index) const;
    const QString& operator[](int Index) const { return Label(Index); }
    // A label write; the series repaints.
    void SetLabel(int Index, const QString& Text);

    int IndexOfLabel(const QString& ALabel, bool CaseSensitive = true) const;

private:
    friend class TChartSeries;
    // Point bookkeeping, done by the series only.
    void Append(const QString& Text);
    void Erase(int Start, int Quantity);
    void Clear();
    void Reserve(int Capacity) { FLabels.reserve(static_cast<size_t>(Capacity)); }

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
    void CheckIndex(int Index) const;
    TIndex& IndexFor(bool CaseSensitive) const;
    static QString KeyOf(const QString& Text, bool CaseSensitive);
    static void RemovePosition(TIndex& Index, const QString& Key, int Position);

    TChartSeries* FOwner = nullptr;
    std::vector<QString> FLabels;
    mutable TIndex FExact;
    mutable TIndex FFolded;
    mutable bool FExactBuilt = false;
    mutable bool FFoldedBuilt = false;
};
