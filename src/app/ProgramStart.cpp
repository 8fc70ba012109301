#include "app/ProgramStart.h"

#include "app/Unit1.h"
#include "platform/chart/ChartClasses.h"
#include "platform/chartui/Chart.h"
// The toolbar and grid headers need their widget classes complete.
#include "platform/chartui/ChartCommanderWidget.h"
#include "platform/chartui/ChartGridModel.h"
#include "platform/chartui/ChartGridView.h"
#include "platform/chartui/ChartCommander.h"
#include "platform/chartui/ChartFile.h"
#include "platform/chartui/ChartGrid.h"
#include "platform/core/MetaClass.h"
#include "platform/forms/Application.h"
#include "series/SeriesDetail.h"
#include "sources/CrossTabSource.h"
#include "sources/SpreadsheetSource.h"

void RegisterProgramClasses()
{
    RegisterChartClasses();
    RegisterChartViewClasses();
    RegisterChartFileClasses();
    RegisterClass(TChartCommander::StaticClass());
    RegisterClass(TChartGrid::StaticClass());
    RegisterSeriesDetail();
    RegisterCrossTabSource();
    RegisterSpreadsheetSource();
    RegisterClass(TForm1::StaticClass());
}

void CreateMainWindow()
{
    RegisterProgramClasses();
    Application.Initialize();
    Application.SetMainFormOnTaskBar(true);
    Application.CreateForm(Form1);
}
