// SPDX-License-Identifier: MIT
#include "platform/chartui/grid/ChartGridOptions.h"

// Lists the enumerator names of the grid options and show modes as text, in declaration order, so
// that an enumerator's value indexes its name: goEditing is 10.
QStringList GridOptionNames()
{
    return {"goFixedVertLine",     "goFixedHorzLine", "goVertLine",  "goHorzLine",         "goRangeSelect",
            "goDrawFocusSelected", "goRowSizing",     "goColSizing", "goRowMoving",        "goColMoving",
            "goEditing",           "goTabs",          "goRowSelect", "goAlwaysShowEditor", "goThumbTracking"};
}

QStringList ChartGridShowNames()
{
    return {"cgsAuto", "cgsNo", "cgsYes"};
}
