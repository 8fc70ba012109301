#include "sources/CrossTabExactSums.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesList.h"
#include "platform/core/Exception.h"

#include <cmath>

TExactSum& TCrossTabExactSums::SumOf(const TChartSeries* Series, int Index, double Stored)
{
    const auto [at, made] = FSums.try_emplace(TKey{Series, Index});
    if (made)
        at->second.Add(Stored);
    return at->second;
}

double TCrossTabExactSums::Add(const TChartSeries* Series, int Index, double Stored, double Value)
{
    if (Value == 0 && std::isfinite(Stored))
        return Stored;
    // A point that reads 0 holds its exact sum: a sum that rounds to 0 is 0.
    if (Stored == 0) {
        FSums.erase(TKey{Series, Index});
        return Stored + Value;
    }
    TExactSum& sum = SumOf(Series, Index, Stored);
    sum.Add(Value);
    return sum.Rounded();
}

double TCrossTabExactSums::Add(const TChartSeries* Series, int Index, double Stored, const TExactSum& Value)
{
    TExactSum& sum = SumOf(Series, Index, Stored);
    sum.Add(Value);
    return sum.Rounded();
}

void RefuseSumsPastRange(const TCustomSeriesList& Groups)
{
    QString first;
    for (TChartSeries* series : Groups) {
        std::vector<double>& values = series->MandatoryValueList()->Values();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (std::isfinite(values[i]))
                continue;
            const int index = static_cast<int>(i);
            if (first.isEmpty())
                first = QStringLiteral(
                            "The sum for group '%1' and label '%2' is past the largest number a point "
                            "can hold")
                            .arg(series->Title(), series->Labels().Label(index));
            values[i] = 0;
            series->SetNull(index);
        }
    }
    if (!first.isEmpty())
        throw Exception(first);
}
