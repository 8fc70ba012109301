// SPDX-License-Identifier: MIT
// One sum on every road: the same records give the same bits in every cell whether SQLite
// walks them on one thread or on several, PostgreSQL or ClickHouse aggregate them, or the
// program walks the server's records, checked against an independent exact sum. Numbers
// from a server's text read the same under a decimal-comma locale.
#include "CrossTabFixture.h"
#include "ServerCrossTab.h"
#include "common/FsumReference.h"
#include "common/QtPrinters.h"

#include "platform/core/Exception.h"
#include "platform/data/Alias.h"
#include "platform/data/ClickHouseServer.h"
#include "platform/data/Engine.h"
#include "platform/data/SlicedScan.h"

#include <QCoreApplication>
#include <QLocale>

#include <bit>
#include <clocale>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <random>

namespace {

// Stores small tables of awkward amounts, loads them into cross-tabs along the entries of Roads
// and compares the cells that come out. A test passes over a road when Available finds no server
// for its engine; otherwise MakeAmountTable stores the records and returns an alias and a table
// name, and LoadByRoad turns these into a filled TServerCrossTab for the checks. Scan slicing and
// locale are process-wide and outlast a load, so LoadByRoad sets the slicing each time, TearDown
// puts back its default, and the locale test restores what it changed. Server connections open on
// first use and last for one test.
enum class TEngineKind { SQLite, PostgreSQL, ClickHouse };

const char* NameOf(TEngineKind Kind)
{
    switch (Kind) {
    case TEngineKind::SQLite:
        return "SQLite";
    case TEngineKind::PostgreSQL:
        return "PostgreSQL";
    case TEngineKind::ClickHouse:
        return "ClickHouse";
    }
    return "";
}

// One way a load reaches its cells.
struct TRoad {
    TEngineKind Engine;
    // Copied to the source before it loads; LoadByRoad then expects the source to report the same,
    // so a silent change of road fails the test.
    bool EngineAggregates;
    bool Threads;  // SQLite: slices on four threads
};

// SQLite has no aggregating entry, and PostgreSQL stands before ClickHouse: MakeAmountTable relies
// on that order when it copies the alias file.
const TRoad Roads[] = {
    {TEngineKind::SQLite, false, false},    {TEngineKind::SQLite, false, true},
    {TEngineKind::PostgreSQL, true, false}, {TEngineKind::PostgreSQL, false, false},
    {TEngineKind::ClickHouse, true, false}, {TEngineKind::ClickHouse, false, false},
};

std::string RoadName(const TRoad& Road)
{
    return std::string(NameOf(Road.Engine)) + (Road.EngineAggregates ? " aggregated" : " walked") +
           (Road.Threads ? " on threads" : "");
}

// The value column's type on each engine.
enum class TAmountType { Double, Integer, Decimal };

struct TAmountRow {
    QString Group;
    QString Label;
    QString Amount;  // as the engines' literals spell it
};

// Extends the fixture with server tables. The fixture's own Chart, Table and Source stay out of
// these loads: each one gets new components, so the series of one road never mix with those of
// another.
class CrossTabExactSum : public TCrossTabFixture {
protected:
    void TearDown() override
    {
        // The event loop runs, as it would once the window is up: a table's opening snapshot
        // ends, and the tables can be dropped at once.
        QCoreApplication::processEvents();
        // Null unless the test reached PostgreSQL. The tables are dropped one by one, each in its
        // own try, so a failed drop stops neither the other drops nor the rest of the tear-down.
        if (FPg) {
            for (const QString& table : FPgTables)
                try {
                    FPg->Execute(QStringLiteral("DROP TABLE IF EXISTS ") + FPg->QuoteIdentifier(table), {});
                } catch (...) {
                }
            FPg.reset();
        }
        FreeAndNil(Form);
        Chart = nullptr;  // freed with the form: the fixture's own tear-down must not touch it
        // Reset after the form, so the components that read through this server's alias are gone
        // before the object that stands for the server.
        FClickHouse.reset();
        // The slicing belongs to the process, not to the test: without this, a threaded road's
        // three-record slices would carry over into later tests.
        SetScanSlicing(DefaultScanSlicing());
        TCrossTabFixture::TearDown();
    }

    // Whether the engine's server is there; a missing one that the run demands fails.
    bool Available(TEngineKind Engine)
    {
        if (Engine == TEngineKind::SQLite)
            return true;
        if (Engine == TEngineKind::PostgreSQL) {
            // Host and database are the two settings that must be there; port and user may be
            // empty and then go blank into the alias. CROSSCHART_REQUIRE_PG counts as a demand
            // only when it reads as a non-zero integer: unset or a word gives 0, and the road is
            // skipped quietly.
            if (qEnvironmentVariableIsEmpty("CROSSCHART_PG_HOST") || qEnvironmentVariableIsEmpty("CROSSCHART_PG_DB")) {
                if (qEnvironmentVariableIntValue("CROSSCHART_REQUIRE_PG") != 0)
                    ADD_FAILURE() << "the PostgreSQL test server is required";
                return false;
            }
            return true;
        }
        QString why;
        if (!TClickHouseServer::Available(why)) {
            if (TClickHouseServer::Required())
                ADD_FAILURE() << why.toStdString();
            return false;
        }
        return true;
    }

    // The rows in a table of the engine; gives the alias and the table's name.
    std::pair<QString, QString> MakeAmountTable(TEngineKind Engine, const std::vector<TAmountRow>& Rows,
                                                TAmountType Type)
    {
        switch (Engine) {
        // MakeTable drops and rebuilds the one "orders" table, so its rows last until the next
        // call. The column is FLOAT whatever Type says, and SQLite gives it REAL affinity: an
        // integer amount such as 9007199254740993 is stored as the double 9007199254740992.
        // Integer amounts must fit 64 bits, since toLongLong gives 0 for others.
        case TEngineKind::SQLite: {
            std::vector<TOrderRow> local;
            for (const TAmountRow& r : Rows)
                local.push_back(
                    {r.Group, r.Label,
                     Type == TAmountType::Integer ? QVariant(r.Amount.toLongLong()) : QVariant(r.Amount.toDouble())});
            MakeTable(local);
            return {QStringLiteral("CROSSTABTEST"), QStringLiteral("orders")};
        }
        case TEngineKind::PostgreSQL: {
            // Called for its effect: it opens FPg, which the lines below use directly.
            Pg();
            // The process id keeps parallel runs on one server apart, and the list's size numbers
            // the tables within a test: process 4321 makes exact_sum_4321_0, then
            // exact_sum_4321_1. The name is recorded before the table is created, so TearDown also
            // covers a failure halfway; its IF EXISTS allows for a table that never came to be.
            const QString name =
                QStringLiteral("exact_sum_%1_%2").arg(QCoreApplication::applicationPid()).arg(FPgTables.size());
            FPgTables << name;
            const QString table = FPg->QuoteIdentifier(name);
            const QString type = Type == TAmountType::Double    ? QStringLiteral("double precision")
                                 : Type == TAmountType::Integer ? QStringLiteral("bigint")
                                                                : QStringLiteral("numeric");
            // The quotes keep the capitals: PostgreSQL folds unquoted names to lower case, and the
            // source asks for "ShipVIA", "SaleDate" and "AmountPaid".
            FPg->Execute(QStringLiteral("CREATE TABLE %1 (\"OrderNo\" integer PRIMARY KEY, \"ShipVIA\" text, "
                                        "\"SaleDate\" text, \"AmountPaid\" %2)")
                             .arg(table, type),
                         {});
            int orderNo = 1;
            // Amounts travel as text and the server casts them, so a numeric column receives
            // 19444.86 itself and not the nearest double.
            for (const TAmountRow& r : Rows)
                FPg->Execute(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, CAST(? AS %2))").arg(table, type),
                             {orderNo++, r.Group, r.Label, r.Amount});
            return {QStringLiteral("CROSSTABPG"), name};
        }
        case TEngineKind::ClickHouse: {
            // Made once per test. The text handed over is the alias file as it stands now, so it
            // includes the CROSSTABPG section only if Pg() has already run. The check is an EXPECT
            // because gtest's ASSERT macros need a function that returns void.
            if (!FClickHouse) {
                FClickHouse = std::make_unique<TClickHouseServer>();
                QFile local(AliasesFile);
                EXPECT_TRUE(local.open(QIODevice::ReadOnly));
                FClickHouse->WriteAliases(QString::fromUtf8(local.readAll()));
            }
            const QString type = Type == TAmountType::Double    ? QStringLiteral("Float64")
                                 : Type == TAmountType::Integer ? QStringLiteral("Int64")
                                                                : QStringLiteral("Decimal(18, 2)");
            const QString name = FClickHouse->MakeDistributedTable(
                QStringLiteral("OrderNo Int64, ShipVIA String, SaleDate String, AmountPaid %1").arg(type),
                QStringLiteral("OrderNo"));
            std::vector<QVariantList> values;
            qlonglong orderNo = 1;
            for (const TAmountRow& r : Rows)
                values.push_back(
                    {orderNo++, r.Group, r.Label,
                     Type == TAmountType::Integer ? QVariant(r.Amount.toLongLong()) : QVariant(r.Amount.toDouble())});
            FClickHouse->Insert(name, values);
            return {QString::fromLatin1(TClickHouseServer::Alias), name};
        }
        }
        return {};
    }

    // Loads the table by the road; the error text when the load failed.
    QString LoadByRoad(const TRoad& Road, const std::pair<QString, QString>& Table, TServerCrossTab& Made)
    {
        // The tables here are tiny, 35 records at most, so the limits are lowered until even they
        // are worth dividing: no minimum size, no cost per thread, three records to a slice. A
        // cell's amounts then fall into different slices and their partial sums have to be merged.
        if (Road.Threads) {
            TScanSlicing slicing = DefaultScanSlicing();
            slicing.Threads = 4;
            slicing.MinRecords = 0;
            slicing.RecordsPerSlice = 3;
            slicing.ThreadCost = 0;
            SetScanSlicing(slicing);
        } else {
            // Set explicitly, because the slicing of an earlier threaded road would otherwise
            // still hold.
            TScanSlicing slicing = DefaultScanSlicing();
            slicing.Threads = 1;
            SetScanSlicing(slicing);
        }
        // The form owns the table, the chart and the source, so they live until TearDown, past the
        // return of this method. The parameter Table, a pair of alias and table name, hides the
        // fixture's member of that name.
        auto* table = new TTable(Form);
        table->SetDatabaseName(Table.first);
        table->SetTableName(Table.second);
        table->Open();
        auto* chart = new TCustomChart(Form);
        Made.Source = new TDBCrossTabSource(Form);
        Made.Source->SetGroupField(QStringLiteral("ShipVIA"));
        Made.Source->SetLabelField(QStringLiteral("SaleDate"));
        Made.Source->SetValueField(QStringLiteral("AmountPaid"));
        Made.Source->EngineAggregates = Road.EngineAggregates;
        Made.Source->SetDataSet(table);
        Made.Parent = chart->AddSeries(TBarSeries::StaticClass());
        // The source is attached while inactive, so the load starts at SetActive. Made is already
        // filled by then, which lets a caller inspect what a failed load left behind. Only
        // Exception becomes a returned text; other types pass through.
        try {
            Made.Parent->SetDataSource(Made.Source);
            Made.Source->SetActive(true);
        } catch (const Exception& e) {
            return e.Message();
        }
        // Right sums alone would not show which road was taken, so the road itself is checked,
        // though only after a load that succeeded.
        EXPECT_EQ(Made.Source->LastLoadAggregated(), Road.EngineAggregates);
        return {};
    }

    // Opens the connection on the first call and returns the same one afterwards. The alias is
    // appended, which keeps the fixture's CROSSTABTEST section, and the file is closed before
    // ResolveAlias so that the new section has reached the disk.
    TEngineConnection& Pg()
    {
        if (!FPg) {
            QFile aliases(AliasesFile);
            EXPECT_TRUE(aliases.open(QIODevice::Append | QIODevice::Text));
            aliases.write(QStringLiteral("[CROSSTABPG]\ndriver=postgresql\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\n")
                              .arg(qEnvironmentVariable("CROSSCHART_PG_HOST"),
                                   qEnvironmentVariable("CROSSCHART_PG_PORT"), qEnvironmentVariable("CROSSCHART_PG_DB"),
                                   qEnvironmentVariable("CROSSCHART_PG_USER"))
                              .toUtf8());
            aliases.close();
            FPg = ConnectDatabase(ResolveAlias(QStringLiteral("CROSSTABPG")));
        }
        return *FPg;
    }

    std::unique_ptr<TEngineConnection> FPg;
    // Names of the tables to drop in TearDown; its size also numbers the next one, so entries must
    // not be removed during a test.
    QStringList FPgTables;
    std::unique_ptr<TClickHouseServer> FClickHouse;
};

// The amounts of each cell, spelled so that every engine stores the same double.
struct TAdversarialCell {
    const char* Group;
    const char* Label;
    // Needs at least one amount: an empty list produces no record, and the cell would then be
    // missing from the chart.
    std::vector<const char*> Amounts;
};

std::vector<TAmountRow> Interleaved(const std::vector<TAdversarialCell>& Cells, std::uint32_t Seed)
{
    // The first record of every cell comes first, so every road sees the groups and labels
    // in one order; the others are dealt at random after them.
    std::vector<TAmountRow> rows, rest;
    for (const TAdversarialCell& c : Cells)
        for (std::size_t i = 0; i < c.Amounts.size(); ++i)
            (i == 0 ? rows : rest)
                .push_back({QString::fromUtf8(c.Group), QString::fromUtf8(c.Label), QString::fromLatin1(c.Amounts[i])});
    // The seed is fixed, so every road gets the same order within a run. The standard leaves the
    // shuffle's use of the generator open, so another library may deal differently; no expected
    // value may depend on the exact order.
    std::mt19937 random(Seed);
    std::shuffle(rest.begin(), rest.end(), random);
    rows.insert(rows.end(), rest.begin(), rest.end());
    return rows;
}

// Each amount is rounded to a double first and the doubles are then summed, for integer columns
// too. Two of 9007199254740993 and a 1 count as 9007199254740992 twice plus 1, which rounds to
// 18014398509481984; adding the integers exactly would round to 18014398509481988. strtod follows
// LC_NUMERIC, so this needs a locale with a decimal point.
double ExpectedSum(const TAdversarialCell& Cell)
{
    std::vector<double> values;
    for (const char* a : Cell.Amounts)
        values.push_back(std::strtod(a, nullptr));
    return FsumReference(values);
}

// Every cell of every road against the exact sum, to the bit.
TEST_F(CrossTabExactSum, EveryRoadGivesTheExactSumOfEachCellToTheBit)
{
    struct TTypeCase {
        TAmountType Type;
        std::vector<TAdversarialCell> Cells;
    };
    // Each double cell defeats plain addition. Near 3e16 doubles lie 4 apart, so both 1.25 vanish
    // in a running sum and 0 comes out instead of 2.5. 1 plus 1.1102230246251565e-16 is a tie that
    // rounds to 1, and the extra 1e-90 tips it to 1.0000000000000002. In the integer cells, twice
    // 9000000000000000000 is beyond a signed 64-bit total.
    const std::vector<TTypeCase> types = {
        {TAmountType::Double,
         {
             {"UPS", "d1", {"1200.5", "2141.19", "1e20", "0.4", "-1e20"}},
             {"UPS", "d2", {"3e16", "1.25", "1.25", "-3e16"}},
             {"DHL", "d1", {"1.0000000000000002", "1.1102230246251565e-16"}},
             {"DHL", "d2", {"1", "1.1102230246251565e-16", "1e-90"}},
             {"FedEx", "d1", {"0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1", "0.1"}},
             {"FedEx", "d2", {"1e300", "1e-300", "-1e300"}},
             {"Émery", "d1", {"-0.5", "-0.25", "-1e-17", "-19444.86"}},
             {"Émery", "d2", {"9007199254740992", "1", "1", "1"}},
         }},
        {TAmountType::Integer,
         {
             {"UPS", "d1", {"9000000000000000000", "9000000000000000000"}},
             {"UPS", "d2", {"-9000000000000000000", "-9000000000000000000", "5"}},
             {"DHL", "d1", {"9007199254740993", "9007199254740993", "1"}},
         }},
        {TAmountType::Decimal,
         {
             {"UPS", "d1", {"19444.86", "0.01", "0.02", "-0.03", "1200.5"}},
             {"UPS", "d2", {"0.10", "0.20", "0.30", "0.40"}},
             {"DHL", "d1", {"0.5"}},
         }},
    };
    for (const TTypeCase& t : types) {
        for (const TRoad& road : Roads) {
            SCOPED_TRACE(RoadName(road) + " type " + std::to_string(static_cast<int>(t.Type)));
            // The test server's ClickHouse takes no decimal literal from a parameter.
            if (!Available(road.Engine) || (road.Engine == TEngineKind::ClickHouse && t.Type == TAmountType::Decimal))
                continue;
            const auto table = MakeAmountTable(road.Engine, Interleaved(t.Cells, 5), t.Type);
            TServerCrossTab made;
            ASSERT_EQ(LoadByRoad(road, table, made), QString());
            TSeriesDetail& detail = DetailOf(*made.Parent);
            for (const TAdversarialCell& cell : t.Cells) {
                SCOPED_TRACE(std::string(cell.Group) + " " + cell.Label);
                // Groups are found by title, so this test does not depend on their order; a
                // missing group or label ends the test here rather than reading a wrong point.
                TChartSeries* group = nullptr;
                for (int g = 0; g < detail.Count(); ++g)
                    if (detail[g]->Title() == QString::fromUtf8(cell.Group))
                        group = detail[g];
                ASSERT_NE(group, nullptr);
                const int index = group->Labels().IndexOfLabel(QString::fromLatin1(cell.Label), true);
                ASSERT_GE(index, 0);
                const double value = group->MandatoryValueList()->Value(index);
                const double expected = ExpectedSum(cell);
                // Bits are compared because == would accept -0.0 for 0.0.
                EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(expected))
                    << value << " != " << expected;
            }
        }
    }
}

// For DHL d1 the exact sum is 2e308, above the largest double of about 1.8e308. DHL d2 comes to
// 1e308, although a running sum may pass the limit on the way, so a road that tests partial sums
// would blame the wrong cell or fail in the wrong place.
TEST_F(CrossTabExactSum, ASumPastTheLargestDoubleIsTheSameErrorOnEveryRoad)
{
    const std::vector<TAdversarialCell> cells = {
        {"UPS", "d1", {"10", "20"}},
        {"DHL", "d1", {"1e308", "1e308"}},
        // Past the range on the way only: the exact sum is in range.
        {"DHL", "d2", {"1e308", "1e308", "-1e308"}},
    };
    for (const TRoad& road : Roads) {
        SCOPED_TRACE(RoadName(road));
        if (!Available(road.Engine))
            continue;
        const auto table = MakeAmountTable(road.Engine, Interleaved(cells, 9), TAmountType::Double);
        TServerCrossTab made;
        EXPECT_EQ(LoadByRoad(road, table, made),
                  QStringLiteral("The sum for group 'DHL' and label 'd1' is past the largest number a point can hold"));
        // The groups built stay, with no infinity in them.
        TSeriesDetail& detail = DetailOf(*made.Parent);
        // Groups stand in order of first appearance, which Interleaved fixes: UPS, then DHL. The
        // cell that overflowed remains as a null point at index 0 of DHL, and its neighbour d2
        // still holds its sum.
        ASSERT_EQ(detail.Count(), 2);
        EXPECT_EQ(detail[0]->MandatoryValueList()->Value(0), 30);
        EXPECT_TRUE(detail[1]->IsNull(0));
        EXPECT_EQ(detail[1]->MandatoryValueList()->Value(1), 1e308);
        for (int i = 0; i < made.Parent->Count(); ++i)
            EXPECT_TRUE(std::isfinite(made.Parent->MandatoryValueList()->Value(i)));
    }
}

// A server's numbers and times under a locale whose decimal separator is a comma, as Qt
// sets the C locale from the environment: amounts, totals and fractional seconds keep
// what follows the point.
TEST_F(CrossTabExactSum, ServerNumbersAndTimesReadTheSameUnderEveryLocale)
{
    // Copied into a string because setlocale returns a pointer to storage that the next call may
    // overwrite.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const QLocale savedQt;
    for (const char* locale : {"C", "de_DE.UTF-8", "fr_FR.UTF-8"}) {
        ASSERT_NE(std::setlocale(LC_NUMERIC, locale), nullptr)
            << locale << " is not generated (tools/install-deps generates it)";
        // Qt's default locale is separate from the C one and is set as well; the part before the
        // point names it, so "de_DE.UTF-8" gives "de_DE".
        QLocale::setDefault(QLocale(QString::fromLatin1(locale).section(u'.', 0, 0)));
        for (const TRoad& road : Roads) {
            if (road.Threads)
                continue;
            SCOPED_TRACE(RoadName(road) + " under " + locale);
            if (!Available(road.Engine))
                continue;
            // Both amounts are exact in binary, so plain equality is enough. A parser that expects
            // a comma would stop at the point and read 0.
            const auto table = MakeAmountTable(road.Engine, {{"UPS", "d1", "0.5"}, {"DHL", "d1", "0.25"}},
                                               TAmountType::Double);
            TServerCrossTab made;
            ASSERT_EQ(LoadByRoad(road, table, made), QString());
            EXPECT_EQ(DetailOf(*made.Parent)[0]->MandatoryValueList()->Value(0), 0.5);
            // The parent series has one point per group, its total: UPS at 0 and DHL at 1.
            EXPECT_EQ(made.Parent->MandatoryValueList()->Value(1), 0.25);
            // Reads the amount from the data set as well, past the cross-tab; First() is needed
            // because the load may have left the cursor on another record.
            TDataSet* data = made.Source->DataSet();
            data->First();
            EXPECT_EQ(data->FieldByName(QStringLiteral("AmountPaid"))->AsFloat(), 0.5);
        }
        if (Available(TEngineKind::PostgreSQL)) {
            SCOPED_TRACE(std::string("PostgreSQL times under ") + locale);
            TEngineConnection& pg = Pg();
            // One column for each type whose text has a fraction: .25 of a second must arrive as
            // 250 ms, and the numeric and the real must keep their decimals.
            auto cursor = pg.Query(QStringLiteral("SELECT CAST('10:30:05.25' AS time), "
                                                  "CAST('1995-01-05 10:30:05.25' AS timestamp), "
                                                  "CAST(19444.86 AS numeric), CAST(0.5 AS real)"),
                                   {});
            ASSERT_TRUE(cursor->Step());
            EXPECT_EQ(cursor->Value(0).toTime(), QTime(10, 30, 5, 250));
            EXPECT_EQ(cursor->Value(1).toDateTime().time(), QTime(10, 30, 5, 250));
            EXPECT_EQ(cursor->Double(2), 19444.86);
            EXPECT_EQ(cursor->Double(3), 0.5);
        }
    }
    // Both locales are process-wide; a comma left in LC_NUMERIC would make ExpectedSum misread its
    // amounts in a later test.
    std::setlocale(LC_NUMERIC, saved.c_str());
    QLocale::setDefault(savedQt);
}

}  // namespace
