// SPDX-License-Identifier: MIT
#include "platform/chart/LabelsList.h"

#include "platform/chart/ChartException.h"
#include "platform/chart/ChartSeries.h"

#include <QCoreApplication>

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

namespace {

// Equal texts, told at once when both are the same text (a store's own, shared).
bool SameText(const QString& A, const QString& B)
{
    return (A.constData() == B.constData() && A.size() == B.size()) || A == B;
}

}  // namespace

void TLabelsList::TStore::DropIndexes()
{
    Exact.clear();
    Folded.clear();
    ExactBuilt = false;
    FoldedBuilt = false;
}

void TLabelsList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ChartException(QCoreApplication::translate("LabelsList", "List index out of bounds (%1)").arg(Index));
}

const QString& TLabelsList::Label(int Index) const
{
    CheckIndex(Index);
    return FStore->Texts[static_cast<size_t>(Index)];
}

QString TLabelsList::KeyOf(const QString& Text, bool CaseSensitive)
{
    return CaseSensitive ? Text : AsciiUpperCase(Text);
}

TLabelsList::TStore& TLabelsList::Own()
{
    const auto count = static_cast<size_t>(FCount);
    if (!FStore) {
        FStore = std::make_shared<TStore>();
    } else if (FStore.use_count() > 1) {
        auto own = std::make_shared<TStore>();
        own->Texts.assign(FStore->Texts.begin(), FStore->Texts.begin() + FCount);
        FStore = std::move(own);
    } else if (FStore->Texts.size() != count) {
        // The lists that used the texts past ours are gone; so are those texts.
        FStore->Texts.resize(count);
        FStore->DropIndexes();
    }
    return *FStore;
}

TLabelsList::TIndex& TLabelsList::IndexFor(bool CaseSensitive) const
{
    TStore& store = *FStore;
    TIndex& index = CaseSensitive ? store.Exact : store.Folded;
    bool& built = CaseSensitive ? store.ExactBuilt : store.FoldedBuilt;
    if (!built) {
        index.clear();
        index.reserve(static_cast<qsizetype>(store.Texts.size()));
        for (size_t i = 0; i < store.Texts.size(); ++i)
            index[KeyOf(store.Texts[i], CaseSensitive)].Append(static_cast<int>(i));  // ascending by construction
        built = true;
    }
    return index;
}

int TLabelsList::IndexOfLabel(const QString& ALabel, bool CaseSensitive) const
{
    if (FCount == 0)
        return -1;
    const TIndex& index = IndexFor(CaseSensitive);
    auto it = index.constFind(KeyOf(ALabel, CaseSensitive));
    // The first position of the whole store: when that lies past this list's end, so does
    // every other.
    return it == index.constEnd() || it->First >= FCount ? -1 : it->First;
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
    if (FStore->Texts[static_cast<size_t>(Index)] == Text)
        return;
    TStore& store = Own();
    QString& slot = store.Texts[static_cast<size_t>(Index)];
    if (store.ExactBuilt) {
        RemovePosition(store.Exact, slot, Index);
        store.Exact[Text].Insert(Index);
    }
    if (store.FoldedBuilt) {
        RemovePosition(store.Folded, AsciiUpperCase(slot), Index);
        store.Folded[AsciiUpperCase(Text)].Insert(Index);
    }
    slot = Text;
    if (FOwner)
        FOwner->Repaint();
}

void TLabelsList::Append(const QString& Text)
{
    if (!FStore)
        FStore = std::make_shared<TStore>();
    const auto count = static_cast<size_t>(FCount);
    if (count < FStore->Texts.size()) {
        if (SameText(FStore->Texts[count], Text)) {
            ++FCount;
            return;
        }
        Own();
    }
    // At the store's end: growing it changes nothing the lists sharing it can see.
    TStore& store = *FStore;
    store.Texts.push_back(Text);
    // Appends are the hot path of a load: the new position is the largest, so it goes last.
    if (store.ExactBuilt)
        store.Exact[Text].Append(FCount);
    if (store.FoldedBuilt)
        store.Folded[AsciiUpperCase(Text)].Append(FCount);
    ++FCount;
}

void TLabelsList::Erase(int Start, int Quantity)
{
    TStore& store = Own();
    store.Texts.erase(store.Texts.begin() + Start, store.Texts.begin() + Start + Quantity);
    FCount -= Quantity;
    // Every later position moves; rebuilding on the next look-up costs no more than
    // shifting them here would.
    store.DropIndexes();
}

void TLabelsList::Clear()
{
    FStore.reset();
    FCount = 0;
}

void TLabelsList::Reserve(int Capacity)
{
    if (!FStore)
        FStore = std::make_shared<TStore>();
    if (FStore.use_count() == 1)
        FStore->Texts.reserve(static_cast<size_t>(std::max(Capacity, 0)));
}

void TLabelsList::ShareStoreOf(const TLabelsList& Other)
{
    if (FCount != 0 || &Other == this)
        return;
    // An empty Other gets its store now, so that both start on it.
    if (!Other.FStore)
        Other.FStore = std::make_shared<TStore>();
    FStore = Other.FStore;
}

void TLabelsList::Adopt(const TShared& View)
{
    FStore = View.Store;
    FCount = View.Count;
}
