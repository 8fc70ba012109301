// SPDX-License-Identifier: MIT
#include "CrossTabCell.h"

#include "CrossTabCellTexts_p.h"
#include "CrossTabTextIndex.h"
#include "DBCrossTabSource.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomAxisPanel.h"
#include "platform/core/TryFinally.h"
#include "platform/data/DBError.h"
#include "platform/data/FilterLexer.h"
#include "series/SeriesDetail.h"

#include <QCoreApplication>
#include <QStringList>

#include <string>
#include <unordered_map>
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

TFilterOptions CrossTabCellFilterOptions(const TDBCrossTabSource& Source)
{
    TFilterOptions options = foNoPartialCompare;
    if (const TDataSet* dataSet = Source.DataSet())
        options |= dataSet->FilterOptions();
    if (!Source.CaseSensitive())
        options |= foCaseInsensitive;
    return options;
}

std::vector<TCellMatch> CrossTabCellMatches(const TDBCrossTabSource& Source, const TCrossTabCell& Cell)
{
    const auto* main = dynamic_cast<const TTable*>(Source.DataSet());
    if (!main || !main->Active())
        throw EDatabaseError(
            QCoreApplication::translate("CrossTabCell", "Cannot perform this operation on a closed dataset"));
    struct TPart {
        QString FieldName;
        const QString* Text;
        TField* Field = nullptr;
        std::unordered_map<std::string, bool> InCell;  // by cell key: whether its text is the cell's
        TCellMatch Match;
    };
    std::vector<TPart> parts;
    if (!Source.GroupField().isEmpty())
        parts.push_back({Source.GroupField(), &Cell.Group, nullptr, {}, {}});
    if (!Source.LabelField().isEmpty())
        parts.push_back({Source.LabelField(), &Cell.Label, nullptr, {}, {}});
    if (parts.empty())
        return {};

    // A table of its own over the same records: the source's data set stays where it is.
    auto* owned = new TTable(nullptr);
    TTable& table = *owned;
    const auto freeTable = [&] { owned->Free(); };
    return TryFinally(
        [&] {
            table.SetDatabaseName(main->DatabaseName());
            table.SetTableName(main->TableName());
            table.SetFilter(main->Filter());
            table.SetFilterOptions(main->FilterOptions());
            table.SetFiltered(main->Filtered());
            table.Open();
            std::vector<TField*> fields;
            for (TPart& part : parts) {
                part.Field = table.FieldByName(part.FieldName);
                part.Match.FieldName = part.Field->FieldName();
                part.Match.Otherwise = TextEquals(table, part.FieldName, *part.Text);
                fields.push_back(part.Field);
            }
            const bool caseSensitive = Source.CaseSensitive();
            std::unique_ptr<TRecordScan> scan = table.Scan(fields);
            // Each distinct cell is judged once, by its text as the walk makes it; a field's
            // cells that are the cell's go into the match whatever the other field holds:
            // together the two conditions let through exactly the records of the cell.
            std::string key;
            while (scan->Next()) {
                for (size_t i = 0; i < parts.size(); ++i) {
                    const TScanCell cell = scan->Cell(static_cast<int>(i));
                    CrossTabCellKey(cell, key);
                    const auto [verdict, added] = parts[i].InCell.try_emplace(key, false);
                    if (!added)
                        continue;
                    verdict->second = TCrossTabTextIndex::SameText(parts[i].Field->TextOf(cell), *parts[i].Text,
                                                                   caseSensitive);
                    if (verdict->second)
                        parts[i].Match.Cells.push_back(TKeptCell::Of(cell));
                }
            }
            std::vector<TCellMatch> matches;
            for (TPart& part : parts)
                matches.push_back(std::move(part.Match));
            return matches;
        },
        freeTable);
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
