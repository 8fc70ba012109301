// SPDX-License-Identifier: MIT
#include "EngineFixture.h"
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "platform/data/DataSource.h"

#include <gmock/gmock.h>

#include <limits>

#include <QCoreApplication>
#include <QStringList>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// Gives a std::string, which compares directly with the const char* texts of the case tables and
// suits HasSubstr.
std::string Text(const QString& s)
{
    return s.toStdString();
}

// Records what a data source reports, as short texts: "state:dsBrowse", "data", "data:Qty",
// "update".
class TEventLog {
public:
    // The handlers capture this, so the log must live as long as the source can fire; the tests
    // free the source before the log goes out of scope.
    explicit TEventLog(TDataSource* source) : FSource(source)
    {
        source->OnStateChange = [this](TObject* sender) {
            EXPECT_EQ(sender, FSource);
            // Indexed by the state's numeric value, so the order here must match that of the
            // enumeration: dsEdit is 2 and dsInsert is 3.
            static const char* names[] = {"dsInactive", "dsBrowse", "dsEdit", "dsInsert"};
            Events << QStringLiteral("state:") + QLatin1String(names[FSource->State()]);
        };
        source->OnDataChange = [this](TObject* sender, TField* field) {
            EXPECT_EQ(sender, FSource);
            // A null field means that the record as a whole may have changed, not one field; it is
            // logged as plain "data".
            Events << (field ? QStringLiteral("data:") + field->FieldName() : QStringLiteral("data"));
        };
        source->OnUpdateData = [this](TObject* sender) {
            EXPECT_EQ(sender, FSource);
            // The state is logged with the event to show that it arrives before Post leaves the
            // editing state: "update:2" from an edit, "update:3" from an insert.
            Events << QStringLiteral("update:") + QString::number(FSource->State());
        };
    }
    // Empties the log as it returns it, so each check sees only the events since the previous
    // call.
    QStringList Take()
    {
        QStringList taken = Events;
        Events.clear();
        return taken;
    }
    QStringList Events;

private:
    TDataSource* FSource;
};

QStringList L(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* i : items)
        list << QString::fromLatin1(i);
    return list;
}

}  // namespace

// The expectations below rest on the fixture's six rows, with the keys 1001 to 1006, and on Table
// being closed when a test starts.
class DataSetTest : public TEngineTest {};
CC_INSTANTIATE_ENGINES(DataSetTest);

TEST_P(DataSetTest, WalksEveryRecordInKeyOrderAndStopsOnTheLast)
{
    EXPECT_THAT(OpenAndWalk(), ElementsAre(1001, 1002, 1003, 1004, 1005, 1006));
    EXPECT_TRUE(Table->Eof());
    // At the end the fields still show the last record, as they do in every data set.
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("last"));
    // Another Next at the end must neither raise an error nor move the cursor; it takes First to
    // clear Eof again.
    Table->Next();
    EXPECT_TRUE(Table->Eof());
    Table->First();
    EXPECT_FALSE(Table->Eof());
    EXPECT_TRUE(Table->Bof());
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1001);
    EXPECT_EQ(Table->RecordCount(), 6);
}

TEST_P(DataSetTest, FieldsHaveTheColumnsTypesAndTexts)
{
    Table->Open();
    ASSERT_EQ(Table->Fields().Count(), 7);
    struct TCase {
        const char* Name;
        TFieldType Types[2];  // SQLite, PostgreSQL
        const char* Text;     // of record 1001 under en_US
        // Zero means that AsFloat is not checked, which the text columns need because "DHL" would
        // raise a conversion error. A date reads as its day number counted from 30 December 1899:
        // 1 January 1994 is 34335, so 12 January is 34346.
        double Number;
    };
    const TCase cases[] = {
        {"OrderNo", {ftInteger, ftInteger}, "1001", 1001},
        {"ShipVIA", {ftString, ftString}, "DHL", 0},
        {"SaleDate", {ftDateTime, ftDateTime}, "1/12/1994", 34346},
        {"AmountPaid", {ftCurrency, ftFloat}, "250", 250},
        {"Qty", {ftInteger, ftInteger}, "1", 1},
        {"Paid", {ftBoolean, ftBoolean}, "False", 0},
        {"Note", {ftString, ftString}, "O'Brien", 0},
    };
    // Picks the column of Types: an engine that works on a file is SQLite, index 0, and the other
    // is PostgreSQL, index 1.
    const int engine = GetParam().File() ? 0 : 1;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TField* f = Table->FieldByName(QString::fromLatin1(c.Name));
        EXPECT_EQ(f->DataType(), c.Types[engine]);
        EXPECT_EQ(Text(f->AsString()), c.Text);
        EXPECT_FALSE(f->IsNull());
        if (c.Number != 0) {
            EXPECT_DOUBLE_EQ(f->AsFloat(), c.Number);
        }
    }
    EXPECT_TRUE(Table->FieldByName(QStringLiteral("OrderNo"))->IsIndexField());
    // Comparing the pointers shows that the lookup ignores case and returns the same field object,
    // not a copy.
    EXPECT_EQ(Table->FieldByName(QStringLiteral("shipvia")), Table->FieldByName(QStringLiteral("ShipVIA")));
}

TEST_P(DataSetTest, NullsFloatsAndDatesReadAsTheLocaleShowsThem)
{
    Table->Open();
    Table->Next();  // 1002: Qty null, Note null, amount 0
    TField* qty = Table->FieldByName(QStringLiteral("Qty"));
    EXPECT_TRUE(qty->IsNull());
    // QString treats a null and an empty string as equal, so this asks only for an empty text;
    // IsNull is what tells a null column from an empty one.
    EXPECT_EQ(qty->AsString(), QString());
    EXPECT_EQ(qty->AsFloat(), 0);
    EXPECT_TRUE(Table->FieldByName(QStringLiteral("Note"))->IsNull());
    EXPECT_EQ(Table->FieldByName(QStringLiteral("AmountPaid"))->AsString(), QStringLiteral("0"));

    // This relies on 1006 being present: Next stays on the last record at the end, so the
    // condition has to be met by a row of the table.
    while (Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger() != 1006)
        Table->Next();
    // 0.1 has no exact binary form, so the text must be the short one and not the long run of
    // digits behind it.
    EXPECT_EQ(Table->FieldByName(QStringLiteral("AmountPaid"))->AsString(), QStringLiteral("0.1"));
    {
        TLocaleScope german("de_DE");
        // The cached text belongs to the record; a new record is converted afresh.
        Table->First();
        Table->Next();
        Table->Next();
        Table->Next();  // 1004
        EXPECT_EQ(Table->FieldByName(QStringLiteral("AmountPaid"))->AsString(), QStringLiteral("1234,5"));
        EXPECT_EQ(Table->FieldByName(QStringLiteral("SaleDate"))->AsString(), QStringLiteral("02.12.1994"));
    }
}

TEST_P(DataSetTest, AWalkUnderAnotherLocaleShowsItsTexts)
{
    Table->Open();
    TField* date = Table->FieldByName(QStringLiteral("SaleDate"));
    TField* amount = Table->FieldByName(QStringLiteral("AmountPaid"));
    // Starts from First on each call, so it can be run again under another locale with the same
    // two field pointers.
    auto texts = [&] {
        QStringList seen;
        for (Table->First(); !Table->Eof(); Table->Next())
            seen << date->AsString() + u' ' + amount->AsString();
        return seen;
    };
    const QStringList us = texts();
    // Index 3 is the fourth record in key order, 1004.
    EXPECT_EQ(us.at(3), QStringLiteral("12/2/1994 1234.5"));
    TLocaleScope german("de_DE");
    // The second walk passes the same records and values, so a text remembered from the first walk
    // without regard to the locale would come back as "12/2/1994 1234.5".
    const QStringList de = texts();
    EXPECT_EQ(de.at(3), QStringLiteral("02.12.1994 1234,5"));
}

TEST_P(DataSetTest, AsStringOfTheSameRecordIsConvertedOnce)
{
    Table->Open();
    TField* date = Table->FieldByName(QStringLiteral("SaleDate"));
    // Keeping this copy alive holds on to its buffer, so a second conversion could not land on the
    // same address by chance.
    const QString first = date->AsString();
    const QString again = date->AsString();
    EXPECT_EQ(first, again);
    // The same shared text, not a second conversion.
    EXPECT_EQ(first.constData(), again.constData());
}

TEST_P(DataSetTest, FieldByNameNamesTheMissingFieldAndTheDataSet)
{
    Table->Open();
    try {
        Table->FieldByName(QStringLiteral("Nope"));
        // FAIL() records the failure and returns from the test; it does not throw, so the handler
        // below sees only what FieldByName raised.
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'Nope' not found"));
    }
    // Once the data set has a name, the name goes in front of the message; without one the message
    // stands alone.
    Table->SetName(QStringLiteral("OrdersTable"));
    try {
        Table->FieldByName(QStringLiteral("Nope"));
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("OrdersTable: Field 'Nope' not found"));
    }
}

TEST_P(DataSetTest, AsFloatOfATextThatIsNoNumberRaisesTheConversionError)
{
    Table->Open();
    TField* via = Table->FieldByName(QStringLiteral("ShipVIA"));
    // The conversion is tried twice on the same record, here for the type of the error and below
    // for its text.
    EXPECT_THROW(via->AsFloat(), EConvertError);
    try {
        via->AsFloat();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'DHL' is not a valid floating point value"));
    }
    // The failure changes nothing: the record is still readable.
    EXPECT_EQ(via->AsString(), QStringLiteral("DHL"));
}

TEST_P(DataSetTest, BookmarksLeadBackToTheSameRecord)
{
    Table->Open();
    Table->Next();
    Table->Next();  // 1003
    TBookmark mark = Table->GetBookmark();
    // Walk starts at the current record, not at the first, and leaves the cursor at the end, so
    // the bookmark has to undo both the move and Eof.
    Walk();
    ASSERT_TRUE(Table->Eof());
    Table->GotoBookmark(mark);
    EXPECT_FALSE(Table->Eof());
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1003);
    // The walk goes on from there.
    EXPECT_THAT(Walk(), ElementsAre(1003, 1004, 1005, 1006));

    // A bookmark taken at the end stands for the last record.
    TBookmark atEnd = Table->GetBookmark();
    Table->First();
    Table->GotoBookmark(atEnd);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1006);
    // Freeing resets the caller's own variable, which is why mark can be tested and passed on
    // afterwards.
    Table->FreeBookmark(mark);
    EXPECT_TRUE(mark.IsEmpty());
    Table->GotoBookmark(mark);  // empty: nothing happens
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1006);
}

TEST_P(DataSetTest, ABookmarkOfAGoneRecordFailsAndTheCursorStays)
{
    Table->Open();
    Table->Next();  // 1002
    const TBookmark gone = Table->GetBookmark();
    // Walked to the end, the table holds no read lock that would keep SQLite's writers out.
    Walk();
    // The deletion is sent as SQL instead of going through Table, so Table can learn of it only
    // when it looks for the bookmarked record.
    Db->Execute(QStringLiteral("DELETE FROM %T WHERE ") + Db->Quoted(QStringLiteral("OrderNo")) +
                QStringLiteral(" = 1002"));
    // The user comes back later: the event loop has run, and the opening's snapshot is over.
    QCoreApplication::processEvents();
    try {
        Table->GotoBookmark(gone);
        FAIL() << "no error";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Record not found"));
    }
    // The failed jump must leave the cursor where the walk ended, on 1006 with Eof still set, and
    // not on a neighbour of the missing 1002.
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1006);
    EXPECT_TRUE(Table->Eof());
}

TEST_P(DataSetTest, AnEmptyTableIsAtItsEndAtOnce)
{
    Db->Execute(QStringLiteral("DELETE FROM %T"));
    Table->Open();
    EXPECT_TRUE(Table->Eof());
    EXPECT_TRUE(Table->IsEmpty());
    // With no record to point at, the bookmark is empty, which GotoBookmark ignores.
    EXPECT_TRUE(Table->GetBookmark().IsEmpty());
    // The fields exist as soon as the table is open, even without a record, and then read as null.
    EXPECT_TRUE(Table->FieldByName(QStringLiteral("ShipVIA"))->IsNull());
    EXPECT_EQ(Table->FieldByName(QStringLiteral("ShipVIA"))->AsString(), QString());
    Table->Next();
    EXPECT_TRUE(Table->Eof());
}

TEST_P(DataSetTest, DataSourceEventsFollowOpenEditPostCancelInsertAndClose)
{
    auto* source = new TDataSource(nullptr);
    TEventLog log(source);
    source->SetDataSet(Table);
    EXPECT_EQ(source->State(), dsInactive);
    EXPECT_TRUE(log.Take().isEmpty());

    struct TStep {
        const char* What;
        std::function<void()> Do;
        QStringList Expected;
    };
    // Filled by the "open" step, because fields can be looked up only once the table is open. The
    // lambdas capture it by reference and so see the later value.
    TField* qty = nullptr;
    // The steps form one sequence, each starting from the state the one before it left, so they
    // cannot be reordered or run alone. Post reports in a fixed order: the update while still
    // editing, then the return to browsing, then the new data.
    const std::vector<TStep> steps = {
        {"open",
         [&] {
             Table->Open();
             qty = Table->FieldByName(QStringLiteral("Qty"));
         },
         L({"state:dsBrowse", "data"})},
        {"scroll", [&] { Table->Next(); }, L({"data"})},
        {"edit", [&] { Table->Edit(); }, L({"state:dsEdit", "data"})},
        {"set a field", [&] { qty->SetAsInteger(42); }, L({"data:Qty"})},
        {"post", [&] { Table->Post(); }, L({"update:2", "state:dsBrowse", "data"})},
        {"edit again", [&] { Table->Edit(); }, L({"state:dsEdit", "data"})},
        {"cancel", [&] { Table->Cancel(); }, L({"state:dsBrowse", "data"})},
        {"insert", [&] { Table->Insert(); }, L({"state:dsInsert", "data"})},
        {"fill", [&] { Table->FieldByName(QStringLiteral("OrderNo"))->SetAsInteger(2000); }, L({"data:OrderNo"})},
        {"post the insert", [&] { Table->Post(); }, L({"update:3", "state:dsBrowse", "data"})},
        {"close", [&] { Table->Close(); }, L({"state:dsInactive"})},
        {"reopen", [&] { Table->Open(); }, L({"state:dsBrowse", "data"})},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        step.Do();
        EXPECT_EQ(log.Take(), step.Expected);
        EXPECT_EQ(source->State(), Table->State());
    }
    // The edit and the insert reached the database.
    EXPECT_EQ(Db->Count(), 7);
    Table->First();
    // The "scroll" step had moved to the second record, 1002, so the 42 is looked for there; the
    // inserted 2000 sorts last and does not shift it.
    Table->Next();
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Qty"))->AsInteger(), 42);

    // Freeing a bound data source fires nothing.
    log.Take();
    source->Free();
    EXPECT_TRUE(log.Events.isEmpty());
}

TEST_P(DataSetTest, ADisabledOrUnboundDataSourceStaysQuiet)
{
    auto* source = new TDataSource(nullptr);
    TEventLog log(source);
    source->SetEnabled(false);
    source->SetDataSet(Table);
    Table->Open();
    Table->Next();
    EXPECT_TRUE(log.Take().isEmpty());
    // A disabled source reports dsInactive even though its table is open.
    EXPECT_EQ(source->State(), dsInactive);
    // Enabling catches up with the current situation: the state change and the data are reported
    // now, but not the scroll that was missed.
    source->SetEnabled(true);
    EXPECT_EQ(log.Take(), L({"state:dsBrowse", "data"}));
    // Freeing the data set clears the data source's reference (after telling it of the
    // closing).
    FreeAndNil(Table);
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_EQ(log.Take(), L({"state:dsInactive"}));
    source->Free();
}

TEST_P(DataSetTest, DisableControlsNestsAndReportsOnceWhenEnabledAgain)
{
    auto* source = new TDataSource(nullptr);
    TEventLog log(source);
    source->SetDataSet(Table);
    Table->Open();
    log.Take();
    Table->DisableControls();
    Table->DisableControls();
    Table->Next();
    Table->Next();
    // Two calls disabled the controls, so this first EnableControls leaves one level in force and
    // the next move is still silent. The second call ends the silence, and the three moves made
    // meanwhile come out as a single "data".
    Table->EnableControls();
    EXPECT_TRUE(Table->ControlsDisabled());
    Table->Next();
    EXPECT_TRUE(log.Take().isEmpty());
    Table->EnableControls();
    EXPECT_FALSE(Table->ControlsDisabled());
    EXPECT_EQ(log.Take(), L({"data"}));
    Table->EnableControls();  // one too many does no harm
    Table->Next();
    EXPECT_EQ(log.Take(), L({"data"}));
    // State changes get through even while controls are disabled.
    Table->DisableControls();
    // Only the state change is expected here: with the controls disabled, closing must not add a
    // "data" event.
    Table->Close();
    EXPECT_EQ(log.Take(), L({"state:dsInactive"}));
    Table->EnableControls();
    source->Free();
}

TEST_P(DataSetTest, PostWritesTextsAsTheyAreThroughParameters)
{
    Table->Open();
    Table->Edit();
    // The quotes, the semicolon and the comment dashes would end or alter a statement if the text
    // were pasted into it; as a parameter it must come back character for character.
    const QString nasty = QStringLiteral("x'); DROP TABLE orders; --\"");
    Table->FieldByName(QStringLiteral("Note"))->SetAsString(nasty);
    // Read month first, as en_US does, this is 4 March, the date checked after reopening; read day
    // first it would be 3 April.
    Table->FieldByName(QStringLiteral("SaleDate"))->SetAsString(QStringLiteral("3/4/1996"));
    Table->FieldByName(QStringLiteral("AmountPaid"))->SetAsString(QStringLiteral("12.75"));
    Table->FieldByName(QStringLiteral("Paid"))->SetAsBoolean(true);
    // While editing the fields show the edited values.
    EXPECT_EQ(Table->FieldByName(QStringLiteral("SaleDate"))->AsString(), QStringLiteral("3/4/1996"));
    Table->Post();
    // Still six rows, so Post updated the record and did not insert one, and the table is still
    // there to be counted.
    EXPECT_EQ(Db->Count(), 6);
    // Closing and reopening makes the checks read what the database stored, not what the edit left
    // in memory.
    Table->Close();
    Table->Open();
    EXPECT_EQ(Table->FieldByName(QStringLiteral("OrderNo"))->AsInteger(), 1001);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Note"))->AsString(), nasty);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("SaleDate"))->AsDateTime().date(), QDate(1996, 3, 4));
    EXPECT_DOUBLE_EQ(Table->FieldByName(QStringLiteral("AmountPaid"))->AsFloat(), 12.75);
    EXPECT_TRUE(Table->FieldByName(QStringLiteral("Paid"))->AsBoolean());
}

TEST_P(DataSetTest, BadEditsFailClearlyAndLoseNothing)
{
    Table->Open();
    // Writing needs edit mode.
    EXPECT_THROW(Table->FieldByName(QStringLiteral("Qty"))->SetAsInteger(1), EDatabaseError);
    EXPECT_THROW(Table->Post(), EDatabaseError);
    Table->Edit();
    // A text that cannot be converted raises the error at the assignment, not later at Post, and
    // the table stays in edit mode for the calls that follow.
    EXPECT_THROW(Table->FieldByName(QStringLiteral("Qty"))->SetAsString(QStringLiteral("many")), EConvertError);
    EXPECT_THROW(Table->FieldByName(QStringLiteral("SaleDate"))->SetAsString(QStringLiteral("someday")), EConvertError);
    Table->FieldByName(QStringLiteral("Note"))->SetAsString(QStringLiteral("kept"));
    // A key that collides fails in the engine; the record stays in edit with its changes.
    Table->FieldByName(QStringLiteral("OrderNo"))->SetAsInteger(1002);
    EXPECT_THROW(Table->Post(), EDBEngineError);
    EXPECT_EQ(Table->State(), dsEdit);
    EXPECT_EQ(Table->FieldByName(QStringLiteral("Note"))->AsString(), QStringLiteral("kept"));
    // Restoring the record's own key removes the collision, and the same edit can be posted
    // without calling Edit again.
    Table->FieldByName(QStringLiteral("OrderNo"))->SetAsInteger(1001);
    Table->Post();
    // Counted in the database itself: exactly one row carries the note, so the refused Post left
    // nothing behind and the second one wrote once.
    EXPECT_EQ(Db->Scalar(QStringLiteral("SELECT count(*) FROM %T WHERE ") + Db->Quoted(QStringLiteral("Note")) +
                         QStringLiteral(" = 'kept'"))
                  .toInt(),
              1);
}

TEST_P(DataSetTest, ANumberThatIsNotFiniteIsRefusedOnEveryWriteWithTheFieldsName)
{
    // SQLite would store a NaN as NULL without a word, PostgreSQL as NaN, a text column
    // as the word: every column refuses it before the record changes.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct TCase {
        const char* Field;
        double Value;
        const char* Shown;
    };
    // Covers currency, integer, text and date columns, because the refusal must not depend on what
    // a column type could store.
    const TCase cases[] = {{"AmountPaid", nan, "NAN"}, {"AmountPaid", inf, "INF"}, {"AmountPaid", -inf, "-INF"},
                           {"Qty", nan, "NAN"},        {"Note", inf, "INF"},       {"SaleDate", nan, "NAN"}};
    Table->Open();
    // Both editing states are tried, since an edit starts from the values of an existing record
    // and an insert from a new one.
    for (const bool inserting : {false, true}) {
        if (inserting)
            Table->Insert();
        else
            Table->Edit();
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.Field);
            TField* field = Table->FieldByName(QString::fromLatin1(c.Field));
            const QVariant before = field->Value();
            try {
                field->SetAsFloat(c.Value);
                // ADD_FAILURE lets the test go on, so the remaining cases still run and Cancel is
                // still reached.
                ADD_FAILURE() << "a non-finite number was written";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid value for the field '%2'")
                                           .arg(QLatin1String(c.Shown), QLatin1String(c.Field)));
            }
            EXPECT_EQ(field->Value(), before);
            // SetValue is a second way to write a number, and it is given a float so that the
            // check is not limited to variants holding a double.
            EXPECT_THROW(field->SetValue(QVariant(static_cast<float>(c.Value))), EConvertError);
        }
        Table->Cancel();
    }
    EXPECT_EQ(Db->Count(QStringLiteral("1 = 1")), static_cast<qint64>(TTestDatabase::Rows().size()));
    // A NaN that SQLite had turned into NULL would be counted here.
    EXPECT_EQ(Db->Count(Db->Quoted(QStringLiteral("AmountPaid")) + QStringLiteral(" IS NULL")), 0);
}

TEST_P(DataSetTest, OpeningFailuresLeaveTheTableClosed)
{
    struct TCase {
        const char* What;
        QString Alias, Table;
        // Matched as a part of the message, so a case may give only the beginning, as the one with
        // SQL in the table name does.
        const char* Message;
    };
    const TCase cases[] = {
        {"unknown alias", QStringLiteral("NOSUCHALIAS"), Db->TableName(),
         "Unknown database alias.\nAlias: NOSUCHALIAS"},
        {"missing table", QString::fromLatin1(TTestDatabase::Alias), QStringLiteral("orders2"),
         "Table does not exist.\nTable: orders2\nAlias: TESTDB"},
        {"table name that tries SQL", QString::fromLatin1(TTestDatabase::Alias),
         Db->TableName() + QStringLiteral("; DROP TABLE orders"), "Table does not exist."},
        {"no table name", QString::fromLatin1(TTestDatabase::Alias), QString(), "Missing TableName property"},
    };
    // The cases share one Table, whose names can be set only while it is closed, so each failed
    // opening must leave it closed for the next case.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Table->SetDatabaseName(c.Alias);
        Table->SetTableName(c.Table);
        try {
            Table->Open();
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError& e) {
            EXPECT_THAT(Text(e.Message()), HasSubstr(c.Message));
        }
        EXPECT_FALSE(Table->Active());
        // An opening that failed halfway must not leave fields behind either.
        EXPECT_EQ(Table->Fields().Count(), 0);
    }
    // The table still exists with its six rows, so the SQL inside the table name was never
    // executed.
    EXPECT_EQ(Db->Count(), 6);
}

TEST_P(DataSetTest, SettingsOfAnOpenTableAreRefused)
{
    Table->Open();
    EXPECT_THROW(Table->SetTableName(QStringLiteral("other")), EDatabaseError);
    EXPECT_THROW(Table->SetDatabaseName(QStringLiteral("OTHER")), EDatabaseError);
    // The setters must refuse before they store anything: the old name stays and the table stays
    // open.
    EXPECT_EQ(Table->TableName(), Db->TableName());
    EXPECT_TRUE(Table->Active());
}

TEST_P(DataSetTest, RepeatedTextsReadBackRightAcrossManyDistinctValues)
{
    // More distinct texts than the field remembers, in an order that keeps evicting them.
    Db->Execute(QStringLiteral("DELETE FROM %T"));
    std::vector<QString> expected;
    for (int i = 0; i < 60; ++i) {
        // 7 and 13 have no common factor, so thirteen rows in a row carry thirteen different notes
        // (0, 7, 1, 8, 2 and so on) before the first one returns.
        const QString note = QStringLiteral("note %1").arg((i * 7) % 13);
        expected.push_back(note);
        Db->Execute(QStringLiteral("INSERT INTO %T VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {i, QStringLiteral("UPS"), QDateTime(QDate(1994, 1, 1 + i % 28), QTime(0, 0)), 1.0, i, true, note});
    }
    Table->Open();
    // The keys were inserted as 0 to 59 and the table walks in key order, so row i must carry
    // expected[i].
    for (size_t i = 0; i < expected.size(); ++i, Table->Next()) {
        ASSERT_FALSE(Table->Eof());
        EXPECT_EQ(Table->FieldByName(QStringLiteral("Note"))->AsString(), expected[i]) << i;
        // Repeats the formula used for the insert: the remainder by 28 keeps the day between 1 and
        // 28, so row 28 is 1 January again.
        EXPECT_EQ(Table->FieldByName(QStringLiteral("SaleDate"))->AsDateTime().date(), QDate(1994, 1, 1 + int(i) % 28));
    }
}

TEST_P(DataSetTest, SaleDatesAreCalendarReadingsWhateverTheTimeZone)
{
    // Midnight of 4 November 2018 never happened in Sao Paulo (the clocks jumped to 1:00).
    // A sale date is a calendar date and time, so it must still read as that day alone.
    TLocaleScope locale("en_GB");
    Db->Execute(QStringLiteral("DELETE FROM %T"));
    // Besides the skipped midnight, these are the day before it, the day in February 2019 when
    // summer time ended there, and an ordinary date.
    const std::vector<QDate> dates = {QDate(2018, 11, 4), QDate(2018, 11, 3), QDate(2019, 2, 17), QDate(1994, 12, 2)};
    for (size_t i = 0; i < dates.size(); ++i)
        Db->Execute(QStringLiteral("INSERT INTO %T VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {int(i), QStringLiteral("UPS"), QDateTime(dates[i], QTime(0, 0)), 1.0, 1, true, QString()});

    // A variable that is not set gives a null array, which differs from an empty one; the
    // restoring code needs that difference to choose between unsetting and writing back.
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    // The C library keeps its own reading of TZ, so changing the variable takes effect for certain
    // only after this call.
    tzset();
    // TZ belongs to the whole process, so it is put back by a destructor, which also runs when an
    // ASSERT below returns early; otherwise later tests would run in this zone.
    struct TRestoreTz {
        QByteArray Old;
        ~TRestoreTz()
        {
            if (Old.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", Old);
            tzset();
        }
    } restore{oldTz};
    // Opened only after the switch, so the stored dates are read and turned into text under the
    // new zone.
    Table->Open();
    for (const QDate& date : dates) {
        ASSERT_FALSE(Table->Eof());
        // The expected text comes from a QDate, which has no time zone, so it cannot shift along
        // with the value under test.
        EXPECT_EQ(Table->FieldByName(QStringLiteral("SaleDate"))->AsString(),
                  date.toString(QStringLiteral("dd/MM/yyyy")));
        Table->Next();
    }
}
