// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/RecordScan.h"

#include <memory>
#include <vector>

class TComponent;
class TEngineCursor;

// A scan over an engine statement that selects just the scanned columns, in scan order.
// The statement is given back (finalized) as soon as the last row has been read or a step
// fails, and in any case when the scan is destroyed. A failure carries the name of
// Context (the table) in front of the engine's message, as the table's own reads do.
class TEngineScan : public TRecordScan {
public:
    TEngineScan(std::unique_ptr<TEngineCursor> Cursor, std::vector<TFieldType> Types, const TComponent* Context);
    ~TEngineScan() override;

    TScanCell Cell(int Column) override;
    // The current row's first Columns cells, copied (see CopyCurrentRow).
    std::unique_ptr<TEngineCursor> CopyRow(int Columns);

protected:
    bool Step() override;

private:
    std::unique_ptr<TEngineCursor> FCursor;
    std::vector<TFieldType> FTypes;
    const TComponent* FContext;
};
