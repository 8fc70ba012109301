// SPDX-License-Identifier: MIT
#include "platform/core/SmallFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Makes real files, a FIFO and other paths in a temporary folder and checks what ReadSmallFile
// reports for them, then checks OthersMayAccess on bare mode bits. The helper writes the bytes
// before it sets the mode, because a file of mode 0400 could not be opened for writing afterwards.
// Its path goes into a table of cases, and the folder object must outlive the reads, since it
// deletes the files when it goes.
QString Write(const QTemporaryDir& Dir, const char* Name, const QByteArray& Bytes, unsigned Mode)
{
    const QString path = Dir.filePath(QString::fromLatin1(Name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Bytes);
    file.close();
    // An explicit chmod sets the exact bits; a mode given at creation would be cut by the process
    // umask.
    EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(Mode)), 0);
    return path;
}

}  // namespace

TEST(SmallFile, ReadsRegularFilesUpToTheCapAndRefusesEverythingElse)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct TCase {
        const char* Name;
        QString File;
        qint64 Cap;
        QByteArray Bytes;
        QString Error;
        unsigned Permissions;
    };
    const TCase cases[] = {
        {"small", Write(dir, "small", "line\n", 0640), 16, "line\n", {}, 0640},
        {"exactly the cap", Write(dir, "cap", "12345678", 0600), 8, "12345678", {}, 0600},
        {"empty", Write(dir, "empty", "", 0400), 8, "", {}, 0400},
        {"one byte too many", Write(dir, "big", "123456789", 0600), 8, {}, "larger than 8 bytes", 0},
        // Neither would ever end, and opening the FIFO must not wait for a writer.
        {"a FIFO", fifo, 1024, {}, "not a regular file", 0},
        {"a device", "/dev/zero", 1024, {}, "not a regular file", 0},
        {"a folder", dir.path(), 1024, {}, "not a regular file", 0},
        {"missing", dir.filePath("none"), 1024, {}, "No such file or directory", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSmallFile file = ReadSmallFile(c.File, c.Cap);
        EXPECT_EQ(file.Error, c.Error);
        EXPECT_EQ(file.Ok(), c.Error.isEmpty());
        EXPECT_EQ(file.Bytes, c.Bytes);
        // A refused file has no permissions worth comparing, so its table entry is just a filler
        // 0.
        if (file.Ok()) {
            EXPECT_EQ(file.Permissions, c.Permissions);
        }
    }
}

TEST(SmallFile, OnlyOwnerReadAndWriteCountAsPrivate)
{
    // 0700 is private, as execute for the owner opens nothing to others, while 0610 is not: a
    // single group bit is enough.
    const struct {
        unsigned Mode;
        bool Others;
    } cases[] = {{0600, false}, {0400, false}, {0700, false}, {0640, true}, {0604, true}, {0610, true}, {0666, true}};
    for (const auto& c : cases)
        EXPECT_EQ(OthersMayAccess(c.Mode), c.Others) << std::oct << c.Mode;
}
