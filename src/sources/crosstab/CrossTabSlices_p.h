// SPDX-License-Identifier: MIT
#pragma once

class TField;
class TCrossTabRecordFold;
class TSlicedScan;

// The columns of a cross-tab's pass: positions in the scan's field list, -1 where the
// pass reads none (no group field, no label field, or a count that needs no values).
struct TCrossTabColumns {
    int Group = -1;
    int Label = -1;
    int Value = -1;
};

// A cross-tab's walk over a table split into slices: the worker threads only decode, each
// record into its group's and label's ids in the slice's own tables of cell texts and its
// value; this thread then enters the slices in key order through Fold, record by record,
// as a walk on one thread does. A value that only its field can read (a text amount, which
// may not be one) is left to Fold, so it converts and fails exactly where the walk would.
void FoldCrossTabSlices(TSlicedScan& Scan, TCrossTabRecordFold& Fold, const TCrossTabColumns& Columns,
                        TField* ValueField);
