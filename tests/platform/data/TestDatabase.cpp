// SPDX-License-Identifier: MIT
#include "TestDatabase.h"

#include "platform/data/Alias.h"
#include "platform/data/Engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <atomic>

namespace {

std::atomic<int> TableCounter{0};

QString PgSetting(const char* name)
{
    return qEnvironmentVariable(name);
}

}  // namespace

bool TTestDatabase::Available(TTestEngine Engine, QString& SkipReason)
{
    if (Engine == TTestEngine::SQLite)
        return true;
    if (PgSetting("CROSSCHART_PG_HOST").isEmpty() || PgSetting("CROSSCHART_PG_DB").isEmpty()) {
        SkipReason = QStringLiteral(
            "no PostgreSQL test server: CROSSCHART_PG_HOST and CROSSCHART_PG_DB are unset "
            "(tools/run-tests starts one)");
        return false;
    }
    return true;
}

TTestDatabase::TTestDatabase(TTestEngine Engine) : FEngine(Engine)
{
    FOldAliases = qgetenv("CROSSCHART_ALIASES");
    FAliasesFile = FDir.filePath(QStringLiteral("aliases.ini"));
    QFile ini(FAliasesFile);
    ini.open(QIODevice::WriteOnly | QIODevice::Text);
    if (Engine == TTestEngine::SQLite) {
        FTableName = QStringLiteral("orders");
        ini.write("[TESTDB]\ndriver=sqlite\ndatabase=test.db\n");
        // An empty file that SQLite fills on first write.
        QFile db(FDir.filePath(QStringLiteral("test.db")));
        db.open(QIODevice::WriteOnly);
    } else {
        FTableName = QStringLiteral("orders_%1_%2").arg(QCoreApplication::applicationPid()).arg(TableCounter++);
        ini.write(QStringLiteral("[TESTDB]\ndriver=postgresql\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\n")
                      .arg(PgSetting("CROSSCHART_PG_HOST"), PgSetting("CROSSCHART_PG_PORT"),
                           PgSetting("CROSSCHART_PG_DB"), PgSetting("CROSSCHART_PG_USER"))
                      .toUtf8());
    }
    ini.close();
    qputenv("CROSSCHART_ALIASES", FAliasesFile.toUtf8());
    FConnection = ConnectDatabase(ResolveAlias(QString::fromLatin1(Alias)));
    CreateTable();
}

TTestDatabase::~TTestDatabase()
{
    if (FEngine == TTestEngine::PostgreSQL && FConnection) {
        // A table still open ends its opening's snapshot when the event loop runs.
        QCoreApplication::processEvents();
        try {
            Execute(QStringLiteral("DROP TABLE IF EXISTS %T"));
        } catch (...) {
        }
    }
    FConnection.reset();
    if (FOldAliases.isNull())
        qunsetenv("CROSSCHART_ALIASES");
    else
        qputenv("CROSSCHART_ALIASES", FOldAliases);
}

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
    QString sql = Sql;
    return sql.replace(QStringLiteral("%T"), FConnection->QuoteIdentifier(FTableName));
}

void TTestDatabase::CreateTable()
{
    if (FEngine == TTestEngine::SQLite)
        Execute(
            QStringLiteral("CREATE TABLE %T (OrderNo INTEGER PRIMARY KEY, ShipVIA VARCHAR(10), SaleDate DATETIME, "
                           "AmountPaid CURRENCY, Qty INTEGER, Paid BOOLEAN, Note VARCHAR(40))"));
    else
        Execute(
            QStringLiteral("CREATE TABLE %T (\"OrderNo\" integer PRIMARY KEY, \"ShipVIA\" varchar(10), "
                           "\"SaleDate\" timestamp, \"AmountPaid\" double precision, \"Qty\" integer, "
                           "\"Paid\" boolean, \"Note\" varchar(40))"));
    for (const TRow& r : Rows())
        Execute(QStringLiteral("INSERT INTO %T VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {r.OrderNo, r.ShipVIA, QDateTime(r.SaleDate, QTime(0, 0)), r.AmountPaid, r.Qty, r.Paid,
                 r.Note.isNull() ? QVariant() : QVariant(r.Note)});
}

void TTestDatabase::Execute(const QString& Sql, const QVariantList& Params)
{
    FConnection->Execute(Expand(Sql), Params);
}

QVariant TTestDatabase::Scalar(const QString& Sql, const QVariantList& Params)
{
    auto cursor = FConnection->Query(Expand(Sql), Params);
    return cursor->Step() ? cursor->Value(0) : QVariant();
}

qint64 TTestDatabase::Count(const QString& Where)
{
    return Scalar(QStringLiteral("SELECT count(*) FROM %T") +
                  (Where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + Where))
        .toLongLong();
}

TLocaleScope::TLocaleScope(const char* Name) : FOld(QLocale().name())
{
    QLocale::setDefault(QLocale(QString::fromLatin1(Name)));
}

TLocaleScope::~TLocaleScope()
{
    QLocale::setDefault(QLocale(FOld));
}
