// SPDX-License-Identifier: MIT
// The program's own alias SALESDEMO, as the program registers it with the data layer.
#include "app/SampleAlias.h"
#include "platform/data/Alias.h"
#include "platform/data/Table.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The aliases file named for the test, empty until a case writes it.
class SampleAlias : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Opening for writing creates the file with nothing in it, and the temporary QFile closes
        // it again at the end of the statement.
        ASSERT_TRUE(QFile(Ini()).open(QIODevice::WriteOnly));
        qputenv("CROSSCHART_ALIASES", Ini().toUtf8());
    }
    void TearDown() override
    {
        // The database set here outlives the fixture, so it is cleared for the next case.
        SetSampleDatabase(QString());
        // An unset variable and an empty one both read back as an empty array; the flag tells them
        // apart, so an unset one is removed again.
        if (FHadAliases)
            qputenv("CROSSCHART_ALIASES", FOldAliases);
        else
            qunsetenv("CROSSCHART_ALIASES");
    }
    QString Ini() const { return FDir.filePath(QStringLiteral("aliases.ini")); }
    void WriteIni(const QByteArray& Text)
    {
        // The file closes when this function returns, so the text is on disk before the caller
        // resolves an alias.
        QFile file(Ini());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(Text);
    }

    QTemporaryDir FDir;

private:
    // Both members are initialised at construction, before SetUp replaces the variable, so they
    // hold the value from outside the test.
    const bool FHadAliases = qEnvironmentVariableIsSet("CROSSCHART_ALIASES");
    const QByteArray FOldAliases = qgetenv("CROSSCHART_ALIASES");
};

}  // namespace

TEST_F(SampleAlias, SalesDemoIsBuiltInAndFoundBesideTheProgram)
{
    ASSERT_TRUE(qEnvironmentVariableIsEmpty("CROSSCHART_SALESDEMO"));
    RegisterSampleAlias();
    // Either spelling finds the alias, and the name comes back in capitals.
    for (const QString& name : {QStringLiteral("SALESDEMO"), QStringLiteral("salesdemo")}) {
        const TDatabaseAlias alias = ResolveAlias(name);
        EXPECT_EQ(alias.Name, QStringLiteral("SALESDEMO"));
        EXPECT_EQ(alias.Driver, QStringLiteral("sqlite"));
        // Only the tail of the path is compared, as the directory before it varies with the
        // installation.
        EXPECT_TRUE(alias.Database.endsWith(QStringLiteral("share/crosschart/salesdemo.db")));
    }
    ASSERT_TRUE(QFileInfo::exists(SampleDatabasePath())) << SampleDatabasePath().toStdString();
    auto* t = new TTable(nullptr);
    t->SetDatabaseName(SampleAliasName());
    t->SetTableName(QStringLiteral("orders"));
    t->Open();
    EXPECT_EQ(t->RecordCount(), 1200);
    EXPECT_EQ(t->FieldByName(QStringLiteral("SaleDate"))->DataType(), ftDateTime);
    EXPECT_EQ(t->FieldByName(QStringLiteral("AmountPaid"))->DataType(), ftCurrency);
    EXPECT_EQ(t->FieldByName(QStringLiteral("ShipVIA"))->DataType(), ftString);
    t->Free();
}

TEST_F(SampleAlias, AFileMayRedefineSalesDemoAndTheCommandLinesDatabaseBeatsTheFile)
{
    RegisterSampleAlias();
    // The section is in small letters yet answers to SALESDEMO, and the relative mine.db resolves
    // against the directory of the aliases file. No such database is created: only the path is
    // checked.
    WriteIni("[salesdemo]\ndriver=sqlite\ndatabase=mine.db\n");
    EXPECT_EQ(ResolveAlias(QStringLiteral("SALESDEMO")).Database, FDir.filePath(QStringLiteral("mine.db")));
    EXPECT_EQ(ResolveAlias(QStringLiteral("SALESDEMO")).Name, QStringLiteral("SALESDEMO"));

    SetSampleDatabase(QStringLiteral("/data/given.db"));
    EXPECT_EQ(ResolveAlias(QStringLiteral("salesdemo")).Database, QStringLiteral("/data/given.db"));
    // Registering the classes again (a second window) leaves the command line's choice alone.
    RegisterSampleAlias();
    EXPECT_EQ(ResolveAlias(QStringLiteral("SALESDEMO")).Database, QStringLiteral("/data/given.db"));
    // Clearing the choice brings back the file's entry, which was overridden but not lost.
    SetSampleDatabase(QString());
    EXPECT_EQ(ResolveAlias(QStringLiteral("SALESDEMO")).Database, FDir.filePath(QStringLiteral("mine.db")));
}
