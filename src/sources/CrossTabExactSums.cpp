#include "sources/CrossTabExactSums.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesList.h"
#include "platform/core/Exception.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>

TExactSum& TCrossTabExactSums::SumOf(TChartSeries* Series, int Index, double Stored)
{
    const auto [at, made] = FSums.try_emplace(TKey{Series, Index});
    if (made)
        at->second.Add(Stored);
    return at->second;
}

double TCrossTabExactSums::Add(TChartSeries* Series, int Index, double Stored, double Value)
{
    const auto found = FSums.find(TKey{Series, Index});
    if (found != FSums.end()) {
        found->second.Add(Value);
        return Stored;
    }
    // A point that reads 0 without an accumulator holds 0 exactly, and 0 + Value is exact.
    if (Stored == 0 || Value == 0)
        return Stored + Value;
    SumOf(Series, Index, Stored).Add(Value);
    return Stored;
}

double TCrossTabExactSums::Add(TChartSeries* Series, int Index, double Stored, const TExactSum& Value)
{
    TExactSum& sum = SumOf(Series, Index, Stored);
    sum.Add(Value);
    return sum.Rounded();
}

void TCrossTabExactSums::Flush(const TCustomSeriesList* Groups)
{
    if (FSums.empty() || !Groups)
        return;
    std::unordered_set<const TChartSeries*> alive(Groups->begin(), Groups->end());
    for (const auto& [key, sum] : FSums) {
        if (!alive.count(key.Series))
            continue;
        // Read first, written only where it differs: a block the points share with a copy
        // (the memory of the walk) is then not copied for values that are already there.
        const std::vector<double>& values = std::as_const(*key.Series).MandatoryValueList()->Values();
        const double rounded = sum.Rounded();
        if (static_cast<std::size_t>(key.Index) < values.size() &&
            std::bit_cast<std::uint64_t>(values[static_cast<std::size_t>(key.Index)]) !=
                std::bit_cast<std::uint64_t>(rounded))
            key.Series->MandatoryValueList()->SetValueNoNotify(key.Index, rounded);
    }
}

void RefuseSumsPastRange(const TCustomSeriesList& Groups)
{
    QString first;
    for (TChartSeries* series : Groups) {
        // Read through the const series: only a point past the range is written.
        const std::vector<double>& values = std::as_const(*series).MandatoryValueList()->Values();
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (std::isfinite(values[i]))
                continue;
            const int index = static_cast<int>(i);
            if (first.isEmpty())
                first = QStringLiteral(
                            "The sum for group '%1' and label '%2' is past the largest number a point "
                            "can hold")
                            .arg(series->Title(), series->Labels().Label(index));
            series->MandatoryValueList()->SetValueNoNotify(index, 0);
            series->SetNull(index);
        }
    }
    if (!first.isEmpty())
        throw Exception(first);
}
