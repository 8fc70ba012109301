// SPDX-License-Identifier: MIT
#include "CrossTabPushdown_p.h"

#include "CrossTabRecordFold_p.h"
#include "CrossTabSource.h"
#include "CrossTabTextIndex.h"
#include "CrossTabWalkMemory_p.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/SeriesDetailBase.h"
#include "platform/chart/SeriesList.h"
#include "platform/core/TryFinally.h"
#include "platform/data/AggregateRows.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <QHash>

#include <vector>

namespace {

TAggregateFunction FunctionOf(TGroupFormula Formula)
{
    switch (Formula) {
    case gfCount:
        return afCount;
    case gfSum:
        return afSum;
    case gfMin:
        return afMin;
    case gfMax:
        return afMax;
    }
    return afSum;
}

// Whether the field holds numbers: then reading one fails only for a value that is no
// amount (NaN, an infinity), which the engine reports per group, and the engine's aggregate
// stands for the walk's, which would read every value.
bool ReadsAsNumber(const TField& Field)
{
    switch (Field.DataType()) {
    case ftInteger:
    case ftFloat:
    case ftCurrency:
        return true;
    default:
        return false;
    }
}

// Texts that the cross-tab takes as one (exactly, or with a to z folded) get one number,
// in the order of their first row.
class TTextClasses {
public:
    explicit TTextClasses(bool CaseSensitive) : FIndex(CaseSensitive) {}

    int Enter(const QString& Text)
    {
        const int found = FIndex.Find(Text);
        if (found >= 0)
            return found;
        const int position = static_cast<int>(FFirstTexts.size());
        FIndex.Add(Text, position);
        FFirstTexts.push_back(Text);
        return position;
    }
    const QString& FirstText(int Class) const { return FFirstTexts[static_cast<size_t>(Class)]; }

private:
    TCrossTabTextIndex FIndex;
    std::vector<QString> FFirstTexts;
};

// One cell of the cross table: a group and a label class. The rows come in the order of
// their first record, so the first row of a cell carries the texts its first record shows.
struct TCellTotal {
    int Group = 0;
    QString Label;
    double Value = 0;
    TExactSum Sum;  // under a sum: the cell's exact sum, which Value rounds
};

}  // namespace

bool TCrossTabPushdown::Load(TCrossTabBuilder& Builder, TDataSet& DataSet, TField* GroupField, TField* LabelField,
                             TField* ValueField, TChartSeries* SingleGroup, TCrossTabWalkMemory* Memory)
{
    if (!DataSet.InheritsFrom(TTable::StaticClass()))
        return false;
    const TCrossTabSource& source = Builder.Source();
    const TGroupFormula formula = source.Formula();
    if (formula != gfCount && !ReadsAsNumber(*ValueField))
        return false;

    QStringList grouped;
    if (GroupField)
        grouped << GroupField->FieldName();
    if (LabelField)
        grouped << LabelField->FieldName();
    TAggregateRowsPtr rows = static_cast<TTable&>(DataSet).Aggregate(grouped, FunctionOf(formula),
                                                                     ValueField->FieldName());
    if (!rows)
        return false;

    // Rows whose texts the cross-tab takes as one (case folding, or values the engine tells
    // apart that show the same text) are one cell.
    const bool caseSensitive = source.CaseSensitive();
    TTextClasses groups(caseSensitive), labels(caseSensitive);
    TField* groupText = GroupField ? rows->Fields()[0] : nullptr;
    TField* labelText = LabelField ? rows->Fields()[grouped.size() - 1] : nullptr;
    TField* total = rows->Fields()[static_cast<int>(grouped.size())];
    // A value that is no amount (NaN, an infinity) fails the walk at its record, after the
    // groups before it were built: only the walk can fail like that.
    TField* nonFinite = rows->Fields().Count() > grouped.size() + 1
                            ? rows->Fields()[static_cast<int>(grouped.size()) + 1]
                            : nullptr;
    std::vector<TCellTotal> cells;
    QHash<quint64, int> cellOf;
    for (rows->First(); !rows->Eof(); rows->Next()) {
        if (nonFinite && nonFinite->AsBoolean())
            return false;
        const int group = groupText ? groups.Enter(groupText->AsString()) : 0;
        const QString label = labelText ? labelText->AsString() : QString();
        const int labelClass = labelText ? labels.Enter(label) : 0;
        // A sum is read as its exact parts: its rounding may be past a double's range,
        // which fails below, after the cells are built, as on every road.
        const TExactSum* sum = rows->ExactSum();
        const double value = sum ? 0.0 : total->AsFloat();
        const quint64 key = (static_cast<quint64>(group) << 32) | static_cast<quint32>(labelClass);
        auto found = cellOf.constFind(key);
        if (found == cellOf.constEnd()) {
            found = cellOf.insert(key, static_cast<int>(cells.size()));
            cells.push_back({group, label, value, {}});
        } else {
            // A later row of the cell starts from the first one's value, never empty.
            CombineTerm(formula, cells[static_cast<size_t>(found.value())].Value, false, value);
        }
        // Rows that are one cell add exactly too, and the cell rounds once.
        if (sum)
            cells[static_cast<size_t>(found.value())].Sum.Add(*sum);
    }
    rows.reset();

    // Outside detail mode an untitled source series is the series of the empty group text
    // until the first other group names it: the empty group's records then split between
    // two series by where they stand among the others, which one cell per group cannot
    // tell. Only the walk knows, and it is needed only when the empty text comes first.
    if (!source.UseDetail && GroupField && !cells.empty() && groups.FirstText(0).isEmpty())
        return false;

    // Each cell enters as its first record did, carrying the whole cell's formula: groups
    // and labels then appear in the walk's order, and every point starts as the walk found
    // it (new, a zero point or a filler point) before it takes the cell's value.
    TCrossTabHeldUpdates held(source.UseDetail ? &source.Series()->Detail() : nullptr);
    TryFinally(
        [&] {
            if (SingleGroup)
                held.Hold(SingleGroup);
            for (const TCellTotal& cell : cells) {
                TChartSeries* series = SingleGroup ? SingleGroup
                                                   : Builder.FindOrAddGroupSeries(groups.FirstText(cell.Group));
                held.Hold(series);
                const int index = LabelField ? series->Labels().IndexOfLabel(cell.Label, caseSensitive)
                                             : (series->Count() > 0 ? 0 : -1);
                if (formula == gfSum)
                    Builder.AccumulateSum(series, index, cell.Sum, cell.Label);
                else
                    Builder.AccumulateValue(series, index, cell.Value, cell.Label);
            }
        },
        [&] { held.EndAll(); });
    if (Memory && source.UseDetail) {
        Memory->KeepGroups(source.Series()->Detail());
        Memory->FromAggregate = true;
        Memory->Complete = true;
    }
    return true;
}
