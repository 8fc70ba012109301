// SPDX-License-Identifier: MIT
// The ClickHouse engine: literals rendered from typed values (the engine takes no bound
// parameters), its TabSeparated rows read back, and tables on the private two-shard
// cluster the test run starts, read in key order through a Distributed table.
#include "ClickHouseServer.h"
#include "TestDatabase.h"

#include "common/QtPrinters.h"
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSetCsv.h"
#include "platform/data/Engine.h"
#include "platform/data/Table.h"
#include "platform/data/engines/clickhouse/ClickHouseHttp.h"
#include "platform/data/engines/clickhouse/ClickHouseSql.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpServer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

using ::testing::HasSubstr;

namespace {

TEST(ClickHouseSql, RendersEachValueAsATypedLiteral)
{
    // Doubles are expected with 17 significant digits, enough to give the same double back, hence
    // 0.10000000000000001 for 0.1. The unsigned case is the largest 64-bit value, which a signed
    // conversion would turn into -1. Control characters become \x and two hex digits, and the text
    // that starts with a NUL must not be cut off there.
    const struct {
        QVariant Value;
        const char* Literal;
    } cases[] = {
        {QVariant(), "NULL"},
        {true, "1"},
        {QVariant::fromValue<qlonglong>(-5), "-5"},
        {QVariant::fromValue<qulonglong>(18446744073709551615ull), "18446744073709551615"},
        {2.5, "toFloat64(2.5)"},
        {0.1, "toFloat64(0.10000000000000001)"},
        {1e300, "toFloat64(1.0000000000000001e+300)"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {QDate(1994, 12, 1), "toDate('1994-12-01')"},
        {QDateTime(QDate(1994, 12, 1), QTime(10, 20, 30)), "toDateTime('1994-12-01 10:20:30')"},
        {QStringLiteral("O'Brien"), "'O\\'Brien'"},
        {QStringLiteral("back\\slash"), "'back\\\\slash'"},
        {QStringLiteral("tab\there\nnext\r"), "'tab\\x09here\\x0anext\\x0d'"},
        {QString(QChar(0)) + QStringLiteral("x"), "'\\x00x'"},
        {QStringLiteral("?"), "'?'"},
        {QStringLiteral("Émery"), "'Émery'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClickHouseLiteral(c.Value), QString::fromUtf8(c.Literal)) << c.Literal;
    // Inside backquotes both the backquote and the backslash need a backslash before them; either
    // one left bare would change where the name ends or what it says.
    EXPECT_EQ(ClickHouseIdentifier(QStringLiteral("a`b\\c")), QStringLiteral("`a\\`b\\\\c`"));
}

TEST(ClickHouseSql, BindsOnlyPlaceholdersOutsideQuotes)
{
    // Six question marks stand in the text but just two are placeholders. The one in '\'?' is the
    // hard case: the escaped quote must not end the literal, or the mark after it would take a
    // value. The second value holds a question mark itself, which must not be filled in again.
    EXPECT_EQ(BindClickHouseLiterals(QStringLiteral(
                                         "SELECT `a?b`, '?', \"?\" FROM t WHERE x = ? AND y = '\\'?' AND z = ?"),
                                     {QVariant::fromValue<qlonglong>(1), QStringLiteral("it's ?")}),
              QStringLiteral("SELECT `a?b`, '?', \"?\" FROM t WHERE x = 1 AND y = '\\'?' AND z = 'it\\'s ?'"));
    // Too few values and too many both throw, so a miscounted statement is never built.
    EXPECT_THROW(BindClickHouseLiterals(QStringLiteral("x = ? AND y = ?"), {1}), EDatabaseError);
    EXPECT_THROW(BindClickHouseLiterals(QStringLiteral("x = ?"), {1, 2}), EDatabaseError);
}

TEST(ClickHouseSql, SplitsATabSeparatedRowIntoItsFields)
{
    TClickHouseRow row;
    // The same row object is split twice. A count of 8 rather than 10 afterwards shows that the
    // second call replaces the fields of the first.
    row.Split("first\tline");
    // A field that is exactly \N is NULL, while an empty field is an empty string; both give empty
    // bytes, so IsNull is what tells them apart. An escaped backslash before N yields the text \N,
    // a plain N stays a letter, and \NN reads as "NN" because the NULL mark must fill the whole
    // field.
    row.Split("a\tb\\tc\t\\N\t\t\\\\N\tline\\nbreak\tN\t\\NN");
    const std::vector<QByteArray> fields{"a", "b\tc", "", "", "\\N", "line\nbreak", "N", "NN"};
    const std::vector<bool> nulls{false, false, true, false, false, false, false, false};
    // Stops the test on a wrong count, since the loop would otherwise index past the end of the
    // expected vectors.
    ASSERT_EQ(row.Count(), static_cast<int>(fields.size()));
    for (int i = 0; i < row.Count(); ++i) {
        EXPECT_EQ(row.Field(i), fields[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(row.IsNull(i), nulls[static_cast<size_t>(i)]) << i;
    }
}

TEST(ClickHouseHttp, AServerThatNeverAnswersFailsWithinTheTimeout)
{
    // The kernel completes the connection; nobody ever reads or answers.
    QTcpServer silent;
    // No port is given, so the system picks a free one, which serverPort() reports below.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    TClickHouseEndpoint endpoint;
    endpoint.Host = QStringLiteral("127.0.0.1");
    endpoint.Port = silent.serverPort();
    endpoint.TimeoutSeconds = 1;
    endpoint.AliasName = QStringLiteral("SILENT");
    QElapsedTimer clock;
    clock.start();
    try {
        TClickHouseResponse response(endpoint, "SELECT 1");
        FAIL() << "a server that never answers was taken";
    } catch (const EDBEngineError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The database server did not answer within 1 s\nAlias: SILENT"));
    }
    // A wide bound against the 1 s timeout: it catches a hang without failing on a slow machine.
    EXPECT_LT(clock.elapsed(), 10000);
}

// Gives each test a server helper of its own and one open table at a time. Tests create tables
// through Server, open one with OpenTable and walk it with Keys; whatever a test leaves open is
// cleaned up in TearDown.
class ClickHouseTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The macro returns from SetUp, so Server stays null when the test is skipped or failed
        // here. The test body is then not run, but TearDown still is.
        CC_SKIP_WITHOUT_CLICKHOUSE();
        Server = std::make_unique<TClickHouseServer>();
    }
    void TearDown() override
    {
        // The table goes before the helper, whose destructor drops the tables on the servers and
        // puts the environment back.
        FreeAndNil(Table);
        Server.reset();
    }

    // The three nullable columns are QVariants, where an invalid one stands for NULL; the others
    // hold plain values and are never NULL.
    struct TRow {
        qint64 OrderNo;
        QVariant ShipVIA;
        QDateTime SaleDate;
        QVariant AmountPaid;
        QVariant Qty;
        QString Note;
    };
    // Listed out of key order, so a correct order can't come from the insertion. Dealt in turn,
    // 17, 9 and 12 go to the first shard and 3, 1 and 5 to the second. The notes hold characters
    // that mean something in SQL or in the row format, and UPS and ups differ in case alone. The
    // filter tests list their expected keys by hand from these rows, so a change here changes them
    // too.
    static std::vector<TRow> Rows()
    {
        // Sale dates count from 30 November 1994 at midnight: record 17 falls on 1 December, 9 on
        // 20 November, and 12 on 9 January 1995 at 01:01:01, the one with a time of day.
        const QDateTime day(QDate(1994, 11, 30), QTime(0, 0));
        return {
            {17, QStringLiteral("UPS"), day.addDays(1), 100.5, 3, QStringLiteral("O'Brien")},
            {3, QStringLiteral("ups"), day.addDays(3), 20.25, QVariant(), QStringLiteral("back\\slash")},
            {9, QStringLiteral("DHL"), day.addDays(-10), 7.0, 1, QStringLiteral("?")},
            {1, QVariant(), day.addDays(2), QVariant(), 5, QStringLiteral("tab\tand\nline")},
            {12, QStringLiteral("FedEx"), day.addDays(40).addSecs(3661), 0.1, 2, QStringLiteral("`quoted`")},
            {5, QStringLiteral("UPS"), day, 12.0, 4, QStringLiteral("50%")},
        };
    }
    QString MakeOrders(const QString& Cluster = QString())
    {
        const QString name = Server->MakeDistributedTable(
            QStringLiteral("OrderNo Int64, ShipVIA Nullable(String), SaleDate DateTime, AmountPaid Nullable(Float64), "
                           "Qty Nullable(Int32), Note String"),
            QStringLiteral("OrderNo"), Cluster);
        std::vector<QVariantList> values;
        // The INSERT names no columns, so the values must follow the order of the column list
        // above.
        for (const TRow& r : Rows())
            values.push_back(
                {QVariant::fromValue<qlonglong>(r.OrderNo), r.ShipVIA, r.SaleDate, r.AmountPaid, r.Qty, r.Note});
        Server->Insert(name, values);
        return name;
    }
    void OpenTable(const QString& Name, const QString& Alias = QString::fromLatin1(TClickHouseServer::Alias))
    {
        // A table opened earlier in the test is freed first. When Open throws, Table already
        // points to the new object, so the caller or TearDown can still free it.
        FreeAndNil(Table);
        Table = new TTable(nullptr);
        Table->SetDatabaseName(Alias);
        Table->SetTableName(Name);
        Table->Open();
    }
    std::vector<qint64> Keys()
    {
        std::vector<qint64> keys;
        // Leaves the table past its last record; callers go back with First before they read a
        // field.
        for (Table->First(); !Table->Eof(); Table->Next())
            keys.push_back(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger());
        return keys;
    }

    std::unique_ptr<TClickHouseServer> Server;
    TTable* Table = nullptr;
};

TEST_F(ClickHouseTable, ReadsADistributedTableInKeyOrderWithItsTypes)
{
    OpenTable(MakeOrders());
    EXPECT_EQ(Keys(), (std::vector<qint64>{1, 3, 5, 9, 12, 17}));
    // Int64 and Int32 both arrive as ftInteger, and Nullable leaves no trace in the type.
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->DataType(), ftInteger);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("ShipVIA"))->DataType(), ftString);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("SaleDate"))->DataType(), ftDateTime);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("AmountPaid"))->DataType(), ftFloat);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Qty"))->DataType(), ftInteger);

    std::vector<TRow> expected = Rows();
    std::sort(expected.begin(), expected.end(), [](const TRow& a, const TRow& b) { return a.OrderNo < b.OrderNo; });
    Table->First();
    for (const TRow& r : expected) {
        // Ends the test if records run out early; the check for Eof after the loop catches surplus
        // ones.
        ASSERT_FALSE(Table->Eof());
        SCOPED_TRACE(r.OrderNo);
        EXPECT_EQ(Table->FieldByName(QStringLiteral("ShipVIA"))->IsNull(), r.ShipVIA.isNull());
        EXPECT_EQ(Table->FieldByName(QStringLiteral("ShipVIA"))->AsString(), r.ShipVIA.toString());
        EXPECT_EQ(Table->FieldByName(QStringLiteral("SaleDate"))->AsDateTime(), r.SaleDate);
        EXPECT_EQ(Table->FieldByName(QStringLiteral("AmountPaid"))->IsNull(), r.AmountPaid.isNull());
        EXPECT_EQ(Table->FieldByName(QStringLiteral("AmountPaid"))->AsFloat(), r.AmountPaid.toDouble());
        EXPECT_EQ(Table->FieldByName(QStringLiteral("Qty"))->IsNull(), r.Qty.isNull());
        EXPECT_EQ(Table->FieldByName(QStringLiteral("Note"))->AsString(), r.Note);
        Table->Next();
    }
    EXPECT_TRUE(Table->Eof());
}

// Without a sorting key the records come in one order that the server computes the same
// way every time (by every column, in the table's column order), not in the order of its
// choosing, so a second start and the aggregate see them alike.
TEST_F(ClickHouseTable, ATableWithoutASortingKeyWalksInOneOrderByEveryColumn)
{
    const QString name = Server->MakeLocalTable(QStringLiteral("OrderNo Int64, ShipVIA String"),
                                                QStringLiteral("ENGINE = Log"));
    // Inserted as 3, 1, 2, so a walk that merely returned the stored order would fail.
    Server->Shard(0).Execute(QStringLiteral("INSERT INTO %1 VALUES (3, 'c'), (1, 'a'), (2, 'b')")
                                 .arg(Server->Shard(0).QuoteIdentifier(name)),
                             {});
    OpenTable(name);
    EXPECT_EQ(Keys(), (std::vector<qint64>{1, 2, 3}));
    // A record found again by its place, as a bookmark does for a view.
    Table->First();
    Table->Next();
    // Taken on the second record. The cursor then moves to the third, so reading 'b' proves that
    // the bookmark brought it back.
    const TBookmark mark = Table->GetBookmark();
    Table->Next();
    Table->GotoBookmark(mark);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("ShipVIA"))->AsString(), QStringLiteral("b"));
}

// A sorting key orders the rows and may repeat: every record that shares it is read, one
// after the other and again by its place, exported, and the table refuses edits up front
// instead of sending a statement the engine cannot run.
TEST_F(ClickHouseTable, RecordsThatShareASortingKeyAreAllReadAndEditsAreRefused)
{
    const QString name = Server->MakeLocalTable(QStringLiteral("OrderNo Int64, ShipVIA String, AmountPaid Float64"),
                                                QStringLiteral("ENGINE = MergeTree ORDER BY ShipVIA"));
    Server->Shard(0).Execute(QStringLiteral("INSERT INTO %1 VALUES (3, 'UPS', 30), (1, 'UPS', 10), (2, 'UPS', 20), "
                                            "(4, 'DHL', 40)")
                                 .arg(Server->Shard(0).QuoteIdentifier(name)),
                             {});
    OpenTable(name);
    // DHL first by the key; the UPS records among themselves by the other columns.
    EXPECT_EQ(Keys(), (std::vector<qint64>{4, 1, 2, 3}));
    Table->First();
    Table->Next();
    Table->Next();
    // The walk is 4, 1, 2, 3, so the mark sits on record 2, between two others with the same key.
    // Going back by 'UPS' alone could end on any of the three.
    const TBookmark mark = Table->GetBookmark();
    Table->Next();
    Table->GotoBookmark(mark);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 2);
    // The export holds all four records although the cursor stands on the third.
    EXPECT_EQ(DataSetCsv(*Table), QByteArray("OrderNo,ShipVIA,AmountPaid\r\n4,DHL,40\r\n1,UPS,10\r\n2,UPS,20\r\n"
                                             "3,UPS,30\r\n"));

    EXPECT_EQ(Table->EditRefusal(), QStringLiteral("This engine's tables cannot be edited here."));
    TRecordEdit edit;
    // Fills Original with the values of the first record (4, 'DHL', 40) in column order, which
    // makes index 2 in Changes below the AmountPaid column.
    for (const char* field : {"OrderNo", "ShipVIA", "AmountPaid"}) {
        Table->First();
        edit.Original.push_back(Table->FieldByName(QString::fromLatin1(field))->Value());
    }
    edit.Changes[2] = 99.0;
    try {
        Table->PostEdits({edit});
        // ADD_FAILURE doesn't leave the test, unlike FAIL, so the second way of editing is still
        // tried.
        ADD_FAILURE() << "the edit was not refused";
    } catch (const EDatabaseError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("This engine's tables cannot be edited here."));
    }
    Table->First();
    // Edit and SetAsFloat stand outside the try block: changing the record in memory must work,
    // and the refusal must come from Post.
    Table->Edit();
    Table->FieldByName(QStringLiteral("AmountPaid"))->SetAsFloat(99);
    try {
        Table->Post();
        ADD_FAILURE() << "the edit was not refused";
    } catch (const EDatabaseError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("This engine's tables cannot be edited here.")))
            << error.what();
    }
    // Drops the change that Post refused. The walk and the amount of 40 afterwards show that
    // neither attempt altered the data.
    Table->Cancel();
    EXPECT_EQ(Keys(), (std::vector<qint64>{4, 1, 2, 3}));
    Table->First();
    EXPECT_EQ(Table->FieldByName(QStringLiteral("AmountPaid"))->AsFloat(), 40);
}

TEST_F(ClickHouseTable, FiltersFindExactlyTheRecordsTheyName)
{
    OpenTable(MakeOrders());
    // The keys are those of Rows, in walk order. SaleDate > 01-12-1994 leaves out record 17, which
    // lies exactly on that midnight. 'U*' matches by prefix and still minds the case, so it finds
    // 5 and 17 but not 3. Record 1 has no amount, and NOT (AmountPaid > 10) does not find it
    // either: NULL makes the comparison unknown, and NOT keeps it so.
    const struct {
        const char* Filter;
        TFilterOptions Options;
        std::vector<qint64> Keys;
    } cases[] = {
        {"Note = 'O''Brien'", {}, {17}},
        {"Note = 'back\\slash'", {}, {3}},
        {"Note = '?'", {}, {9}},
        {"Note = '`quoted`'", {}, {12}},
        {"Note = 'tab'", {}, {}},
        {"ShipVIA = 'ups'", {}, {3}},
        {"ShipVIA = 'ups'", foCaseInsensitive, {3, 5, 17}},
        {"ShipVIA = 'U*'", {}, {5, 17}},
        {"ShipVIA IS NULL", {}, {1}},
        {"SaleDate > 01-12-1994", {}, {1, 3, 12}},
        {"SaleDate >= 01-12-1994 AND SaleDate <= 03-12-1994", {}, {1, 3, 17}},
        // Past the dates the server holds: every record is before the literal (or after
        // it), as in a walk, not 0000-00-00 on the server.
        {"SaleDate > 01-01-2200", {}, {}},
        {"SaleDate >= 01-01-2106", {}, {}},
        {"SaleDate = 31-12-9999", {}, {}},
        {"SaleDate < 01-01-2200", {}, {1, 3, 5, 9, 12, 17}},
        {"SaleDate <> 31-12-9999", {}, {1, 3, 5, 9, 12, 17}},
        {"SaleDate > 31-12-1969", {}, {1, 3, 5, 9, 12, 17}},
        {"SaleDate <= 01-06-1900", {}, {}},
        {"SaleDate > 01-12-1994 AND SaleDate < 01-01-2200", {}, {1, 3, 12}},
        {"Qty >= 3 OR AmountPaid < 1", {}, {1, 5, 12, 17}},
        {"Qty IS NULL", {}, {3}},
        {"NOT (AmountPaid > 10)", {}, {9, 12}},
    };
    // The filters write the day first. Read the other way round, 01-12-1994 would be 12 January,
    // and SaleDate > 01-12-1994 would return all six records.
    TLocaleScope locale("en_GB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter);
        // The filter is off while its options and text change, so the new pair takes effect
        // together. Options are set in each case, which also clears those of the case before.
        Table->SetFiltered(false);
        Table->SetFilterOptions(c.Options);
        Table->SetFilter(QString::fromUtf8(c.Filter));
        Table->SetFiltered(true);
        EXPECT_EQ(Keys(), c.Keys);
        // The count must respect the filter too, not give the size of the table.
        EXPECT_EQ(Table->RecordCount(), static_cast<int>(c.Keys.size()));
    }
}

TEST_F(ClickHouseTable, ADateColumnComparesWithDatesPastTheServersRangeAsTheWalkDoes)
{
    const QString name = Server->MakeDistributedTable(QStringLiteral("OrderNo Int64, Day Nullable(Date)"),
                                                      QStringLiteral("OrderNo"));
    // Records 1 and 3 go to the first shard and 2 to the second. The third has no day.
    Server->Insert(name, {{QVariant::fromValue<qlonglong>(1), QDate(1994, 12, 1)},
                          {QVariant::fromValue<qlonglong>(2), QDate(2105, 12, 31)},
                          {QVariant::fromValue<qlonglong>(3), QVariant()}});
    OpenTable(name);
    // A ClickHouse Date begins in 1970 and ends in 2149, so 1900 and 2200 lie outside on either
    // side. Comparisons with them must still come out as the calendar says: both dated records are
    // before 2200 and after 1900. Record 3 appears in no result, not even for <>, because its day
    // is NULL.
    const struct {
        const char* Filter;
        std::vector<qint64> Keys;
    } cases[] = {
        {"Day > 01-01-2200", {}},      {"Day < 01-01-2200", {1, 2}}, {"Day <> 01-01-1900", {1, 2}},
        {"Day >= 01-01-1900", {1, 2}}, {"Day = 01-01-2200", {}},     {"Day > 01-01-2000", {2}},
        {"Day <= 31-12-2105", {1, 2}},
    };
    TLocaleScope locale("en_GB");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Filter);
        Table->SetFiltered(false);
        Table->SetFilter(QString::fromUtf8(c.Filter));
        Table->SetFiltered(true);
        EXPECT_EQ(Keys(), c.Keys);
    }
}

TEST_F(ClickHouseTable, FailuresSayWhatWentWrong)
{
    const QString orders = MakeOrders();
    // BADPW reaches the first server with a password it must reject. NOSERVER points one port
    // below CROSSCHART_CH_SILENT_PORT, and its case holds as long as nothing listens there.
    Server->WriteAliases(
        Server->AliasSection(QStringLiteral("BADPW"), QStringLiteral("user=default\npassword=wrong\n")) +
        QStringLiteral("[NOSERVER]\ndriver=clickhouse\nhost=127.0.0.1\nport=%1\ndatabase=default\n")
            .arg(qEnvironmentVariable("CROSSCHART_CH_SILENT_PORT").toInt() - 1));
    // The last message stops after the colon because the port differs from run to run.
    const struct {
        QString Alias;
        QString Table;
        const char* Message;
    } cases[] = {
        {QString::fromLatin1(TClickHouseServer::Alias), QStringLiteral("no_such_orders"), "Table does not exist."},
        {QStringLiteral("BADPW"), orders, "Wrong password for user default\nAlias: BADPW"},
        {QStringLiteral("NOSERVER"), orders, "Could not connect to the ClickHouse server at 127.0.0.1:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        try {
            OpenTable(c.Table, c.Alias);
            // FAIL returns from the test, so the cases after a table that opened unexpectedly are
            // not run.
            FAIL() << "opened";
        } catch (const EDatabaseError& e) {
            EXPECT_THAT(e.Message().toStdString(), HasSubstr(c.Message));
            EXPECT_THAT(e.Message().toStdString(), HasSubstr("Alias: " + c.Alias.toStdString()));
        }
        // OpenTable leaves its object in Table when Open throws, so it is freed before the next
        // case.
        FreeAndNil(Table);
    }
}

TEST_F(ClickHouseTable, AShardThatIsDownOrSilentFailsWithinTheTimeout)
{
    // The silent shard's port accepts connections and never answers.
    QTcpServer silent;
    // Unlike the earlier silent server, this one can't take just any free port: it has to sit on
    // the one the environment names. The test ends here if that port is taken.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, qEnvironmentVariable("CROSSCHART_CH_SILENT_PORT").toUShort()));
    // The 3 seconds set here are the ones the silent case expects in its message.
    Server->WriteAliases(Server->AliasSection(QStringLiteral("QUICK"), QStringLiteral("timeout=3\n")));
    const struct {
        const char* Cluster;
        const char* Message;
    } cases[] = {
        {"CROSSCHART_CH_DEAD_CLUSTER", "Connection refused"},
        {"CROSSCHART_CH_SILENT_CLUSTER", "The database server did not answer within 3 s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Cluster);
        // Both local tables are created over the working connections, so this succeeds. Just the
        // Distributed table refers to the cluster with the bad shard, and the failure waits until
        // it is read.
        const QString name = Server->MakeDistributedTable(QStringLiteral("OrderNo Int64, ShipVIA String"),
                                                          QStringLiteral("OrderNo"), qEnvironmentVariable(c.Cluster));
        QElapsedTimer clock;
        // Started after the tables are made, so their creation doesn't count.
        clock.start();
        try {
            OpenTable(name, QStringLiteral("QUICK"));
            // The error may come from opening or from the walk; either is accepted, as both run in
            // the try block.
            Keys();
            FAIL() << "read a table with a shard down";
        } catch (const EDBEngineError& e) {
            EXPECT_THAT(e.Message().toStdString(), HasSubstr(c.Message));
            EXPECT_THAT(e.Message().toStdString(), HasSubstr("Alias: QUICK"));
        }
        // Five times the alias's timeout, which leaves room for more than one request to wait it
        // out and still catches a hang.
        EXPECT_LT(clock.elapsed(), 15000);
        FreeAndNil(Table);
    }
}

}  // namespace
