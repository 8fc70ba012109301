// SPDX-License-Identifier: MIT
// crosschart-sampledb: writes the sample sales database, the same bytes for the same
// options on every machine. It depends on nothing but SQLite so the build can run it
// before anything else exists.
//
//   crosschart-sampledb [--out FILE] [--rows N] [--seed N] [--dates N] [--first-date YYYY-MM-DD]
//                       [--methods N] [--pg-sql FILE]
//
// Without --dates the orders follow a sales history from January 1988 to March 1995 that
// gets busier towards its end, so that the last few months still hold a few dozen sale
// dates. With --dates N the orders spread over N consecutive days from 4 January 1988, or
// from --first-date (for big benchmark files). Without --methods the orders ship by five
// methods in uneven shares; --methods N ships them by N methods "M00001", "M00002", ... in
// even shares (for tables of many groups). --pg-sql writes the same rows as a PostgreSQL
// script (CREATE TABLE and COPY) instead of an SQLite file.
#include <sqlite3.h>

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// splitmix64: specified to the bit, unlike the standard library's distributions.
class TRandom {
public:
    explicit TRandom(std::uint64_t seed) : FState(seed) {}
    std::uint64_t NextU64()
    {
        std::uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    int Below(int n) { return static_cast<int>(NextU64() % static_cast<std::uint64_t>(n)); }
    // 0 <= result < 1
    double Unit() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t FState;
};

// Days since 1970-01-01 <-> civil date (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return static_cast<std::int64_t>(era) * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

std::string FormatDay(std::int64_t day)
{
    int y, m, d;
    CivilFromDays(day, y, m, d);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d 00:00:00", y, m, d);
    return buf;
}

// The text of a day, remembered: a table holds far fewer days than orders.
const std::string& DateText(std::int64_t day)
{
    static std::unordered_map<std::int64_t, std::string> texts;
    auto found = texts.find(day);
    if (found == texts.end())
        found = texts.emplace(day, FormatDay(day)).first;
    return found->second;
}

struct TChoice {
    const char* Text;
    int Weight;
};

// Uneven shares, so that the chart's series differ in size and some sale dates have no
// order of a given method.
const TChoice ShipMethods[] = {{"UPS", 34}, {"US Mail", 24}, {"FedEx", 19}, {"DHL", 14}, {"Emery", 9}};
const TChoice TermsList[] = {{"Net 30", 45}, {"FOB", 20}, {"Net 60", 15}, {"COD", 12}, {"Prepaid", 8}};
const TChoice Payments[] = {{"Credit", 40}, {"Check", 25}, {"Visa", 15}, {"MC", 10}, {"AmEx", 6}, {"Cash", 4}};
const int Employees[] = {2,   4,   5,   8,   9,   11,  12,  14,  15,  20,  24,  28,  29, 34,  36,
                         37,  38,  44,  45,  46,  52,  61,  65,  71,  72,  83,  85,  94, 105, 107,
                         109, 110, 113, 114, 118, 121, 127, 134, 136, 138, 141, 144, 145};

template <size_t N>
const char* Pick(TRandom& rnd, const TChoice (&list)[N])
{
    int total = 0;
    for (const TChoice& c : list)
        total += c.Weight;
    int r = rnd.Below(total);
    for (const TChoice& c : list) {
        if (r < c.Weight)
            return c.Text;
        r -= c.Weight;
    }
    return list[N - 1].Text;
}

double Cents(double v)
{
    return std::round(v * 100.0) / 100.0;
}

// The sale dates of the sales history: business gets busier over the years, so the mean
// gap between sale dates shrinks from about eight days to about three.
std::vector<std::int64_t> HistoryDates(TRandom& rnd)
{
    const std::int64_t start = DaysFromCivil(1988, 1, 4);
    const std::int64_t busier = DaysFromCivil(1994, 1, 1);
    const std::int64_t end = DaysFromCivil(1995, 3, 31);
    std::vector<std::int64_t> dates;
    for (std::int64_t day = start; day <= end;) {
        dates.push_back(day);
        const int meanGap = day < busier ? 8 : 3;
        day += 1 + rnd.Below(2 * meanGap - 1);
    }
    return dates;
}

std::vector<std::int64_t> ConsecutiveDates(int count, std::int64_t start)
{
    std::vector<std::int64_t> dates;
    for (int i = 0; i < count; ++i)
        dates.push_back(start + i);
    return dates;
}

struct TOrder {
    std::int64_t OrderNo;
    int CustNo;
    std::int64_t SaleDay;
    std::int64_t ShipDay;
    int EmpNo;
    const char* ShipVIA;
    const char* Terms;
    const char* PaymentMethod;
    double ItemsTotal;
    double TaxRate;
    double Freight;
    double AmountPaid;
};

// Gives every order a sale date: the orders are numbered in date order and each date
// takes a random share (weights 1 to 5), so dates carry one to a handful of orders.
class TOrderMaker {
public:
    TOrderMaker(std::uint64_t seed, std::int64_t rows, std::vector<std::int64_t> dates, int methods)
        : FRandom(seed), FRows(rows), FDates(std::move(dates))
    {
        for (int m = 1; m <= methods; ++m) {
            char name[16];
            std::snprintf(name, sizeof name, "M%05d", m);
            FMethodNames.emplace_back(name);
        }
        TRandom weights(seed ^ 0x5DEECE66Dull);
        double total = 0;
        for (size_t i = 0; i < FDates.size(); ++i) {
            total += 1 + weights.Below(5);
            FCumulative.push_back(total);
        }
        FTotal = total;
    }

    TOrder Make(std::int64_t i)
    {
        // The date whose cumulative share covers this order.
        const double position = (static_cast<double>(i) + 0.5) / static_cast<double>(FRows) * FTotal;
        while (FDateIndex + 1 < FCumulative.size() && FCumulative[FDateIndex] < position)
            ++FDateIndex;
        TOrder o{};
        o.OrderNo = 1001 + i;
        o.CustNo = 1221 + FRandom.Below(120) * 7;
        o.SaleDay = FDates[FDateIndex];
        o.ShipDay = o.SaleDay + FRandom.Below(11);
        o.EmpNo = Employees[FRandom.Below(static_cast<int>(sizeof Employees / sizeof Employees[0]))];
        o.ShipVIA = FMethodNames.empty()
                        ? Pick(FRandom, ShipMethods)
                        : FMethodNames[static_cast<size_t>(FRandom.Below(static_cast<int>(FMethodNames.size())))]
                              .c_str();
        o.Terms = Pick(FRandom, TermsList);
        o.PaymentMethod = Pick(FRandom, Payments);
        // A few empty orders and a few unpaid ones, so the chart shows zero bars.
        const bool empty = FRandom.Below(100) < 2;
        o.ItemsTotal = empty ? 0 : Cents(50 + FRandom.Unit() * FRandom.Unit() * 60000);
        o.TaxRate = FRandom.Below(3) == 0 ? 0 : 2.5 + FRandom.Below(13) * 0.5;
        o.Freight = empty ? 0 : Cents(FRandom.Unit() * 250);
        const bool unpaid = FRandom.Below(100) < 3;
        o.AmountPaid = (empty || unpaid) ? 0 : Cents(o.ItemsTotal * (1 + o.TaxRate / 100) + o.Freight);
        return o;
    }

private:
    TRandom FRandom;
    std::int64_t FRows;
    std::vector<std::int64_t> FDates;
    std::vector<double> FCumulative;
    std::vector<std::string> FMethodNames;
    double FTotal = 0;
    size_t FDateIndex = 0;
};

struct TOptions {
    std::string Out = "salesdemo.db";
    std::string PgSql;
    std::int64_t Rows = 1200;
    std::uint64_t Seed = 1995;
    int Dates = 0;
    std::int64_t FirstDay = DaysFromCivil(1988, 1, 4);
    int Methods = 0;
};

[[noreturn]] void Usage(const char* message)
{
    std::fprintf(stderr,
                 "crosschart-sampledb: %s\n"
                 "usage: crosschart-sampledb [--out FILE] [--rows N] [--seed N] [--dates N]\n"
                 "                           [--first-date YYYY-MM-DD] [--methods N] [--pg-sql FILE]\n",
                 message);
    std::exit(2);
}

std::int64_t ParseCount(const char* text, const char* option, std::int64_t min, std::int64_t max)
{
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < min || v > max) {
        std::string msg = std::string("invalid value for ") + option + ": " + text;
        Usage(msg.c_str());
    }
    return v;
}

std::int64_t ParseDay(const char* text, const char* option)
{
    int y = 0, m = 0, d = 0;
    char tail = 0;
    if (std::sscanf(text, "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3 || y < 1 || m < 1 || m > 12 || d < 1 || d > 31) {
        std::string msg = std::string("invalid date for ") + option + " (YYYY-MM-DD): " + text;
        Usage(msg.c_str());
    }
    int cy, cm, cd;
    CivilFromDays(DaysFromCivil(y, m, d), cy, cm, cd);
    if (cy != y || cm != m || cd != d) {
        std::string msg = std::string("no such day for ") + option + ": " + text;
        Usage(msg.c_str());
    }
    return DaysFromCivil(y, m, d);
}

TOptions ParseOptions(int argc, char** argv)
{
    TOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                Usage((arg + " needs a value").c_str());
            return argv[++i];
        };
        if (arg == "--out")
            o.Out = value();
        else if (arg == "--pg-sql")
            o.PgSql = value();
        else if (arg == "--rows")
            o.Rows = ParseCount(value(), "--rows", 0, 1000000000);
        else if (arg == "--seed")
            o.Seed = static_cast<std::uint64_t>(ParseCount(value(), "--seed", 0, INT64_MAX));
        else if (arg == "--dates")
            o.Dates = static_cast<int>(ParseCount(value(), "--dates", 1, 1000000));
        else if (arg == "--methods")
            o.Methods = static_cast<int>(ParseCount(value(), "--methods", 1, 99999));
        else if (arg == "--first-date")
            o.FirstDay = ParseDay(value(), "--first-date");
        else if (arg == "--help" || arg == "-h")
            Usage("writes the sample sales database");
        else
            Usage(("unknown option " + arg).c_str());
    }
    return o;
}

const char* const CreateSql =
    "CREATE TABLE orders ("
    " OrderNo INTEGER PRIMARY KEY,"
    " CustNo INTEGER NOT NULL,"
    " SaleDate DATETIME,"
    " ShipDate DATETIME,"
    " EmpNo INTEGER,"
    " ShipVIA VARCHAR(7),"
    " Terms VARCHAR(7),"
    " PaymentMethod VARCHAR(7),"
    " ItemsTotal CURRENCY,"
    " TaxRate FLOAT,"
    " Freight CURRENCY,"
    " AmountPaid CURRENCY)";

// The file being written, removed again when writing fails: a failed run leaves nothing.
std::string PartialFile;

[[noreturn]] void FailWriting()
{
    if (!PartialFile.empty())
        std::remove(PartialFile.c_str());
    std::exit(1);
}

void Check(sqlite3* db, int rc, const char* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "crosschart-sampledb: %s: %s\n", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        FailWriting();
    }
}

int WriteSqlite(const TOptions& o, TOrderMaker& maker)
{
    // Written beside the target and renamed at the end, so an interrupted run never leaves
    // a half-written database where the program looks for one.
    const std::string temp = o.Out + ".tmp";
    std::remove(temp.c_str());
    PartialFile = temp;
    sqlite3* db = nullptr;
    Check(db,
          sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr),
          "open");
    Check(db,
          sqlite3_exec(
              db,
              "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA page_size=4096; PRAGMA locking_mode=EXCLUSIVE;",
              nullptr, nullptr, nullptr),
          "pragma");
    Check(db, sqlite3_exec(db, CreateSql, nullptr, nullptr, nullptr), "create table");
    Check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
    sqlite3_stmt* insert = nullptr;
    Check(db, sqlite3_prepare_v2(db, "INSERT INTO orders VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert, nullptr),
          "prepare");
    for (std::int64_t i = 0; i < o.Rows; ++i) {
        const TOrder r = maker.Make(i);
        const std::string& sale = DateText(r.SaleDay);
        const std::string& ship = DateText(r.ShipDay);
        sqlite3_bind_int64(insert, 1, r.OrderNo);
        sqlite3_bind_int(insert, 2, r.CustNo);
        sqlite3_bind_text(insert, 3, sale.c_str(), static_cast<int>(sale.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, ship.c_str(), static_cast<int>(ship.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 5, r.EmpNo);
        sqlite3_bind_text(insert, 6, r.ShipVIA, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 7, r.Terms, -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 8, r.PaymentMethod, -1, SQLITE_STATIC);
        sqlite3_bind_double(insert, 9, r.ItemsTotal);
        sqlite3_bind_double(insert, 10, r.TaxRate);
        sqlite3_bind_double(insert, 11, r.Freight);
        sqlite3_bind_double(insert, 12, r.AmountPaid);
        Check(db, sqlite3_step(insert), "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    Check(db, sqlite3_close(db), "close");
    if (std::rename(temp.c_str(), o.Out.c_str()) != 0) {
        std::fprintf(stderr, "crosschart-sampledb: cannot write %s: %s\n", o.Out.c_str(), std::strerror(errno));
        FailWriting();
    }
    return 0;
}

int WritePgSql(const TOptions& o, TOrderMaker& maker)
{
    FILE* f = o.PgSql == "-" ? stdout : std::fopen(o.PgSql.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "crosschart-sampledb: cannot write %s: %s\n", o.PgSql.c_str(), std::strerror(errno));
        return 1;
    }
    if (f != stdout)
        PartialFile = o.PgSql;
    std::fprintf(f,
                 "DROP TABLE IF EXISTS orders;\n"
                 "CREATE TABLE orders (\n"
                 "  \"OrderNo\" integer PRIMARY KEY,\n  \"CustNo\" integer NOT NULL,\n"
                 "  \"SaleDate\" timestamp,\n  \"ShipDate\" timestamp,\n  \"EmpNo\" integer,\n"
                 "  \"ShipVIA\" varchar(7),\n  \"Terms\" varchar(7),\n  \"PaymentMethod\" varchar(7),\n"
                 "  \"ItemsTotal\" double precision,\n  \"TaxRate\" double precision,\n"
                 "  \"Freight\" double precision,\n  \"AmountPaid\" double precision);\n"
                 "COPY orders FROM stdin;\n");
    for (std::int64_t i = 0; i < o.Rows; ++i) {
        const TOrder r = maker.Make(i);
        std::fprintf(f, "%" PRId64 "\t%d\t%s\t%s\t%d\t%s\t%s\t%s\t%.2f\t%.1f\t%.2f\t%.2f\n", r.OrderNo, r.CustNo,
                     DateText(r.SaleDay).c_str(), DateText(r.ShipDay).c_str(), r.EmpNo, r.ShipVIA, r.Terms,
                     r.PaymentMethod, r.ItemsTotal, r.TaxRate, r.Freight, r.AmountPaid);
    }
    std::fprintf(f, "\\.\n");
    // Full disks show only at the flush or the close: both count.
    bool failed = std::fflush(f) != 0 || std::ferror(f) != 0;
    if (f != stdout && std::fclose(f) != 0)
        failed = true;
    const int writeError = errno;
    if (failed) {
        std::fprintf(stderr, "crosschart-sampledb: cannot write %s: %s\n", o.PgSql.c_str(), std::strerror(writeError));
        FailWriting();
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const TOptions o = ParseOptions(argc, argv);
    TRandom dateRandom(o.Seed * 31 + 7);
    std::vector<std::int64_t> dates = o.Dates > 0 ? ConsecutiveDates(o.Dates, o.FirstDay) : HistoryDates(dateRandom);
    TOrderMaker maker(o.Seed, o.Rows, std::move(dates), o.Methods);
    return o.PgSql.empty() ? WriteSqlite(o, maker) : WritePgSql(o, maker);
}
