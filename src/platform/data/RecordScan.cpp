// SPDX-License-Identifier: MIT
#include "RecordScan.h"

#include "DataSet.h"

#include <utility>

TCursorScan::TCursorScan(TDataSet& ADataSet, std::vector<TField*> AFields)
    : FDataSet(ADataSet), FFields(std::move(AFields))
{}

bool TCursorScan::Step()
{
    // First already stands on the first record, so the first call must not use Next as well, or
    // that record would be skipped.
    if (!FStarted) {
        FStarted = true;
        FDataSet.First();
    } else {
        FDataSet.Next();
    }
    return !FDataSet.Eof();
}

TScanCell TCursorScan::Cell(int Column)
{
    return FDataSet.CurrentCell(FFields.at(static_cast<size_t>(Column))->Index());
}
