// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/SlicedScan.h"

#include <QString>
#include <QVariantList>

#include <vector>

class TEngineConnection;

// One column of the order a table's walk follows ("ORDER BY" these, in turn).
struct TSliceKey {
    QString Sql;            // the quoted column, or the engine's row key
    bool MayBeNull = true;  // false where the engine promises no NULL (a row key, a NOT NULL column)
};

// What a plan is made from: the table, the order of its walk and the settings of the pass.
struct TSlicePlanInput {
    TEngineConnection* Connection = nullptr;
    QString QuotedTable;
    std::vector<TSliceKey> Keys;
    // The parameters of the walk's filter, which come first in every slice's.
    QVariantList FilterParams;
    // Where the rows are sampled, when not QuotedTable by Keys: a view's in the table it
    // reads, by that table's row key.
    QString SampledTable;
    QStringList SampledKeys;
    // The columns each record is read for, which the thread count weighs.
    int Columns = 1;
    // Where not empty, the key of a record before which none passes the filter: the first
    // slice starts there.
    QVariantList Start;
    TScanSlicing Slicing;
};

// A pass over a table cut into slices of about equal work, in the order of its walk: the
// table's rows sampled over its storage (each sample standing for its share of the rows),
// sorted by the engine in that order, and cut where the shares add up to a slice's worth.
// Each slice is a range of the key, the first open below and the last above, so that
// together they hold every record whatever the sample missed; rows of equal key never
// fall into two slices, so each slice read in the walk's order gives that order.
//
// No plan (Sliced false) for a table too small to repay threads, an engine that cannot
// sample, or a key that may hold NULL (which no range holds).
class TSlicePlan {
public:
    explicit TSlicePlan(TSlicePlanInput Input);

    bool Sliced() const { return !FCuts.empty(); }
    int Slices() const { return static_cast<int>(FCuts.size()) + 1; }
    int Threads() const { return FThreads; }
    int SlicesAheadPerThread() const { return FIn.Slicing.SlicesAheadPerThread; }
    // The records the sample stands for.
    double Records() const { return FRecords; }

    // Asked inside the view the slices read: whether the key holds no NULL there. Before
    // the view, a writer might have stored one.
    bool KeysHoldNoNull() const;

    // The condition of Slice on the key, and the parameters of the filter and the
    // condition, in order.
    QString Condition(int Slice) const;
    QVariantList Params(int Slice) const;

private:
    void Cut();
    QString Compare(const char* Operator) const;

    TSlicePlanInput FIn;
    std::vector<QVariantList> FCuts;
    int FThreads = 1;
    double FRecords = 0;
};
