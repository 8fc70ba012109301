// SPDX-License-Identifier: MIT
#include "CrossTabLoad.h"

#include "app/SampleAlias.h"
#include "platform/chart/BarSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/core/TryFinally.h"
#include "platform/data/Table.h"
#include "series/SeriesDetail.h"
#include "sources/crosstab/CrossTabCell.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <chrono>
#include <functional>

namespace {

// Sets up a chart, a table and a cross-tab source on one form, loads the source into a bar series
// and returns the figures of that load. All three entry points go through RunLoad and differ in
// the filter, in whether the source is switched on before or after it is attached, and in the
// callback, which runs while table, source and series still exist. The form is freed last, so only
// plain numbers may leave.
TCrossTabLoadResult RunLoad(const std::string& DatabaseFile, bool Filtered, bool AttachActive,
                            const std::function<void(TDBCrossTabSource&, TChartSeries&)>& After = {})
{
    RegisterSeriesDetail();
    SetSampleDatabase(QString::fromStdString(DatabaseFile));

    TComponent* form = new TComponent(nullptr);
    TCrossTabLoadResult result;
    TryFinally(
        [&] {
            auto* chart = new TCustomChart(form);
            auto* table = new TTable(form);
            table->SetDatabaseName(SampleAliasName());
            table->SetTableName(QStringLiteral("orders"));
            if (Filtered) {
                table->SetFilter(QStringLiteral("SaleDate > 01-12-1994"));
                table->SetFiltered(true);
            }
            auto* source = new TDBCrossTabSource(form);
            source->SetGroupField(QStringLiteral("ShipVIA"));
            source->SetLabelField(QStringLiteral("SaleDate"));
            source->SetValueField(QStringLiteral("AmountPaid"));
            source->SetDataSet(table);
            const auto opening = std::chrono::steady_clock::now();
            table->Open();
            // The clock stops before a series is attached, so the load itself is not part of this
            // figure.
            result.OpenSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count();
            TChartSeries* parent = chart->AddSeries(TBarSeries::StaticClass());
            if (AttachActive) {
                source->SetActive(true);
                parent->SetDataSource(source);  // the two loads of the start-up
            } else {
                parent->SetDataSource(source);  // inactive: attaching loads nothing
                source->SetActive(true);        // the one load
            }

            TSeriesDetail& detail = DetailOf(*parent);
            result.Groups = detail.Count();
            // An empty load has no detail[0] to ask, so Labels then stays 0; otherwise the first
            // group's point count is taken.
            result.Labels = detail.Count() > 0 ? detail[0]->Count() : 0;
            for (int i = 0; i < parent->Count(); ++i)
                result.Total += parent->MandatoryValueList()->Value(i);
            // An empty std::function throws when called, hence the test: RunCrossTabLoad and
            // RunCrossTabAttach pass none.
            if (After)
                After(*source, *parent);
        },
        [&] { form->Free(); });
    return result;
}

}  // namespace

TCrossTabLoadResult RunCrossTabLoad(const std::string& DatabaseFile, bool Filtered)
{
    return RunLoad(DatabaseFile, Filtered, false);
}

TCrossTabLoadResult RunCrossTabAttach(const std::string& DatabaseFile, bool Filtered)
{
    return RunLoad(DatabaseFile, Filtered, true);
}

TCellRecordsResult RunCellRecords(const std::string& DatabaseFile, bool Filtered)
{
    TCellRecordsResult result;
    RunLoad(DatabaseFile, Filtered, false, [&](TDBCrossTabSource& Source, TChartSeries& Parent) {
        const TSeriesDetail& detail = DetailOf(Parent);
        // With no groups there is no bar to look up, and Records and Seconds both stay 0.
        if (detail.Count() == 0)
            return;
        TChartSeries* group = detail.Items(0);
        int bar = 0;
        // The bound is tested first, so IsNull is not asked past the end; if bars 0 and 1 are null
        // and bar 2 is not, the search stops at 2.
        while (bar < group->Count() && group->IsNull(bar))
            ++bar;
        const TCrossTabCell cell{group->Title(), group->Labels().Label(bar)};
        // The cast holds because RunLoad gives the source a TTable as its data set.
        const auto* main = static_cast<const TTable*>(Source.DataSet());
        const auto start = std::chrono::steady_clock::now();
        // This table has no owner, so freeing the form would not reach it; the second lambda has
        // to.
        auto* records = new TTable(nullptr);
        TryFinally(
            [&] {
                // The copied name, filter and filter state keep the count on the same records as
                // the load, and the cell matches are set before Open so that they narrow what is
                // counted.
                records->SetDatabaseName(main->DatabaseName());
                records->SetTableName(main->TableName());
                records->SetFilter(main->Filter());
                records->SetFilterOptions(CrossTabCellFilterOptions(Source));
                records->SetFiltered(main->Filtered());
                records->SetCellMatches(CrossTabCellMatches(Source, cell));
                records->Open();
                result.Records = records->RecordCount();
            },
            [&] { records->Free(); });
        // Read after TryFinally, so the time includes finding the cells, opening, counting and
        // freeing.
        result.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    });
    return result;
}
