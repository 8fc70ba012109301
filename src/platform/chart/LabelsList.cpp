/*
 * Keeps the label texts in a vector, with two hash indexes beside it, one keyed by the exact text
 * and one by its upper-case form. An index is built by the first look-up in its case mode; from
 * then on Append and SetLabel update it along with the vector. Erase and Clear drop both indexes
 * and reset their flags. The code relies on each entry's positions staying ascending, since
 * IndexOfLabel simply returns the first.
 */
#include "platform/chart/LabelsList.h"

#include "platform/chart/ChartException.h"
#include "platform/chart/ChartSeries.h"

#include <algorithm>

CC_DEFINE_CLASS(TLabelsList, TObject)

QString AsciiUpperCase(const QString& Text)
{
    const qsizetype n = Text.size();
    qsizetype i = 0;
    const QChar* src = Text.constData();
    // Finds the first letter that needs folding; the second loop starts there, as everything
    // before it is already right.
    while (i < n && !(src[i] >= u'a' && src[i] <= u'z'))
        ++i;
    if (i == n)
        return Text;  // nothing to fold: share the text instead of copying it
    QString result = Text;
    // The non-const data() detaches result from the text it shares with Text, so the caller's
    // string stays unchanged.
    QChar* dst = result.data();
    for (; i < n; ++i) {
        const char16_t c = dst[i].unicode();
        if (c >= u'a' && c <= u'z')
            dst[i] = QChar(static_cast<char16_t>(c - (u'a' - u'A')));
    }
    return result;
}

bool SameLabelText(const QString& A, const QString& B, bool CaseSensitive)
{
    // Folding replaces characters one for one and never changes the length, so texts of different
    // sizes cannot match in either mode.
    if (A.size() != B.size())
        return false;
    return CaseSensitive ? A == B : AsciiUpperCase(A) == AsciiUpperCase(B);
}

void TLabelsList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ChartException(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

const QString& TLabelsList::Label(int Index) const
{
    CheckIndex(Index);
    return FLabels[static_cast<size_t>(Index)];
}

QString TLabelsList::KeyOf(const QString& Text, bool CaseSensitive)
{
    return CaseSensitive ? Text : AsciiUpperCase(Text);
}

TLabelsList::TIndex& TLabelsList::IndexFor(bool CaseSensitive) const
{
    TIndex& index = CaseSensitive ? FExact : FFolded;
    bool& built = CaseSensitive ? FExactBuilt : FFoldedBuilt;
    // The flag, not an empty hash, tells whether the index is valid, because a list without labels
    // has an empty index that is complete. The members are mutable, so a const look-up can build
    // them.
    if (!built) {
        index.clear();
        index.reserve(static_cast<qsizetype>(FLabels.size()));
        for (int i = 0; i < Count(); ++i)
            index[KeyOf(FLabels[static_cast<size_t>(i)], CaseSensitive)].Append(i);  // ascending by construction
        built = true;
    }
    return index;
}

int TLabelsList::IndexOfLabel(const QString& ALabel, bool CaseSensitive) const
{
    const TIndex& index = IndexFor(CaseSensitive);
    auto it = index.constFind(KeyOf(ALabel, CaseSensitive));
    return it == index.constEnd() ? -1 : it->First;
}

void TLabelsList::TPositions::Append(int Position)
{
    if (First == -1)
        First = Position;
    else
        More.push_back(Position);
}

void TLabelsList::TPositions::Insert(int Position)
{
    if (First == -1) {
        First = Position;
    } else if (Position < First) {
        // The old first position is smaller than all of More and goes to its front: inserting 2
        // into 4, 7 gives First 2 and More 4, 7.
        More.insert(More.begin(), First);
        First = Position;
    } else {
        More.insert(std::lower_bound(More.begin(), More.end(), Position), Position);
    }
}

void TLabelsList::TPositions::Remove(int Position)
{
    if (Position == First) {
        if (More.empty()) {
            First = -1;
        } else {
            // The next smallest position moves up: removing 2 from 2, 4, 7 leaves First 4 and More
            // 7.
            First = More.front();
            More.erase(More.begin());
        }
        return;
    }
    auto at = std::lower_bound(More.begin(), More.end(), Position);
    if (at != More.end() && *at == Position)
        More.erase(at);
}

void TLabelsList::RemovePosition(TIndex& Index, const QString& Key, int Position)
{
    auto it = Index.find(Key);
    if (it == Index.end())
        return;
    it->Remove(Position);
    // Dropping the empty entry keeps the hash from collecting keys that no label uses any more.
    if (it->Empty())
        Index.erase(it);
}

void TLabelsList::SetLabel(int Index, const QString& Text)
{
    CheckIndex(Index);
    QString& slot = FLabels[static_cast<size_t>(Index)];
    // The comparison is exact, so changing "ab" to "AB" counts as a write, even though the folded
    // key is "AB" both times.
    if (slot == Text)
        return;
    if (FExactBuilt) {
        RemovePosition(FExact, slot, Index);
        FExact[Text].Insert(Index);
    }
    if (FFoldedBuilt) {
        RemovePosition(FFolded, AsciiUpperCase(slot), Index);
        FFolded[AsciiUpperCase(Text)].Insert(Index);
    }
    // The slot is overwritten last because both index updates above need the old text to find the
    // entry to remove.
    slot = Text;
    if (FOwner)
        FOwner->Repaint();
}

void TLabelsList::Append(const QString& Text)
{
    const int index = Count();
    FLabels.push_back(Text);
    // Appends are the hot path of a load: the new position is the largest, so it goes last.
    if (FExactBuilt)
        FExact[Text].Append(index);
    if (FFoldedBuilt)
        FFolded[AsciiUpperCase(Text)].Append(index);
}

void TLabelsList::Erase(int Start, int Quantity)
{
    // The range is not checked here; the caller must keep Start and Start + Quantity within the
    // list.
    FLabels.erase(FLabels.begin() + Start, FLabels.begin() + Start + Quantity);
    // Every later position moves; rebuilding on the next look-up costs no more than
    // shifting them here would.
    FExact.clear();
    FFolded.clear();
    FExactBuilt = false;
    FFoldedBuilt = false;
}

void TLabelsList::Clear()
{
    FLabels.clear();
    FExact.clear();
    FFolded.clear();
    FExactBuilt = false;
    FFoldedBuilt = false;
}
