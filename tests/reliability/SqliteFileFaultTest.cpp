// SPDX-License-Identifier: MIT
// An SQLite file that cannot serve the table: missing, unreadable, not a database,
// damaged, without the table, locked by a writer. Opening fails with the engine's words,
// nothing is created or written, the pipeline stays empty and consistent, and the same
// objects work once the file is good again.
#include "FaultWorld.h"

#include "platform/data/DBError.h"
#include "platform/data/engines/sqlite/SqliteEngine.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>

#include <functional>
#include <thread>

namespace {

const QStringList GoodOrders = {
    QStringLiteral("'UPS', '1994-12-05 00:00:00', 10"),
    QStringLiteral("'DHL', '1994-12-06 00:00:00', 5"),
    QStringLiteral("'UPS', '1994-12-06 00:00:00', 7"),
};

struct TFileFault {
    const char* Name;
    // Breaks the world; answers the file the alias now names.
    std::function<QString(class SqliteFileFault&)> Break;
    // A piece of the message the user reads.
    const char* MessagePart;
};

class SqliteFileFault : public FaultWorld, public ::testing::WithParamInterface<TFileFault> {
public:
    using FaultWorld::FolderPath;
    using FaultWorld::PointAliasAt;
    using FaultWorld::WriteAliases;
    void WriteFile(const QString& Path, const QByteArray& Bytes)
    {
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Bytes);
    }
    QByteArray GoodDatabaseBytes()
    {
        QFile file(OrdersFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }
};

const TFileFault FileFaults[] = {
    {"Missing",
     [](SqliteFileFault& w) {
         const QString path = w.FolderPath(QStringLiteral("gone.db"));
         w.PointAliasAt(path);
         return path;
     },
     "unable to open database file"},
    {"FolderInItsPlace",
     [](SqliteFileFault& w) {
         const QString path = w.FolderPath(QStringLiteral("folder.db"));
         QDir().mkpath(path);
         w.PointAliasAt(path);
         return path;
     },
     "unable to open database file"},
    {"FifoInItsPlace",
     [](SqliteFileFault& w) {
         // The engine's own open would wait for a writer to the FIFO for ever.
         const QString path = w.FolderPath(QStringLiteral("fifo.db"));
         EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         w.PointAliasAt(path);
         return path;
     },
     "not a regular file (a FIFO)\nFile: "},
    {"DeviceInItsPlace",
     [](SqliteFileFault& w) {
         w.PointAliasAt(QStringLiteral("/dev/zero"));
         return QStringLiteral("/dev/zero");
     },
     "not a regular file (a device)\nFile: /dev/zero"},
    {"NotADatabase",
     [](SqliteFileFault& w) {
         const QString path = w.FolderPath(QStringLiteral("text.db"));
         w.WriteFile(path, QByteArray("ShipVIA,SaleDate,AmountPaid\nUPS,1994-12-05,10\n").repeated(200));
         w.PointAliasAt(path);
         return path;
     },
     "file is not a database"},
    {"HeaderOnly",
     [](SqliteFileFault& w) {
         // The first page of a real database: the header promises pages that are not there.
         const QString path = w.FolderPath(QStringLiteral("cut.db"));
         w.WriteFile(path, w.GoodDatabaseBytes().left(100));
         w.PointAliasAt(path);
         return path;
     },
     ""},
    {"EmptyFile",
     [](SqliteFileFault& w) {
         const QString path = w.FolderPath(QStringLiteral("empty.db"));
         w.WriteFile(path, QByteArray());
         w.PointAliasAt(path);
         return path;
     },
     "orders"},
    {"NoSuchTable",
     [](SqliteFileFault& w) {
         const QString path = w.FolderPath(QStringLiteral("other.db"));
         RunSqlite(path, "CREATE TABLE customers (CustNo INTEGER PRIMARY KEY, Name TEXT);");
         w.PointAliasAt(path);
         return path;
     },
     "orders"},
    {"UnknownAlias",
     [](SqliteFileFault& w) {
         w.WriteAliases("[OTHER]\ndriver=sqlite\ndatabase=x.db\n");
         return w.FolderPath(QStringLiteral("x.db"));
     },
     "FAULTDB"},
    {"UnknownDriver",
     [](SqliteFileFault& w) {
         w.WriteAliases("[FAULTDB]\ndriver=oracle\ndatabase=x.db\n");
         return w.FolderPath(QStringLiteral("x.db"));
     },
     "oracle"},
    {"AliasesFileIsBinary",
     [](SqliteFileFault& w) {
         w.WriteAliases(QByteArray("\x00\xff\xfe[FAULTDB\x00]\n\x01=\x02", 16));
         return w.FolderPath(QStringLiteral("x.db"));
     },
     ""},
};

TEST_P(SqliteFileFault, OpeningFailsClearlyAndWritesNothing)
{
    MakeOrders(GoodOrders);
    const QString broken = GetParam().Break(*this);
    const QByteArray before = DatabaseFingerprint(broken);
    MakePipeline();

    QString message;
    try {
        Table->Open();
        ADD_FAILURE() << "the table opened";
    } catch (const Exception& e) {
        message = e.Message();
    }
    EXPECT_FALSE(message.trimmed().isEmpty());
    EXPECT_TRUE(message.contains(QLatin1String(GetParam().MessagePart), Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_FALSE(Table->Active());
    EXPECT_EQ(Table->Fields().Count(), 0);
    EXPECT_EQ(DatabaseFingerprint(broken), before) << "the failed open wrote to " << broken.toStdString();

    // The program's next steps on the closed table: the source turns on without loading,
    // and the attach leaves the bar series empty.
    Source->SetActive(true);
    Parent->SetDataSource(Source);
    EXPECT_EQ(Parent->Count(), 0);
    EXPECT_EQ(Chart->SeriesCount(), 1);
    EXPECT_FALSE(Source->IsLoading());
    Draw();

    // Mended, the same objects read the table.
    PointAliasAt(OrdersFile);
    Table->Open();
    Source->SetActive(false);
    Source->SetActive(true);
    EXPECT_EQ(GroupTitles(), (QStringList{QStringLiteral("UPS"), QStringLiteral("DHL")}));
    ASSERT_EQ(Parent->Count(), 2);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 17);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(1), 5);
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteFileFault, ::testing::ValuesIn(FileFaults),
                         [](const ::testing::TestParamInfo<TFileFault>& info) { return std::string(info.param.Name); });

// A file without read permission (root reads every file, so the case needs another user).
TEST_F(SqliteFileFault, AFileWithoutPermissionFailsClearly)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads files without permission";
    MakeOrders(GoodOrders);
    const QByteArray before = DatabaseFingerprint(OrdersFile);
    QFile::setPermissions(OrdersFile, QFileDevice::Permissions());
    MakePipeline();
    EXPECT_THROW(Table->Open(), EDatabaseError);
    EXPECT_FALSE(Table->Active());
    QFile::setPermissions(OrdersFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(DatabaseFingerprint(OrdersFile), before);
    Table->Open();
    EXPECT_TRUE(Table->Active());
}

class SqliteLock : public FaultWorld {
protected:
    void SetUp() override
    {
        FaultWorld::SetUp();
        MakeOrders(GoodOrders);
        ASSERT_EQ(sqlite3_open(OrdersFile.toUtf8().constData(), &Writer), SQLITE_OK);
    }
    void TearDown() override
    {
        sqlite3_close(Writer);
        FaultWorld::TearDown();
    }
    void Exec(const char* Sql) { ASSERT_EQ(sqlite3_exec(Writer, Sql, nullptr, nullptr, nullptr), SQLITE_OK) << Sql; }

    sqlite3* Writer = nullptr;
};

// A writer that has changed rows but not committed them: the table reads the committed
// rows, never the writer's.
TEST_F(SqliteLock, AnUncommittedWriteIsNotSeen)
{
    Exec(
        "BEGIN IMMEDIATE; UPDATE orders SET AmountPaid = 1000; INSERT INTO orders VALUES (9, 'FedEx', "
        "'1994-12-07 00:00:00', 1);");
    MakePipeline();
    OpenAndAttach();
    EXPECT_EQ(GroupTitles(), (QStringList{QStringLiteral("UPS"), QStringLiteral("DHL")}));
    ASSERT_EQ(Parent->Count(), 2);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 17);
    Exec("ROLLBACK;");
}

// A writer that holds the file exclusively: opening waits the engine's busy time, then
// fails with the engine's text; once the writer is done the same table opens and loads.
TEST_F(SqliteLock, AnExclusiveWriterMakesOpeningFailUntilItIsDone)
{
    Exec("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE orders SET AmountPaid = AmountPaid + 1;");
    MakePipeline();
    try {
        Table->Open();
        ADD_FAILURE() << "the table opened past an exclusive lock";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QLatin1String("locked"), Qt::CaseInsensitive)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\nFile: ") + OrdersFile)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("try again (F5)"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(Table->Active());

    Exec("ROLLBACK; PRAGMA locking_mode = NORMAL;");
    sqlite3_close(Writer);
    Writer = nullptr;
    OpenAndAttach();
    ASSERT_EQ(Parent->Count(), 2);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 17);
}

}  // namespace

// A writer that holds its lock for a moment: a load waits for it (up to the alias's
// timeout) instead of failing, and one that holds it longer fails once the timeout is out,
// naming the file.
TEST_F(SqliteLock, AReadWaitsForAWritersLockUpToTheTimeout)
{
    WriteAliases(
        QStringLiteral("[%1]\ndriver=sqlite\ndatabase=%2\ntimeout=1\n").arg(QLatin1String(Alias), OrdersFile).toUtf8());
    int waits = 0;
    SetSqliteLockWaitHook([&] { ++waits; });
    for (const int holdMs : {300, 2500}) {
        SCOPED_TRACE(holdMs);
        Exec("BEGIN EXCLUSIVE; UPDATE orders SET AmountPaid = AmountPaid + 1;");
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
            sqlite3_exec(Writer, "COMMIT", nullptr, nullptr, nullptr);
        });
        MakePipeline();
        QElapsedTimer clock;
        clock.start();
        QString message;
        try {
            OpenAndAttach();
        } catch (const Exception& e) {
            message = e.Message();
        }
        const qint64 waited = clock.elapsed();
        release.join();
        if (holdMs < 1000) {
            EXPECT_EQ(message, QString());
            ASSERT_EQ(Parent->Count(), 2);
            EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 19);
        } else {
            EXPECT_TRUE(message.startsWith(QStringLiteral("database is locked"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("\nFile: ") + OrdersFile)) << message.toStdString();
            EXPECT_GE(waited, 900);
        }
        FreeAndNil(Source);
        FreeAndNil(Parent);
        FreeAndNil(Table);
    }
    SetSqliteLockWaitHook({});
    // Each wait is told once as it begins (the window shows it is busy), not per retry.
    EXPECT_GE(waits, 2);
    EXPECT_LT(waits, 10);
}

// A writer that crashed in the middle of a transaction leaves a hot journal, which a
// read-only handle may not roll back: the file is rolled back once and read as it was.
TEST_F(SqliteLock, AHotJournalOfACrashedWriterIsRolledBackAndTheCommittedRowsRead)
{
    const QString copy = FolderPath(QStringLiteral("crashed.db"));
    // Enough changed pages in a cache of one page that they reach the file: the journal
    // then holds the only good copy of them.
    Exec("PRAGMA cache_size = 1; BEGIN; CREATE TABLE filler(x); ");
    for (int i = 0; i < 200; ++i)
        Exec("INSERT INTO filler VALUES (randomblob(2000)); UPDATE orders SET AmountPaid = AmountPaid + 1;");
    ASSERT_TRUE(QFileInfo::exists(OrdersFile + QStringLiteral("-journal")));
    ASSERT_TRUE(QFile::copy(OrdersFile, copy));
    ASSERT_TRUE(QFile::copy(OrdersFile + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
    Exec("ROLLBACK;");
    PointAliasAt(copy);
    MakePipeline();
    OpenAndAttach();
    ASSERT_EQ(Parent->Count(), 2);
    EXPECT_DOUBLE_EQ(Parent->MandatoryValueList()->Value(0), 17);
    EXPECT_FALSE(QFileInfo::exists(copy + QStringLiteral("-journal")) &&
                 QFileInfo(copy + QStringLiteral("-journal")).size() > 0);
}
