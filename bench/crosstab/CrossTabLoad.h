// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

// One cross-tab load as the program does it, on an orders file: the table opened through
// the SALESDEMO alias (with or without the program's filter), the cross-tab source of
// ShipVIA x SaleDate summing AmountPaid attached to a bar series of a chart, and one load
// (walk, group series, the parent's aggregates). Everything is freed before it returns.
struct TCrossTabLoadResult {
    int Groups = 0;
    int Labels = 0;
    double Total = 0;        // the sum of the parent's points: the amount over every row read
    double OpenSeconds = 0;  // of the whole, the table's opening (finding its first record)
};

TCrossTabLoadResult RunCrossTabLoad(const std::string& DatabaseFile, bool Filtered);

// The same set-up as the program's start-up makes it: the source switched on first and then
// attached, which loads twice in a row (the second load finds the groups of the first and
// frees them).
TCrossTabLoadResult RunCrossTabAttach(const std::string& DatabaseFile, bool Filtered);

// What a records window reads for one bar after a load (the first group's first bar with
// records): the bar's cells found in one pass over the table, then a table over the same
// records opened on those cells and its records counted. Seconds of that part alone.
struct TCellRecordsResult {
    int Records = 0;
    double Seconds = 0;
};
TCellRecordsResult RunCellRecords(const std::string& DatabaseFile, bool Filtered);
