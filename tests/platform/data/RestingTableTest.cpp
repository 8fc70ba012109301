// SPDX-License-Identifier: MIT
// A table between the user's actions holds nothing on the engine: another program can
// write (SQLite) or lock the table outright (PostgreSQL) right after it opened, after a
// walk that went back to its bookmark, and after a walk left half way once the event loop
// has run. Views and tables without a usable key walk and come back by position.
#include "EngineFixture.h"
#include "platform/core/Exception.h"
#include "platform/core/TryFinally.h"
#include "platform/data/Alias.h"
#include "platform/data/ChangeFollower.h"
#include "platform/data/DBError.h"
#include "platform/data/Engine.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include <sqlite3.h>

#include <algorithm>

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

class RestingTable : public TEngineTest {
protected:
    QString Column(const char* Name) const { return Db->Quoted(QString::fromLatin1(Name)); }

    // What another program tries while the table rests: on SQLite a write committed within
    // a short busy timeout, on PostgreSQL the strongest lock within a one-second lock
    // timeout. Empty when it went through, else the engine's complaint. The table rests
    // once the event loop has run: what the opening holds for the loads that follow it at
    // once (a server's snapshot) goes then.
    QString OtherProgramGetsThrough()
    {
        QCoreApplication::processEvents();
        if (GetParam() == TTestEngine::SQLite) {
            sqlite3* db = nullptr;
            const QByteArray file = QDir(Db->Folder()).filePath(QStringLiteral("test.db")).toUtf8();
            if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close(db);
                return QStringLiteral("cannot open the file");
            }
            sqlite3_busy_timeout(db, 250);
            char* error = nullptr;
            const int rc = sqlite3_exec(db,
                                        "BEGIN IMMEDIATE; UPDATE orders SET Note = Note WHERE OrderNo = 1001; COMMIT",
                                        nullptr, nullptr, &error);
            const QString text = rc == SQLITE_OK ? QString() : QString::fromUtf8(error ? error : "failed");
            sqlite3_free(error);
            sqlite3_close(db);
            return text;
        }
        // The last statement lets go of the lock again.
        const QStringList lock = Db->LockStatements();
        try {
            for (const QString& statement : lock)
                Db->Execute(statement);
            return {};
        } catch (const Exception& e) {
            Db->Execute(lock.back() == u"COMMIT" ? QStringLiteral("ROLLBACK") : lock.back());
            return e.Message();
        }
    }

    int OrderNo() const { return static_cast<int>(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger()); }
};

TEST_P(RestingTable, HoldsNothingOnTheEngineBetweenMoves)
{
    Table->Open();
    EXPECT_EQ(OtherProgramGetsThrough(), QString()) << "right after opening";

    // A walk as the cross-tab makes it: to the end, then back to where it started.
    Table->Next();
    const TBookmark mark = Table->GetBookmark();
    for (; !Table->Eof(); Table->Next()) {
    }
    Table->GotoBookmark(mark);
    EXPECT_EQ(OrderNo(), 1002);
    EXPECT_EQ(OtherProgramGetsThrough(), QString()) << "after a walk and its bookmark";

    // A walk left half way lets go as soon as the event loop runs, and then goes on from
    // the record it was on.
    Table->First();
    Table->Next();
    Table->Next();
    ASSERT_EQ(OrderNo(), 1003);
    QCoreApplication::processEvents();
    EXPECT_FALSE(Table->Streaming());
    EXPECT_EQ(OtherProgramGetsThrough(), QString()) << "after a walk left half way";
    EXPECT_EQ(OrderNo(), 1003);
    EXPECT_THAT(Walk(), ElementsAre(1003, 1004, 1005, 1006));
}

TEST_P(RestingTable, AViewWalksInTheEnginesOrderAndComesBackByPosition)
{
    const QString view = Db->TableName() + QStringLiteral("_view");
    Db->Execute(QStringLiteral("CREATE VIEW %1 AS SELECT * FROM %T").arg(Db->Quoted(view)));
    struct TDropView {
        TTestDatabase& Db;
        QString Name;
        ~TDropView() { Db.Execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(Db.Quoted(Name))); }
    } dropView{*Db, view};
    Table->SetTableName(view);

    std::vector<int> walked = OpenAndWalk();
    EXPECT_THAT(walked, UnorderedElementsAre(1001, 1002, 1003, 1004, 1005, 1006));

    Table->First();
    Table->Next();
    Table->Next();
    const int third = OrderNo();
    const TBookmark mark = Table->GetBookmark();
    EXPECT_FALSE(mark.IsEmpty());
    EXPECT_TRUE(mark.Key.isEmpty());
    Walk();
    Table->GotoBookmark(mark);
    EXPECT_EQ(OrderNo(), third);
    EXPECT_EQ(OtherProgramGetsThrough(), QString());
    EXPECT_EQ(Walk(), std::vector<int>(walked.begin() + 2, walked.end()));

    // When that position holds no record any more the bookmark leads nowhere, quietly.
    Db->Execute(QStringLiteral("DELETE FROM %T WHERE ") + Column("OrderNo") + QStringLiteral(" <> 1001"));
    EXPECT_NO_THROW(Table->GotoBookmark(mark));
    EXPECT_TRUE(Table->Eof());
    Table->First();
    EXPECT_THAT(Walk(), ElementsAre(1001));
}

CC_INSTANTIATE_ENGINES(RestingTable);

// A statement that fails after some of its rows leaves the PostgreSQL connection ready for
// the next one: the same server process answers it.
TEST(RestingTablePostgreSQL, AStatementThatFailsMidWayLeavesTheConnectionReady)
{
    QString reason;
    if (!TTestDatabase::Available(TTestEngine::PostgreSQL, reason))
        GTEST_SKIP() << reason.toStdString();
    TTestDatabase db(TTestEngine::PostgreSQL);
    auto connection = ConnectDatabase(ResolveAlias(QString::fromLatin1(TTestDatabase::Alias)));
    auto backend = [&] {
        auto q = connection->Query(QStringLiteral("SELECT pg_backend_pid()"), {});
        return q->Step() ? q->Int64(0) : 0;
    };
    const qint64 before = backend();
    auto failing = connection->Query(QStringLiteral("SELECT 10 / (i - 5) FROM generate_series(1, 10) AS i"), {});
    int rows = 0;
    try {
        while (failing->Step())
            ++rows;
        ADD_FAILURE() << "no error";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("division by zero"));
    }
    EXPECT_EQ(rows, 4);
    failing.reset();
    EXPECT_EQ(backend(), before);
}

// A MariaDB statement given up half way for another one: a short rest is read off and the
// connection kept (the same server thread answers), a long rest costs the connection, not
// the time to carry it over; either way the given-up cursor says so and is freed safely.
TEST(RestingTableMariaDB, AStatementGivenUpForAnotherLeavesTheConnectionReady)
{
    CC_SKIP_WITHOUT_ENGINE(TTestEngine::MariaDB);
    TTestDatabase db(TTestEngine::MariaDB);
    auto connection = ConnectDatabase(ResolveAlias(QString::fromLatin1(TTestDatabase::Alias)));
    auto thread = [&] {
        auto q = connection->Query(QStringLiteral("SELECT CONNECTION_ID()"), {});
        return q->Step() ? q->Int64(0) : 0;
    };
    const qint64 first = thread();
    for (const int rows : {100, 100000}) {
        SCOPED_TRACE(rows);
        auto walk = connection->Query(QStringLiteral("SELECT seq, REPEAT('x', 100) FROM seq_1_to_%1").arg(rows), {});
        ASSERT_TRUE(walk->Step());
        EXPECT_EQ(walk->Int64(0), 1);
        const qint64 now = thread();
        EXPECT_THROW(walk->Step(), EDBEngineError);
        walk.reset();
        // A short rest keeps the connection; a long one was dropped, and a new one answers.
        if (rows == 100)
            EXPECT_EQ(now, first);
        else
            EXPECT_NE(now, first);
        EXPECT_EQ(thread(), now);
    }
    // Texts and bytes longer than a first fetch holds come whole, also on the rows after.
    auto wide = connection->Query(
        QStringLiteral("SELECT REPEAT('\u00e9', seq * 700), UNHEX(REPEAT('00FF', seq * 300)), seq FROM seq_1_to_3"),
        {});
    for (int row = 1; row <= 3; ++row) {
        ASSERT_TRUE(wide->Step());
        EXPECT_EQ(wide->Value(0).toString(), QString(row * 700, QChar(0xe9)));
        EXPECT_EQ(wide->Value(1).toByteArray(), QByteArray::fromHex(QByteArray("00FF").repeated(row * 300)));
        EXPECT_EQ(wide->CellKindOf(1), ckBlob);
        EXPECT_EQ(wide->Int64(2), row);
    }
    EXPECT_FALSE(wide->Step());
    wide.reset();
    // A walk left half way (a table parking) ends the same way.
    for (const int rows : {100, 100000}) {
        SCOPED_TRACE(rows);
        auto walk = connection->Query(QStringLiteral("SELECT seq, REPEAT('x', 100) FROM seq_1_to_%1").arg(rows), {});
        ASSERT_TRUE(walk->Step());
        walk.reset();
        EXPECT_NE(thread(), 0);
    }
    // A statement that fails after some of its rows leaves the connection ready too.
    auto failing = connection->Query(QStringLiteral(
                                         "SELECT IF(seq = 5, (SELECT seq FROM seq_1_to_2), seq) FROM seq_1_to_10"),
                                     {});
    EXPECT_THROW(
        {
            while (failing->Step()) {
            }
        },
        EDBEngineError);
    failing.reset();
    EXPECT_NE(thread(), 0);
}

// A MariaDB table is followed by the signals InnoDB keeps of its commits: another
// session's commit to it is seen within a few looks, one to another table is not.
TEST(RestingTableMariaDB, TheFollowerSeesCommitsToTheTable)
{
    CC_SKIP_WITHOUT_ENGINE(TTestEngine::MariaDB);
    TTestDatabase db(TTestEngine::MariaDB);
    const QString other = db.TableName() + QStringLiteral("_other");
    db.Execute(QStringLiteral("CREATE TABLE \"%1\" (x int) ENGINE=InnoDB").arg(other));
    struct TDropOther {
        TTestDatabase& Db;
        QString Name;
        ~TDropOther() { Db.Execute(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(Name)); }
    } dropOther{db, other};
    auto* table = new TTable(nullptr);
    TryFinally(
        [&] {
            table->SetDatabaseName(QString::fromLatin1(TTestDatabase::Alias));
            table->SetTableName(db.TableName());
            table->Open();
            QCoreApplication::processEvents();
            ASSERT_TRUE(table->CanSeeChanges());
            // Each look waits for the next second: the server is asked at most once a second.
            const auto seenWithin = [&](int Looks) {
                for (int i = 0; i < Looks; ++i) {
                    QThread::msleep(1050);
                    if (table->ChangedElsewhere())
                        return true;
                }
                return false;
            };
            EXPECT_FALSE(seenWithin(1)) << "nothing committed";
            db.Execute(QStringLiteral("INSERT INTO \"%1\" VALUES (1)").arg(other));
            EXPECT_FALSE(seenWithin(2)) << "a commit to another table";
            db.Execute(QStringLiteral("UPDATE %T SET \"Note\" = 'changed' WHERE \"OrderNo\" = 1001"));
            EXPECT_TRUE(seenWithin(3)) << "an update";
            EXPECT_FALSE(seenWithin(1)) << "seen once";
            db.Execute(QStringLiteral("DELETE FROM %T WHERE \"OrderNo\" = 1002"));
            EXPECT_TRUE(seenWithin(3)) << "a delete";
        },
        [&] { table->Free(); });
}

// SQLite lets a primary key other than the rowid hold NULLs: such records have no key to
// come back by, and their position serves instead.
TEST(RestingTableSqlite, RecordsWithANullKeyComeBackByPosition)
{
    TTestDatabase db(TTestEngine::SQLite);
    db.Execute(QStringLiteral("CREATE TABLE codes (Code TEXT PRIMARY KEY, Amount REAL)"));
    db.Execute(QStringLiteral("INSERT INTO codes VALUES (NULL, 1), ('b', 2), (NULL, 3), ('a', 4)"));
    auto* table = new TTable(nullptr);
    table->SetDatabaseName(QString::fromLatin1(TTestDatabase::Alias));
    table->SetTableName(QStringLiteral("codes"));
    table->Open();
    TField* amount = table->FieldByName(QStringLiteral("Amount"));
    std::vector<double> walked;
    TBookmark second;
    for (; !table->Eof(); table->Next()) {
        if (walked.size() == 1)
            second = table->GetBookmark();
        walked.push_back(amount->AsFloat());
    }
    ASSERT_EQ(walked.size(), 4u);
    EXPECT_EQ(std::count(walked.begin(), walked.end(), 1.0) + std::count(walked.begin(), walked.end(), 3.0), 2);

    EXPECT_TRUE(second.Key.isEmpty());  // a NULL key is no key
    table->GotoBookmark(second);
    EXPECT_EQ(amount->AsFloat(), walked[1]);
    table->Next();
    EXPECT_EQ(amount->AsFloat(), walked[2]);
    FreeAndNil(table);
}

// The follower asks SQLite whether another connection committed: once per commit, and
// never for the table's own reads.
TEST(RestingTableSqlite, TheFollowerSeesEachCommitOfAnotherConnectionOnce)
{
    TTestDatabase db(TTestEngine::SQLite);
    auto* table = new TTable(nullptr);
    table->SetDatabaseName(QString::fromLatin1(TTestDatabase::Alias));
    table->SetTableName(db.TableName());
    int changes = 0;
    TChangeFollower follower(*table, [&] { ++changes; });
    EXPECT_FALSE(follower.Check());  // closed
    table->Open();
    EXPECT_TRUE(table->CanSeeChanges());
    for (; !table->Eof(); table->Next()) {
    }
    EXPECT_FALSE(follower.Check());

    db.Execute(QStringLiteral("UPDATE %T SET AmountPaid = 1 WHERE OrderNo = 1001"));
    // Held off while a walk runs (its controls disabled): it looks again later.
    table->DisableControls();
    EXPECT_FALSE(follower.Check());
    table->EnableControls();
    EXPECT_TRUE(follower.Check());
    EXPECT_FALSE(follower.Check());
    EXPECT_EQ(changes, 1);
    FreeAndNil(table);
}

}  // namespace
