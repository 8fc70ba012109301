/*
 * Registers the chart file classes, then the commander and grid classes, through one call made
 * before they are needed.
 */
#include "platform/chartui/ChartCommanderClasses.h"

#include "platform/chartui/ChartCommander.h"
#include "platform/chartui/ChartFile.h"
#include "platform/chartui/ChartGrid.h"

void RegisterChartWidgetClasses()
{
    RegisterChartFileClasses();
    RegisterClass(TChartCommander::StaticClass());
    RegisterClass(TChartGrid::StaticClass());
}
