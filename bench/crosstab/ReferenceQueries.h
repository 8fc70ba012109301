// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// The two yardsticks a cross-tab load is measured against, both over the same orders file
// and the same rows: what the engine itself does with the aggregation, and the cheapest loop
// a hand-written program could use to step the rows and add them up.
struct TReferenceResult {
    std::int64_t Rows = 0;   // rows stepped (for the GROUP BY: groups returned)
    std::int64_t Cells = 0;  // distinct (group, label) pairs
    double Total = 0;        // sum over every cell, so the optimiser cannot drop the work
};

// WHERE clause text for the sale-date cut-off; empty for every row. It is a constant of the
// benchmark, never outside input, and its date is bound as a parameter.
struct TReferenceFilter {
    bool Enabled = false;
    std::string SaleDateAfter;  // e.g. "1994-12-01 00:00:00" (compared as stored text)
};

// SELECT ShipVIA, SaleDate, SUM(AmountPaid) ... GROUP BY ShipVIA, SaleDate, stepped to the end.
TReferenceResult RunEngineGroupBy(const std::string& DatabaseFile, const TReferenceFilter& Filter);

// The same rows in primary key order (or OrderBy, an ORDER BY clause or none) through
// sqlite3_step, summed into a hash map keyed by the two texts.
TReferenceResult RunStepAndSum(const std::string& DatabaseFile, const TReferenceFilter& Filter,
                               const std::string& OrderBy = " ORDER BY OrderNo");

// The plain loop that builds what the cross-tab builds: the same rows in key order through
// sqlite3_step into a dense groups x labels matrix of doubles, groups and labels in the
// order of their first rows (a hash of each text to its row or column), every group's row
// as long as the labels known so far.
TReferenceResult RunDenseMatrix(const std::string& DatabaseFile);
