// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <unistd.h>

#include <memory>

namespace {

// Runs the sample database generator as a separate process and checks its exit code and what it
// leaves on disk. Each test passes its options through RunGenerator and writes into the fixture's
// own temporary directory. The result is then compared byte for byte, read as script text, or
// queried through a read-only SQLite connection. When the generator is not beside the test
// executable, the fixture skips the test instead of failing it.
QString Generator()
{
    // Beside the test executable in the build tree (build/bin).
    return QCoreApplication::applicationDirPath() + QStringLiteral("/crosschart-sampledb");
}

// ClosedOutput starts it with standard output closed, so that writing there fails.
int RunGenerator(const QStringList& args, bool ClosedOutput = false)
{
    // A failed start, a timeout after two minutes and a crash all come back as -1, which differs
    // from the 0, 1 and 2 that the tests expect of a finished run.
    QProcess p;
    // The modifier runs in the child after its output has been redirected and before the generator
    // is executed, so the test's own standard output stays open.
    if (ClosedOutput)
        p.setChildProcessModifier([] { ::close(STDOUT_FILENO); });
    p.start(Generator(), args);
    if (!p.waitForFinished(120000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A file that cannot be opened reads as an empty array, so the tests check the exit code or the
// file's existence before they compare contents.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Answers of one SQL query on a generated file, as text.
class TSampleFile {
public:
    explicit TSampleFile(const QString& path)
    {
        // Read-only mode never creates a missing file, so a wrong path fails here. The check is an
        // EXPECT because a constructor cannot use the returning ASSERT macros.
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &FDb, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    ~TSampleFile() { sqlite3_close(FDb); }
    // Gives the first column of the first row. A query without rows and a NULL value both give a
    // null string.
    QString Text(const char* sql)
    {
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(FDb, sql, -1, &stmt, nullptr), SQLITE_OK) << sql;
        QString result;
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            result = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        // The column text belongs to the statement, so it has to be copied into the result before
        // this call.
        sqlite3_finalize(stmt);
        return result;
    }
    // Text that is no whole number becomes 0, and so does an empty result.
    long long Number(const char* sql) { return Text(sql).toLongLong(); }

private:
    sqlite3* FDb = nullptr;
};

class SampleDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QFile::exists(Generator()))
            GTEST_SKIP() << "generator not built: " << Generator().toStdString();
    }
    QString File(const char* name) const { return Dir.filePath(QString::fromLatin1(name)); }
    // Each test gets a new fixture and thus a new directory, so file names can repeat between
    // tests.
    QTemporaryDir Dir;
};

}  // namespace

TEST_F(SampleDb, TheSameOptionsGiveTheSameFile)
{
    ASSERT_EQ(RunGenerator({QStringLiteral("--out"), File("a.db"), QStringLiteral("--rows"), QStringLiteral("3000"),
                            QStringLiteral("--seed"), QStringLiteral("7")}),
              0);
    ASSERT_EQ(RunGenerator({QStringLiteral("--out"), File("b.db"), QStringLiteral("--rows"), QStringLiteral("3000"),
                            QStringLiteral("--seed"), QStringLiteral("7")}),
              0);
    ASSERT_EQ(RunGenerator({QStringLiteral("--out"), File("c.db"), QStringLiteral("--rows"), QStringLiteral("3000"),
                            QStringLiteral("--seed"), QStringLiteral("8")}),
              0);
    EXPECT_EQ(Bytes(File("a.db")), Bytes(File("b.db")));
    // Without this check a generator that ignored its seed would pass the comparison above.
    EXPECT_NE(Bytes(File("a.db")), Bytes(File("c.db")));
    EXPECT_FALSE(QFile::exists(File("a.db.tmp")));
}

TEST_F(SampleDb, TheDefaultHistoryMakesAReadableChart)
{
    ASSERT_EQ(RunGenerator({QStringLiteral("--out"), File("demo.db")}), 0);
    TSampleFile db(File("demo.db"));
    EXPECT_EQ(db.Number("SELECT count(*) FROM orders"), 1200);
    // The texts start with a zero-padded year, month and day, so the smallest text is also the
    // earliest date.
    EXPECT_EQ(db.Text("SELECT min(SaleDate) FROM orders").left(4), QStringLiteral("1988"));
    EXPECT_EQ(db.Text("SELECT max(SaleDate) FROM orders").left(7), QStringLiteral("1995-03"));
    // This compares texts: '1994-12-01 00:00:00' is longer than '1994-12-01' and sorts after it,
    // so the first of December itself is counted.
    const long long recent = db.Number("SELECT count(DISTINCT SaleDate) FROM orders WHERE SaleDate > '1994-12-01'");
    EXPECT_GE(recent, 24);
    EXPECT_LE(recent, 60);
    EXPECT_GE(db.Number("SELECT count(DISTINCT SaleDate) FROM orders WHERE SaleDate > '1994-01-12'"), 100);
    EXPECT_EQ(db.Number("SELECT count(DISTINCT ShipVIA) FROM orders"), 5);
    // Uneven shares, zero amounts, and sale dates that lack some method.
    EXPECT_GT(db.Number("SELECT count(*) FROM orders WHERE ShipVIA = 'UPS'"),
              2 * db.Number("SELECT count(*) FROM orders WHERE ShipVIA = 'Emery'"));
    EXPECT_GT(db.Number("SELECT count(*) FROM orders WHERE AmountPaid = 0"), 0);
    // A comparison is 1 or 0 in SQLite, so the sum counts a date's DHL orders and 0 picks the
    // dates without one.
    EXPECT_GT(db.Number("SELECT count(*) FROM (SELECT SaleDate FROM orders GROUP BY SaleDate "
                        "HAVING sum(ShipVIA = 'DHL') = 0)"),
              0);
    // Orders are numbered in date order, dates are stored as texts at midnight.
    EXPECT_EQ(db.Number("SELECT count(*) FROM orders a JOIN orders b ON b.OrderNo = a.OrderNo + 1 "
                        "WHERE b.SaleDate < a.SaleDate"),
              0);
    EXPECT_EQ(
        db.Number(
            "SELECT count(*) FROM orders WHERE typeof(SaleDate) <> 'text' OR SaleDate NOT LIKE '____-__-__ 00:00:00'"),
        0);
    EXPECT_EQ(db.Text("SELECT type FROM pragma_table_info('orders') WHERE name = 'SaleDate'"),
              QStringLiteral("DATETIME"));
    // The build's SALESDEMO is this very file.
    const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/crosschart/salesdemo.db");
    // The comparison applies only where the build has already produced the file.
    if (QFile::exists(built)) {
        EXPECT_EQ(Bytes(built), Bytes(File("demo.db")));
    }
}

TEST_F(SampleDb, DatesOptionSpreadsTheOrdersOverThatManyDays)
{
    ASSERT_EQ(RunGenerator({QStringLiteral("--out"), File("d.db"), QStringLiteral("--rows"), QStringLiteral("5000"),
                            QStringLiteral("--dates"), QStringLiteral("50")}),
              0);
    TSampleFile db(File("d.db"));
    // Exactly 50 distinct dates are required, not at most 50; with 5000 orders that is 100 a date
    // on average.
    EXPECT_EQ(db.Number("SELECT count(DISTINCT SaleDate) FROM orders"), 50);
    EXPECT_EQ(db.Number("SELECT count(*) FROM orders"), 5000);
}

TEST_F(SampleDb, BadOptionsWriteNothing)
{
    const QStringList bad[] = {
        {QStringLiteral("--rows"), QStringLiteral("many")},
        {QStringLiteral("--rows"), QStringLiteral("-1")},
        {QStringLiteral("--dates"), QStringLiteral("0")},
        {QStringLiteral("--bogus")},
        {QStringLiteral("--out")},
    };
    for (const QStringList& args : bad) {
        SCOPED_TRACE(args.join(u' ').toStdString());
        // The bad options follow a valid target, so x.db would appear if the generator wrote
        // before it had checked them all. The lone --out at the end of the list lacks its value.
        // Exit code 2 marks bad options, apart from the 1 of a failed write.
        EXPECT_EQ(RunGenerator(QStringList{QStringLiteral("--out"), File("x.db")} + args), 2);
        EXPECT_FALSE(QFile::exists(File("x.db")));
    }
}

// A target that cannot be written is an error, and nothing half-written stays behind.
TEST_F(SampleDb, AFailedWriteLeavesNoFile)
{
    ASSERT_TRUE(QDir(Dir.path()).mkdir(QStringLiteral("taken")));  // a folder where the file should go
    EXPECT_EQ(RunGenerator({QStringLiteral("--out"), File("taken"), QStringLiteral("--rows"), QStringLiteral("50")}),
              1);
    EXPECT_TRUE(QFileInfo(File("taken")).isDir());
    // The filter lists files only, so the folder "taken" does not show up here.
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList()) << "no temporary file left";
    // The dash sends the script to standard output, which is closed for this run.
    EXPECT_EQ(RunGenerator({QStringLiteral("--pg-sql"), QStringLiteral("-"), QStringLiteral("--rows"),
                            QStringLiteral("50")},
                           true),
              1);
    // The folder "missing" does not exist, and the generator has to fail on it.
    EXPECT_EQ(RunGenerator({QStringLiteral("--out"), File("missing/x.db")}), 1);
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(SampleDb, ThePostgreSQLScriptHoldsTheSameRows)
{
    ASSERT_EQ(RunGenerator({QStringLiteral("--pg-sql"), File("p.sql"), QStringLiteral("--rows"), QStringLiteral("10")}),
              0);
    const QList<QByteArray> lines = Bytes(File("p.sql")).split('\n');
    EXPECT_TRUE(lines.contains("COPY orders FROM stdin;"));
    // A backslash and a dot alone on a line end the data of a COPY.
    EXPECT_TRUE(lines.contains("\\."));
    int rows = 0;
    // Eleven tabs separate twelve columns. COPY's text format escapes a tab inside a value, so a
    // raw tab is always a separator.
    for (const QByteArray& line : lines)
        rows += line.count('\t') == 11 ? 1 : 0;
    EXPECT_EQ(rows, 10);
}
