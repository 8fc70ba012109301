// SPDX-License-Identifier: MIT
#include "SmallFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int Error)
{
    return QString::fromLocal8Bit(std::strerror(Error));
}

// Closes the descriptor however reading ends.
struct TFileDescriptor {
    int Fd = -1;
    ~TFileDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
};

}  // namespace

TSmallFile ReadSmallFile(const QString& FileName, qint64 MaxBytes)
{
    TSmallFile result;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. Whether
    // the file is regular is asked of the open descriptor, so what was checked is what is
    // read even if the name is swapped meanwhile.
    TFileDescriptor file;
    file.Fd = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.Fd < 0) {
        result.Error = SystemError(errno);
        return result;
    }
    struct stat info {};
    if (::fstat(file.Fd, &info) != 0) {
        result.Error = SystemError(errno);
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.Error = QStringLiteral("not a regular file");
        return result;
    }
    result.Permissions = unsigned(info.st_mode) & 07777u;
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(MaxBytes);
    if (info.st_size > MaxBytes) {
        result.Error = tooLarge;
        return result;
    }
    // The file may grow while it is read: read one byte past the cap to notice.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > MaxBytes) {
                result.Error = tooLarge;
                return result;
            }
            bytes.resize(std::min<qsizetype>(bytes.size() * 2 + 4096, qsizetype(MaxBytes) + 1));
        }
        const ssize_t n = ::read(file.Fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.Error = SystemError(errno);
            return result;
        }
        if (n == 0)
            break;
        filled += n;
    }
    if (filled > MaxBytes) {
        result.Error = tooLarge;
        return result;
    }
    bytes.truncate(filled);
    result.Bytes = std::move(bytes);
    return result;
}

QString NotARegularFile(const QString& FileName)
{
    struct stat info {};
    if (::stat(QFile::encodeName(FileName).constData(), &info) != 0)
        return errno == ENOENT ? QString() : SystemError(errno);
    if (S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("not a regular file (a folder)");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("not a regular file (a FIFO)");
    if (S_ISSOCK(info.st_mode))
        return QStringLiteral("not a regular file (a socket)");
    return QStringLiteral("not a regular file (a device)");
}

bool OthersMayAccess(unsigned Permissions)
{
    return (Permissions & 077u) != 0;
}
