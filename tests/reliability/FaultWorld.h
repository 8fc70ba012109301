// SPDX-License-Identifier: MIT
#pragma once

// The world the fault tests break: an SQLite file of orders in a private folder, named by
// the alias FAULTDB through an aliases file of its own, and over it the program's pipeline
// on a real chart: a table, a cross-tab source and the bar series it feeds.
#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartEvents.h"
#include "platform/chartui/view/Chart.h"
#include "platform/data/Table.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>

// Points CROSSCHART_ALIASES at a file for a scope, and back again.
class TAliasesScope {
public:
    explicit TAliasesScope(const QString& File);
    ~TAliasesScope();
    TAliasesScope(const TAliasesScope&) = delete;
    TAliasesScope& operator=(const TAliasesScope&) = delete;

private:
    std::optional<QByteArray> FFormer;
};

// Runs SQL on an SQLite file through SQLite itself (never through the code under test);
// makes the file when it does not exist.
void RunSqlite(const QString& File, const QByteArray& Sql);

// The bytes of a file and of any journal beside it, hashed: equal hashes mean the test
// wrote nothing to the database. Missing files hash as missing.
QByteArray DatabaseFingerprint(const QString& File);

// The totals of a server's test table whose row i (from 1) is group i % 3 of FedEx, UPS,
// DHL with amount i % 100.
std::map<QString, double> RowNumberedTotals(int Rows);

// The orders table the tests start from, with OrderNo as key. Values are SQL literals so
// a test can store text, NULL or blobs where numbers or dates belong.
QByteArray OrdersTableSql(const QStringList& ValuesRows, const QString& ValueType = QStringLiteral("CURRENCY"),
                          const QString& LabelType = QStringLiteral("DATETIME"));

class FaultWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr const char* Alias = "FAULTDB";
    QString FolderPath(const QString& Name) const;

    // Writes the aliases file: FAULTDB as SQLite on File (the orders file by default).
    void PointAliasAt(const QString& File);
    void WriteAliases(const QByteArray& Text);

    // Makes the orders file from (ShipVIA, SaleDate, AmountPaid) SQL literal triples.
    void MakeOrders(const QStringList& ValuesRows, const QString& ValueType = QStringLiteral("CURRENCY"),
                    const QString& LabelType = QStringLiteral("DATETIME"));

    // The pipeline as the program builds it: table, source on it (group ShipVIA, label
    // SaleDate, value AmountPaid), the table opened, the source activated and attached to
    // a new bar series of the chart, which loads it.
    void MakePipeline();
    void OpenAndAttach();

    // After a failed load: the data set on the record it was on, its controls enabled, no
    // walk running, the source inactive and its series hidden.
    void ExpectConsistentAfterFailedLoad(qint64 OrderNoBefore);
    qint64 CurrentOrderNo() const;
    // Group series titles in detail order.
    QStringList GroupTitles() const;
    // The group totals the source series holds, by group title.
    std::map<QString, double> LoadedTotals() const;
    // Kills Server under a walk of the cross-tab, once the walk has made its third group
    // series: the load fails cleanly, keeping what it built. Once the server is back, the
    // whole walk again gives every total, under the default bound: the short one is for
    // a server that does not answer, and a slow machine walks the table for longer.
    template <class TServer>
    void KillUnderACrossTabWalkAndWalkAgain(TServer& Server, const std::map<QString, double>& Totals);
    // Draws the chart (and so every mark and legend text) into an image.
    void Draw();

    QTemporaryDir Folder;
    QString OrdersFile;
    QString AliasesFile;
    std::optional<TAliasesScope> AliasesVariable;

    TComponent* Form = nullptr;
    TChart* Chart = nullptr;
    TTable* Table = nullptr;
    TDBCrossTabSource* Source = nullptr;
    TBarSeries* Parent = nullptr;
};

// Kills a private server (anything with Kill()) under a walk, once the walk has made its
// third group series: a listener of the chart the group series join.
template <class TServer>
struct TKillAtThirdGroup : IChartEventListener {
    explicit TKillAtThirdGroup(TServer& AServer) : Server(AServer) {}
    void ChartEvent(const TChartEvent& AEvent) override
    {
        if (AEvent.InheritsFrom(TSeriesEvent::StaticClass()) &&
            static_cast<const TSeriesEvent&>(AEvent).Event == seAdd && ++Added == 3)
            Killed = Server.Kill();
    }
    TServer& Server;
    int Added = 0;
    bool Killed = false;
};

template <class TServer>
void FaultWorld::KillUnderACrossTabWalkAndWalkAgain(TServer& Server, const std::map<QString, double>& Totals)
{
    MakePipeline();
    // The records are walked, so that the server dies while they stream (an aggregate is
    // read whole before the first group series is made, and nothing is asked after it).
    Source->EngineAggregates = false;
    Table->Open();
    // The event loop runs: the opening's snapshot ends, and the load stands alone.
    QCoreApplication::processEvents();
    Parent->SetDataSource(Source);  // inactive: bound, nothing loaded
    TKillAtThirdGroup<TServer> killer(Server);
    Chart->AddListener(&killer);
    try {
        Source->SetActive(true);
        ADD_FAILURE() << "loaded the whole table without the server";
    } catch (const EDatabaseError& e) {
        EXPECT_FALSE(e.Message().trimmed().isEmpty());
    }
    Chart->RemoveListener(&killer);
    ASSERT_TRUE(killer.Killed);
    EXPECT_FALSE(Table->ControlsDisabled());
    EXPECT_FALSE(Source->IsLoading());
    EXPECT_FALSE(Source->Active());
    EXPECT_FALSE(Parent->Active());
    // The walk was under way: the groups of the first records were built.
    EXPECT_EQ(GroupTitles(), (QStringList{QStringLiteral("UPS"), QStringLiteral("DHL"), QStringLiteral("FedEx")}));
    Draw();

    ASSERT_TRUE(Server.Start());
    Table->Close();
    EXPECT_TRUE(GroupTitles().isEmpty());
    WriteAliases(Server.AliasSection(QLatin1String(Alias)).toUtf8());
    Table->Open();
    Source->SetActive(true);
    EXPECT_EQ(LoadedTotals(), Totals);
    EXPECT_TRUE(Source->Active());
    Draw();
}
