// SPDX-License-Identifier: MIT
#pragma once

// Everything a load leaves in series, compared bit for bit: titles, colours, labels, nulls
// and the bits of every value.
#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomChart.h"
#include "series/SeriesDetail.h"

#include <QStringList>

#include <cstring>
#include <vector>

struct TSeriesBits {
    QString Title;
    TColor Color = clDefault;
    QStringList Labels;
    std::vector<quint64> ValueBits;
    std::vector<bool> Nulls;
    bool operator==(const TSeriesBits&) const = default;
};

inline TSeriesBits BitsOf(const TChartSeries& Series)
{
    TSeriesBits p{Series.Title(), Series.SeriesColor(), {}, {}, {}};
    for (int i = 0; i < Series.Count(); ++i) {
        p.Labels << Series.Labels().Label(i);
        const double v = Series.MandatoryValueList()->Value(i);
        quint64 bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        p.ValueBits.push_back(bits);
        p.Nulls.push_back(Series.IsNull(i));
    }
    return p;
}

// The parent first, then its detail series in list order.
inline std::vector<TSeriesBits> DetailBits(TChartSeries& Parent)
{
    std::vector<TSeriesBits> picture{BitsOf(Parent)};
    for (TChartSeries* s : DetailOf(Parent))
        picture.push_back(BitsOf(*s));
    return picture;
}

// Every series of the chart in its order.
inline std::vector<TSeriesBits> ChartBits(const TCustomChart& Chart)
{
    std::vector<TSeriesBits> picture;
    for (TChartSeries* s : Chart.SeriesList())
        picture.push_back(BitsOf(*s));
    return picture;
}
