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

    // The entry of Cell, or null when its bytes were not seen yet.
    TEntry* Find(const TScanCell& Cell)
    {
        CrossTabCellKey(Cell, FKey);
        auto it = FEntries.find(FKey);
        return it == FEntries.end() ? nullptr : &it->second;
    }
    // Enters the cell of the last Find that found nothing. Entries stay where they are
    // until Clear.
    TEntry& AddLastFound(QString Text, TExtra Extra)
    {
        return FEntries.insert_or_assign(FKey, TEntry{std::move(Text), std::move(Extra)}).first->second;
    }
    void Clear() { FEntries.clear(); }

private:
    std::string FKey;
    std::unordered_map<std::string, TEntry> FEntries;
};
