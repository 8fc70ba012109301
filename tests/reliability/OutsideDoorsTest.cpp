// SPDX-License-Identifier: MIT
// Hostile or broken text through every door the program has to the outside: filter text,
// table and field names, the aliases file, chart files and grid edits. Each gets a clear
// message or is taken as plain data, leaves the objects consistent, and never changes the
// database file: no text is ever pasted into SQL.
#include "FaultWorld.h"

#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/grid/ChartGridModel.h"
#include "platform/core/Exception.h"
#include "platform/data/DBError.h"
#include "series/SeriesDetail.h"

#include <QDir>
#include <QFile>

#include <climits>

namespace {

// Runs bad text through a pipeline over a throwaway orders table and checks both the message and
// the state left behind. Tests built on the OutsideDoors fixture share one frame: SetUp records
// the database's fingerprint and the folder's entries, the test feeds in its text, and TearDown
// frees the form and compares both again. A test therefore need not repeat these checks, but has
// to remove any file it makes. The counts expected of filters come from the three rows here, whose
// amounts are 10, 5 and 7. The setter test stands apart and needs no database.
const QStringList Orders = {
    QStringLiteral("'UPS', '1994-12-05 00:00:00', 10"),
    QStringLiteral("'DHL', '1994-12-06 00:00:00', 5"),
    QStringLiteral("'UPS', '1994-12-06 00:00:00', 7"),
};

class OutsideDoors : public FaultWorld {
protected:
    void SetUp() override
    {
        FaultWorld::SetUp();
        MakeOrders(Orders);
        // Both records are taken after the orders exist and before the test body runs, so a
        // difference in TearDown comes from the test.
        Fingerprint = DatabaseFingerprint(OrdersFile);
        FolderEntries = QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
    void TearDown() override
    {
        // The form goes first, so whatever its objects do to the file while being freed still
        // falls under the comparison. The folder is compared by entry names only: a file added or
        // removed shows, a file rewritten in place does not.
        FreeAndNil(Form);
        EXPECT_EQ(DatabaseFingerprint(OrdersFile), Fingerprint) << "the database file changed";
        EXPECT_EQ(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), FolderEntries);
        FaultWorld::TearDown();
    }

    // Walks from the first record under the filter in force, so the count does not depend on where
    // the cursor stood. The table is left at its end.
    int CountRecords()
    {
        int n = 0;
        for (Table->First(); !Table->Eof(); Table->Next())
            ++n;
        return n;
    }

    QByteArray Fingerprint;
    QStringList FolderEntries;
};

// Negative, so it cannot be mistaken for a count: 0 is a real result, that of a filter taken as
// plain data that matches no row.
constexpr int Refused = -1;

struct TFilterCase {
    // Becomes part of the test's name, which GoogleTest limits to letters, digits and underscores
    // and wants unique within the suite.
    const char* Name;
    QString Filter;
    int Records;  // Refused: the filter raises and the former one stays in force
};

class HostileFilter : public OutsideDoors, public ::testing::WithParamInterface<TFilterCase> {};

// ManyOrs(3) gives "AmountPaid = 0 OR AmountPaid = 1 OR AmountPaid = 2". The numbers stop at Terms
// - 1, so more than 10 terms are needed to match all three orders.
QString ManyOrs(int Terms)
{
    QStringList parts;
    for (int i = 0; i < Terms; ++i)
        parts << QStringLiteral("AmountPaid = %1").arg(i);
    return parts.join(QStringLiteral(" OR "));
}

// A doubled quote stays inside its text: in QuoteInsideText the whole of UPS' OR '1'='1 is one
// value, which no ShipVIA equals, hence 0 and not every row. The same SQL after the closing quote
// is outside the text and is refused. Double quotes also delimit text, so "DHL" finds its one row.
// The two plain filters show that ordinary ones still work; the deep ones must end in an error and
// not exhaust the stack.
const TFilterCase FilterCases[] = {
    {"QuoteInsideText", QStringLiteral("ShipVIA = 'UPS'' OR ''1''=''1'"), 0},
    {"StatementAfterText", QStringLiteral("ShipVIA = 'x'; DROP TABLE orders"), Refused},
    {"StatementInsideText", QStringLiteral("ShipVIA = 'x''; DROP TABLE orders; --'"), 0},
    {"CommentAfterCondition", QStringLiteral("ShipVIA = 'UPS' -- AND AmountPaid > 100"), Refused},
    {"Union", QStringLiteral("ShipVIA = 'UPS' UNION SELECT name FROM sqlite_master"), Refused},
    {"UnbalancedBracket", QStringLiteral("(ShipVIA = 'UPS'))"), Refused},
    {"BracketedNameWithSql", QStringLiteral("[orders\"; DROP TABLE orders; --] = 1"), Refused},
    {"NameOfAnotherTable", QStringLiteral("sqlite_master.name = 'orders'"), Refused},
    {"FunctionCall", QStringLiteral("lower(ShipVIA) = 'ups'"), Refused},
    {"SqlInNumberLiteral", QStringLiteral("AmountPaid > 1; DELETE FROM orders"), Refused},
    {"SqlInDateLiteral", QStringLiteral("SaleDate > '1994-12-05''); DROP TABLE orders; --'"), Refused},
    {"DoubleQuotedText", QStringLiteral("ShipVIA = \"DHL\""), 1},
    {"PlainComparison", QStringLiteral("AmountPaid >= 7"), 2},
    {"DeepBrackets", QString(5000, u'(') + QStringLiteral("ShipVIA = 'UPS'") + QString(5000, u')'), Refused},
    {"DeepNot", QStringLiteral("NOT ").repeated(5000) + QStringLiteral("ShipVIA = 'UPS'"), Refused},
    {"ControlCharacters", QStringLiteral("ShipVIA = '\x01\x02'\x7f"), Refused},
    {"NulInText", QStringLiteral("ShipVIA = 'UP") + QChar(0) + QStringLiteral("S'"), 0},
};

TEST_P(HostileFilter, IsRefusedOrTakenAsData)
{
    MakePipeline();
    OpenAndAttach();
    Table->SetFilter(QStringLiteral("AmountPaid > 6"));
    Table->SetFiltered(true);
    // The amounts 10 and 7 pass, 5 does not. This known filter has to be in force first, or a
    // refusal would have nothing to fall back to.
    ASSERT_EQ(CountRecords(), 2);

    const TFilterCase& c = GetParam();
    if (c.Records == Refused) {
        // The error has to come from SetFilter itself, not from the next walk.
        EXPECT_THROW(Table->SetFilter(c.Filter), Exception);
        EXPECT_EQ(Table->Filter(), QStringLiteral("AmountPaid > 6"));
        // Filter() alone would only show that the text was kept; counting again shows that the
        // rows are still filtered by it.
        EXPECT_EQ(CountRecords(), 2);
    } else {
        Table->SetFilter(c.Filter);
        EXPECT_EQ(CountRecords(), c.Records);
    }
    EXPECT_TRUE(Table->Active());
    EXPECT_FALSE(Table->ControlsDisabled());
    EXPECT_FALSE(Source->IsLoading());
}

INSTANTIATE_TEST_SUITE_P(Filters, HostileFilter, ::testing::ValuesIn(FilterCases),
                         [](const ::testing::TestParamInfo<TFilterCase>& info) {
                             return std::string(info.param.Name);
                         });

// A wide filter either reaches the engine whole or is the engine's clear error; either way
// the table keeps walking, on the former filter after a refusal. (Past a few thousand terms
// SQLite's own compile time grows with the square of the terms, so the refusal at its
// parameter limit is left to the data layer's tests.)
TEST_F(OutsideDoors, AFilterTheEngineRefusesLeavesTheFormerFilter)
{
    MakePipeline();
    Table->Open();
    Table->SetFilter(QStringLiteral("AmountPaid > 6"));
    Table->SetFiltered(true);
    ASSERT_EQ(CountRecords(), 2);
    for (const int terms : {50, 1000, 3000}) {
        SCOPED_TRACE(terms);
        // Either outcome passes, as the engine's limit decides it, but each has its own exact
        // count: 3 when the wide filter is taken, 2 when the former one stays.
        try {
            Table->SetFilter(ManyOrs(terms));
            EXPECT_EQ(CountRecords(), 3);  // every AmountPaid (10, 5, 7) is among the terms
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
            EXPECT_TRUE(Table->Active());
            EXPECT_EQ(Table->Filter(), QStringLiteral("AmountPaid > 6"));
            EXPECT_EQ(CountRecords(), 2);
        }
        // Puts the known filter back after a success too, so each number of terms starts from the
        // same state and the table is shown to take a new filter after a wide one.
        Table->SetFilter(QStringLiteral("AmountPaid > 6"));
        EXPECT_EQ(CountRecords(), 2);
    }
}

// Some of these would mean something to SQLite itself: sqlite_master is its catalogue and
// main.orders a valid qualified name. They must fail all the same, as a name is matched as it
// stands, leading blank included.
const QString HostileNames[] = {
    QStringLiteral("orders; DROP TABLE orders"),
    QStringLiteral("orders\"; DROP TABLE orders; --"),
    QStringLiteral("orders' --"),
    QStringLiteral("sqlite_master"),
    QStringLiteral("main.orders"),
    QStringLiteral(" orders"),
    QString(),
    QString(20000, u'x'),
};

TEST_F(OutsideDoors, HostileTableNamesAreNotFound)
{
    for (const QString& name : HostileNames) {
        // Cut to 60 characters so that the name of 20000 does not flood a failure's output.
        SCOPED_TRACE(name.left(60).toStdString());
        auto* table = new TTable(Form);
        table->SetDatabaseName(QLatin1String(Alias));
        table->SetTableName(name);
        try {
            table->Open();
            ADD_FAILURE() << "opened";
        } catch (const EDatabaseError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
        EXPECT_FALSE(table->Active());
        // Freed in each round, so no table that failed to open is left on the form for the next
        // name.
        table->Free();
    }
}

TEST_F(OutsideDoors, HostileFieldNamesEndTheLoadWithFieldNotFound)
{
    MakePipeline();
    Table->Open();
    Parent->SetDataSource(Source);
    for (const QString& name : HostileNames) {
        if (name.isEmpty())
            continue;  // an empty group or label field is a setting, not a missing field
        SCOPED_TRACE(name.left(60).toStdString());
        // Each name is tried in each of the three roles, so seven names make 21 failed loads on
        // the same source and table.
        for (const auto set :
             {&TCrossTabSource::SetGroupField, &TCrossTabSource::SetLabelField, &TCrossTabSource::SetValueField}) {
            // All three are set again in each round, because the round before left a bad name in
            // one of them. With only one wrong, the message below can name just that field.
            Source->SetGroupField(QStringLiteral("ShipVIA"));
            Source->SetLabelField(QStringLiteral("SaleDate"));
            Source->SetValueField(QStringLiteral("AmountPaid"));
            (Source->*set)(name);
            // Read before the load moves the cursor, so the check after the failure has the record
            // to compare with.
            const qint64 before = CurrentOrderNo();
            try {
                Source->SetActive(true);
                ADD_FAILURE() << "loaded";
            } catch (const EDatabaseError& e) {
                // Compared whole, so the name must come back unshortened and unaltered, the one of
                // 20000 characters too.
                EXPECT_EQ(e.Message(), QStringLiteral("Field '%1' not found").arg(name));
            }
            ExpectConsistentAfterFailedLoad(before);
        }
    }
}

struct TAliasCase {
    const char* Name;
    QByteArray Text;  // %F stands for the orders file, %D for the folder
};

// Each text fails at a different step: the path, the driver's name, the section or the password
// file. A path that does not exist matters because SQLite by default creates a missing database
// when it opens one.
const TAliasCase AliasCases[] = {
    {"PathWithSql", "[FAULTDB]\ndriver=sqlite\ndatabase=%F'; DROP TABLE orders; --\n"},
    {"PathWithUri", "[FAULTDB]\ndriver=sqlite\ndatabase=file:%F?mode=rwc&immutable=0\n"},
    {"FolderAsDatabase", "[FAULTDB]\ndriver=sqlite\ndatabase=%D\n"},
    {"RelativePathToNothing", "[FAULTDB]\ndriver=sqlite\ndatabase=new.db\n"},
    {"EmptyDatabase", "[FAULTDB]\ndriver=sqlite\ndatabase=\n"},
    {"DriverWithSql", "[FAULTDB]\ndriver=sqlite'; --\ndatabase=%F\n"},
    {"NoSection", "driver=sqlite\ndatabase=%F\n"},
    {"PasswordFileMissing", "[FAULTDB]\ndriver=postgresql\nhost=%D\ndatabase=x\nuser=u\npassword_file=%D/none\n"},
};

class HostileAlias : public OutsideDoors, public ::testing::WithParamInterface<TAliasCase> {};

// The body checks only that opening fails; that no file in the folder was made or changed is
// checked by the fixture's TearDown.
TEST_P(HostileAlias, FailsWithoutMakingOrChangingAFile)
{
    QByteArray text = GetParam().Text;
    text.replace("%F", OrdersFile.toUtf8()).replace("%D", Folder.path().toUtf8());
    WriteAliases(text);
    MakePipeline();
    // The base Exception is expected, as an alias may be refused before a database is involved.
    EXPECT_THROW(Table->Open(), Exception);
    EXPECT_FALSE(Table->Active());
}

INSTANTIATE_TEST_SUITE_P(Aliases, HostileAlias, ::testing::ValuesIn(AliasCases),
                         [](const ::testing::TestParamInfo<TAliasCase>& info) { return std::string(info.param.Name); });

// The password of an alias never reaches a message, also when the server refuses.
TEST_F(OutsideDoors, APasswordIsNeverShown)
{
    const QString secret = QStringLiteral("S3cret-Pa55word");
    // The PostgreSQL client library takes a host that begins with a slash as a folder of Unix
    // sockets. The test's folder holds none, so the connection fails at once and without a
    // network.
    WriteAliases(
        QStringLiteral("[FAULTDB]\ndriver=postgresql\nhost=%1\nport=1\ndatabase=sales\nuser=reader\npassword=%2\n")
            .arg(Folder.path(), secret)
            .toUtf8());
    MakePipeline();
    try {
        Table->Open();
        ADD_FAILURE() << "connected to no server";
    } catch (const Exception& e) {
        EXPECT_FALSE(e.Message().isEmpty());
        EXPECT_FALSE(e.Message().contains(secret)) << e.Message().toStdString();
        // The what() text is checked as well, since a handler of std::exception would show that
        // one.
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(secret));
    }
}

// Grid edits change series, never the database: a text that is no number is ignored,
// a label edit may hold any text.
TEST_F(OutsideDoors, GridEditsNeverReachTheDatabase)
{
    MakePipeline();
    OpenAndAttach();
    auto* grid = new TChartGrid(Form);
    grid->SetChart(Chart);
    TChartGridModel* model = grid->Model();
    ASSERT_NE(model, nullptr);
    // The last column and the chart's last series belong together, so an edit in the one is read
    // back from the other.
    const int valueColumn = model->columnCount() - 1;  // the last detail series' "Bar" column
    const TChartSeries* last = Chart->Series(Chart->SeriesCount() - 1);
    const double before = last->MandatoryValueList()->Value(0);
    const QByteArray database = DatabaseFingerprint(OrdersFile);
    const QString hostile = QStringLiteral("1; DROP TABLE orders; --");
    // The text begins with a 1 on purpose: a parser that stops at the first bad character would
    // store 1 instead of ignoring the edit.
    model->setData(model->index(0, valueColumn), hostile);
    EXPECT_EQ(last->MandatoryValueList()->Value(0), before);
    model->setData(model->index(0, 0), hostile);  // the "Text" column: every series' label
    EXPECT_EQ(Parent->Labels().Label(0), hostile);
    // The same cell takes a real number, which shows that the hostile text was ignored for what it
    // was and not because the cell cannot be edited.
    model->setData(model->index(0, valueColumn), QStringLiteral("42"));
    EXPECT_EQ(last->MandatoryValueList()->Value(0), 42);
    Draw();
    // Closed before the comparison, so anything written on closing would be caught.
    Table->Close();
    EXPECT_EQ(DatabaseFingerprint(OrdersFile), database) << "the database file is byte for byte as it was";
}

// Numbers past a setting's range in a chart file are refused by the setting's name,
// the chart left as it was; the largest values that are taken draw.
TEST_F(OutsideDoors, ChartFilesWithOutOfRangeNumbersAreRefusedByName)
{
    MakePipeline();
    OpenAndAttach();
    const QString good = ChartFileText(*Chart);
    // Builds the smallest file that can carry a setting: the chart's lines go inside Chart1, the
    // series' lines inside a bar series that names Chart1 as its parent.
    auto chartFile = [](const QString& ChartLines, const QString& SeriesLines) {
        return QStringLiteral("object ChartFile: TChartFile\n  object Chart1: TChart\n") + ChartLines +
               QStringLiteral("  end\n  object Series9: TBarSeries\n    ParentChart = Chart1\n") + SeriesLines +
               QStringLiteral("  end\nend\n");
    };
    const struct {
        const char* Path;
        bool OfSeries;
        int Largest;  // the largest value taken
    } settings[] = {
        {"CustomBarWidth", true, 10000},
        {"Marks.Callout.Length", true, 1000},
        {"BarWidthPercent", true, 100},
        {"Pen.Width", true, 100},
        {"Legend.Shadow.Size", false, 100},
        {"Legend.Font.Height", false, 1000},
        {"View3DOptions.Zoom", false, 1000},
        {"Chart3DPercent", false, 100},
        {"View3DOptions.HorizOffset", false, 10000},
    };
    for (const auto& setting : settings) {
        // The largest and smallest 32-bit integers, and one that does not fit: 4294967295 cut to
        // 32 bits would be -1, so it has to be refused before it is narrowed.
        for (const char* value : {"2147483647", "-2147483648", "4294967295"}) {
            SCOPED_TRACE(std::string(setting.Path) + " = " + value);
            const QString line = QStringLiteral("    %1 = %2\n").arg(QLatin1String(setting.Path), QLatin1String(value));
            const QString text = setting.OfSeries ? chartFile({}, line) : chartFile(line, {});
            try {
                ReadChartFileText(text, *Chart);
                ADD_FAILURE() << "read";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().contains(QLatin1String(setting.Path))) << e.Message().toStdString();
                EXPECT_TRUE(e.Message().endsWith(QStringLiteral("Invalid property value")))
                    << e.Message().toStdString();
            }
            // Compared after each refusal, so a read that failed part way may leave neither a
            // changed setting nor the new series.
            EXPECT_EQ(ChartFileText(*Chart), good);
        }
    }
    // Every setting at its largest value at once, in 3D: read and drawn.
    QString chartLines = QStringLiteral("    View3D = True\n"), seriesLines;
    // The conditional yields a reference to one of the two strings, so the line is appended to the
    // part of the file its setting belongs in.
    for (const auto& setting : settings)
        (setting.OfSeries
             ? seriesLines
             : chartLines) += QStringLiteral("    %1 = %2\n").arg(QLatin1String(setting.Path)).arg(setting.Largest);
    ReadChartFileText(chartFile(chartLines, seriesLines), *Chart);
    // Shows that the limit itself was taken from the file, neither refused nor lowered.
    EXPECT_EQ(Chart->View3DOptions()->Zoom(), 1000);
    Draw();
}

// Setters keep a value within its setting's range, whoever sets it.
TEST(SettingRanges, SettersClampWhatIsOutOfRange)
{
    auto* owner = new TComponent(nullptr);
    auto* chart = new TChart(owner);
    auto* bar = static_cast<TBarSeries*>(chart->AddSeries(TBarSeries::StaticClass()));
    // Unlike the chart file, which refuses such numbers, the setters take them and keep the
    // nearest allowed value. INT_MIN is the harder end: its negation does not fit an int, so a
    // clamp must not negate it first.
    chart->View3DOptions()->SetZoom(INT_MAX);
    chart->View3DOptions()->SetHorizOffset(INT_MIN);
    chart->SetChart3DPercent(INT_MIN);
    chart->Legend()->Shadow()->SetSize(INT_MAX);
    chart->Legend()->Font()->SetHeight(INT_MIN);
    bar->SetCustomBarWidth(INT_MAX);
    bar->Marks()->Callout()->SetLength(INT_MAX);
    EXPECT_EQ(chart->View3DOptions()->Zoom(), 1000);
    EXPECT_EQ(chart->View3DOptions()->HorizOffset(), -10000);
    // The lower end here is 1 and not 0, while the offset and the font height reach as far below
    // zero as above it.
    EXPECT_EQ(chart->Chart3DPercent(), 1);
    EXPECT_EQ(chart->Legend()->Shadow()->Size(), 100);
    EXPECT_EQ(chart->Legend()->Font()->Height(), -1000);
    EXPECT_EQ(bar->CustomBarWidth(), 10000);
    EXPECT_EQ(bar->Marks()->Callout()->Length(), 1000);
    chart->SetView3D(true);
    chart->SetBounds(0, 0, 400, 300);
    for (int i = 0; i < 5; ++i)
        bar->Add(10.0 * i);
    // The limits are also drawn together, as values that are each in range could still fail in
    // combination.
    EXPECT_FALSE(chart->Render().isNull());
    // The chart was made with this owner, so freeing it frees the chart as well.
    owner->Free();
}

// A chart file that is not one, or not whole, leaves the chart as it was.
TEST_F(OutsideDoors, BrokenChartFilesLeaveTheChartAsItWas)
{
    MakePipeline();
    OpenAndAttach();
    const QString good = ChartFileText(*Chart);
    const QString file = FolderPath(QStringLiteral("chart.tee"));
    const struct {
        const char* Name;
        // The length of the binary case is given outright because its bytes contain zeros, at
        // which a plain C string would end. The unknown class comes after a valid chart object, so
        // that read fails only once part of the file has been accepted.
        QByteArray Bytes;
    } cases[] = {
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 12).repeated(50)},
        {"cut in half", good.toUtf8().left(good.size() / 2)},
        {"foreign object", "object Form1: TForm1\n  Caption = 'x'\nend\n"},
        {"unknown property", "object ChartFile: TChartFile\n  object Chart1: TChart\n    Owner = 'x'\n  end\nend\n"},
        {"unknown class",
         "object ChartFile: TChartFile\n  object Chart1: TChart\n  end\n  object S: TEvilSeries\n  end\nend\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QFile out(file);
        // Truncated, or the tail of a longer case would remain behind a shorter one.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.Bytes);
        // Closing flushes the bytes, so the load below reads the whole case.
        out.close();
        EXPECT_THROW(LoadChartFile(*Chart, file), Exception);
        EXPECT_EQ(ChartFileText(*Chart), good);
    }
    // Makes the last case, a file that does not exist, and leaves the folder as TearDown expects
    // it.
    QFile::remove(file);
    EXPECT_THROW(LoadChartFile(*Chart, file), Exception);
    EXPECT_EQ(ChartFileText(*Chart), good);

    // Text that looks like SQL is a title like any other.
    ReadChartFileText(QStringLiteral(
                          "object ChartFile: TChartFile\n  object Chart1: TChart\n    Title.Text.Strings = (\n"
                          "      '''); DROP TABLE orders; --')\n  end\nend\n"),
                      *Chart);
    // Within quotes the file doubles a quote, so the three at the start are the opening one and a
    // single quote of the title.
    EXPECT_EQ(Chart->Title()->Text(), QStringList{QStringLiteral("'); DROP TABLE orders; --")});
}

}  // namespace
