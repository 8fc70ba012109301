// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// What tells one state of a database file from another without opening it as a
// database: which file the name leads to (device and inode), its size and its header, and
// the size and time of its write-ahead log. A commit, a file moved over the name, written
// over in place or truncated all change it.
struct TFileSignature {
    bool Exists = false;
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    QByteArray Header;  // the first 100 bytes
    bool WalExists = false;
    qint64 WalSize = 0;
    qint64 WalModifiedNs = 0;

    bool operator==(const TFileSignature&) const = default;
};

// Never blocks: a FIFO or a device in the file's place is only looked at, not read.
TFileSignature FileSignatureOf(const QString& Path);

// Whether Now can be the file Before was, changed only by commits to it (which an open
// connection sees by itself): the same inode, not shorter, and the header the same but for
// the counters a commit moves (change counter, page count, freelist, version fields).
bool SameFileCommittedTo(const TFileSignature& Before, const TFileSignature& Now);
