// SPDX-License-Identifier: MIT
#include "TestDatabase.h"

#include "platform/data/Alias.h"
#include "platform/data/Engine.h"
#include "platform/data/EngineRegistry.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <atomic>

namespace {

// Gives the shared suites a filled orders table on each engine they cover. A table of services,
// looked up by driver name, holds what differs between engines: alias keys, required environment,
// DDL and lock statements. A suite asks Available first; constructing a TTestDatabase then writes
// an aliases file, points CROSSCHART_ALIASES at it, connects and creates the table. Statements
// pass through Expand, which puts in the engine's quoting and the table's name. The destructor
// restores the variable, which belongs to the whole process, so nested databases must end in
// reverse order.
std::atomic<int> TableCounter{0};

// How the shared suites reach one engine's test database: what tools/test-services says
// in the environment, the aliases file's keys and the DDL of the orders table.
struct TTestService {
    // Has to equal the name under which the engine is registered, since ServiceOf matches on it.
    const char* Driver;
    const char* Name;
    // Tested by a suite of its own: the shared suites leave it out.
    bool OwnSuite;
    // Set by tools/test-services once the engine's server is up: its absence is a failure.
    const char* RequireVariable;
    // The environment that must be set for the engine to be up (none: always).
    std::vector<const char*> Needs;
    // The alias's keys after its driver, from the environment.
    QString (*Keys)();
    // The columns must keep the order of TRow's values in CreateTable, whose INSERT names no
    // columns.
    const char* OrdersTable;
    // What another program runs to take the strongest lock on the table within a second.
    QStringList LockStatements;
};

QString Env(const char* Name)
{
    return qEnvironmentVariable(Name);
}

// Built on first use and never changed afterwards, so the pointers that ServiceOf hands out stay
// valid.
const std::vector<TTestService>& Services()
{
    static const std::vector<TTestService> services = {
        {"sqlite",
         "SQLite",
         false,
         nullptr,
         {},
         [] { return QStringLiteral("database=test.db\n"); },
         "CREATE TABLE %T (OrderNo INTEGER PRIMARY KEY, ShipVIA VARCHAR(10), SaleDate DATETIME, "
         "AmountPaid CURRENCY, Qty INTEGER, Paid BOOLEAN, Note VARCHAR(40))",
         {}},
        {"postgresql",
         "PostgreSQL",
         false,
         "CROSSCHART_REQUIRE_PG",
         {"CROSSCHART_PG_HOST", "CROSSCHART_PG_DB"},
         [] {
             // One arg call with all values fills the places in a single pass, so a value that
             // itself contains "%2" is not filled in again.
             return QStringLiteral("host=%1\nport=%2\ndatabase=%3\nuser=%4\n")
                 .arg(Env("CROSSCHART_PG_HOST"), Env("CROSSCHART_PG_PORT"), Env("CROSSCHART_PG_DB"),
                      Env("CROSSCHART_PG_USER"));
         },
         "CREATE TABLE %T (\"OrderNo\" integer PRIMARY KEY, \"ShipVIA\" varchar(10), \"SaleDate\" timestamp, "
         "\"AmountPaid\" double precision, \"Qty\" integer, \"Paid\" boolean, \"Note\" varchar(40))",
         {QStringLiteral("SET lock_timeout = '1s'"), QStringLiteral("BEGIN"),
          QStringLiteral("LOCK TABLE %T IN ACCESS EXCLUSIVE MODE"), QStringLiteral("COMMIT")}},
        {"clickhouse", "ClickHouse", true, nullptr, {}, nullptr, nullptr, {}},
        // The texts in the server's default collation, which ignores case: the program's
        // own case rules must hold all the same.
        {"mariadb",
         "MariaDB",
         false,
         "CROSSCHART_REQUIRE_MARIADB",
         {"CROSSCHART_MARIADB_SOCKET", "CROSSCHART_MARIADB_DB"},
         [] {
             return QStringLiteral("host=%1\ndatabase=%2\nuser=%3\npassword=\"%4\"\n")
                 .arg(Env("CROSSCHART_MARIADB_SOCKET"), Env("CROSSCHART_MARIADB_DB"), Env("CROSSCHART_MARIADB_USER"),
                      Env("CROSSCHART_MARIADB_PASSWORD"));
         },
         "CREATE TABLE %T (`OrderNo` int PRIMARY KEY, `ShipVIA` varchar(10), `SaleDate` datetime, "
         "`AmountPaid` double, `Qty` int, `Paid` boolean, `Note` varchar(40)) ENGINE=InnoDB",
         {QStringLiteral("SET SESSION lock_wait_timeout = 1"), QStringLiteral("LOCK TABLES %T WRITE"),
          QStringLiteral("UNLOCK TABLES")}},
    };
    return services;
}

// Gives null for a driver without an entry; Name, SuiteEngines and Available handle that case,
// while the database's own methods rely on an entry.
const TTestService* ServiceOf(const QString& Driver)
{
    for (const TTestService& service : Services())
        if (Driver == QLatin1String(service.Driver))
            return &service;
    return nullptr;
}

}  // namespace

QString TTestEngine::Name() const
{
    const TTestService* service = ServiceOf(Driver);
    // An engine without a service goes by its driver name, which keeps messages about it readable.
    return service ? QString::fromLatin1(service->Name) : Driver;
}

bool TTestEngine::File() const
{
    // The answer comes from the engine registry, not from the services above; an unknown driver
    // counts as no file database.
    const TEngineKind* kind = FindEngine(Driver);
    return kind && kind->FileDatabase;
}

std::vector<TTestEngine> SuiteEngines()
{
    std::vector<TTestEngine> engines;
    // The walk starts from the registered engines, not from the services. A newly registered
    // engine without a service therefore joins the suites, where Available reports it, instead of
    // going untested unnoticed.
    for (const TEngineKind* kind : Engines()) {
        const TTestService* service = ServiceOf(kind->Name());
        if (!service || !service->OwnSuite)
            engines.push_back({kind->Name()});
    }
    return engines;
}

bool TTestDatabase::Available(const TTestEngine& Engine, QString& SkipReason, bool* Required)
{
    const TTestService* service = ServiceOf(Engine.Driver);
    // Set before the first return, so the caller has it whatever the outcome. A require variable
    // that is set but empty does not count.
    if (Required)
        *Required = qEnvironmentVariable("CI") == u"true" ||
                    (service && service->RequireVariable && !qEnvironmentVariableIsEmpty(service->RequireVariable));
    if (!service || !service->Keys) {
        SkipReason = QStringLiteral(
                         "the engine %1 has no test service: tests/platform/data/TestDatabase.cpp "
                         "says how to reach one")
                         .arg(Engine.Driver);
        // A missing service is a gap in the tests themselves, so it counts as required even
        // outside CI.
        if (Required)
            *Required = true;
        return false;
    }
    // The first unset or empty variable ends the search and is named in the reason: with
    // CROSSCHART_PG_HOST set and CROSSCHART_PG_DB unset, the message names CROSSCHART_PG_DB. A
    // variable outside this list, such as CROSSCHART_PG_PORT, may be unset and then leaves its key
    // empty.
    for (const char* name : service->Needs)
        if (qEnvironmentVariableIsEmpty(name)) {
            SkipReason = QStringLiteral("no %1 test server: %2 is unset (tools/run-tests starts one)")
                             .arg(Engine.Name(), QString::fromLatin1(name));
            return false;
        }
    return true;
}

// Requires that Available returned true for the engine, because the service and its Keys function
// are used unchecked.
TTestDatabase::TTestDatabase(const TTestEngine& Engine) : FEngine(Engine)
{
    const TTestService* service = ServiceOf(Engine.Driver);
    FOldAliases = qgetenv("CROSSCHART_ALIASES");
    FAliasesFile = FDir.filePath(QStringLiteral("aliases.ini"));
    QFile ini(FAliasesFile);
    ini.open(QIODevice::WriteOnly | QIODevice::Text);
    ini.write((QStringLiteral("[TESTDB]\ndriver=%1\n").arg(Engine.Driver) + service->Keys()).toUtf8());
    if (Engine.File()) {
        // A file database lies in this object's own folder, so a fixed name cannot clash.
        FTableName = QStringLiteral("orders");
        // An empty file that SQLite fills on first write.
        QFile db(FDir.filePath(QStringLiteral("test.db")));
        db.open(QIODevice::WriteOnly);
    } else {
        // A server is shared between test processes and between databases in one process. The
        // process id separates the former and the counter the latter: process 4321 gets
        // orders_4321_0, then orders_4321_1.
        FTableName = QStringLiteral("orders_%1_%2").arg(QCoreApplication::applicationPid()).arg(TableCounter++);
    }
    // Closing flushes the buffered text, which must be on disk before the alias is resolved below.
    ini.close();
    qputenv("CROSSCHART_ALIASES", FAliasesFile.toUtf8());
    FConnection = ConnectDatabase(ResolveAlias(QString::fromLatin1(Alias)));
    CreateTable();
}

TTestDatabase::~TTestDatabase()
{
    if (!FEngine.File() && FConnection) {
        // A table still open ends its opening's snapshot when the event loop runs.
        QCoreApplication::processEvents();
        // An exception leaving a destructor would end the program, so a failed drop is swallowed.
        try {
            Execute(QStringLiteral("DROP TABLE IF EXISTS %T"));
        } catch (...) {
        }
    }
    FConnection.reset();
    // A null array means the variable was unset before, while an empty one means it was set to
    // nothing; each state is restored as it was.
    if (FOldAliases.isNull())
        qunsetenv("CROSSCHART_ALIASES");
    else
        qputenv("CROSSCHART_ALIASES", FOldAliases);
}

QString TTestDatabase::Quoted(const QString& Name) const
{
    return FConnection->QuoteIdentifier(Name);
}

// The statements still contain %T, and the list is empty for SQLite.
QStringList TTestDatabase::LockStatements() const
{
    return ServiceOf(FEngine.Driver)->LockStatements;
}

// The suites' expected results rest on these values: the two DHL amounts, 250 and 1234.5, make the
// sum 1484.5. The rows also bring in edge cases: a quote and a percent sign in the notes, a zero
// amount, and order 1002 with neither quantity nor note.
std::vector<TTestDatabase::TRow> TTestDatabase::Rows()
{
    // Keys out of insertion order, so that key order is not insertion order.
    return {
        {1003, QStringLiteral("UPS"), QDate(1994, 1, 10), 100.5, 3, true, QStringLiteral("first")},
        {1001, QStringLiteral("DHL"), QDate(1994, 1, 12), 250, 1, false, QStringLiteral("O'Brien")},
        {1002, QStringLiteral("UPS"), QDate(1994, 6, 30), 0, QVariant(), true, QString()},
        {1005, QStringLiteral("FedEx"), QDate(1994, 12, 1), 75.25, 10, true, QStringLiteral("ups lower")},
        {1004, QStringLiteral("DHL"), QDate(1994, 12, 2), 1234.5, 2, false, QStringLiteral("50%")},
        {1006, QStringLiteral("US Mail"), QDate(1995, 1, 15), 0.1, 7, true, QStringLiteral("last")},
    };
}

QString TTestDatabase::Expand(const QString& Sql) const
{
    // The tests write names in double quotes, as SQL does; each engine gets its own quotes.
    QString sql;
    for (qsizetype i = 0; i < Sql.size(); ++i) {
        // For "Note" at position 0 the closing quote is at 5, and the four characters between them
        // are the name. A quote without a partner gives -1 and is copied as it stands.
        const qsizetype end = Sql[i] == u'"' ? Sql.indexOf(u'"', i + 1) : -1;
        if (end < 0) {
            sql += Sql[i];
            continue;
        }
        sql += FConnection->QuoteIdentifier(Sql.mid(i + 1, end - i - 1));
        // The loop's increment then steps past the closing quote.
        i = end;
    }
    // Done last, so that the quotes around the inserted table name are not scanned as well.
    return sql.replace(QStringLiteral("%T"), FConnection->QuoteIdentifier(FTableName));
}

// A null note is passed as an empty QVariant, so that it is stored as NULL and not as an empty
// text. Sale dates are stored at midnight.
void TTestDatabase::CreateTable()
{
    Execute(QString::fromLatin1(ServiceOf(FEngine.Driver)->OrdersTable));
    for (const TRow& r : Rows())
        Execute(QStringLiteral("INSERT INTO %T VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {r.OrderNo, r.ShipVIA, QDateTime(r.SaleDate, QTime(0, 0)), r.AmountPaid, r.Qty, r.Paid,
                 r.Note.isNull() ? QVariant() : QVariant(r.Note)});
}

// Only the statement is expanded; parameters go through as given, so a %T or a double quote in a
// value survives.
void TTestDatabase::Execute(const QString& Sql, const QVariantList& Params)
{
    FConnection->Execute(Expand(Sql), Params);
}

QVariant TTestDatabase::Scalar(const QString& Sql, const QVariantList& Params)
{
    auto cursor = FConnection->Query(Expand(Sql), Params);
    // Without a row the result is an invalid QVariant, which Count turns into 0.
    return cursor->Step() ? cursor->Value(0) : QVariant();
}

qint64 TTestDatabase::Count(const QString& Where)
{
    return Scalar(QStringLiteral("SELECT count(*) FROM %T") +
                  (Where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Where))
        .toLongLong();
}

// The old default's name is taken in the initializer, before the body replaces that default.
TLocaleScope::TLocaleScope(const char* Name) : FOld(QLocale().name())
{
    QLocale::setDefault(QLocale(QString::fromLatin1(Name)));
}

TLocaleScope::~TLocaleScope()
{
    QLocale::setDefault(QLocale(FOld));
}
