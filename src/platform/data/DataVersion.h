// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>

// What a data set can tell of whether its records changed. Two known versions that compare
// equal, taken from the same data set, mean that no record was written in between, by this
// program or by anyone else. An unknown version promises nothing, and is equal to nothing.
struct TDataVersion {
    bool Known = false;
    quint64 Connection = 0;  // which opening of the data set: a reopened one starts afresh
    qint64 Handle = 0;       // which handle the engine's connection has open
    qint64 Changes = 0;      // the writes made through that connection
    qint64 Others = 0;       // the engine's count of what other connections committed

    bool SameAs(const TDataVersion& Other) const
    {
        return Known && Other.Known && Connection == Other.Connection && Handle == Other.Handle &&
               Changes == Other.Changes && Others == Other.Others;
    }
};
