// SPDX-License-Identifier: MIT
// A load over a few thousand random records, compared cell by cell with a cross-tab
// computed here from its definition: groups and labels in the order of their first records,
// each cell a value, zero or filler point, its value by the formula over the cell's records.
#include "CrossTabFixture.h"
#include "CrossTabRandomRows.h"
#include "common/FsumReference.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

enum class TReferenceFormula { Count, Sum, Min, Max };

struct TExpectedGroup {
    QString Title;
    std::vector<TCell> Points;
    double Total = 0;  // the parent's aggregate: filler points count with 0
};

// Only the ASCII letters fold when case does not matter; anything else compares unchanged.
QString ReferenceKey(const QString& Text, bool CaseSensitive)
{
    if (CaseSensitive)
        return Text;
    QString key = Text;
    for (QChar& c : key)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return key;
}

// Distinct keys in the order of their first record: the first text seen names the key, and
// the index of that first record is kept.
struct TFirstSeen {
    std::vector<QString> Texts;
    std::vector<int> FirstRecord;
    std::map<QString, int> Position;

    int Enter(const QString& Text, bool CaseSensitive, int Record)
    {
        const QString key = ReferenceKey(Text, CaseSensitive);
        auto it = Position.find(key);
        if (it != Position.end())
            return it->second;
        const int position = static_cast<int>(Texts.size());
        Position.emplace(key, position);
        Texts.push_back(Text);
        FirstRecord.push_back(Record);
        return position;
    }
};

std::vector<TExpectedGroup> ReferenceCrossTab(const std::vector<TRecordRow>& Rows, TReferenceFormula Formula,
                                              bool CaseSensitive)
{
    TFirstSeen groups, labels;
    std::map<std::pair<int, int>, std::vector<double>> cellValues;
    for (int r = 0; r < static_cast<int>(Rows.size()); ++r) {
        const int g = groups.Enter(Rows[r].Group, CaseSensitive, r);
        const int l = labels.Enter(Rows[r].Label, CaseSensitive, r);
        cellValues[{g, l}].push_back(Rows[r].Value);
    }

    std::vector<TExpectedGroup> result;
    for (int g = 0; g < static_cast<int>(groups.Texts.size()); ++g) {
        TExpectedGroup group{groups.Texts[g], {}, 0};
        for (int l = 0; l < static_cast<int>(labels.Texts.size()); ++l) {
            // A label known before the group's first record was there, at 0, when the
            // group's series was made; one that came later reached it as a null filler.
            const bool knownBeforeGroup = labels.FirstRecord[l] < groups.FirstRecord[g];
            TCell point{labels.Texts[l], 0, knownBeforeGroup ? TPointKind::Zero : TPointKind::Filler};
            auto cell = cellValues.find({g, l});
            if (cell != cellValues.end()) {
                const std::vector<double>& values = cell->second;
                point.Kind = TPointKind::Value;
                switch (Formula) {
                case TReferenceFormula::Count:
                    point.Value = static_cast<double>(values.size());
                    break;
                case TReferenceFormula::Sum:
                    // The exact sum rounded once: the same whatever the order of the records.
                    point.Value = FsumReference(values);
                    break;
                case TReferenceFormula::Min:
                case TReferenceFormula::Max: {
                    std::vector<double> candidates = values;
                    if (knownBeforeGroup)
                        candidates.push_back(0);
                    point.Value = Formula == TReferenceFormula::Min
                                      ? *std::min_element(candidates.begin(), candidates.end())
                                      : *std::max_element(candidates.begin(), candidates.end());
                    break;
                }
                }
            }
            group.Total += point.Value;
            group.Points.push_back(point);
        }
        result.push_back(group);
    }
    return result;
}

struct TRandomCase {
    TReferenceFormula Reference;
    TGroupFormula Formula;
    bool CaseSensitive;
};

class CrossTabRandom : public TCrossTabFixture {};

TEST_F(CrossTabRandom, EqualsTheCrossTabComputedFromItsDefinition)
{
    const TRandomCase cases[] = {
        {TReferenceFormula::Count, gfCount, true}, {TReferenceFormula::Count, gfCount, false},
        {TReferenceFormula::Sum, gfSum, true},     {TReferenceFormula::Sum, gfSum, false},
        {TReferenceFormula::Min, gfMin, true},     {TReferenceFormula::Min, gfMin, false},
        {TReferenceFormula::Max, gfMax, true},     {TReferenceFormula::Max, gfMax, false},
    };
    for (std::uint32_t seed : {1u, 2u}) {
        std::mt19937 random(seed);
        const std::vector<TRecordRow> rows = RandomRows(random, 3000);
        std::vector<TOrderRow> tableRows;
        for (const TRecordRow& row : rows)
            tableRows.push_back({row.Group, row.Label, row.Value});
        MakeTable(tableRows);
        Attach({}, TAttach::Inactive);

        for (const TRandomCase& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "seed " << seed << " formula " << int(c.Formula) << " case sensitive " << c.CaseSensitive);
            Source->SetFormula(c.Formula);
            Source->SetCaseSensitive(c.CaseSensitive);
            Source->SetActive(false);  // an empty source series, so its points are this load's
            Source->SetActive(true);
            const std::vector<TExpectedGroup> expected = ReferenceCrossTab(rows, c.Reference, c.CaseSensitive);
            ASSERT_EQ(Detail().Count(), static_cast<int>(expected.size()));
            ASSERT_EQ(Parent->Count(), static_cast<int>(expected.size()));
            for (int g = 0; g < Detail().Count(); ++g) {
                EXPECT_EQ(Detail()[g]->Title(), expected[g].Title);
                EXPECT_EQ(Chart->Series(g + 1), Detail()[g]);
                ExpectCells(*Detail()[g], expected[g].Points);
                EXPECT_EQ(Parent->Labels().Label(g), expected[g].Title);
                EXPECT_NEAR(Parent->MandatoryValueList()->Value(g), expected[g].Total,
                            1e-9 * (1 + std::abs(expected[g].Total)));
            }

            // Outside detail mode the groups are the chart's series, found by their titles
            // there: the source series takes the first group, new series the others.
            Source->SetActive(false);
            Source->UseDetail = false;
            Source->SetActive(true);
            ASSERT_EQ(Chart->SeriesCount(), static_cast<int>(expected.size()));
            for (int g = 0; g < Chart->SeriesCount(); ++g) {
                EXPECT_EQ(Chart->Series(g)->Title(), expected[g].Title);
                ExpectCells(*Chart->Series(g), expected[g].Points);
            }
            EXPECT_EQ(Chart->Series(0), Parent);
            Source->SetActive(false);
            Source->UseDetail = true;
            if (HasFailure())
                return;  // one report of the first wrong load is enough
        }
        FreeAndNil(Source);
        FreeAndNil(Parent);
        FreeAndNil(Table);
    }
}

}  // namespace
