// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

class TEngineConnection;

// The private ClickHouse cluster that tools/test-services starts: two servers, each a shard.
// A test makes its own Distributed table over a MergeTree table of the same columns on
// both shards, named after the process and a counter, and drops them again at the end.
// The aliases file it writes (CROSSCHART_ALIASES) names the first server "TESTCH".
class TClickHouseServer {
public:
    // Whether the servers are there; when not, SkipReason says why. With
    // CROSSCHART_REQUIRE_CH set a missing server is a failure, not a reason to skip.
    static bool Available(QString& SkipReason);
    static bool Required();

    TClickHouseServer();
    ~TClickHouseServer();

    static constexpr const char* Alias = "TESTCH";
    const QString& AliasesFile() const { return FAliasesFile; }
    // An alias section of the first server with extra lines ("timeout=2\n").
    QString AliasSection(const QString& Name, const QString& Extra = QString()) const;
    // Rewrites the aliases file with more sections after TESTCH.
    void WriteAliases(const QString& MoreSections = QString());

    // A fresh name for a table of this test: Name_local (MergeTree, ORDER BY OrderBy) on
    // both shards and Name, a Distributed table over them on the first server, on the
    // test cluster or the one named.
    QString MakeDistributedTable(const QString& Columns, const QString& OrderBy, const QString& Cluster = QString());
    // A fresh name for a table of this test on the first server only, of any engine
    // ("ENGINE = Log").
    QString MakeLocalTable(const QString& Columns, const QString& Engine);
    // Rows dealt to the shards in turn, so that neither shard alone holds the records in
    // key order.
    void Insert(const QString& Name, const std::vector<QVariantList>& Rows);
    // Rows dealt in turn to tables named as quoted, each on its connection.
    void InsertDealt(const std::vector<std::pair<TEngineConnection*, QString>>& Targets,
                     const std::vector<QVariantList>& Rows);

    TEngineConnection& Shard(int Index);

private:
    QTemporaryDir FDir;
    QString FAliasesFile;
    QByteArray FOldAliases;
    QStringList FTables;
    std::unique_ptr<TEngineConnection> FShards[2];
};

// In a test's SetUp: skips the test when the servers are not there, or fails it when the
// run demands them.
#define CC_SKIP_WITHOUT_CLICKHOUSE()                      \
    do {                                                  \
        QString SkipReason_;                              \
        if (!TClickHouseServer::Available(SkipReason_)) { \
            if (TClickHouseServer::Required())            \
                FAIL() << SkipReason_.toStdString();      \
            GTEST_SKIP() << SkipReason_.toStdString();    \
        }                                                 \
    } while (false)
