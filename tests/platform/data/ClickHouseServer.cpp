// SPDX-License-Identifier: MIT
#include "ClickHouseServer.h"

#include "platform/data/Alias.h"
#include "platform/data/Engine.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>

namespace {

// Both table makers take the next number from here, and the post-increment hands each call its
// own. With the process id in front, process 4711 gets t_4711_0, then t_4711_1, so test processes
// running side by side on the same servers don't collide.
std::atomic<int> TableCounter{0};

// An unset variable reads as an empty string, so callers can't tell it from one set to nothing.
QString Setting(const char* Name)
{
    return qEnvironmentVariable(Name);
}

}  // namespace

bool TClickHouseServer::Available(QString& SkipReason)
{
    // The host and both ports are checked because the constructor connects to the two shards at
    // once.
    if (Setting("CROSSCHART_CH_HOST").isEmpty() || Setting("CROSSCHART_CH_PORT").isEmpty() ||
        Setting("CROSSCHART_CH_PORT2").isEmpty()) {
        SkipReason = QStringLiteral(
            "no ClickHouse test servers: CROSSCHART_CH_HOST, CROSSCHART_CH_PORT and "
            "CROSSCHART_CH_PORT2 are unset (tools/run-tests starts them)");
        return false;
    }
    return true;
}

bool TClickHouseServer::Required()
{
    // Any non-empty value counts as set, "0" included.
    return !qEnvironmentVariableIsEmpty("CROSSCHART_REQUIRE_CH");
}

TClickHouseServer::TClickHouseServer()
{
    // Read before the first WriteAliases, which overwrites the variable. The value is null when
    // the variable was unset, and the destructor relies on that.
    FOldAliases = qgetenv("CROSSCHART_ALIASES");
    FAliasesFile = FDir.filePath(QStringLiteral("aliases.ini"));
    WriteAliases();
    const QString shard2 = QStringLiteral("[SHARD2]\ndriver=clickhouse\nhost=%1\nport=%2\ndatabase=%3\n")
                               .arg(Setting("CROSSCHART_CH_HOST"), Setting("CROSSCHART_CH_PORT2"),
                                    Setting("CROSSCHART_CH_DB"));
    // SHARD2 stands in the file just long enough for ResolveAlias to find it. The last
    // WriteAliases takes it out again, so tests see TESTCH alone unless they add sections.
    WriteAliases(shard2);
    FShards[0] = ConnectDatabase(ResolveAlias(QString::fromLatin1(Alias)));
    FShards[1] = ConnectDatabase(ResolveAlias(QStringLiteral("SHARD2")));
    WriteAliases();
}

TClickHouseServer::~TClickHouseServer()
{
    // Both names are dropped on both shards however the table was made; IF EXISTS lets the absent
    // ones pass. Exceptions stop here, since one leaving a destructor would end the process, and
    // the loop goes on with the next shard or table.
    for (const QString& name : FTables) {
        for (int shard = 0; shard < 2; ++shard) {
            try {
                FShards[shard]->Execute(QStringLiteral("DROP TABLE IF EXISTS ") + FShards[shard]->QuoteIdentifier(name),
                                        {});
                FShards[shard]->Execute(QStringLiteral("DROP TABLE IF EXISTS ") +
                                            FShards[shard]->QuoteIdentifier(name + QStringLiteral("_local")),
                                        {});
            } catch (...) {
            }
        }
    }
    // Null means the variable did not exist before, so it is removed rather than set to an empty
    // value.
    if (FOldAliases.isNull())
        qunsetenv("CROSSCHART_ALIASES");
    else
        qputenv("CROSSCHART_ALIASES", FOldAliases);
}

QString TClickHouseServer::AliasSection(const QString& Name, const QString& Extra) const
{
    // Extra goes straight after the database line and so belongs to this section. It has to end
    // with a line break if another section follows.
    return QStringLiteral("[%1]\ndriver=clickhouse\nhost=%2\nport=%3\ndatabase=%4\n")
               .arg(Name, Setting("CROSSCHART_CH_HOST"), Setting("CROSSCHART_CH_PORT"), Setting("CROSSCHART_CH_DB")) +
           Extra;
}

void TClickHouseServer::WriteAliases(const QString& MoreSections)
{
    QFile ini(FAliasesFile);
    // Truncate drops the sections of an earlier call; a test that still needs them must pass them
    // again.
    ini.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate);
    ini.write((AliasSection(QString::fromLatin1(Alias)) + MoreSections).toUtf8());
    ini.close();
    qputenv("CROSSCHART_ALIASES", FAliasesFile.toUtf8());
}

TEngineConnection& TClickHouseServer::Shard(int Index)
{
    // Index is 0 or 1 and is not checked. The connection stays owned by this object.
    return *FShards[Index];
}

QString TClickHouseServer::MakeLocalTable(const QString& Columns, const QString& Engine)
{
    const QString name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(TableCounter++);
    // Noted before the CREATE runs, so the destructor tries the drop even when the statement ends
    // in an error.
    FTables << name;
    FShards[0]->Execute(
        QStringLiteral("CREATE TABLE %1 (%2) %3").arg(FShards[0]->QuoteIdentifier(name), Columns, Engine), {});
    return name;
}

QString TClickHouseServer::MakeDistributedTable(const QString& Columns, const QString& OrderBy, const QString& Cluster)
{
    const QString name = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(TableCounter++);
    // Just the base name is kept; the destructor adds the _local suffix itself.
    FTables << name;
    const QString local = name + QStringLiteral("_local");
    // The local tables come first because CREATE ... AS below copies its columns from the one on
    // the first server.
    for (auto& shard : FShards)
        shard->Execute(QStringLiteral("CREATE TABLE %1 (%2) ENGINE = MergeTree ORDER BY %3")
                           .arg(shard->QuoteIdentifier(local), Columns, OrderBy),
                       {});
    const QString cluster = Cluster.isEmpty() ? Setting("CROSSCHART_CH_CLUSTER") : Cluster;
    FShards[0]->Execute(QStringLiteral("CREATE TABLE %1 AS %2 ENGINE = Distributed(%3, %4, %5)")
                            .arg(FShards[0]->QuoteIdentifier(name), FShards[0]->QuoteIdentifier(local), cluster,
                                 Setting("CROSSCHART_CH_DB"), local),
                        {});
    return name;
}

void TClickHouseServer::Insert(const QString& Name, const std::vector<QVariantList>& Rows)
{
    // Name must come from MakeDistributedTable, as a table from MakeLocalTable has no _local
    // partner. The rows bypass the Distributed table and go straight into the two tables beneath
    // it.
    const QString local = Name + QStringLiteral("_local");
    InsertDealt({{FShards[0].get(), FShards[0]->QuoteIdentifier(local)},
                 {FShards[1].get(), FShards[1]->QuoteIdentifier(local)}},
                Rows);
}

void TClickHouseServer::InsertDealt(const std::vector<std::pair<TEngineConnection*, QString>>& Targets,
                                    const std::vector<QVariantList>& Rows)
{
    // One statement a target: each INSERT makes a part of its own on the server.
    for (size_t target = 0; target < Targets.size(); ++target) {
        QStringList tuples;
        QVariantList params;
        // Starts at the target's own index and steps by the number of targets, so each row lands
        // in exactly one. Six rows over two targets go as 0, 2, 4 and 1, 3, 5.
        for (size_t i = target; i < Rows.size(); i += Targets.size()) {
            QStringList marks;
            // Marks and params grow together, which keeps the nth question mark of the statement
            // paired with the nth value.
            for (const QVariant& value : Rows[i]) {
                marks << QStringLiteral("?");
                params << value;
            }
            tuples << u'(' + marks.join(QStringLiteral(", ")) + u')';
        }
        // With fewer rows than targets the later ones get nothing, and an INSERT without tuples is
        // not sent: one row over two targets makes one statement.
        if (tuples.isEmpty())
            continue;
        Targets[target].first->Execute(
            QStringLiteral("INSERT INTO %1 VALUES %2").arg(Targets[target].second, tuples.join(QStringLiteral(", "))),
            params);
    }
}
