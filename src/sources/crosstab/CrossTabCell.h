// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/DataSet.h"
#include "platform/data/Table.h"

#include <QString>

#include <vector>

class TDBCrossTabSource;

// One cell of a cross table, named as the chart shows it: the group series' title and the
// point's label.
struct TCrossTabCell {
    QString Group;
    QString Label;
};

// The records behind a cell, as conditions for a table over the source's data set's
// table beside that data set's own filter: the group field's and the label field's cells
// exactly as a walk reads them (kind and bytes) for the records whose texts, made as the
// walk makes them, are the cell's by the cross table's own case rule. So a bar opens the
// records it sums, whatever the texts' form, encoding or letter case, and however the
// engine would compare texts itself. One pass over the source's records finds them.
// Raises EDatabaseError when the source has no open table, or a field it names is not
// there ("Field '%s' not found").
std::vector<TCellMatch> CrossTabCellMatches(const TDBCrossTabSource& Source, const TCrossTabCell& Cell);

// The filter options for a table that shows a cell's records: the data set's own, its
// texts whole (a trailing "*" is a character, not a prefix search), case folded as the
// cross table folds it.
TFilterOptions CrossTabCellFilterOptions(const TDBCrossTabSource& Source);

// The value the chart shows for the cell now; false when the last load made no such cell
// (its records have gone, or the source shows nothing).
bool CrossTabCellValue(TDBCrossTabSource& Source, const TCrossTabCell& Cell, double& Value);
