// SPDX-License-Identifier: MIT
#include "SnapshotOutput.h"

#include "platform/core/Exception.h"

#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Writes the tool's two results and turns each failure into an Exception. The picture is encoded
// into a QSaveFile, and only its commit replaces the target. The text goes out as UTF-8 and is
// flushed at once, so an error that buffering would put off shows here.
void WritePngFile(const QImage& Picture, const QString& FileName)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot write the picture to %1: %2").arg(FileName, file.errorString()));
    if (!Picture.save(&file, "PNG")) {
        file.cancelWriting();
        throw Exception(QStringLiteral("Cannot write the picture to %1").arg(FileName));
    }
    if (!file.commit())
        throw Exception(QStringLiteral("Cannot write the picture to %1: %2").arg(FileName, file.errorString()));
}

void WriteStandardOutput(const QString& Text)
{
    const QByteArray bytes = Text.toUtf8();
    // Cleared so that an old error is not reported as the cause; if the failure sets none, EIO
    // stands in.
    errno = 0;
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout) ==
                             static_cast<size_t>(bytes.size()) &&
                         std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!written)
        throw Exception(QStringLiteral("Cannot write to standard output: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno ? errno : EIO))));
}
