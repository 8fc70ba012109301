// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/RecordScan.h"

#include <QString>

#include <cstring>
#include <string>
#include <unordered_map>

// A cell's kind and bytes (a number by its bits) as one key: equal keys are equal cells.
inline void CrossTabCellKey(const TScanCell& Cell, std::string& Key)
{
    Key.assign(1, static_cast<char>(Cell.Kind));
    switch (Cell.Kind) {
    case ckNull:
        break;
    case ckInteger:
        Key.append(reinterpret_cast<const char*>(&Cell.Int64), sizeof Cell.Int64);
        break;
    case ckFloat:
    case ckDateTime:
        Key.append(reinterpret_cast<const char*>(&Cell.Double), sizeof Cell.Double);
        break;
    case ckText:
    case ckBlob:
        Key.append(Cell.Utf8.data(), static_cast<size_t>(Cell.Utf8.size()));
        break;
    }
}

// The cell a key was made of; its text (if any) lives in Key.
inline TScanCell CrossTabCellOfKey(const std::string& Key)
{
    TScanCell cell;
    cell.Kind = static_cast<TCellKind>(Key[0]);
    switch (cell.Kind) {
    case ckNull:
        break;
    case ckInteger:
        std::memcpy(&cell.Int64, Key.data() + 1, sizeof cell.Int64);
        break;
    case ckFloat:
    case ckDateTime:
        std::memcpy(&cell.Double, Key.data() + 1, sizeof cell.Double);
        break;
    case ckText:
    case ckBlob:
        cell.Utf8 = QByteArrayView(Key.data() + 1, static_cast<qsizetype>(Key.size() - 1));
        break;
    }
    return cell;
}

// The texts of scanned cells, found by the cells' bytes: a cross-tab sees the same few
// group and label texts over millions of records, so each QString is made once, the first
// time its bytes come by, and every later record finds it (and what the walk keeps beside
// it) with one hash of the bytes. Cells of different kinds never meet: the kind is part of
// the key, and a number is keyed by its bits.
template <class TExtra>
class TCrossTabCellTexts {
public:
    struct TEntry {
        QString Text;
        TExtra Extra;
    };

    // The entry of Cell, or null when its bytes were not seen yet. Records in a row often
    // share a cell (a day's orders their date): the last entry found serves again unhashed.
    TEntry* Find(const TScanCell& Cell)
    {
        if (FLast && IsLastKey(Cell))
            return FLast;
        CrossTabCellKey(Cell, FKey);
        auto it = FEntries.find(FKey);
        FLast = it == FEntries.end() ? nullptr : &it->second;
        return FLast;
    }
    // Enters the cell of the last Find that found nothing. Entries stay where they are
    // until Clear.
    TEntry& AddLastFound(QString Text, TExtra Extra)
    {
        FLast = &FEntries.insert_or_assign(FKey, TEntry{std::move(Text), std::move(Extra)}).first->second;
        return *FLast;
    }
    void Clear()
    {
        FEntries.clear();
        FLast = nullptr;
    }

private:
    // Whether Cell's key is FKey, without making it.
    bool IsLastKey(const TScanCell& Cell) const
    {
        if (FKey.empty() || FKey[0] != static_cast<char>(Cell.Kind))
            return false;
        switch (Cell.Kind) {
        case ckNull:
            return true;
        case ckInteger:
            return FKey.size() == 1 + sizeof Cell.Int64 &&
                   std::memcmp(FKey.data() + 1, &Cell.Int64, sizeof Cell.Int64) == 0;
        case ckFloat:
        case ckDateTime:
            return FKey.size() == 1 + sizeof Cell.Double &&
                   std::memcmp(FKey.data() + 1, &Cell.Double, sizeof Cell.Double) == 0;
        case ckText:
        case ckBlob:
            return FKey.size() == 1 + static_cast<size_t>(Cell.Utf8.size()) &&
                   (Cell.Utf8.empty() ||
                    std::memcmp(FKey.data() + 1, Cell.Utf8.data(), static_cast<size_t>(Cell.Utf8.size())) == 0);
        }
        return false;
    }

    std::string FKey;
    TEntry* FLast = nullptr;  // the entry of FKey
    std::unordered_map<std::string, TEntry> FEntries;
};
