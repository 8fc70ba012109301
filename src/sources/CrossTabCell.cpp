#include "CrossTabCell.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomAxisPanel.h"
#include "platform/data/DBError.h"
#include "platform/data/FilterLexer.h"
#include "series/SeriesDetail.h"
#include "sources/CrossTabSource.h"
#include "sources/CrossTabTextIndex.h"

#include <QStringList>

#include <vector>

namespace {

// The condition that a field's text, as the cross table reads it, equals Text. A null
// reads as the empty text, so the empty text stands for both.
QString TextEquals(const TDataSet& DataSet, const QString& FieldName, const QString& Text)
{
    const TField* field = DataSet.FieldByName(FieldName);
    const QString name = FilterFieldName(field->FieldName());
    if (!Text.isEmpty())
        return name + QStringLiteral(" = ") + FilterStringLiteral(Text);
    if (field->DataType() == ftString || field->DataType() == ftUnknown)
        return u'(' + name + QStringLiteral(" IS NULL OR ") + name + QStringLiteral(" = '')");
    return name + QStringLiteral(" IS NULL");
}

}  // namespace

TCrossTabCellFilter CrossTabCellFilter(const TDBCrossTabSource& Source, const TCrossTabCell& Cell)
{
    const TDataSet* dataSet = Source.DataSet();
    if (!dataSet || !dataSet->Active())
        throw EDatabaseError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    QStringList terms;
    if (dataSet->Filtered() && !dataSet->Filter().trimmed().isEmpty())
        terms << u'(' + dataSet->Filter() + u')';
    if (!Source.GroupField().isEmpty())
        terms << TextEquals(*dataSet, Source.GroupField(), Cell.Group);
    if (!Source.LabelField().isEmpty())
        terms << TextEquals(*dataSet, Source.LabelField(), Cell.Label);

    TCrossTabCellFilter result;
    result.Filter = terms.join(QStringLiteral(" AND "));
    // The cell's texts are whole values: a trailing "*" is a character of them, not a
    // prefix search. Case folding follows the cross table's rule.
    result.Options = dataSet->FilterOptions() | foNoPartialCompare;
    if (!Source.CaseSensitive())
        result.Options |= foCaseInsensitive;
    return result;
}

bool CrossTabCellValue(TDBCrossTabSource& Source, const TCrossTabCell& Cell, double& Value)
{
    // The group series in the order a load made them, found by the cross table's rule
    // (the first title that matches).
    TChartSeries* source = Source.Series();
    if (!source)
        return false;
    std::vector<TChartSeries*> groups;
    if (Source.UseDetail) {
        const TSeriesDetail& detail = DetailOf(*source);
        for (int i = 0; i < detail.Count(); ++i)
            groups.push_back(detail.Items(i));
    } else if (source->ParentChart()) {
        for (TChartSeries* series : source->ParentChart()->SeriesList())
            groups.push_back(series);
    }
    TChartSeries* group = nullptr;
    for (TChartSeries* series : groups)
        if (TCrossTabTextIndex::SameText(series->Title(), Cell.Group, Source.CaseSensitive())) {
            group = series;
            break;
        }
    if (!group)
        return false;
    const int index = Source.LabelField().isEmpty() ? (group->Count() > 0 ? 0 : -1)
                                                    : group->Labels().IndexOfLabel(Cell.Label, Source.CaseSensitive());
    if (index < 0 || group->IsNull(index))
        return false;
    Value = group->YValues()->Value(index);
    return true;
}
