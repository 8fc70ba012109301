// SPDX-License-Identifier: MIT
#pragma once

// What the cross-tab tests on a database server share: random orders to load into the
// server and into SQLite, a picture of the series a load built, and the comparison of a
// server's cross-tab with SQLite's under every formula and case rule.
#include "CrossTabFixture.h"

#include "platform/data/Engine.h"
#include "sources/crosstab/CrossTabCell.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <random>

struct TSeriesPicture {
    QString Title;
    QStringList Labels;
    std::vector<double> Values;
    std::vector<bool> Nulls;
};

inline TSeriesPicture PictureOf(const TChartSeries& Series)
{
    TSeriesPicture p{Series.Title(), {}, {}, {}};
    for (int i = 0; i < Series.Count(); ++i) {
        p.Labels << Series.Labels().Label(i);
        p.Values.push_back(Series.MandatoryValueList()->Value(i));
        p.Nulls.push_back(Series.IsNull(i));
    }
    return p;
}

// The parent first, then its detail series in list order.
inline std::vector<TSeriesPicture> Picture(TChartSeries& Parent)
{
    std::vector<TSeriesPicture> picture{PictureOf(Parent)};
    TSeriesDetail& detail = DetailOf(Parent);
    for (int i = 0; i < detail.Count(); ++i)
        picture.push_back(PictureOf(*detail[i]));
    return picture;
}

struct TServerRow {
    int OrderNo;
    QString ShipVIA;
    QDate SaleDate;
    double AmountPaid;
};

inline std::vector<TServerRow> RandomServerRows(int Count)
{
    static const QStringList methods = {QStringLiteral("UPS"),   QStringLiteral("ups"),   QStringLiteral("DHL"),
                                        QStringLiteral("FedEx"), QStringLiteral("Émery"), QStringLiteral("émery")};
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pickMethod(0, static_cast<int>(methods.size()) - 1);
    std::uniform_int_distribution<int> pickDay(0, 120);
    std::uniform_int_distribution<int> pickCents(-20000, 90000);
    std::vector<TServerRow> rows;
    for (int i = 0; i < Count; ++i)
        rows.push_back({i + 1, methods[pickMethod(random)], QDate(1994, 9, 1).addDays(pickDay(random)),
                        pickCents(random) / 100.0});
    return rows;
}

// The same rows as the fixture's SQLite table writes them.
// The group texts of a random server table: Groups names, each also in lower case where
// there is more than one, and then texts that differ in the case of letters beyond a to z,
// Extra, an empty text and one that reads like a NULL.
inline QStringList RandomGroupTexts(int Groups, const QStringList& Extra = {})
{
    QStringList methods;
    for (int g = 0; g < Groups; ++g) {
        const QString name = g == 0 ? QStringLiteral("UPS") : QStringLiteral("Ship%1").arg(g);
        methods << name;
        if (Groups > 1)
            methods << name.toLower();
    }
    if (Groups > 1)
        methods << QStringLiteral("Émery") << QStringLiteral("émery") << Extra << QString() << QStringLiteral("<null>");
    return methods;
}

inline std::vector<TOrderRow> LocalRows(const std::vector<TServerRow>& Rows)
{
    std::vector<TOrderRow> local;
    for (const TServerRow& r : Rows)
        local.push_back({r.ShipVIA, r.SaleDate.toString(QStringLiteral("yyyy-MM-dd 00:00:00")), r.AmountPaid});
    return local;
}

// A cross-tab over a server's table, on a chart of its own, owned by Form.
struct TServerCrossTab {
    TDBCrossTabSource* Source = nullptr;
    TChartSeries* Parent = nullptr;
};

inline TServerCrossTab MakeServerCrossTab(TComponent* Form, const QString& Alias, const QString& Table)
{
    auto* table = new TTable(Form);
    table->SetDatabaseName(Alias);
    table->SetTableName(Table);
    table->Open();
    auto* chart = new TCustomChart(Form);
    TServerCrossTab made;
    made.Source = new TDBCrossTabSource(Form);
    made.Source->SetGroupField(QStringLiteral("ShipVIA"));
    made.Source->SetLabelField(QStringLiteral("SaleDate"));
    made.Source->SetValueField(QStringLiteral("AmountPaid"));
    made.Source->SetDataSet(table);
    made.Parent = chart->AddSeries(TBarSeries::StaticClass());
    made.Parent->SetDataSource(made.Source);
    return made;
}

// Loads both under every formula and case rule and expects the same series: titles,
// labels and nulls equal, values within what a server's own order of addition changes.
inline void ExpectSameUnderEveryFormula(TDBCrossTabSource& LocalSource, TChartSeries& LocalParent,
                                        const TServerCrossTab& Server)
{
    for (TGroupFormula formula : {gfCount, gfSum, gfMin, gfMax}) {
        for (bool caseSensitive : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "formula " << int(formula) << " case sensitive " << caseSensitive);
            for (TDBCrossTabSource* s : {&LocalSource, Server.Source}) {
                s->SetFormula(formula);
                s->SetCaseSensitive(caseSensitive);
                s->SetActive(false);
                s->SetActive(true);
            }
            const std::vector<TSeriesPicture> local = Picture(LocalParent);
            const std::vector<TSeriesPicture> server = Picture(*Server.Parent);
            ASSERT_GE(local.size(), 2u);  // the parent and at least one group
            ASSERT_EQ(server.size(), local.size());
            for (size_t i = 0; i < local.size(); ++i) {
                SCOPED_TRACE(local[i].Title.toStdString());
                EXPECT_EQ(server[i].Title, local[i].Title);
                EXPECT_EQ(server[i].Labels, local[i].Labels);
                EXPECT_EQ(server[i].Nulls, local[i].Nulls);
                ASSERT_EQ(server[i].Values.size(), local[i].Values.size());
                for (size_t j = 0; j < local[i].Values.size(); ++j)
                    EXPECT_NEAR(server[i].Values[j], local[i].Values[j], 1e-9 * (1 + std::abs(local[i].Values[j])));
            }
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// The start-up as the main window makes it: the table opened, the source made active, then
// attached to its parent series, which loads it twice in a row; the event loop has not run
// yet. Statements counts what was sent to servers meanwhile.
struct TStartedCrossTab : TServerCrossTab {
    TTable* Table = nullptr;
    qint64 Statements = 0;
};

inline TStartedCrossTab StartLikeTheWindow(TComponent* Form, const QString& Alias, const QString& Table)
{
    const qint64 before = ServerStatementsSent();
    TStartedCrossTab made;
    made.Table = new TTable(Form);
    made.Table->SetDatabaseName(Alias);
    made.Table->SetTableName(Table);
    made.Source = new TDBCrossTabSource(Form);
    made.Source->SetGroupField(QStringLiteral("ShipVIA"));
    made.Source->SetLabelField(QStringLiteral("SaleDate"));
    made.Source->SetValueField(QStringLiteral("AmountPaid"));
    made.Source->SetDataSet(made.Table);
    made.Table->Open();
    made.Source->SetActive(true);
    auto* chart = new TCustomChart(Form);
    made.Parent = chart->AddSeries(TBarSeries::StaticClass());
    made.Parent->SetDataSource(made.Source);
    made.Statements = ServerStatementsSent() - before;
    return made;
}

// Runs the event loop until Done answers true or Bound milliseconds have passed; whether
// it did.
inline bool WithinMs(int Bound, const std::function<bool()>& Done)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < Bound) {
        QCoreApplication::processEvents();
        if (Done())
            return true;
        QThread::msleep(20);
    }
    return false;
}

// Every bar of a load over Records orders whose amounts are powers of two (record i, from
// 1, paid 2^(i-1)) finds, through its cells, exactly the records whose amounts it sums, and
// every record is found once.
inline void ExpectEveryBarFindsTheRecordsItSums(TComponent* Form, const QString& Alias, const QString& Table,
                                                const TServerCrossTab& Server, int Records)
{
    TSeriesDetail& detail = DetailOf(*Server.Parent);
    std::vector<qint64> seen;
    for (int g = 0; g < detail.Count(); ++g) {
        for (int j = 0; j < detail[g]->Count(); ++j) {
            if (detail[g]->IsNull(j))
                continue;
            const TCrossTabCell cell{detail[g]->Title(), detail[g]->Labels().Label(j)};
            SCOPED_TRACE((cell.Group + QStringLiteral(" on ") + cell.Label).toStdString());
            const auto bits = static_cast<qint64>(detail[g]->MandatoryValueList()->Value(j));
            std::vector<qint64> expected;
            for (int i = 0; i < Records; ++i)
                if (bits & (qint64(1) << i))
                    expected.push_back(i + 1);
            auto* records = new TTable(Form);
            records->SetDatabaseName(Alias);
            records->SetTableName(Table);
            records->SetCellMatches(CrossTabCellMatches(*Server.Source, cell));
            records->Open();
            std::vector<qint64> found;
            for (records->First(); !records->Eof(); records->Next())
                found.push_back(records->FieldByName(QStringLiteral("OrderNo"))->AsInteger());
            std::sort(found.begin(), found.end());
            EXPECT_EQ(found, expected);
            seen.insert(seen.end(), found.begin(), found.end());
            records->Free();
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen.size(), static_cast<size_t>(Records));
    EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
}
