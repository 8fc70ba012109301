// SPDX-License-Identifier: MIT
#include "platform/chartui/toolbar/ChartCommanderClasses.h"

#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/toolbar/ChartCommander.h"

// Makes the toolbar and the grid known to the class registry, after the chart file's classes,
// which have their own function.
void RegisterChartWidgetClasses()
{
    RegisterChartFileClasses();
    RegisterClass(TChartCommander::StaticClass());
    RegisterClass(TChartGrid::StaticClass());
}
