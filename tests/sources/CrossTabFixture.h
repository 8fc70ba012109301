// SPDX-License-Identifier: MIT
#pragma once

// A small world for cross-tab tests: an SQLite file in a private temporary folder with one
// table of (OrderNo, ShipVIA, SaleDate, AmountPaid) rows, an alias naming it, a table
// component over it, a chart model with a bar series and a cross-tab source, all owned
// by one form-like component.
#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartEvents.h"
#include "platform/chart/CustomChart.h"
#include "platform/data/Table.h"
#include "series/SeriesDetail.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

// One row of the fixture table. Value travels as a QVariant so a test can store a text
// where a number belongs.
struct TOrderRow {
    QString Group;
    QString Label;
    QVariant Value;
};

// The kind of a point of a group series.
enum class TPointKind { Value, Zero, Filler };

// What a test expects of one point: its label, its value and its kind.
struct TCell {
    QString Label;
    double Value;
    TPointKind Kind;
};

// Records every event a chart broadcasts.
class TEventRecorder : public IChartEventListener {
public:
    struct TSeen {
        TChartSeriesEvent Event;
        TChartSeries* Series;
    };
    void ChartEvent(const TChartEvent& AEvent) override
    {
        if (AEvent.InheritsFrom(TSeriesEvent::StaticClass())) {
            const auto& e = static_cast<const TSeriesEvent&>(AEvent);
            Seen.push_back({e.Event, e.Series});
        }
    }
    int Count(TChartSeriesEvent Event, const TChartSeries* Series) const
    {
        int n = 0;
        for (const TSeen& s : Seen)
            n += (s.Event == Event && s.Series == Series) ? 1 : 0;
        return n;
    }
    std::vector<TSeen> Seen;
};

// Runs an action once, at the broadcast that ends the source's first load (the attach's
// second load has not begun then).
class TBetweenTheLoads : public IChartEventListener {
public:
    TBetweenTheLoads(TDBCrossTabSource*& Source, std::function<void()> Action)
        : FSource(Source), FAction(std::move(Action))
    {}
    void ChartEvent(const TChartEvent& AEvent) override
    {
        if (!FAction || !AEvent.InheritsFrom(TSeriesEvent::StaticClass()))
            return;
        const auto& e = static_cast<const TSeriesEvent&>(AEvent);
        if (e.Event == seAdd && FSource && FSource->IsLoading() && e.Series == FSource->Series()) {
            auto action = std::move(FAction);
            FAction = nullptr;
            action();
        }
    }

private:
    TDBCrossTabSource*& FSource;
    std::function<void()> FAction;
};

class TCrossTabFixture : public ::testing::Test {
protected:
    // Value column types: a number, or a text column that may hold a non-number.
    enum class TValueColumn { Number, Text };

    void SetUp() override
    {
        RegisterSeriesDetail();
        ASSERT_TRUE(Dir.isValid());
        DatabaseFile = Dir.filePath(QStringLiteral("orders.db"));
        AliasesFile = Dir.filePath(QStringLiteral("aliases.ini"));
        WriteAliases();
        Form = new TComponent(nullptr);
        Chart = new TCustomChart(Form);
        Chart->AddListener(&Events);
    }

    void TearDown() override
    {
        if (Chart)
            Chart->RemoveListener(&Events);
        FreeAndNil(Form);
        RestoreAliasesVariable();
    }

    // Writes the rows (OrderNo from 1 in the given order) into a fresh table "orders".
    // SaleDate is a text column unless LabelType says otherwise (a DATETIME column holds
    // the stored form 'YYYY-MM-DD HH:MM:SS').
    void MakeTable(const std::vector<TOrderRow>& Rows, TValueColumn ValueColumn = TValueColumn::Number,
                   const QString& LabelType = QStringLiteral("TEXT"))
    {
        const QString connection = QStringLiteral("crosstab-fixture");
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
            db.setDatabaseName(DatabaseFile);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE IF EXISTS orders")));
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE orders (OrderNo INTEGER PRIMARY KEY, ShipVIA TEXT, "
                                              "SaleDate %1, AmountPaid %2)")
                                   .arg(LabelType, ValueColumn == TValueColumn::Number ? QStringLiteral("FLOAT")
                                                                                       : QStringLiteral("TEXT"))))
                << q.lastError().text().toStdString();
            db.transaction();
            ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO orders VALUES (?, ?, ?, ?)")));
            int orderNo = 1;
            for (const TOrderRow& row : Rows) {
                q.bindValue(0, orderNo++);
                q.bindValue(1, row.Group);
                q.bindValue(2, row.Label);
                q.bindValue(3, row.Value);
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
    }

    using TConfigure = std::function<void(TDBCrossTabSource&)>;
    enum class TAttach { Active, Inactive };

    // Opens the table and makes the source with the usual fields (Configure may change its
    // settings), then attaches it to a new bar series of the chart: already active, as the
    // program does (the attach loads twice), or inactive (nothing loads until Active).
    void Attach(const TConfigure& Configure = {}, TAttach How = TAttach::Active)
    {
        OpenTable();
        MakeSource();
        if (Configure)
            Configure(*Source);
        if (How == TAttach::Active)
            Source->SetActive(true);
        Parent = AddBarSeries();
        Parent->SetDataSource(Source);
    }

    TBarSeries* AddBarSeries() { return static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass())); }

    void OpenTable()
    {
        Table = new TTable(Form);
        Table->SetDatabaseName(QStringLiteral("CROSSTABTEST"));
        Table->SetTableName(QStringLiteral("orders"));
        Table->Open();
    }

    void MakeSource()
    {
        Source = new TDBCrossTabSource(Form);
        Source->SetGroupField(QStringLiteral("ShipVIA"));
        Source->SetLabelField(QStringLiteral("SaleDate"));
        Source->SetValueField(QStringLiteral("AmountPaid"));
        Source->SetDataSet(Table);
    }

    // The series of the chart, first to last, by title ("" for the untitled).
    QStringList ChartTitles() const
    {
        QStringList titles;
        for (TChartSeries* s : Chart->SeriesList())
            titles << s->Title();
        return titles;
    }

    TSeriesDetail& Detail() { return DetailOf(*Parent); }

    static void ExpectCells(const TChartSeries& Series, const std::vector<TCell>& Cells)
    {
        SCOPED_TRACE(Series.Title().toStdString());
        ASSERT_EQ(Series.Count(), static_cast<int>(Cells.size()));
        for (int i = 0; i < Series.Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Series.Labels().Label(i), Cells[i].Label);
            EXPECT_DOUBLE_EQ(Series.MandatoryValueList()->Value(i), Cells[i].Value);
            if (Cells[i].Kind == TPointKind::Filler) {
                EXPECT_TRUE(Series.IsNull(i));
            } else {
                EXPECT_FALSE(Series.IsNull(i));
                EXPECT_EQ(Series.ValueColor(i), clDefault);
            }
        }
    }

    QTemporaryDir Dir;
    QString DatabaseFile;
    QString AliasesFile;
    TComponent* Form = nullptr;
    TCustomChart* Chart = nullptr;
    TTable* Table = nullptr;
    TDBCrossTabSource* Source = nullptr;
    TBarSeries* Parent = nullptr;
    TEventRecorder Events;

private:
    void WriteAliases()
    {
        QFile file(AliasesFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(QStringLiteral("[CROSSTABTEST]\ndriver=sqlite\ndatabase=%1\n").arg(DatabaseFile).toUtf8());
        file.close();
        FHadAliases = qEnvironmentVariableIsSet("CROSSCHART_ALIASES");
        FFormerAliases = qgetenv("CROSSCHART_ALIASES");
        qputenv("CROSSCHART_ALIASES", AliasesFile.toUtf8());
    }
    void RestoreAliasesVariable()
    {
        if (FHadAliases)
            qputenv("CROSSCHART_ALIASES", FFormerAliases);
        else
            qunsetenv("CROSSCHART_ALIASES");
    }

    bool FHadAliases = false;
    QByteArray FFormerAliases;
};
