// SPDX-License-Identifier: MIT
#include "series/SeriesDetail.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/ChartValueList.h"
#include "platform/core/Color.h"
#include "platform/core/Exception.h"
#include "platform/core/TryFinally.h"

#include <QCoreApplication>

CC_DEFINE_CLASS(TSeriesDetail, TSeriesDetailBase)

TSeriesDetail::TSeriesDetail(TChartSeries* AParent) : TSeriesDetailBase(AParent) {}

void TSeriesDetail::SetAggregate(TDetailAggregate Value)
{
    if (Value == FAggregate)
        return;
    FAggregate = Value;
    // Every parent value was computed with the old aggregate, so all of them are redone, not just
    // one point.
    ReCalculate();
}

TChartSeries* TSeriesDetail::CreateNew(TChartSeries* AParent)
{
    if (!AParent)
        throw Exception(QCoreApplication::translate("SeriesDetail", "A detail series needs a parent series"));
    // ClassType is asked of the object itself, so the new series has the parent's actual class
    // even when AParent is seen through a base pointer.
    auto* series = dynamic_cast<TChartSeries*>(AParent->ClassType().CreateInstance(AParent));
    series->ManualData = true;
    series->SetParentSeries(AParent);
    Add(series);
    return series;
}

void TSeriesDetail::ReCalculate()
{
    TChartSeries* parent = Parent();
    parent->BeginUpdate();
    // The inner TryFinally in the closing step lets EndUpdate run even when Repaint throws, so the
    // update opened above is closed on every path.
    TryFinally(
        [&] {
            // The parent's count is also the index of the first detail series still without a
            // point: with 2 points and 4 series, the titles of series 2 and 3 become the new
            // labels.
            while (parent->Count() < Count())
                parent->Add(0, Items(parent->Count())->Title(), clDefault);
            TChartValueList* values = parent->MandatoryValueList();
            // Parent points past the last detail series keep the values they have.
            for (int j = 0; j < Count(); ++j)
                values->SetValue(j, CalcAggregate(*Items(j)->MandatoryValueList()));
        },
        [&] { TryFinally([&] { parent->Repaint(); }, [&] { parent->EndUpdate(); }); });
}

double TSeriesDetail::CalcAggregate(const TChartValueList& Values) const
{
    const std::vector<double>& v = Values.Values();
    const size_t n = v.size();
    // Leaving early also protects the read of v[0] and the division by n below.
    if (n == 0)
        return 0;
    switch (FAggregate) {
    case daCount:
        return static_cast<double>(n);
    case daMin:
    case daMax: {
        // Starting from the first value rather than 0 keeps 0 out of the result: for 3, 5, 4 the
        // minimum is 3. The loop then takes only strictly smaller or larger values.
        double result = v[0];
        for (size_t i = 1; i < n; ++i)
            if (FAggregate == daMin ? v[i] < result : v[i] > result)
                result = v[i];
        return result;
    }
    case daSum:
    case daAverage:
        break;
    }
    double sum = 0;
    for (double x : v)
        sum += x;
    // For 2, 3 and 7 the sum is 12 and the average 12 / 3 = 4.
    return FAggregate == daAverage ? sum / static_cast<double>(n) : sum;
}

void TSeriesDetail::DetailChanged(TChartSeries* ADetail)
{
    TChartSeries* parent = Parent();
    parent->BeginUpdate();
    TryFinally(
        [&] {
            const int k = IndexOf(ADetail);
            // After a detail series was freed on its own the parent may have more points
            // than the list has series, or fewer after a point was deleted; position k
            // still belongs to parent point k, and only an existing point is written.
            if (k != -1 && k < parent->Count())
                parent->MandatoryValueList()->SetValue(k, CalcAggregate(*ADetail->MandatoryValueList()));
        },
        [&] { TryFinally([&] { parent->EndUpdate(); }, [&] { parent->Repaint(); }); });
}

void RegisterSeriesDetail()
{
    TChartSeries::DetailFactory = [](TChartSeries* AParent) -> std::unique_ptr<TSeriesDetailBase> {
        return std::make_unique<TSeriesDetail>(AParent);
    };
}

TSeriesDetail& DetailOf(TChartSeries& Series)
{
    // Must come before Detail(), whose first read makes the list through the factory; a list made
    // earlier keeps its class and fails the cast below.
    RegisterSeriesDetail();
    auto* detail = dynamic_cast<TSeriesDetail*>(&Series.Detail());
    if (!detail)
        throw Exception(QCoreApplication::translate("SeriesDetail", "The detail list of %1 is not a series detail list")
                            .arg(Series.Name().isEmpty() ? Series.ClassName() : Series.Name()));
    return *detail;
}
