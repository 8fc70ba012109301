// SPDX-License-Identifier: MIT
#include "SlicePlan.h"

#include "Engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A first look, enough to tell a table that will not be sliced at next to no cost.
constexpr int GlanceSamples = 64;
// Rows sampled to cut by, at most: each cut is a sampled row, and a few samples per slice
// keep the slices within some percent of equal work, at the cost of a seek each.
constexpr int CutSamples = 2048;
constexpr int SamplesPerSlice = 4;
constexpr qint64 MaxSlices = 1 << 20;

bool HasNull(const QVariantList& Key)
{
    return std::any_of(Key.begin(), Key.end(), [](const QVariant& v) { return v.isNull(); });
}

}  // namespace

TSlicePlan::TSlicePlan(TSlicePlanInput Input) : FIn(std::move(Input))
{
    if (FIn.Connection && !FIn.Keys.empty() && FIn.Slicing.Threads >= 2)
        Cut();
}

void TSlicePlan::Cut()
{
    QString where;
    QVariantList whereParams;
    if (!FIn.Start.isEmpty()) {
        where = Compare(">=");
        whereParams = FIn.Start;
    }
    QStringList keys = FIn.SampledKeys;
    if (keys.isEmpty())
        for (const TSliceKey& key : FIn.Keys)
            keys << key.Sql;
    const QString& table = FIn.SampledTable.isEmpty() ? FIn.QuotedTable : FIn.SampledTable;
    const auto sample = [&](int Count, TRowSample& Sample) {
        return FIn.Connection->SampleRows(table, keys, where, whereParams, Count, Sample);
    };
    const auto total = [](const TRowSample& Sample) {
        double rows = 0;
        for (double r : Sample.Rows)
            rows += r;
        return rows;
    };
    const TScanSlicing& slicing = FIn.Slicing;
    const auto threadsFor = [&](double Records) {
        if (slicing.ThreadCost <= 0)
            return slicing.Threads;
        const double work = Records * std::max(1, FIn.Columns);
        return static_cast<int>(
            std::clamp<double>(std::floor(std::sqrt(work / slicing.ThreadCost)), 1, slicing.Threads));
    };
    const auto worthSlicing = [&](double Records) {
        return Records >= static_cast<double>(std::max<qint64>(slicing.MinRecords, 2)) && threadsFor(Records) >= 2;
    };
    TRowSample glance;
    if (!sample(GlanceSamples, glance) || !worthSlicing(total(glance)))
        return;
    // A few samples for each slice the first look foresees.
    const double perSlice = static_cast<double>(std::max<qint64>(1, slicing.RecordsPerSlice));
    const int count = static_cast<int>(
        std::clamp<double>(SamplesPerSlice * std::ceil(total(glance) / perSlice), GlanceSamples, CutSamples));
    TRowSample rows;
    if (!sample(count, rows))
        return;
    FRecords = total(rows);
    if (!worthSlicing(FRecords))
        return;
    const qint64 slices = std::clamp<qint64>(static_cast<qint64>(std::ceil(FRecords / perSlice)), 2,
                                             std::min<qint64>(MaxSlices, 1 + qint64(rows.Keys.size())));
    // Cut where the shares of the samples before reach each slice's worth: a slice ends
    // before the sample that would take it past.
    const double worth = FRecords / static_cast<double>(slices);
    double before = 0;
    for (size_t i = 0; i < rows.Keys.size(); ++i) {
        const double target = worth * static_cast<double>(FCuts.size() + 1);
        if (before >= target && !HasNull(rows.Keys[i]) && (FCuts.empty() || FCuts.back() != rows.Keys[i]))
            FCuts.push_back(rows.Keys[i]);
        before += rows.Rows[i];
    }
    FThreads = std::min(threadsFor(FRecords), Slices());
    if (FThreads < 2)
        FCuts.clear();
}

bool TSlicePlan::KeysHoldNoNull() const
{
    // The first column alone is found in the key's own order; a later one that may hold
    // NULL would need a pass over the table to tell, and is not sliced (such a key gives
    // no total order either).
    for (size_t k = 0; k < FIn.Keys.size(); ++k) {
        if (!FIn.Keys[k].MayBeNull)
            continue;
        if (k > 0)
            return false;
        auto probe = FIn.Connection->Query(
            QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2 IS NULL)").arg(FIn.QuotedTable, FIn.Keys[k].Sql),
            {});
        if (!probe->Step() || probe->Int64(0) != 0)
            return false;
    }
    return true;
}

QString TSlicePlan::Compare(const char* Operator) const
{
    QStringList names, marks;
    for (const TSliceKey& key : FIn.Keys) {
        names << key.Sql;
        marks << QStringLiteral("?");
    }
    const QString op = QString::fromLatin1(Operator);
    if (names.size() == 1)
        return names.front() + u' ' + op + QStringLiteral(" ?");
    return u'(' + names.join(QStringLiteral(", ")) + QStringLiteral(") ") + op + QStringLiteral(" (") +
           marks.join(QStringLiteral(", ")) + u')';
}

QString TSlicePlan::Condition(int Slice) const
{
    const bool from = Slice > 0 || !FIn.Start.isEmpty();
    const bool below = Slice < Slices() - 1;
    if (from && below)
        return Compare(">=") + QStringLiteral(" AND ") + Compare("<");
    return from ? Compare(">=") : Compare("<");
}

QVariantList TSlicePlan::Params(int Slice) const
{
    QVariantList params = FIn.FilterParams;
    if (Slice > 0)
        params += FCuts[static_cast<size_t>(Slice) - 1];
    else if (!FIn.Start.isEmpty())
        params += FIn.Start;
    if (Slice < Slices() - 1)
        params += FCuts[static_cast<size_t>(Slice)];
    return params;
}
