// SPDX-License-Identifier: MIT
#include "EngineFixture.h"
#include "platform/core/MetaClass.h"
#include "platform/data/DBError.h"
#include "platform/data/DataClasses.h"
#include "platform/data/DataSource.h"
#include "platform/data/engines/sqlite/SqliteEngine.h"

#include <gtest/gtest.h>

#include <QVariant>

// Checks that tables and data sources can be found, created and set by name through their
// registered metadata, that engine errors become readable lines, and that declared SQLite column
// types map to field types. These checks call the code directly, without a fixture. The streamed
// table test is the exception: it runs on the engine fixture's table and follows the order a
// design reader uses, which is to mark the object as loading, set its properties, then report that
// loading has ended.
TEST(DataClasses, AStoredDesignCanCreateAndSetThem)
{
    RegisterDataClasses();
    // The second call shows that registering again is allowed; the lookups below must still work
    // after it.
    RegisterDataClasses();
    const TMetaClass& tableClass = FindClass(QStringLiteral("TTable"));
    TObject* made = tableClass.CreateInstance(nullptr);
    auto* table = dynamic_cast<TTable*>(made);
    ASSERT_NE(table, nullptr);
    struct TCase {
        const char* Property;
        QVariant Value;
    };
    const TCase cases[] = {
        {"DatabaseName", QStringLiteral("SALESDEMO")},
        {"TableName", QStringLiteral("orders")},
        {"Filter", QStringLiteral("SaleDate > 01-12-1994")},
        {"Filtered", true},
        {"FilterOptions", 1u},
        {"Active", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Property);
        const TPropertyInfo* p = tableClass.FindProperty(QString::fromLatin1(c.Property));
        ASSERT_NE(p, nullptr);
        p->Set(*table, c.Value);
        EXPECT_EQ(p->Get(*table), c.Value);
    }
    EXPECT_EQ(table->FilterOptions(), foCaseInsensitive);
    table->Free();

    const TMetaClass& sourceClass = FindClass(QStringLiteral("TDataSource"));
    EXPECT_NE(sourceClass.FindProperty(QStringLiteral("DataSet")), nullptr);
    EXPECT_NE(sourceClass.FindProperty(QStringLiteral("Enabled")), nullptr);
}

TEST(DataClasses, EngineErrorsWithoutTextShowTheCode)
{
    EXPECT_EQ(EngineErrorLines(QString(), 0x2a04), QStringList{QStringLiteral("Engine error $2a04")});
    // The blank line is dropped, the other lines are trimmed, the extra line goes last, and the
    // code 1 is left out because there is a text.
    EXPECT_EQ(EngineErrorLines(QStringLiteral("first\n\n second \n"), 1, {QStringLiteral("Alias: X")}),
              (QStringList{QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("Alias: X")}));
}

class StreamedTableTest : public TEngineTest {};
CC_INSTANTIATE_ENGINES(StreamedTableTest);

TEST_P(StreamedTableTest, AnActiveTableReadFromADesignOpensWhenReadingEnds)
{
    Table->SetLoading();
    // While the table is loading, this request is only remembered, and Loaded carries it out.
    Table->SetActive(true);
    EXPECT_FALSE(Table->Active());
    Table->Loaded();
    EXPECT_TRUE(Table->Active());
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1001);
}

TEST(DataClasses, SqliteColumnsTakeTheirTypeFromTheDeclaredType)
{
    struct TCase {
        const char* Declared;
        TFieldType Type;
    };
    // Letter case and a size in parentheses must not matter, as "bigint" and "VARCHAR(7)" show,
    // and a column declared without a type counts as text.
    const TCase cases[] = {
        {"INTEGER", ftInteger},     {"bigint", ftInteger}, {"VARCHAR(7)", ftString}, {"TEXT", ftString},
        {"CLOB", ftString},         {"", ftString},        {"DATETIME", ftDateTime}, {"TIMESTAMP", ftDateTime},
        {"DATE", ftDate},           {"TIME", ftTime},      {"BOOLEAN", ftBoolean},   {"CURRENCY", ftCurrency},
        {"MONEY", ftCurrency},      {"FLOAT", ftFloat},    {"REAL", ftFloat},        {"DOUBLE PRECISION", ftFloat},
        {"NUMERIC(10,2)", ftFloat}, {"BLOB", ftBlob},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Declared);
        EXPECT_EQ(SqliteFieldType(QString::fromLatin1(c.Declared)), c.Type);
    }
}
