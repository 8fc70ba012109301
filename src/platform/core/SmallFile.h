// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>

// Reading the small text files a user names (an aliases file, a password file, a sheet of
// points): a FIFO, a device such as /dev/zero or a file that keeps growing would otherwise
// hang the program or fill its memory, so only a regular file is read, and only up to a cap.
struct TSmallFile {
    QByteArray Bytes;
    // Why the file was not read: the system's words, "not a regular file" or
    // "larger than N bytes"; empty when it was.
    QString Error;
    // The file's permission bits (as in chmod), taken from the very file that was read.
    unsigned Permissions = 0;

    bool Ok() const { return Error.isEmpty(); }
};

// Caps for the kinds of file read this way.
namespace SmallFileLimits {
constexpr qint64 SettingsBytes = 1 << 20;            // an aliases file
constexpr qint64 SecretBytes = 64 << 10;             // a password file
constexpr qint64 SheetBytes = qint64(64) << 20;      // points as text
constexpr qint64 DocumentBytes = qint64(256) << 20;  // a chart file
}  // namespace SmallFileLimits

// The whole file, when it is a regular file of at most MaxBytes. Never blocks on a FIFO.
TSmallFile ReadSmallFile(const QString& FileName, qint64 MaxBytes);

// Why FileName cannot be read as a file of data: empty for a regular file (symbolic links
// followed) and for a name where nothing is, else "not a regular file (a FIFO)" and the
// like, or the system's words ("too many levels of symbolic links"). Never opens it, so a
// FIFO cannot block the caller.
QString NotARegularFile(const QString& FileName);

// True when group or others may read, write or enter the file (permissions wider than
// u=rw, 0600), the rule the PostgreSQL client applies to its own password file.
bool OthersMayAccess(unsigned Permissions);
