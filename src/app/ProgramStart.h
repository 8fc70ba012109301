// SPDX-License-Identifier: MIT
#pragma once

// The program's start, shared by the program itself, the snapshot tool and the tests, so
// all of them build the very same window.

// Registers every class and factory the layers need before a design is read: the chart
// model and view classes, the toolbar and grid, the detail-list factory, the series source
// classes and the main window's class; and the program's alias SALESDEMO (see SampleAlias.h).
// Safe to call more than once.
void RegisterProgramClasses();

// The entry's steps up to the window: the registrations, the progress window of long
// loads, Application.Initialize,
// MainFormOnTaskBar, and Application.CreateForm of TForm1 into Form1 (which reads the
// design and runs FormCreate; an error there is shown in the error box and the window is
// built anyway). Needs a QApplication.
void CreateMainWindow();

// The same steps with the window of one chart file instead of the main window: the
// TChartFileForm into ChartFileForm, still empty (see TChartFileForm::OpenChartFile).
void CreateChartFileWindow();
