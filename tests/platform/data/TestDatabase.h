// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

class TEngineConnection;

enum class TTestEngine { SQLite, PostgreSQL };

// A small orders table on one engine, made fresh for each test in a folder of its own,
// with an aliases file (CROSSCHART_ALIASES) that names it "TESTDB". SQLite tests get
// their own file; PostgreSQL tests get a table of their own name on the test server
// that tools/test-services starts, dropped again at the end.
class TTestDatabase {
public:
    explicit TTestDatabase(TTestEngine Engine);
    ~TTestDatabase();

    // Whether the engine can be used; when not, SkipReason says why. With
    // CROSSCHART_REQUIRE_PG set a missing server is a failure, not a reason to skip.
    static bool Available(TTestEngine Engine, QString& SkipReason);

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
