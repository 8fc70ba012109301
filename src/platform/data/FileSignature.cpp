// SPDX-License-Identifier: MIT
#include "FileSignature.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Takes a snapshot of a database file and its write-ahead log through stat and one small read,
// then judges whether two snapshots can be the same file before and after commits. A missing file
// leaves the default values standing.
TFileSignature FileSignatureOf(const QString& Path)
{
    TFileSignature signature;
    const QByteArray name = QFile::encodeName(Path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0) {
        signature.Exists = true;
        signature.Device = quint64(info.st_dev);
        signature.Inode = quint64(info.st_ino);
        signature.Size = qint64(info.st_size);
        if (S_ISREG(info.st_mode)) {
            // O_NONBLOCK keeps open from waiting if a FIFO has taken the name since the stat
            // above.
            const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
            if (fd >= 0) {
                char header[100];
                const ssize_t n = ::read(fd, header, sizeof header);
                // A file shorter than 100 bytes gives a shorter Header; a failed read leaves it
                // empty.
                if (n > 0)
                    signature.Header = QByteArray(header, n);
                ::close(fd);
            }
        }
    }
    struct stat wal {};
    if (::stat((name + "-wal").constData(), &wal) == 0) {
        signature.WalExists = true;
        signature.WalSize = qint64(wal.st_size);
        signature.WalModifiedNs = qint64(wal.st_mtim.tv_sec) * 1000000000 + wal.st_mtim.tv_nsec;
    }
    return signature;
}

bool SameFileCommittedTo(const TFileSignature& Before, const TFileSignature& Now)
{
    // The file may grow but not shrink. Equal Header sizes let the loop below index both with one
    // i.
    if (Before.Exists != Now.Exists || Before.Device != Now.Device || Before.Inode != Now.Inode ||
        Now.Size < Before.Size || Before.Header.size() != Now.Header.size())
        return false;
    // Bytes 24 to 39: change counter, page count, first freelist page and freelist count;
    // 92 to 99: version-valid-for and the library's version. A commit may move any of them.
    for (qsizetype i = 0; i < Now.Header.size(); ++i)
        if (!(i >= 24 && i < 40) && !(i >= 92 && i < 100) && Before.Header[i] != Now.Header[i])
            return false;
    return true;
}
