// SPDX-License-Identifier: MIT
#include "app/ProgramStart.h"

#include "app/ChartFileWindow.h"
#include "app/LoadProgressWindow.h"
#include "app/MainMenu.h"
#include "app/SampleAlias.h"
#include "app/Unit1.h"
#include "platform/chart/ChartClasses.h"
#include "platform/chartui/toolbar/ChartCommanderClasses.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartAccessible.h"
#include "platform/core/MetaClass.h"
#include "platform/forms/Application.h"
#include "series/SeriesDetail.h"
#include "sources/SpreadsheetSource.h"
#include "sources/crosstab/DBCrossTabSource.h"
#include "sources/editor/SourceCatalog.h"

// Registers the classes and sources the program works with, then builds one of two windows. Both
// create functions register first, initialize Application, create their form through it and only
// then install the menu, which needs the finished form. The main window also gets the load
// progress window, before anything can load, and a describer for its chart's bars.
void RegisterProgramClasses()
{
    RegisterChartClasses();
    RegisterChartViewClasses();
    RegisterChartWidgetClasses();
    RegisterSeriesDetail();
    RegisterCrossTabSource();
    RegisterSpreadsheetSource();
    InstallSourceCatalog();
    RegisterClass(TForm1::StaticClass());
    RegisterClass(TChartFileForm::StaticClass());
    RegisterSampleAlias();
}

void CreateMainWindow()
{
    RegisterProgramClasses();
    // Long loads show their progress, also the ones of the start-up before the window.
    TLoadProgressWindow::Install();
    Application.Initialize();
    Application.SetMainFormOnTaskBar(true);
    Application.CreateForm(Form1);
    InstallMainMenu(*Form1);
    // A screen reader speaks of Chart1's bars what the caption says of them.
    SetChartBarDescriber(*Form1->Chart1, [](int SeriesIndex, int ValueIndex) {
        // Form1 is looked up at each call, not captured, so a null Form1 gives an empty
        // description.
        return Form1 ? Form1->HoverReport(SeriesIndex, ValueIndex) : QString();
    });
}

// Leaves the form in ChartFileForm, where StartProgramWindow then opens the file.
void CreateChartFileWindow()
{
    RegisterProgramClasses();
    Application.Initialize();
    Application.SetMainFormOnTaskBar(true);
    Application.CreateForm(ChartFileForm);
    InstallChartFileMenu(*ChartFileForm);
}
