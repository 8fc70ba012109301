// SPDX-License-Identifier: MIT
#include "platform/chart/CustomChart.h"
#include "platform/core/Exception.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "sources/DBChartDataSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A small table of its own in a temporary folder, reached through an alias file that the
// test names in CROSSCHART_ALIASES.
class DBChartDataSourceTest : public ::testing::Test {
protected:
    // The order matters: the database file is written and closed first, then the alias file that
    // names it, then the environment variable, and the table is given the alias LINKTEST last. The
    // three rows give the tests somewhere to scroll to and something to edit.
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        const QString db = Dir.filePath("link.db");
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.toUtf8().constData(), &handle), SQLITE_OK);
        const char* sql =
            "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, amount REAL);"
            "INSERT INTO items VALUES (1, 'one', 1.5), (2, 'two', 2.5), (3, 'three', 3.5);";
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK) << error;
        sqlite3_close(handle);

        const QString ini = Dir.filePath("aliases.ini");
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[LINKTEST]\ndriver=sqlite\ndatabase=link.db\n");
        f.close();
        // The former value and whether the variable was set are kept apart, because qgetenv
        // returns an empty array both for an unset variable and for an empty one. TearDown needs
        // the difference to restore either case.
        FormerAliases = qgetenv("CROSSCHART_ALIASES");
        HadAliases = qEnvironmentVariableIsSet("CROSSCHART_ALIASES");
        qputenv("CROSSCHART_ALIASES", ini.toUtf8());

        // Root owns the table and the link, so the one Root->Free() in TearDown destroys both. A
        // test may still free either of them earlier, as some do here.
        Root = new TComponent(nullptr);
        Table = new TTable(Root);
        Table->SetDatabaseName(QStringLiteral("LINKTEST"));
        Table->SetTableName(QStringLiteral("items"));
        Link = new TDBChartDataSource(Root);
    }
    void TearDown() override
    {
        Root->Free();
        if (HadAliases)
            qputenv("CROSSCHART_ALIASES", FormerAliases);
        else
            qunsetenv("CROSSCHART_ALIASES");
    }

    // Binds the link and counts what it fires from then on.
    void Bind(bool WithDataChange = false)
    {
        // The handlers are set after the binding, so an event fired during BindDataSet itself
        // would not be counted. Each handler also checks that the data set it receives is Table.
        Link->BindDataSet(Table, WithDataChange);
        Link->OnCheckDataSet = [this](TDataSet* DataSet) {
            EXPECT_EQ(DataSet, Table);
            ++Checks;
        };
        Link->OnCloseDataSet = [this](TDataSet* DataSet) {
            EXPECT_EQ(DataSet, Table);
            ++Closes;
        };
    }

    QTemporaryDir Dir;
    QByteArray FormerAliases;
    bool HadAliases = false;
    TComponent* Root = nullptr;
    TTable* Table = nullptr;
    TDBChartDataSource* Link = nullptr;
    int Checks = 0;
    int Closes = 0;
};

TEST_F(DBChartDataSourceTest, BindingTakesTheDataSetsState)
{
    Bind();
    EXPECT_FALSE(Link->WasActive());
    EXPECT_EQ(Link->DataSet(), Table);
    Table->Open();
    EXPECT_TRUE(Link->WasActive());
    EXPECT_EQ(Checks, 1);

    // A second link on the same, now open, table has no opening event to learn from, so it must
    // read the active flag and the browse state while binding.
    auto* other = new TDBChartDataSource(Root);
    other->BindDataSet(Table, false);
    EXPECT_TRUE(other->WasActive());
    EXPECT_EQ(other->State(), dsBrowse);
    // A null data set is refused with an exception, and the earlier binding survives the failed
    // call.
    EXPECT_THROW(other->BindDataSet(nullptr, false), Exception);
    EXPECT_EQ(other->DataSet(), Table);
}

TEST_F(DBChartDataSourceTest, EventsThroughTheDataSetsLife)
{
    struct TStep {
        const char* Name;
        std::function<void(TTable&)> Action;
        int Checks;  // fired by this step
        int Closes;
    };
    // Used twice in the table: the first edit is cancelled and must fire nothing, the second is
    // posted and must fire one check.
    auto editAmount = [](TTable& t) {
        t.Edit();
        t.FieldByName(QStringLiteral("amount"))->SetAsFloat(9.5);
    };
    // The steps run on one table and build on each other, so their order counts: cancel and post
    // need the edit or insert before them. Over the whole run the checks add up to four (two
    // opens, two posts) and the closes to two.
    const std::vector<TStep> steps = {
        {"open", [](TTable& t) { t.Open(); }, 1, 0},
        {"scroll", [](TTable& t) { t.Next(); }, 0, 0},
        {"first", [](TTable& t) { t.First(); }, 0, 0},
        {"edit", editAmount, 0, 0},
        {"cancel", [](TTable& t) { t.Cancel(); }, 0, 0},
        {"edit again", editAmount, 0, 0},
        {"post", [](TTable& t) { t.Post(); }, 1, 0},
        {"insert",
         [](TTable& t) {
             t.Insert();
             // The key 4 is free because SetUp stores ids 1 to 3.
             t.FieldByName(QStringLiteral("id"))->SetAsInteger(4);
             t.FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("four"));
         },
         0, 0},
        {"post the insert", [](TTable& t) { t.Post(); }, 1, 0},
        {"close", [](TTable& t) { t.Close(); }, 0, 1},
        {"reopen", [](TTable& t) { t.Open(); }, 1, 0},
        {"close again", [](TTable& t) { t.Close(); }, 0, 1},
    };
    Bind();
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        // The counters run on through all steps, so each step is judged by the difference it
        // makes.
        const int checks = Checks;
        const int closes = Closes;
        step.Action(*Table);
        EXPECT_EQ(Checks - checks, step.Checks);
        EXPECT_EQ(Closes - closes, step.Closes);
    }
}

// Binding to a table that is already open fires no check, and neither does scrolling. The first
// check comes with the next opening, after the close has been reported.
TEST_F(DBChartDataSourceTest, ALinkBoundToAnOpenDataSetWaitsForItToCloseAndReopen)
{
    Table->Open();
    Bind();
    Table->Next();
    Table->First();
    EXPECT_EQ(Checks, 0);
    Table->Close();
    EXPECT_EQ(Closes, 1);
    EXPECT_EQ(Checks, 0);
    Table->Open();
    EXPECT_EQ(Checks, 1);
}

TEST_F(DBChartDataSourceTest, FreeingABoundLinkFiresNothing)
{
    Bind();
    Table->Open();
    // Opening the table has already fired a check, so the counter is cleared to make any event
    // caused by the freeing visible.
    Checks = 0;
    Link->Free();
    Link = nullptr;
    EXPECT_EQ(Checks, 0);
    EXPECT_EQ(Closes, 0);
    Table->Close();
    Table->Open();
    EXPECT_EQ(Checks, 0);
    EXPECT_EQ(Closes, 0);
}

TEST_F(DBChartDataSourceTest, FreeingTheDataSetLeavesTheLinkUnbound)
{
    Bind();
    Table->Open();
    Table->Free();
    // Cleared after Free so that a handler called during the destruction could still compare
    // against the old pointer, and so that nothing uses the table afterwards.
    Table = nullptr;
    EXPECT_EQ(Link->DataSet(), nullptr);
    EXPECT_FALSE(Link->WasActive());
}

TEST_F(DBChartDataSourceTest, TheDataChangeRelayServesAChartThatIsNotUpdating)
{
    auto* chart = new TCustomDBChart(Root);
    Bind(true);
    Table->Open();
    // A lower bound is enough here, as the test does not fix how many checks an opening fires with
    // the relay switched on.
    ASSERT_GE(Checks, 1);

    struct TCase {
        const char* Name;
        bool WithChart;
        bool Updating;
        bool Fires;
    };
    const std::vector<TCase> cases = {
        {"no chart", false, false, false},
        {"chart updating", true, true, false},
        {"chart idle", true, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Link->SetDBChart(c.WithChart ? chart : nullptr);
        chart->IUpdating = c.Updating;
        const int checks = Checks;
        Table->First();
        Table->Next();
        // Compares for an increase, not for an exact number: the two moves may fire more than one
        // check.
        EXPECT_EQ(Checks > checks, c.Fires);
    }
    // The flag is cleared first, so that the silence after the chart is freed can come from the
    // missing chart alone and not from an updating one.
    chart->IUpdating = false;
    chart->Free();
    EXPECT_EQ(Link->DBChart(), nullptr);
    const int checks = Checks;
    Table->First();
    Table->Next();
    EXPECT_EQ(Checks, checks);
}

TEST_F(DBChartDataSourceTest, BindingReplacesEarlierHandlers)
{
    int stale = 0;
    Link->OnStateChange = [&](TObject*) { ++stale; };
    Link->OnUpdateData = [&](TObject*) { ++stale; };
    Bind();
    Table->Open();
    Table->Edit();
    Table->FieldByName(QStringLiteral("amount"))->SetAsFloat(1);
    Table->Post();
    EXPECT_EQ(stale, 0);
    // One check for opening and one for posting; the edit itself adds none.
    EXPECT_EQ(Checks, 2);
}

}  // namespace
