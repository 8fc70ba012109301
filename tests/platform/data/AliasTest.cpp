#include "TestDatabase.h"
#include "platform/data/Alias.h"
#include "platform/data/DBError.h"
#include "platform/data/Table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// Sets (or, with a null value, unsets) an environment variable for a scope.
class TEnvScope {
public:
    TEnvScope(const char* name, const QString& value) : FName(name), FOld(qgetenv(name)), FWasSet(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
    ~TEnvScope()
    {
        if (FWasSet)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    QByteArray FOld;
    bool FWasSet;
};

void Write(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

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
    const bool active = t->Active();
    t->Free();
    EXPECT_FALSE(active);
    return message;
}

class AliasTest : public ::testing::Test {
protected:
    QTemporaryDir Dir;
    QString Ini() const { return Dir.filePath(QStringLiteral("aliases.ini")); }
};

}  // namespace

TEST_F(AliasTest, SalesDemoIsBuiltInAndFoundBesideTheProgram)
{
    TEnvScope noFile("CROSSCHART_ALIASES", QString());
    TEnvScope config("XDG_CONFIG_HOME", Dir.path());
    TEnvScope noOverride("CROSSCHART_SALESDEMO", QString());
    for (const QString& name : {QStringLiteral("SALESDEMO"), QStringLiteral("salesdemo")}) {
        const TDatabaseAlias alias = ResolveAlias(name);
        EXPECT_EQ(alias.Name, QStringLiteral("SALESDEMO"));
        EXPECT_EQ(alias.Driver, TDatabaseAlias::drSqlite);
        EXPECT_TRUE(alias.Database.endsWith(QStringLiteral("share/crosschart/salesdemo.db")));
    }
    ASSERT_TRUE(QFileInfo::exists(SampleDatabasePath())) << SampleDatabasePath().toStdString();
    auto* t = new TTable(nullptr);
    t->SetDatabaseName(QStringLiteral("SALESDEMO"));
    t->SetTableName(QStringLiteral("orders"));
    t->Open();
    EXPECT_EQ(t->RecordCount(), 1200);
    EXPECT_EQ(t->FieldByName(QStringLiteral("SaleDate"))->DataType(), ftDateTime);
    EXPECT_EQ(t->FieldByName(QStringLiteral("AmountPaid"))->DataType(), ftCurrency);
    EXPECT_EQ(t->FieldByName(QStringLiteral("ShipVIA"))->DataType(), ftString);
    t->Free();
}

TEST_F(AliasTest, TheAliasesFileComesFromTheEnvironmentOrTheConfigFolder)
{
    {
        TEnvScope named("CROSSCHART_ALIASES", QStringLiteral("/x/a.ini"));
        EXPECT_EQ(AliasesFilePath(), QStringLiteral("/x/a.ini"));
    }
    TEnvScope noFile("CROSSCHART_ALIASES", QString());
    {
        TEnvScope config("XDG_CONFIG_HOME", QStringLiteral("/cfg"));
        EXPECT_EQ(AliasesFilePath(), QStringLiteral("/cfg/crosschart/aliases.ini"));
    }
    TEnvScope noConfig("XDG_CONFIG_HOME", QString());
    EXPECT_EQ(AliasesFilePath(), QDir::homePath() + QStringLiteral("/.config/crosschart/aliases.ini"));
}

TEST_F(AliasTest, AFileDefinesAliasesAndMayRedefineSalesDemo)
{
    Write(Ini(), "; the test's aliases\n"
                 "[salesdemo]\ndriver=sqlite\ndatabase=demo/other.db\n"
                 "[SALES]\ndriver = postgresql\nhost=/run/pg\nport=5433\ndatabase=sales\nuser=reader\n"
                 "password_file=secret.txt\n"
                 "[BADDRIVER]\ndriver=oracle\ndatabase=x\n"
                 "[NODB]\ndriver=sqlite\n"
                 "[BADPORT]\ndriver=postgresql\ndatabase=x\nport=99999\n");
    Write(Dir.filePath(QStringLiteral("secret.txt")), "pa ss\n");
    TEnvScope named("CROSSCHART_ALIASES", Ini());

    const TDatabaseAlias demo = ResolveAlias(QStringLiteral("SALESDEMO"));
    EXPECT_EQ(demo.Database, Dir.filePath(QStringLiteral("demo/other.db")));
    const TDatabaseAlias sales = ResolveAlias(QStringLiteral("sales"));
    EXPECT_EQ(sales.Driver, TDatabaseAlias::drPostgreSQL);
    EXPECT_EQ(sales.Host, QStringLiteral("/run/pg"));
    EXPECT_EQ(sales.Port, 5433);
    EXPECT_EQ(sales.Database, QStringLiteral("sales"));
    EXPECT_EQ(sales.User, QStringLiteral("reader"));
    EXPECT_EQ(sales.Password, QStringLiteral("pa ss"));

    struct TCase {
        const char* Alias;
        const char* Message;
    };
    const TCase failures[] = {
        {"BADDRIVER", "Alias BADDRIVER: unknown driver 'oracle'"},
        {"NODB", "Alias NODB names no database"},
        {"BADPORT", "Alias BADPORT: '99999' is not a valid port"},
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
    const QString missing = Dir.filePath(QStringLiteral("nothere/missing.db"));
    const QString missingHere = Dir.filePath(QStringLiteral("missing.db"));
    Write(Ini(), QStringLiteral("[GONE]\ndriver=sqlite\ndatabase=%1\n[GONEHERE]\ndriver=sqlite\ndatabase=%2\n")
                     .arg(missing, missingHere)
                     .toUtf8());
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    EXPECT_THAT(OpenError(QStringLiteral("GONE")), HasSubstr("unable to open database file\nFile: " + missing.toStdString() + "\nAlias: GONE"));
    EXPECT_THAT(OpenError(QStringLiteral("GONEHERE")), HasSubstr("unable to open database file"));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_FALSE(QFileInfo::exists(missingHere));
    {
        TEnvScope absent("CROSSCHART_ALIASES", Dir.filePath(QStringLiteral("none.ini")));
        EXPECT_THAT(OpenError(QStringLiteral("SALESDEMO")), HasSubstr("none.ini does not exist"));
    }
}

TEST_F(AliasTest, AFileThatIsNoDatabaseFailsWithTheEnginesWords)
{
    const QString junk = Dir.filePath(QStringLiteral("junk.db"));
    Write(junk, QByteArray(4096, 'x'));
    Write(Ini(), QStringLiteral("[JUNK]\ndriver=sqlite\ndatabase=%1\n").arg(junk).toUtf8());
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    EXPECT_THAT(OpenError(QStringLiteral("JUNK")), HasSubstr("file is not a database\nFile: "));
}

TEST_F(AliasTest, APasswordNeverAppearsInAMessage)
{
    // A server that cannot be there: the connection fails and says why, without the password.
    const QString password = QStringLiteral("Tr0ub4dor&3-secret");
    Write(Dir.filePath(QStringLiteral("pw")), password.toUtf8() + "\n");
    Write(Ini(), QStringLiteral("[INLINE]\ndriver=postgresql\nhost=%1\nport=1\ndatabase=x\nuser=u\npassword=%2\n"
                                "[FROMFILE]\ndriver=postgresql\nhost=%1\nport=1\ndatabase=x\nuser=u\npassword_file=pw\n"
                                "[NOFILE]\ndriver=postgresql\nhost=%1\ndatabase=x\npassword_file=nofile\n")
                     .arg(Dir.filePath(QStringLiteral("nosocket")), password)
                     .toUtf8());
    TEnvScope named("CROSSCHART_ALIASES", Ini());
    for (const char* alias : {"INLINE", "FROMFILE"}) {
        SCOPED_TRACE(alias);
        const std::string message = OpenError(QString::fromLatin1(alias));
        EXPECT_FALSE(message.empty());
        EXPECT_THAT(message, HasSubstr(std::string("Alias: ") + alias));
        EXPECT_THAT(message, Not(HasSubstr("Tr0ub4dor")));
    }
    EXPECT_THAT(OpenError(QStringLiteral("NOFILE")), HasSubstr("cannot read the password file"));
}
