// SPDX-License-Identifier: MIT
// Records walked per second through a TTable (First, Next, AsString, AsFloat) and through
// its typed scan of the three fields a cross-tab reads, beside the same rows stepped with
// SQLite's C interface in the same run; and what the grid model of a records window costs
// to open over all of those records (it reads only what is shown).
//
//   bench_data_walk                       1 million orders
//   CROSSCHART_BENCH_LARGE=1 bench_data_walk   also 10 million (about 1 GB in the temp folder)
//   bench_data_walk --walk-once=N         one walk over N orders, then the peak memory
//   bench_data_walk --walk-once=N --alias=NAME   the same over the orders table of an alias
//                                         (from CROSSCHART_ALIASES, e.g. a PostgreSQL one)
//
// The order files are made by crosschart-sampledb (beside this program) in
// $TMPDIR/crosschart-bench and kept for the next run.
#include "platform/data/Table.h"
#include "platform/forms/DataSetModel.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

QString BenchFolder()
{
    const QString folder = QDir::tempPath() + QStringLiteral("/crosschart-bench");
    QDir().mkpath(folder);
    return folder;
}

// The generated orders file with that many rows (about 3 300 sale dates, as the cross-tab
// benchmarks use), made once.
QString OrdersFile(long rows)
{
    const QString file = BenchFolder() + QStringLiteral("/orders-%1.db").arg(rows);
    if (!QFile::exists(file)) {
        const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/crosschart-sampledb");
        const int rc = QProcess::execute(generator,
                                         {QStringLiteral("--out"), file, QStringLiteral("--rows"),
                                          QString::number(rows), QStringLiteral("--dates"), QStringLiteral("3300")});
        if (rc != 0) {
            std::fprintf(stderr, "bench_data_walk: cannot generate %s\n", qPrintable(file));
            std::exit(1);
        }
    }
    return file;
}

// An alias per file, in an aliases file of the benchmark's own.
QString AliasFor(long rows)
{
    static QTemporaryDir dir;
    static std::map<long, QString> aliases;
    auto found = aliases.find(rows);
    if (found != aliases.end())
        return found->second;
    const QString name = QStringLiteral("BENCH%1").arg(rows);
    aliases[rows] = name;
    QFile ini(dir.filePath(QStringLiteral("aliases.ini")));
    ini.open(QIODevice::WriteOnly | QIODevice::Text);
    for (const auto& [r, alias] : aliases)
        ini.write(QStringLiteral("[%1]\ndriver=sqlite\ndatabase=%2\n").arg(alias, OrdersFile(r)).toUtf8());
    ini.close();
    qputenv("CROSSCHART_ALIASES", ini.fileName().toUtf8());
    return name;
}

// The program's filter, read day first.
const QString ProgramFilter = QStringLiteral("SaleDate > 01-12-1994");
const char* const ProgramFilterSql = " WHERE julianday(\"SaleDate\") > 2449687.5";

// The orders of an alias, open, under the program's filter (read day first) when asked.
TTable* OpenOrders(const QString& alias, bool filtered)
{
    auto* table = new TTable(nullptr);
    table->SetDatabaseName(alias);
    table->SetTableName(QStringLiteral("orders"));
    if (filtered) {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        table->SetFilter(ProgramFilter);
        table->SetFiltered(true);
    }
    table->Open();
    return table;
}

// What a cross-tab does with each record: two texts and a number.
double WalkAlias(const QString& alias, bool filtered = false)
{
    TTable* table = OpenOrders(alias, filtered);
    TField* group = table->FieldByName(QStringLiteral("ShipVIA"));
    TField* label = table->FieldByName(QStringLiteral("SaleDate"));
    TField* value = table->FieldByName(QStringLiteral("AmountPaid"));
    double sum = 0;
    qsizetype chars = 0;
    table->DisableControls();
    for (table->First(); !table->Eof(); table->Next()) {
        chars += group->AsString().size() + label->AsString().size();
        sum += value->AsFloat();
    }
    table->EnableControls();
    table->Free();
    return sum + static_cast<double>(chars);
}

// The same through the table's scan of the three fields: texts and the number made from
// the scanned cells by the fields, as a cross-tab makes them the first time it sees them.
double ScanAlias(const QString& alias, bool filtered)
{
    TTable* table = OpenOrders(alias, filtered);
    TField* group = table->FieldByName(QStringLiteral("ShipVIA"));
    TField* label = table->FieldByName(QStringLiteral("SaleDate"));
    TField* value = table->FieldByName(QStringLiteral("AmountPaid"));
    double sum = 0;
    qsizetype chars = 0;
    {
        const auto scan = table->Scan({group, label, value});
        while (scan->Next()) {
            chars += scan->Cell(0).Utf8.size() + scan->Cell(1).Utf8.size();
            sum += value->FloatOf(scan->Cell(2));
        }
    }
    table->Free();
    return sum + static_cast<double>(chars);
}

double WalkTable(long rows, bool filtered = false)
{
    return WalkAlias(AliasFor(rows), filtered);
}

// The plain loop: the same query the table runs (every column, key order) or only the
// three columns, stepped and read with the C interface and no conversion at all.
double StepSqlite(long rows, bool allColumns, bool filtered = false)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(OrdersFile(rows).toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    const std::string sql = std::string(allColumns
                                            ? "SELECT \"OrderNo\", \"CustNo\", \"SaleDate\", \"ShipDate\", \"EmpNo\", "
                                              "\"ShipVIA\", \"Terms\", \"PaymentMethod\", \"ItemsTotal\", \"TaxRate\", "
                                              "\"Freight\", \"AmountPaid\" FROM \"orders\""
                                            : "SELECT \"ShipVIA\", \"SaleDate\", \"AmountPaid\" FROM \"orders\"") +
                            (filtered ? ProgramFilterSql : "") + " ORDER BY \"OrderNo\"";
    const int via = allColumns ? 5 : 0, date = allColumns ? 2 : 1, amount = allColumns ? 11 : 2;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
    double sum = 0;
    long chars = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        sqlite3_column_int64(stmt, 0);
        sqlite3_column_text(stmt, via);
        chars += sqlite3_column_bytes(stmt, via);
        sqlite3_column_text(stmt, date);
        chars += sqlite3_column_bytes(stmt, date);
        sum += sqlite3_column_double(stmt, amount);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return sum + static_cast<double>(chars);
}

void BM_TableWalk(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    AliasFor(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkTable(rows));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_TableScan(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    const QString alias = AliasFor(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanAlias(alias, false));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_TableScanFiltered(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    const QString alias = AliasFor(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanAlias(alias, true));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_SqliteStepThreeColumnsFiltered(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(StepSqlite(rows, false, true));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_SqliteStepSameQuery(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(StepSqlite(rows, true));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_SqliteStepThreeColumns(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(StepSqlite(rows, false));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_TableWalkFiltered(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    AliasFor(rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(WalkTable(rows, true));
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_SqliteStepFiltered(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(StepSqlite(rows, true, true));
    state.SetItemsProcessed(state.iterations() * rows);
}

// What a records window does when it opens over all of the orders: count them, then read
// the rows of the first screen; and what a drag of the scroll bar to the middle then reads.
void BM_RecordsModelOpen(benchmark::State& state)
{
    const long rows = static_cast<long>(state.range(0));
    const bool middle = state.range(1) != 0;
    const QString alias = AliasFor(rows);
    for (auto _ : state) {
        auto* table = new TTable(nullptr);
        table->SetDatabaseName(alias);
        table->SetTableName(QStringLiteral("orders"));
        table->Open();
        {
            TDataSetModel model(*table);
            const int first = middle ? model.rowCount() / 2 : 0;
            for (int r = first; r < first + 30; ++r)
                for (int c = 0; c < model.columnCount(); ++c)
                    benchmark::DoNotOptimize(model.data(model.index(r, c)));
        }
        table->Free();
    }
}

// Every walk is timed in milliseconds over at least two seconds.
void Timed(benchmark::internal::Benchmark* Bench)
{
    Bench->Unit(benchmark::kMillisecond)->MinTime(2);
}

void Register()
{
    std::vector<long> sizes = {1000000};
    if (!qEnvironmentVariableIsEmpty("CROSSCHART_BENCH_LARGE"))
        sizes.push_back(10000000);
    for (long rows : sizes) {
        OrdersFile(rows);
        Timed(benchmark::RegisterBenchmark("SqliteStep/same query", BM_SqliteStepSameQuery)->Arg(rows));
        Timed(benchmark::RegisterBenchmark("SqliteStep/three columns", BM_SqliteStepThreeColumns)->Arg(rows));
        Timed(benchmark::RegisterBenchmark("TableWalk", BM_TableWalk)->Arg(rows));
        Timed(benchmark::RegisterBenchmark("SqliteStep/same query, filtered", BM_SqliteStepFiltered)->Arg(rows));
        Timed(benchmark::RegisterBenchmark("TableWalk/filtered", BM_TableWalkFiltered)->Arg(rows));
        Timed(benchmark::RegisterBenchmark("TableScan/three fields", BM_TableScan)->Arg(rows));
        Timed(benchmark::RegisterBenchmark("SqliteStep/three columns, filtered", BM_SqliteStepThreeColumnsFiltered)
                  ->Arg(rows));
        Timed(benchmark::RegisterBenchmark("TableScan/three fields, filtered", BM_TableScanFiltered)->Arg(rows));
        Timed(benchmark::RegisterBenchmark("RecordsModel/open, first screen", BM_RecordsModelOpen)->Args({rows, 0}));
        Timed(benchmark::RegisterBenchmark("RecordsModel/open, screen in the middle", BM_RecordsModelOpen)
                  ->Args({rows, 1}));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString alias;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--alias=", 8) == 0)
            alias = QString::fromLocal8Bit(argv[i] + 8);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--walk-once=", 12) == 0) {
            const long rows = std::atol(argv[i] + 12);
            if (alias.isEmpty())
                alias = AliasFor(rows);
            rusage before{};
            getrusage(RUSAGE_SELF, &before);
            WalkAlias(alias);
            rusage after{};
            getrusage(RUSAGE_SELF, &after);
            std::printf("rows %ld: peak resident memory %ld kB (%ld kB before the walk)\n", rows, after.ru_maxrss,
                        before.ru_maxrss);
            return 0;
        }
    }
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
