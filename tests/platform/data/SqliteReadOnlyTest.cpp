// SPDX-License-Identifier: MIT
// A viewer opens a SQLite file for reading only: a database in a read-only folder or on a
// read-only medium opens and walks, the first write of the table opens it for writing,
// and a WAL database that cannot be read without writing next to it says so.
#include "TestDatabase.h"
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "platform/data/Table.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>

#include <fcntl.h>
#include <sqlite3.h>

namespace {

// How this process holds the file open: one O_RDONLY / O_WRONLY / O_RDWR per descriptor.
std::vector<int> AccessModesOf(const QString& File)
{
    std::vector<int> modes;
    const QString target = QFileInfo(File).canonicalFilePath();
    for (const QString& fd : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(QStringLiteral("/proc/self/fd/") + fd) != target)
            continue;
        QFile info(QStringLiteral("/proc/self/fdinfo/") + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:"))
                modes.push_back(static_cast<int>(line.mid(6).trimmed().toLong(nullptr, 8)) & O_ACCMODE);
    }
    return modes;
}

bool Immutable(const QString& Path, bool On)
{
    return QProcess::execute(QStringLiteral("chattr"), {On ? QStringLiteral("+i") : QStringLiteral("-i"), Path}) == 0;
}

// Makes paths immutable, as a read-only medium is (root may write into a folder without
// write permission, not into an immutable one), and lets go of them at the end.
class TReadOnlyMedium {
public:
    bool Protect(const QString& Path)
    {
        if (!Immutable(Path, true))
            return false;
        FPaths.push_back(Path);
        return true;
    }
    ~TReadOnlyMedium()
    {
        for (auto it = FPaths.rbegin(); it != FPaths.rend(); ++it)
            Immutable(*it, false);
    }

private:
    std::vector<QString> FPaths;
};

class SqliteReadOnly : public ::testing::Test {
protected:
    void SetUp() override { Db = std::make_unique<TTestDatabase>(TTestEngine::SQLite); }
    void TearDown() override
    {
        FreeAndNil(Table);
        Db.reset();
    }
    QString File() const { return QDir(Db->Folder()).filePath(QStringLiteral("test.db")); }
    void MakeTable()
    {
        Table = new TTable(nullptr);
        Table->SetDatabaseName(QString::fromLatin1(TTestDatabase::Alias));
        Table->SetTableName(Db->TableName());
    }

    std::unique_ptr<TTestDatabase> Db;
    TTable* Table = nullptr;
};

TEST_F(SqliteReadOnly, TheTableReadsWithoutWriteAccessUntilItWrites)
{
    MakeTable();
    // The test's own connection holds the file too: what counts is what opening adds.
    std::vector<int> before = AccessModesOf(File());
    Table->Open();
    std::vector<int> added = AccessModesOf(File());
    for (int mode : before)
        if (auto it = std::find(added.begin(), added.end(), mode); it != added.end())
            added.erase(it);
    EXPECT_EQ(added, std::vector<int>{O_RDONLY});

    Table->Edit();
    Table->FieldByName(QStringLiteral("Note"))->SetAsString(QStringLiteral("written"));
    Table->Post();
    EXPECT_EQ(Db->Count(QStringLiteral("Note = 'written'")), 1);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("written"));
}

TEST_F(SqliteReadOnly, ADatabaseOnAReadOnlyMediumOpensAndWalks)
{
    TReadOnlyMedium medium;
    if (!medium.Protect(File()) || !medium.Protect(Db->Folder()))
        GTEST_SKIP() << "this file system cannot make files immutable";
    MakeTable();
    Table->Open();
    int records = 0;
    for (; !Table->Eof(); Table->Next())
        ++records;
    EXPECT_EQ(records, static_cast<int>(TTestDatabase::Rows().size()));
}

TEST_F(SqliteReadOnly, AWalDatabaseInAReadOnlyFolderSaysWhyItCannotBeRead)
{
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(File().toUtf8().constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);  // the last connection takes its -wal and -shm files along
    }
    ASSERT_FALSE(QFileInfo::exists(File() + QStringLiteral("-shm")));
    TReadOnlyMedium medium;
    if (!medium.Protect(Db->Folder()))
        GTEST_SKIP() << "this file system cannot make folders immutable";
    MakeTable();
    try {
        Table->Open();
        ADD_FAILURE() << "opened";
    } catch (const EDBEngineError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("write-ahead logging (WAL)"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Alias: TESTDB"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(Table->Active());
}

}  // namespace
