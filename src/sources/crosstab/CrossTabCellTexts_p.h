// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/RecordScan.h"

#include <QString>

#include <array>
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
    // share a cell (a day's orders their date), and a few texts often take turns (a few
    // shipping methods): the entries found last serve again unhashed.
    TEntry* Find(const TScanCell& Cell)
    {
        if (FRecent[FLastFound].Entry && IsKey(*FRecent[FLastFound].Key, Cell))
            return FRecent[FLastFound].Entry;
        for (std::size_t i = 0; i < RecentEntries; ++i)
            if (FRecent[i].Entry && IsKey(*FRecent[i].Key, Cell)) {
                FLastFound = i;
                return FRecent[i].Entry;
            }
        CrossTabCellKey(Cell, FKey);
        auto it = FEntries.find(FKey);
        if (it == FEntries.end())
            return nullptr;
        Remember(it->first, it->second);
        return &it->second;
    }
    // Enters the cell of the last Find that found nothing. Entries stay where they are
    // until Clear.
    TEntry& AddLastFound(QString Text, TExtra Extra)
    {
        const auto it = FEntries.insert_or_assign(FKey, TEntry{std::move(Text), std::move(Extra)}).first;
        Remember(it->first, it->second);
        return it->second;
    }
    void Clear()
    {
        FEntries.clear();
        FRecent = {};
        FNextRecent = 0;
        FLastFound = 0;
    }

private:
    struct TRecent {
        const std::string* Key = nullptr;
        TEntry* Entry = nullptr;
    };
    static constexpr std::size_t RecentEntries = 8;

    void Remember(const std::string& Key, TEntry& Entry)
    {
        FRecent[FNextRecent] = TRecent{&Key, &Entry};
        FLastFound = FNextRecent;
        FNextRecent = (FNextRecent + 1) % RecentEntries;
    }

    // Whether Cell's key is Key, without making it.
    static bool IsKey(const std::string& Key, const TScanCell& Cell)
    {
        if (Key[0] != static_cast<char>(Cell.Kind))
            return false;
        switch (Cell.Kind) {
        case ckNull:
            return true;
        case ckInteger:
            return Key.size() == 1 + sizeof Cell.Int64 &&
                   std::memcmp(Key.data() + 1, &Cell.Int64, sizeof Cell.Int64) == 0;
        case ckFloat:
        case ckDateTime:
            return Key.size() == 1 + sizeof Cell.Double &&
                   std::memcmp(Key.data() + 1, &Cell.Double, sizeof Cell.Double) == 0;
        case ckText:
        case ckBlob:
            return Key.size() == 1 + static_cast<size_t>(Cell.Utf8.size()) &&
                   (Cell.Utf8.empty() ||
                    std::memcmp(Key.data() + 1, Cell.Utf8.data(), static_cast<size_t>(Cell.Utf8.size())) == 0);
        }
        return false;
    }

    std::string FKey;  // of the last Find that hashed
    std::unordered_map<std::string, TEntry> FEntries;
    // Entries found lately (a ring): their keys and entries
    // stay where they are in FEntries until Clear.
    std::array<TRecent, RecentEntries> FRecent{};
    std::size_t FNextRecent = 0;
    std::size_t FLastFound = 0;  // the recent entry found last, asked first
};
