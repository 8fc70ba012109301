// SPDX-License-Identifier: MIT
// Writing records back: only where a key names one record for good, only while the changed
// fields still hold what was read, and all edits of a post or none.
#include "EngineFixture.h"
#include "platform/data/DBError.h"

namespace {

class TableEditsTest : public TEngineTest {
protected:
    // The schema of a case on this engine (null: the engine has no such table).
    template <class T>
    const char* Schema(const T& Case) const
    {
        if (GetParam() == TTestEngine::PostgreSQL)
            return Case.Postgres;
        if (GetParam() == TTestEngine::MariaDB)
            return Case.MariaDb;
        return Case.Sqlite;
    }

    // The record at Position as it was read, for an edit of it.
    TRecordEdit EditOf(int Position, int Field, const QVariant& Value)
    {
        Table->First();
        for (int i = 0; i < Position; ++i)
            Table->Next();
        TRecordEdit edit;
        for (int f = 0; f < Table->Fields().Count(); ++f)
            edit.Original.push_back(Table->Fields()[f]->Value());
        edit.Changes[Field] = Table->Fields()[Field]->ConvertForWrite(Value);
        // Moving to a record by its key finishes the walk, which would hold SQLite's read
        // lock against the other program's writes until the event loop runs.
        Table->First();
        return edit;
    }
};

CC_INSTANTIATE_ENGINES(TableEditsTest);

TEST_P(TableEditsTest, OnlyAKeyThatNamesOneRecordForGoodMakesATableEditable)
{
    const QString noKey = QStringLiteral("This table has no key to find a record by; its records cannot be edited.");
    const struct {
        const char* Name;
        const char* Sqlite;
        const char* Postgres;
        const char* MariaDb;
        bool Editable;
    } cases[] = {
        {"an integer primary key", "(Code INTEGER PRIMARY KEY, Amount REAL)",
         "(\"Code\" integer PRIMARY KEY, \"Amount\" double precision)", "(Code int PRIMARY KEY, Amount double)", true},
        {"a text primary key", "(Code TEXT PRIMARY KEY, Amount REAL)",
         "(\"Code\" text PRIMARY KEY, \"Amount\" double precision)", "(Code varchar(20) PRIMARY KEY, Amount double)",
         true},
        {"a table without rowid", "(Code TEXT PRIMARY KEY, Amount REAL) WITHOUT ROWID", nullptr, nullptr, true},
        {"a unique key of NOT NULL columns", "(Code TEXT NOT NULL UNIQUE, Amount REAL)",
         "(\"Code\" text NOT NULL UNIQUE, \"Amount\" double precision)",
         "(Code varchar(20) NOT NULL UNIQUE, Amount double)", true},
        {"a unique key that admits NULL", "(Code TEXT UNIQUE, Amount REAL)",
         "(\"Code\" text UNIQUE, \"Amount\" double precision)", "(Code varchar(20) UNIQUE, Amount double)", false},
        {"no key (the row address is reused)", "(Code TEXT, Amount REAL)",
         "(\"Code\" text, \"Amount\" double precision)", "(Code varchar(20), Amount double)", false},
    };
    const QString name = Db->TableName() + QStringLiteral("_edits");
    const QString quoted = u'"' + name + u'"';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const char* schema = Schema(c);
        if (!schema)
            continue;
        Db->Execute(QStringLiteral("DROP TABLE IF EXISTS ") + quoted);
        Db->Execute(QStringLiteral("CREATE TABLE ") + quoted + QString::fromLatin1(schema));
        Db->Execute(QStringLiteral("INSERT INTO ") + quoted + QStringLiteral(" VALUES ('1', 10), ('2', 20)"));
        Table->Close();
        Table->SetTableName(name);
        Table->Open();
        EXPECT_EQ(Table->EditRefusal(), c.Editable ? QString() : noKey);
        const TRecordEdit edit = EditOf(1, 1, 25.5);
        if (c.Editable) {
            Table->PostEdits({edit});
        } else {
            EXPECT_THROW(Table->PostEdits({edit}), EDatabaseError);
            Table->Edit();
            Table->Fields()[1]->SetAsFloat(25.5);
            EXPECT_THROW(Table->Post(), EDatabaseError);
            Table->Cancel();
        }
        EXPECT_EQ(Db->Scalar(QStringLiteral("SELECT \"Amount\" FROM ") + quoted + QStringLiteral(" WHERE \"Code\" = ?"),
                             {QStringLiteral("2")})
                      .toDouble(),
                  c.Editable ? 25.5 : 20);
        EXPECT_EQ(Db->Scalar(QStringLiteral("SELECT \"Amount\" FROM ") + quoted + QStringLiteral(" WHERE \"Code\" = ?"),
                             {QStringLiteral("1")})
                      .toDouble(),
                  10);
    }
    Table->Close();
    Db->Execute(QStringLiteral("DROP TABLE IF EXISTS ") + quoted);
}

TEST_P(TableEditsTest, AFieldAnotherProgramChangedStopsThePostAndNothingOfItIsWritten)
{
    Table->Open();
    const int amount = Table->FieldByName(QStringLiteral("AmountPaid"))->Index();
    const std::vector<TRecordEdit> edits = {EditOf(0, amount, 1.25), EditOf(1, amount, 2.5)};
    const QVariant first = Db->Scalar(QStringLiteral("SELECT \"AmountPaid\" FROM %T WHERE \"OrderNo\" = ?"),
                                      {edits[0].Original[0]});
    const QVariant secondKey = edits[1].Original[0];

    // The second record's amount changed meanwhile: neither edit is written.
    Db->Execute(QStringLiteral("UPDATE %T SET \"AmountPaid\" = 777 WHERE \"OrderNo\" = ?"), {secondKey});
    try {
        Table->PostEdits(edits);
        ADD_FAILURE() << "the post went through";
    } catch (const ERecordChanged& changed) {
        EXPECT_EQ(changed.Edit(), 1u);
        EXPECT_EQ(changed.Message(), QStringLiteral("The record was changed by another program since it was read."));
    }
    EXPECT_EQ(Db->Scalar(QStringLiteral("SELECT \"AmountPaid\" FROM %T WHERE \"OrderNo\" = ?"), {edits[0].Original[0]}),
              first);
    EXPECT_EQ(Db->Scalar(QStringLiteral("SELECT \"AmountPaid\" FROM %T WHERE \"OrderNo\" = ?"), {secondKey}).toDouble(),
              777);

    // Another field of it changed: the edit of the amount still holds, and leaves that
    // change in place.
    Db->Execute(QStringLiteral("UPDATE %T SET \"AmountPaid\" = ?, \"Note\" = 'theirs' WHERE \"OrderNo\" = ?"),
                {edits[1].Original[static_cast<size_t>(amount)], secondKey});
    Table->PostEdits(edits);
    EXPECT_EQ(Db->Scalar(QStringLiteral("SELECT \"AmountPaid\" FROM %T WHERE \"OrderNo\" = ?"), {secondKey}).toDouble(),
              2.5);
    EXPECT_EQ(Db->Scalar(QStringLiteral("SELECT \"Note\" FROM %T WHERE \"OrderNo\" = ?"), {secondKey}).toString(),
              QStringLiteral("theirs"));

    // A record that has gone is a change too.
    const TRecordEdit gone = EditOf(2, amount, 9.0);
    Db->Execute(QStringLiteral("DELETE FROM %T WHERE \"OrderNo\" = ?"), {gone.Original[0]});
    EXPECT_THROW(Table->PostEdits({gone}), ERecordChanged);
    EXPECT_EQ(Db->Count(QStringLiteral("\"OrderNo\" = ") + gone.Original[0].toString()), 0);
}

}  // namespace
