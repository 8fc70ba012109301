#include "platform/chart/ChartValueList.h"

#include "platform/chart/ChartException.h"
#include "platform/chart/ChartSeries.h"

#include <algorithm>
#include <numeric>
#include <utility>

CC_DEFINE_CLASS(TChartValueList, TPersistent)

TChartValueList::TChartValueList(TChartSeries* AOwner, QString AName) : FOwner(AOwner), FName(std::move(AName)) {}

void TChartValueList::CheckIndex(int Index) const
{
    if (Index < 0 || Index >= Count())
        throw ChartException(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

const TChartValueList::TShared& TChartValueList::EmptyBlock()
{
    static const TShared empty = std::make_shared<const std::vector<double>>();
    return empty;
}

std::vector<double>& TChartValueList::Own()
{
    if (FValues.use_count() > 1)
        FValues = std::make_shared<std::vector<double>>(*FValues);
    return *FValues;
}

void TChartValueList::Share(const TShared& Values)
{
    // Every write goes through Own(), which copies while the block has another holder, so
    // the block is never written while shared even though this list may hold it mutable.
    FValues = std::const_pointer_cast<std::vector<double>>(Values);
}

double TChartValueList::Value(int Index) const
{
    CheckIndex(Index);
    return (*FValues)[static_cast<size_t>(Index)];
}

void TChartValueList::SetValue(int Index, double AValue)
{
    CheckIndex(Index);
    Own()[static_cast<size_t>(Index)] = AValue;
    FModified = true;
    if (FOwner)
        FOwner->NotifyValueChanged();
}

void TChartValueList::SetValueNoNotify(int Index, double AValue)
{
    CheckIndex(Index);
    Own()[static_cast<size_t>(Index)] = AValue;
}

double TChartValueList::MinValue() const
{
    const std::vector<double>& v = *FValues;
    return v.empty() ? 0.0 : *std::min_element(v.begin(), v.end());
}

double TChartValueList::MaxValue() const
{
    const std::vector<double>& v = *FValues;
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

double TChartValueList::Total() const
{
    return std::accumulate(FValues->begin(), FValues->end(), 0.0);
}

void TChartValueList::Assign(const TPersistent& Source)
{
    auto* list = dynamic_cast<const TChartValueList*>(&Source);
    if (!list)
        return TPersistent::Assign(Source);
    FName = list->FName;
    FDateTime = list->FDateTime;
    Share(list->FValues);
}
