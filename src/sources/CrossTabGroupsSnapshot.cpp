/*
 * Copies the title, colour and points of each group series into plain values that do not depend on
 * the series living on, and writes one such group back into a series. Labels, Values and Nulls run
 * in parallel: entry i of each describes point i.
 */
#include "sources/CrossTabGroupsSnapshot.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesList.h"
#include "platform/core/TryFinally.h"

TCrossTabGroupsSnapshot TCrossTabGroupsSnapshot::Of(const TCustomSeriesList& List)
{
    TCrossTabGroupsSnapshot snapshot;
    for (const TChartSeries* series : List) {
        TGroup group{series->Title(), series->SeriesColor(), {}, series->MandatoryValueList()->Values(), {}};
        for (int i = 0; i < series->Count(); ++i) {
            group.Labels << series->Labels().Label(i);
            group.Nulls.push_back(series->IsNull(i));
        }
        snapshot.Groups.push_back(std::move(group));
    }
    return snapshot;
}

void TCrossTabGroupsSnapshot::Restore(const TGroup& Group, TChartSeries& Series)
{
    Series.SetTitle(Group.Title);
    Series.SetSeriesColor(Group.Color);
    Series.BeginUpdate();
    TryFinally(
        [&] {
            Series.Clear();
            for (std::size_t i = 0; i < Group.Values.size(); ++i) {
                const QString& label = Group.Labels[static_cast<qsizetype>(i)];
                // AddNull takes only a label, so the stored value is written afterwards at the
                // index it returns. It matters because a null point's stored value still counts in
                // TSeriesDetail::CalcAggregate.
                if (Group.Nulls[i])
                    Series.MandatoryValueList()->Values().at(
                        static_cast<std::size_t>(Series.AddNull(label))) = Group.Values[i];
                else
                    Series.Add(Group.Values[i], label, clDefault);
            }
        },
        [&] { Series.EndUpdate(); });
}
