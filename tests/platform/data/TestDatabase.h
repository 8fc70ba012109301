// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

class TEngineConnection;

// An engine of the registry that the shared data suites run on, by its driver name.
struct TTestEngine {
    QString Driver;
    bool operator==(const TTestEngine& Other) const { return Driver == Other.Driver; }
    // The name the suites' cases carry ("SQLite", "PostgreSQL", ...).
    QString Name() const;
    // A file engine: every test has a database of its own.
    bool File() const;

    static const TTestEngine SQLite;
    static const TTestEngine PostgreSQL;
    static const TTestEngine MariaDB;
};
inline const TTestEngine TTestEngine::SQLite{QStringLiteral("sqlite")};
inline const TTestEngine TTestEngine::PostgreSQL{QStringLiteral("postgresql")};
inline const TTestEngine TTestEngine::MariaDB{QStringLiteral("mariadb")};

// Every engine of the registry that the shared suites run on: those with a test service
// (TestDatabase.cpp knows how to reach it), and also any engine without one, whose cases
// then fail saying so. An engine with a suite of its own (ClickHouse) is not among them.
std::vector<TTestEngine> SuiteEngines();

// A small orders table on one engine, made fresh for each test in a folder of its own,
// with an aliases file (CROSSCHART_ALIASES) that names it "TESTDB". SQLite tests get
// their own file; a server's tests get a table of their own name on the test server
// that tools/test-services starts, dropped again at the end.
class TTestDatabase {
public:
    explicit TTestDatabase(const TTestEngine& Engine);
    ~TTestDatabase();

    // Whether the engine can be used; when not, SkipReason says why, and Required whether
    // that is a failure rather than a reason to skip: in CI, and where tools/test-services
    // started the engine's server (CROSSCHART_REQUIRE_PG, CROSSCHART_REQUIRE_MARIADB).
    static bool Available(const TTestEngine& Engine, QString& SkipReason, bool* Required = nullptr);

    static constexpr const char* Alias = "TESTDB";
    const QString& TableName() const { return FTableName; }
    QString Folder() const { return FDir.path(); }
    const QString& AliasesFile() const { return FAliasesFile; }

    // orders(OrderNo key, ShipVIA text, SaleDate date and time, AmountPaid currency,
    //        Qty integer, Paid boolean, Note text) with the rows of Rows().
    struct TRow {
        int OrderNo;
        QString ShipVIA;
        QDate SaleDate;
        double AmountPaid;
        QVariant Qty;  // null allowed
        bool Paid;
        QString Note;
    };
    static std::vector<TRow> Rows();

    // A name quoted as the engine quotes it.
    QString Quoted(const QString& Name) const;
    // Statements of another program that takes the strongest lock on the test table within
    // about a second, "%T" standing for it (none for a file engine, which tests otherwise).
    QStringList LockStatements() const;
    // A statement on the test table's database, "%T" standing for the quoted table name.
    void Execute(const QString& Sql, const QVariantList& Params = {});
    qint64 Count(const QString& Where = QString());
    QVariant Scalar(const QString& Sql, const QVariantList& Params = {});

private:
    void CreateTable();
    QString Expand(const QString& Sql) const;

    TTestEngine FEngine;
    QTemporaryDir FDir;
    QString FAliasesFile;
    QString FTableName;
    QByteArray FOldAliases;
    std::unique_ptr<TEngineConnection> FConnection;
};

// Pins the process-wide locale for a scope.
class TLocaleScope {
public:
    explicit TLocaleScope(const char* Name);
    ~TLocaleScope();

private:
    QString FOld;
};
