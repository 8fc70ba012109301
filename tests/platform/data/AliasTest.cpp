// SPDX-License-Identifier: MIT
#include "TestDatabase.h"
#include "platform/data/Alias.h"
#include "platform/data/DBError.h"
#include "platform/data/EngineRegistry.h"
#include "platform/data/Table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Sets (or, with a null value, unsets) an environment variable for a scope.
class TEnvScope {
public:
    // The initialisers run in the order the fields are declared, before the body, so the old value
    // is captured before the variable changes. Scopes may be nested on one name: they unwind in
    // reverse order, each putting back what it found.
    TEnvScope(const char* name, const QString& value)
        : FName(name), FOld(qgetenv(name)), FWasSet(qEnvironmentVariableIsSet(name))
    {
        // Null and empty differ here: QString() removes the variable, while an empty but non-null
        // string would leave it set to nothing.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~TEnvScope()
    {
        // The flag, not the saved bytes, decides what to restore, so a variable that was set but
        // empty comes back as set and one that was absent goes away again.
        if (FWasSet)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    // Only the pointer is kept, so the name must outlive the scope; the callers here pass string
    // literals.
    const char* FName;
    QByteArray FOld;
    bool FWasSet;
};

// Opening with WriteOnly truncates, so a second call on the same path replaces the text. The file
// is closed when the function returns, so the next ResolveAlias reads all of it. The parent folder
// must already exist.
void Write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
    // runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A password file as it must be: readable by its owner alone.
void WriteSecret(const QString& path, const QByteArray& text,
                 QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner)
{
    // The text goes in first and the mode is set after it, because a mode such as ReadOwner alone
    // could keep an ordinary user from opening the file for writing.
    Write(path, text);
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
}

// Turns the expected exception into its text so that tests can match on it. If the alias resolves
// after all, a non-fatal failure is recorded and the result is empty. Other exception types pass
// through to the test framework.
std::string ResolveError(const QString& alias)
{
    try {
        ResolveAlias(alias);
    } catch (const EDatabaseError& e) {
        return e.Message().toStdString();
    }
    ADD_FAILURE() << alias.toStdString() << " resolved";
    return {};
}

// Goes through a table's Open() rather than ResolveAlias, so it also meets errors that appear only
// when the engine connects or reads. An empty result means that no EDatabaseError was thrown.
std::string OpenError(const QString& alias, const QString& table = QStringLiteral("orders"))
{
    auto* t = new TTable(nullptr);
    t->SetDatabaseName(alias);
    t->SetTableName(table);
    std::string message;
    try {
        t->Open();
    } catch (const EDatabaseError& e) {
        message = e.Message().toStdString();
    }
    // The state is read before Free(), after which the table is not touched again; the check that
    // a failed open leaves the table inactive can then wait until the table is released.
    const bool active = t->Active();
    t->Free();
    EXPECT_FALSE(active);
    return message;
}

// Each test gets a fixture object of its own and with it a fresh folder. The environment scopes
// are locals of the test body, so they are undone before the folder is removed.
class AliasTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    // Gives the path only; the file exists once a test has written it.
    QString Ini() const { return Dir.filePath(QStringLiteral("aliases.ini")); }
};

}  // namespace

TEST_F(AliasTest, ABuiltInAliasResolvesUnlessAFileDefinesIt)
{
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    // The file has to exist even with nothing in it, because naming a missing aliases file is an
    // error in its own right.
    Write(Ini(), "");
    // Driver is not set here, so the "sqlite" expected below is what an alias has when nobody
    // names a driver.
    TDatabaseAlias builtIn;
    builtIn.Name = QStringLiteral("BUILTIN");
    builtIn.Database = QStringLiteral("/x/built-in.db");
    RegisterBuiltInAlias(builtIn);
    // A name that merely starts with a registered one must not match.
    EXPECT_THAT(ResolveError(QStringLiteral("BUILTINS")), HasSubstr("Unknown database alias."));
    // Lookup ignores case, and the alias comes back under its registered spelling, not the one
    // asked for.
    for (const QString& name : {QStringLiteral("BUILTIN"), QStringLiteral("builtin")}) {
        const TDatabaseAlias alias = ResolveAlias(name);
        EXPECT_EQ(alias.Name, QStringLiteral("BUILTIN"));
        EXPECT_EQ(alias.Driver, QStringLiteral("sqlite"));
        EXPECT_EQ(alias.Database, QStringLiteral("/x/built-in.db"));
    }

    // A file's definition wins, and keeps the name as it was registered.
    Write(Ini(), "[builtin]\ndriver=sqlite\ndatabase=mine.db\n");
    // Three spellings meet here: the section is "builtin", the request "Builtin" and the
    // registration "BUILTIN". The relative mine.db is completed with the folder of the aliases
    // file.
    EXPECT_EQ(ResolveAlias(QStringLiteral("Builtin")).Database, Dir.filePath(QStringLiteral("mine.db")));
    EXPECT_EQ(ResolveAlias(QStringLiteral("Builtin")).Name, QStringLiteral("BUILTIN"));

    // Registered again, the name stands for the new parameters.
    builtIn.Database = QStringLiteral("/x/again.db");
    RegisterBuiltInAlias(builtIn);
    // The file is emptied because its [builtin] section would still win and hide the second
    // registration.
    Write(Ini(), "");
    EXPECT_EQ(ResolveAlias(QStringLiteral("BUILTIN")).Database, QStringLiteral("/x/again.db"));
}

TEST_F(AliasTest, TheAliasesFileComesFromTheEnvironmentOrTheConfigFolder)
{
    {
        // The path is returned as given although no such file exists; finding the path does not
        // open it.
        TEnvScope named("CROSSCHART_ALIASES", QStringLiteral("/x/a.ini"));
        EXPECT_EQ(AliasesFilePath(), QStringLiteral("/x/a.ini"));
    }
    // Stays in force to the end of the test, so both checks below take the route through the
    // configuration folder.
    TEnvScope noFile("CROSSCHART_ALIASES", QString());
    {
        TEnvScope config("XDG_CONFIG_HOME", QStringLiteral("/cfg"));
        EXPECT_EQ(AliasesFilePath(), QStringLiteral("/cfg/crosschart/aliases.ini"));
    }
    // With neither variable set, the path falls back to .config under the home folder.
    TEnvScope noConfig("XDG_CONFIG_HOME", QString());
    EXPECT_EQ(AliasesFilePath(), QDir::homePath() + QStringLiteral("/.config/crosschart/aliases.ini"));
}

TEST_F(AliasTest, AFileDefinesAliasesAndMayRedefineSalesDemo)
{
    // Good and bad sections share one file on purpose: SALES must resolve although BADDRIVER and
    // others are wrong, so an alias's errors are raised when that alias is asked for, not when the
    // file is read.
    Write(Ini(),
          "; the test's aliases\n"
          "[salesdemo]\ndriver=sqlite\ndatabase=demo/other.db\n"
          "[SALES]\ndriver = postgresql\nhost=/run/pg\nport=5433\ndatabase=sales\nuser=reader\n"
          "password_file=secret.txt\ntimeout=5\n"
          "[BADDRIVER]\ndriver=oracle\ndatabase=x\n"
          "[PLAINPG]\ndriver=postgresql\ndatabase=x\n"
          "[BADTIMEOUT]\ndriver=postgresql\ndatabase=x\ntimeout=0\n"
          "[NODB]\ndriver=sqlite\n"
          "[BADPORT]\ndriver=postgresql\ndatabase=x\nport=99999\n"
          "[SHOP]\ndriver=MySQL\nhost=/run/mysqld/mysqld.sock\ndatabase=shop\nuser=reader\npassword=pw\n"
          "[SHOPNOTIFY]\ndriver=mariadb\ndatabase=shop\nnotify=orders\n");
    // The line end is not part of the password but the blank inside it is: "pa ss\n" must be read
    // as "pa ss".
    WriteSecret(Dir.filePath(QStringLiteral("secret.txt")), "pa ss\n");
    TEnvScope named("CROSSCHART_ALIASES", Ini());

    const TDatabaseAlias demo = ResolveAlias(QStringLiteral("SALESDEMO"));
    // Nothing exists at demo/other.db; resolving only works out the path, and a missing database
    // shows up when a table is opened.
    EXPECT_EQ(demo.Database, Dir.filePath(QStringLiteral("demo/other.db")));
    const TDatabaseAlias sales = ResolveAlias(QStringLiteral("sales"));
    EXPECT_EQ(sales.Driver, QStringLiteral("postgresql"));
    EXPECT_EQ(sales.Host, QStringLiteral("/run/pg"));
    EXPECT_EQ(sales.Port, 5433);
    EXPECT_EQ(sales.Database, QStringLiteral("sales"));
    EXPECT_EQ(sales.User, QStringLiteral("reader"));
    EXPECT_EQ(sales.Password, QStringLiteral("pa ss"));
    EXPECT_EQ(sales.Timeout, 5);
    // The default bounds: a server's answer, another program's lock on an SQLite file.
    EXPECT_EQ(ResolveAlias(QStringLiteral("PLAINPG")).Timeout, 30);
    // Compared with the engine's own registered default rather than a number, so a changed default
    // needs no change here. The sqlite engine must be registered, as the returned pointer is used
    // at once.
    EXPECT_EQ(demo.Timeout, FindEngine(QStringLiteral("sqlite"))->DefaultTimeout);
    // Another name of an engine is that engine, in any case.
    const TDatabaseAlias shop = ResolveAlias(QStringLiteral("SHOP"));
    // The file says "MySQL", and the resolved alias carries the engine's main name instead, so
    // code after this point has one name to compare.
    EXPECT_EQ(shop.Driver, QStringLiteral("mariadb"));
    EXPECT_EQ(shop.Host, QStringLiteral("/run/mysqld/mysqld.sock"));
    EXPECT_EQ(shop.Timeout, 30);

    struct TCase {
        const char* Alias;
        const char* Message;
    };
    // Each message is matched as a part of the full text. The values lie just outside what is
    // allowed or far beyond it: a timeout of 0 is refused rather than taken as "no limit", and
    // port 99999 is above 65535, the highest there is.
    const TCase failures[] = {
        {"BADDRIVER", "Alias BADDRIVER: unknown driver 'oracle' (use sqlite, postgresql, clickhouse, mariadb)"},
        {"SHOPNOTIFY", "the key 'notify' is not one a mariadb alias takes"},
        {"NODB", "Alias NODB names no database"},
        {"BADPORT", "Alias BADPORT: '99999' is not a valid port"},
        {"BADTIMEOUT", "Alias BADTIMEOUT: '0' is not a valid timeout in seconds"},
        {"MISSING", "Unknown database alias.\nAlias: MISSING"},
    };
    for (const TCase& c : failures) {
        SCOPED_TRACE(c.Alias);
        try {
            ResolveAlias(QString::fromLatin1(c.Alias));
            ADD_FAILURE() << "resolved";
        } catch (const EDatabaseError& e) {
            EXPECT_THAT(e.Message().toStdString(), HasSubstr(c.Message));
        }
    }
}

TEST_F(AliasTest, AMissingDatabaseFileIsAnErrorAndIsNotCreated)
{
    // The two paths fail for different reasons. In a folder that does not exist SQLite could not
    // create a file anyway; in an existing folder an open that may create would succeed and leave
    // an empty database, so missingHere is the stricter case.
    const QString missing = Dir.filePath(QStringLiteral("nothere/missing.db"));
    const QString missingHere = Dir.filePath(QStringLiteral("missing.db"));
    // Passing both paths to one arg() call fills the places in a single pass, so a percent sign
    // inside the first path cannot be taken for a place to fill.
    Write(Ini(), QStringLiteral("[GONE]\ndriver=sqlite\ndatabase=%1\n[GONEHERE]\ndriver=sqlite\ndatabase=%2\n")
                     .arg(missing, missingHere)
                     .toUtf8());
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    EXPECT_THAT(OpenError(QStringLiteral("GONE")),
                HasSubstr("unable to open database file\nFile: " + missing.toStdString() + "\nAlias: GONE"));
    EXPECT_THAT(OpenError(QStringLiteral("GONEHERE")), HasSubstr("unable to open database file"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(missingHere));
    {
        // Hides the outer setting until the block ends. A file named by the variable but absent is
        // reported, with no fallback to a built-in SALESDEMO.
        TEnvScope absent("CROSSCHART_ALIASES", Dir.filePath(QStringLiteral("none.ini")));
        EXPECT_THAT(OpenError(QStringLiteral("SALESDEMO")), HasSubstr("none.ini does not exist"));
    }
}

TEST_F(AliasTest, AFileThatIsNoDatabaseFailsWithTheEnginesWords)
{
    const QString junk = Dir.filePath(QStringLiteral("junk.db"));
    // The bytes do not start with SQLite's file header. SQLite looks at the header when it first
    // reads the file, not when it opens it, so the error comes later than the one for a missing
    // file.
    Write(junk, QByteArray(4096, 'x'));
    Write(Ini(), QStringLiteral("[JUNK]\ndriver=sqlite\ndatabase=%1\n").arg(junk).toUtf8());
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    EXPECT_THAT(OpenError(QStringLiteral("JUNK")), HasSubstr("file is not a database\nFile: "));
}

TEST_F(AliasTest, APasswordNeverAppearsInAMessage)
{
    // A server that cannot be there: the connection fails and says why, without the password.
    const QString password = QStringLiteral("Tr0ub4dor&3-secret");
    WriteSecret(Dir.filePath(QStringLiteral("pw")), password.toUtf8() + "\n");
    // A PostgreSQL host that begins with a slash is a folder of Unix sockets. This one does not
    // exist, so the attempt fails at once and without any network. INLINE and FROMFILE differ only
    // in where the password comes from.
    Write(Ini(), QStringLiteral("[INLINE]\ndriver=postgresql\nhost=%1\nport=1\ndatabase=x\nuser=u\npassword=%2\n"
                                "[FROMFILE]\ndriver=postgresql\nhost=%1\nport=1\ndatabase=x\nuser=u\npassword_file=pw\n"
                                "[NOFILE]\ndriver=postgresql\nhost=%1\ndatabase=x\npassword_file=nofile\n")
                     .arg(Dir.filePath(QStringLiteral("nosocket")), password)
                     .toUtf8());
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    for (const char* alias : {"INLINE", "FROMFILE"}) {
        SCOPED_TRACE(alias);
        const std::string message = OpenError(QString::fromLatin1(alias));
        // Needed beside the Not() check below, which an empty message would pass without proving
        // anything.
        EXPECT_FALSE(message.empty());
        EXPECT_THAT(message, HasSubstr(std::string("Alias: ") + alias));
        // Looks for the first part of the password only, so a message that shows it cut short
        // fails as well.
        EXPECT_THAT(message, Not(HasSubstr("Tr0ub4dor")));
    }
    // This one stops before any connection is tried: the password file is missing from the folder
    // of the aliases file.
    EXPECT_THAT(OpenError(QStringLiteral("NOFILE")), HasSubstr("cannot read the password file"));
}

TEST_F(AliasTest, TheReadmeExampleWorksAsWritten)
{
    // Whoever runs the test must set CROSSCHART_SOURCE_DIR to the source folder; without it the
    // path becomes /README.md.
    QFile readme(qEnvironmentVariable("CROSSCHART_SOURCE_DIR") + QStringLiteral("/README.md"));
    // Text mode turns CRLF into LF, so the search for the fence with its "\n" also works on a
    // checkout with Windows line ends.
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(readme.readAll());
    // Each example as a file of its own, exactly as shown.
    QStringList examples;
    // The opening fence with its line end is 7 characters long, hence the offsets. With a fence at
    // 100 and its closing marks at 150, the example starts at 107 and is 150 - 100 - 7 = 43
    // characters long. The next search starts at 101, past the fence just handled.
    for (qsizetype at = text.indexOf(QStringLiteral("```ini\n")); at >= 0;
         at = text.indexOf(QStringLiteral("```ini\n"), at + 1)) {
        const qsizetype end = text.indexOf(QStringLiteral("```"), at + 7);
        examples << text.mid(at + 7, end - at - 7);
    }
    // Fatal, because the indexes 0 to 2 below rely on the count. An example added to the README,
    // or a change in their order, has to be followed here.
    ASSERT_EQ(examples.size(), 3) << "the README shows a server example, a ClickHouse one and a MariaDB one";
    Write(Ini(), examples[0].toUtf8());
    // The examples name password files, which must stand in the folder of the aliases file with
    // owner-only access before the alias is resolved.
    WriteSecret(Dir.filePath(QStringLiteral("sales-password")), "s3cret\n");
    WriteSecret(Dir.filePath(QStringLiteral("ch-password")), "ch\n");
    TEnvScope named("CROSSCHART_ALIASES", Ini());

    const TDatabaseAlias demo = ResolveAlias(QStringLiteral("SALESDEMO"));
    EXPECT_EQ(demo.Driver, QStringLiteral("sqlite"));
    EXPECT_EQ(demo.Database, QStringLiteral("/data/orders.db"));
    const TDatabaseAlias sales = ResolveAlias(QStringLiteral("SALES"));
    EXPECT_EQ(sales.Driver, QStringLiteral("postgresql"));
    EXPECT_EQ(sales.Host, QStringLiteral("db.example.org"));
    EXPECT_EQ(sales.Port, 5432);
    EXPECT_EQ(sales.Database, QStringLiteral("sales"));
    EXPECT_EQ(sales.User, QStringLiteral("reader"));
    EXPECT_EQ(sales.Password, QStringLiteral("s3cret"));

    // The same path now holds other text, and the next ResolveAlias must reflect it; a result
    // remembered from the first example would fail the checks below.
    Write(Ini(), examples[1].toUtf8());
    const TDatabaseAlias clickhouse = ResolveAlias(QStringLiteral("SALESDEMO"));
    EXPECT_EQ(clickhouse.Driver, QStringLiteral("clickhouse"));
    EXPECT_EQ(clickhouse.Host, QStringLiteral("ch.example.org"));
    EXPECT_EQ(clickhouse.Port, 8123);
    EXPECT_EQ(clickhouse.Database, QStringLiteral("sales"));
    EXPECT_EQ(clickhouse.User, QStringLiteral("reader"));
    EXPECT_EQ(clickhouse.Password, QStringLiteral("ch"));

    Write(Ini(), examples[2].toUtf8());
    WriteSecret(Dir.filePath(QStringLiteral("shop-password")), "shop\n");
    const TDatabaseAlias mariadb = ResolveAlias(QStringLiteral("SALESDEMO"));
    EXPECT_EQ(mariadb.Driver, QStringLiteral("mariadb"));
    EXPECT_EQ(mariadb.Host, QStringLiteral("/run/mysqld/mysqld.sock"));
    EXPECT_EQ(mariadb.Database, QStringLiteral("shop"));
    EXPECT_EQ(mariadb.Password, QStringLiteral("shop"));
    EXPECT_EQ(mariadb.Timeout, 30);
}

TEST_F(AliasTest, ValuesAreReadTheWayIniFilesMeanThem)
{
    // A byte order mark, CRLF line ends, comments after values, quotes, mixed-case keys.
    Write(Ini(),
          "\xEF\xBB\xBF; written on Windows\r\n"
          "[Sales]\r\n"
          "Driver = postgresql ; the server\r\n"
          "database=\"sales; east\"\r\n"
          "HOST=/run/pg   # not a comment in a value\r\n"
          "password=\"a,b; c\"\r\n"
          "[COMMA]\r\ndriver=postgresql\r\ndatabase=x\r\npassword=a,b\r\n");
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    const TDatabaseAlias sales = ResolveAlias(QStringLiteral("SALES"));
    EXPECT_EQ(sales.Driver, QStringLiteral("postgresql"));
    EXPECT_EQ(sales.Database, QStringLiteral("sales; east"));
    // Only a semicolon starts a comment after a value. The hash and the three blanks before it
    // belong to the value.
    EXPECT_EQ(sales.Host, QStringLiteral("/run/pg   # not a comment in a value"));
    EXPECT_EQ(sales.Password, QStringLiteral("a,b; c"));
    // An unquoted comma would cut the value into a list: refused, and the value unshown.
    const std::string comma = ResolveError(QStringLiteral("COMMA"));
    EXPECT_THAT(comma, HasSubstr("Alias COMMA: the value of password holds a comma; put it in double quotes"));
    // The message names the key so that the user can find the line, but not the value, which here
    // is a password.
    EXPECT_THAT(comma, Not(HasSubstr("a,b")));
}

TEST_F(AliasTest, TheUsersAliasesWinOverTheSystemsAndTheSystemsStillResolve)
{
    // The search through the configuration folders happens only when no file is named, so the
    // variable must be unset.
    TEnvScope noFile("CROSSCHART_ALIASES", QString());
    TEnvScope user("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("home")));
    // The list is separated by colons and the earlier folder has priority, so site comes before
    // vendor.
    TEnvScope system("XDG_CONFIG_DIRS",
                     Dir.filePath(QStringLiteral("site")) + u':' + Dir.filePath(QStringLiteral("vendor")));
    // Write() does not create folders, so they are made first.
    for (const char* folder : {"home/crosschart", "site/crosschart", "vendor/crosschart"})
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QString::fromLatin1(folder)));
    Write(Dir.filePath(QStringLiteral("home/crosschart/aliases.ini")),
          "[SALESDEMO]\ndriver=sqlite\ndatabase=mine.db\n");
    Write(Dir.filePath(QStringLiteral("site/crosschart/aliases.ini")),
          "[SALESDEMO]\ndriver=sqlite\ndatabase=site.db\n[SALES]\ndriver=sqlite\ndatabase=sales.db\n");
    // SALES is also in the site file and ARCHIVE is nowhere else. The first file that defines a
    // name wins for that name alone, so later files are still searched for the rest.
    Write(Dir.filePath(QStringLiteral("vendor/crosschart/aliases.ini")),
          "[SALES]\ndriver=sqlite\ndatabase=vendor.db\n[ARCHIVE]\ndriver=sqlite\ndatabase=old.db\n");

    EXPECT_EQ(AliasesFilePath(), Dir.filePath(QStringLiteral("home/crosschart/aliases.ini")));
    // One file for the user plus one for each of the two system folders.
    EXPECT_EQ(AliasesFilePaths().size(), 3);
    // Relative paths count from the folder of the file that defines the alias.
    EXPECT_EQ(ResolveAlias(QStringLiteral("SALESDEMO")).Database,
              Dir.filePath(QStringLiteral("home/crosschart/mine.db")));
    EXPECT_EQ(ResolveAlias(QStringLiteral("sales")).Database, Dir.filePath(QStringLiteral("site/crosschart/sales.db")));
    EXPECT_EQ(ResolveAlias(QStringLiteral("ARCHIVE")).Database,
              Dir.filePath(QStringLiteral("vendor/crosschart/old.db")));
    EXPECT_THAT(ResolveError(QStringLiteral("NONE")), HasSubstr("Unknown database alias."));

    // An override (the command line's database) beats every file, until it is taken back.
    TDatabaseAlias given;
    given.Name = QStringLiteral("SALESDEMO");
    given.Database = QStringLiteral("/data/given.db");
    // Replaces one name only: SALES still comes from the site file below.
    OverrideAlias(given);
    EXPECT_EQ(ResolveAlias(QStringLiteral("salesdemo")).Database, QStringLiteral("/data/given.db"));
    EXPECT_EQ(ResolveAlias(QStringLiteral("SALES")).Database, Dir.filePath(QStringLiteral("site/crosschart/sales.db")));
    // After this the user's own definition is back, so the override only hid the file's entry. The
    // name is given in lower case to show that clearing ignores case too.
    ClearAliasOverride(QStringLiteral("salesdemo"));
    EXPECT_EQ(ResolveAlias(QStringLiteral("SALESDEMO")).Database,
              Dir.filePath(QStringLiteral("home/crosschart/mine.db")));
}

TEST_F(AliasTest, FilesThatNeverEndAndPasswordsOthersCanReadAreRefused)
{
    const QString fifo = Dir.filePath(QStringLiteral("fifo"));
    // Opening a pipe for reading normally blocks until someone writes, so a plain open would hang
    // the test. The mode is 0600 so that access rights cannot be the reason for the refusal.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    WriteSecret(Dir.filePath(QStringLiteral("shared-pw")), "pw\n",
                QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    WriteSecret(Dir.filePath(QStringLiteral("public-pw")), "pw\n", QFile::ReadOwner | QFile::ReadOther);
    // 100 << 10 is 102400 bytes, above the limit of 65536.
    WriteSecret(Dir.filePath(QStringLiteral("huge-pw")), QByteArray(100 << 10, 'x'));
    // Stricter than 0600 is allowed as well, and a CRLF at the end is dropped whole: "pw\r\n"
    // gives "pw".
    WriteSecret(Dir.filePath(QStringLiteral("readonly-pw")), "pw\r\n", QFile::ReadOwner);
    Write(Ini(), QStringLiteral("[FIFOPW]\ndriver=postgresql\ndatabase=x\npassword_file=%1\n"
                                "[ZEROPW]\ndriver=postgresql\ndatabase=x\npassword_file=/dev/zero\n"
                                "[SHARED]\ndriver=postgresql\ndatabase=x\npassword_file=shared-pw\n"
                                "[PUBLIC]\ndriver=postgresql\ndatabase=x\npassword_file=public-pw\n"
                                "[HUGE]\ndriver=postgresql\ndatabase=x\npassword_file=huge-pw\n"
                                "[PRIVATE]\ndriver=postgresql\ndatabase=x\npassword_file=readonly-pw\n")
                     .arg(fifo)
                     .toUtf8());
    const QString permissions = QStringLiteral("has group or world access; permissions should be u=rw (0600) or less");
    struct TCase {
        const char* Alias;
        QString Message;
    };
    const TCase passwordCases[] = {
        {"FIFOPW", QStringLiteral("Alias FIFOPW: cannot read the password file %1: not a regular file").arg(fifo)},
        {"ZEROPW", QStringLiteral("Alias ZEROPW: cannot read the password file /dev/zero: not a regular file")},
        {"SHARED",
         QStringLiteral("Alias SHARED: the password file %1 ").arg(Dir.filePath(QStringLiteral("shared-pw"))) +
             permissions},
        {"PUBLIC",
         QStringLiteral("Alias PUBLIC: the password file %1 ").arg(Dir.filePath(QStringLiteral("public-pw"))) +
             permissions},
        {"HUGE", QStringLiteral("Alias HUGE: cannot read the password file %1: larger than 65536 bytes")
                     .arg(Dir.filePath(QStringLiteral("huge-pw")))},
    };
    {
        TEnvScope named("CROSSCHART_ALIASES", Ini());
        // The whole message is compared, not a part of it, so nothing from the password file can
        // slip into the text unnoticed.
        for (const TCase& c : passwordCases) {
            SCOPED_TRACE(c.Alias);
            EXPECT_EQ(ResolveError(QString::fromLatin1(c.Alias)), c.Message.toStdString());
        }
        EXPECT_EQ(ResolveAlias(QStringLiteral("PRIVATE")).Password, QStringLiteral("pw"));
    }

    // The aliases file itself: named, or found in the configuration folder.
    for (const QString& file : {fifo, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(file.toStdString());
        TEnvScope named("CROSSCHART_ALIASES", file);
        EXPECT_EQ(ResolveError(QStringLiteral("SALESDEMO")),
                  QStringLiteral("Cannot read the aliases file %1: not a regular file").arg(file).toStdString());
    }
    // 2 << 20 is 2097152 characters, above the limit of 1048576. They form one comment line, which
    // is valid INI text, so size is the only ground for refusal.
    Write(Dir.filePath(QStringLiteral("big.ini")), "; " + QByteArray(2 << 20, 'x') + "\n");
    {
        TEnvScope named("CROSSCHART_ALIASES", Dir.filePath(QStringLiteral("big.ini")));
        EXPECT_THAT(ResolveError(QStringLiteral("SALESDEMO")), HasSubstr("big.ini: larger than 1048576 bytes"));
    }
    TEnvScope noFile("CROSSCHART_ALIASES", QString());
    TEnvScope user("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("home")));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("home/crosschart")));
    const QString userFifo = Dir.filePath(QStringLiteral("home/crosschart/aliases.ini"));
    // The pipe now stands where the search looks for the user's file. It must be reported, not
    // skipped in favour of a system file or a built-in alias.
    ASSERT_EQ(::mkfifo(QFile::encodeName(userFifo).constData(), 0600), 0);
    EXPECT_EQ(ResolveError(QStringLiteral("SALESDEMO")),
              QStringLiteral("Cannot read the aliases file %1: not a regular file").arg(userFifo).toStdString());
}

TEST_F(AliasTest, ValuesKeepTheirQuotedBlanksEscapesAndLaterDefinitions)
{
    struct TCase {
        const char* Written;  // what follows "password=" on its line
        const char* Read;
    };
    // The C++ escapes are undone first, so the file itself holds one backslash where two are
    // written here. In the seventh case the file reads \x41\102C: hex 41 is A, octal 102 is 64 + 2
    // = 66, which is B, and C stands for itself, giving "ABC".
    const TCase cases[] = {
        {"  plain  ", "plain"},          {"\"a;b, c\"  ", "a;b, c"}, {"two words ; comment", "two words"},
        {"\"tab\\there\"", "tab\there"}, {"quote\\\"d", "quote\"d"}, {"back\\\\slash", "back\\slash"},
        {"\\x41\\102C", "ABC"},          {"Émery", "Émery"},         {"", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Written);
        // The file is rewritten for each case, so one value cannot affect the next.
        Write(Ini(), QByteArray("[PG]\ndriver=postgresql\ndatabase=x\npassword=") + c.Written + "\n");
        TEnvScope named("CROSSCHART_ALIASES", Ini());
        EXPECT_EQ(ResolveAlias(QStringLiteral("PG")).Password, QString::fromUtf8(c.Read));
    }

    // A section given twice is one, its later keys winning; keys compare without case.
    Write(Ini(), "[PG]\ndriver=postgresql\ndatabase=first\nPort=1\n[other]\nx=1\n[pg]\nDATABASE=second\n");
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    const TDatabaseAlias twice = ResolveAlias(QStringLiteral("PG"));
    EXPECT_EQ(twice.Database, QStringLiteral("second"));
    EXPECT_EQ(twice.Port, 1);

    // Bytes that are no INI file are refused as such.
    for (const QByteArray& bad : {QByteArray("[PG\ndriver=sqlite\n"), QByteArray("[PG]\njust words\n"),
                                  QByteArray("[PG]\ndriver=\xff\xfe\n")}) {
        Write(Ini(), bad);
        EXPECT_THAT(ResolveError(QStringLiteral("PG")), HasSubstr("it is not an INI file")) << bad.toStdString();
    }
}

// A key a driver does not read, or a value it cannot take, is refused with the file, the
// line and the key; so is a file that is no INI text at all (a picture, say).
TEST_F(AliasTest, BadKeysAndFilesThatAreNoTextAreRefusedWithTheirPlace)
{
    Write(Ini(),
          "; aliases\n"
          "[FILEHOST]\ndriver=sqlite\ndatabase=x.db\nhost=db.example.org\n"
          "[BANANA]\ndriver=sqlite\ndatabase=x.db\ntimeout=banana\n"
          "[TYPO]\ndriver=postgresql\ndatabase=x\npasword=secret\n"
          "[GOOD]\ndriver=clickhouse\ndatabase=x\nhost=ch\nport=8123\nuser=u\ntimeout=9\n");
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    const std::string file = Ini().toStdString();
    struct TCase {
        const char* Alias;
        std::string Message;
    };
    // Exact texts again: for TYPO this proves that the misspelt key is named while its value,
    // likely a password, is not.
    const TCase cases[] = {
        {"FILEHOST", file + ", line 5: Alias FILEHOST: the key 'host' is not one a sqlite alias takes (driver, "
                            "database, timeout)"},
        {"BANANA", file + ", line 9: Alias BANANA: 'banana' is not a valid timeout in seconds (key timeout)"},
        {"TYPO", file + ", line 13: Alias TYPO: the key 'pasword' is not one a postgresql alias takes (driver, "
                        "database, timeout, host, port, user, password, password_file, notify)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Alias);
        EXPECT_EQ(ResolveError(QString::fromLatin1(c.Alias)), c.Message);
    }
    EXPECT_EQ(ResolveAlias(QStringLiteral("GOOD")).Timeout, 9);

    // A PNG named as the aliases file.
    Write(Ini(), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    EXPECT_EQ(ResolveError(QStringLiteral("GOOD")),
              "Cannot read the aliases file " + file + ": it is not an INI file (not text in UTF-8)");
    // A value carried on over two lines does not shift the lines after it.
    Write(Ini(), "[CARRIED]\ndriver=sqlite\ndatabase=a\\\nb.db\nport=1\n");
    EXPECT_EQ(ResolveError(QStringLiteral("CARRIED")),
              file +
                  ", line 5: Alias CARRIED: the key 'port' is not one a sqlite alias takes (driver, database, "
                  "timeout)");
}

// An inline password is parsed where the file's bytes are: no file appears in the
// temporary folder while the aliases are read, not even for a moment.
TEST_F(AliasTest, AnInlinePasswordNeverTouchesTheTemporaryFolder)
{
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    // Qt takes its temporary folder from TMPDIR, so a temporary file made while resolving would
    // land in the watched folder. The aliases file is in the fixture's folder, so writing it
    // causes no event here.
    TEnvScope tmp("TMPDIR", temporary.path());
    Write(Ini(), "[PG]\ndriver=postgresql\ndatabase=x\npassword=\"s3cret-inline\"\n");
    TEnvScope named("CROSSCHART_ALIASES", Ini());

    // Non-blocking, because no event is the expected outcome and a blocking read would then wait
    // forever.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch starts before the first resolve, so even a file that is created and deleted again
    // leaves an event behind. IN_MOVED_TO adds files renamed into the folder.
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(temporary.path()).constData(), IN_CREATE | IN_MOVED_TO), 0);
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(ResolveAlias(QStringLiteral("PG")).Password, QStringLiteral("s3cret-inline"));
    // Large enough for at least one event with the longest file name. A buffer too small for the
    // next event would make read() fail, which the check below could not tell from silence.
    char events[4096];
    const ssize_t read = ::read(watch, events, sizeof events);
    ::close(watch);
    // With nothing to report, the non-blocking read returns -1; a positive count means that at
    // least one event was recorded.
    EXPECT_LE(read, 0) << "a file was created in the temporary folder";
    EXPECT_TRUE(QDir(temporary.path()).isEmpty());
}

TEST_F(AliasTest, ALinkThatLeadsRoundInACircleIsSaidSo)
{
    const QString loop = Dir.filePath(QStringLiteral("loop.ini"));
    // Makes a symbolic link that points to itself, so following it never reaches a file. A plain
    // existence check would call it missing, whereas the message must give the true cause.
    ASSERT_TRUE(QFile::link(loop, loop));
    TEnvScope named("CROSSCHART_ALIASES", loop);
    const std::string message = ResolveError(QStringLiteral("SALESDEMO"));
    EXPECT_THAT(message, HasSubstr("Cannot read the aliases file " + loop.toStdString() + ": "));
    // The reason is the system's own wording, so it is lowered first and the match does not depend
    // on its capital letters.
    EXPECT_THAT(QString::fromStdString(message).toLower().toStdString(),
                HasSubstr("too many levels of symbolic links"));
}
