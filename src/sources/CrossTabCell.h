#pragma once

#include "platform/data/DataSet.h"

#include <QString>

class TDBCrossTabSource;

// One cell of a cross table, named as the chart shows it: the group series' title and the
// point's label.
struct TCrossTabCell {
    QString Group;
    QString Label;
};

// The records behind a cell, as a filter over the source's data set: the data set's own
// filter (when it is on), and the group field's text equal to the cell's group and the
// label field's text equal to its label, compared as the cross table compares them
// (exactly, or with case folded when the source is not CaseSensitive). The values go in
// as quoted filter literals, so the filter compiler binds them as parameters whatever
// they hold.
struct TCrossTabCellFilter {
    QString Filter;
    TFilterOptions Options = 0;
};

// Raises EDatabaseError when the source has no open data set, or a field it names is not
// there ("Field '%s' not found").
TCrossTabCellFilter CrossTabCellFilter(const TDBCrossTabSource& Source, const TCrossTabCell& Cell);

// The value the chart shows for the cell now; false when the last load made no such cell
// (its records have gone, or the source shows nothing).
bool CrossTabCellValue(TDBCrossTabSource& Source, const TCrossTabCell& Cell, double& Value);
