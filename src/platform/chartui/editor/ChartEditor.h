// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartEvents.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TChartSeries;
class TCustomChart;

// A page of the chart editor about one series, added after the series' own "Format" page
// (a data source page, for instance). Create makes the page's widget for the series.
struct TChartEditorSeriesPage {
    // Asked each time a page is made, so the tab speaks the language of the moment.
    std::function<QString()> Title;
    std::function<QWidget*(TChartSeries& Series, QWidget* Parent)> Create;
};
// Pages registered here appear for every series, in the order registered.
void RegisterChartEditorSeriesPage(TChartEditorSeriesPage Page);
const std::vector<TChartEditorSeriesPage>& ChartEditorSeriesPages();

// The chart editor: the chart's title, 3D, legend, palette, walls and gradient, and for
// each series its active flag, title, colour, marks and bar width. Every change goes to
// the chart at once, so the chart behind the dialog shows it while the dialog is open.
// The series list follows the chart while the dialog is open (a data source page adds and
// frees series) and leaves out the series that are not to be shown in the editor.
class TChartEditor : public QDialog, public IChartEventListener {
    Q_OBJECT
public:
    explicit TChartEditor(TCustomChart& Chart, QWidget* Parent = nullptr);
    ~TChartEditor() override;

    // How the colour button asks for a colour; replaceable so no modal dialog is needed.
    // An invalid answer keeps the colour.
    std::function<QColor(const QColor& Current, QWidget* Parent)> PickColor;

    // Shows the series at that position of the chart (-1: none).
    void SelectSeries(int Index);
    TChartSeries* SelectedSeries() const { return FSeries; }
    // The series listed at that row of the series list, or null.
    TChartSeries* ListedSeries(int Row) const;

    void ChartEvent(const TChartEvent& AEvent) override;

    QLineEdit* TitleEdit() const { return FTitle; }
    QCheckBox* View3DCheck() const { return FView3D; }
    QCheckBox* LegendCheck() const { return FLegend; }
    QComboBox* PaletteCombo() const { return FPalette; }
    QCheckBox* WallsCheck() const { return FWalls; }
    QCheckBox* GradientCheck() const { return FGradient; }
    QListWidget* SeriesList() const { return FSeriesList; }
    QCheckBox* SeriesActiveCheck() const { return FActive; }
    QLineEdit* SeriesTitleEdit() const { return FSeriesTitle; }
    QPushButton* SeriesColorButton() const { return FColor; }
    QCheckBox* MarksVisibleCheck() const { return FMarksVisible; }
    QComboBox* MarksStyleCombo() const { return FMarksStyle; }
    QSpinBox* BarWidthSpin() const { return FBarWidth; }
    QTabWidget* SeriesPages() const { return FSeriesPages; }

private:
    QWidget* MakeChartPage();
    QWidget* MakeSeriesPage();
    QWidget* MakeFormatPage();
    void LoadChart();
    void LoadSeries();
    void FillSeriesList();
    void ShowSeries(TChartSeries* Series);
    int RowOf(const TChartSeries* Series) const;
    void ForgetSeries(TChartSeries* Series);
    void ScheduleRefill();
    void ChooseColor();
    void ShowSeriesColor();

    TCustomChart& FChart;
    TChartSeries* FSeries = nullptr;
    std::vector<TChartSeries*> FListedSeries;  // the series of each row of FSeriesList
    bool FRefillPending = false;
    bool FLoading = false;

    QLineEdit* FTitle = nullptr;
    QCheckBox* FView3D = nullptr;
    QCheckBox* FLegend = nullptr;
    QComboBox* FPalette = nullptr;
    QCheckBox* FWalls = nullptr;
    QCheckBox* FGradient = nullptr;
    QListWidget* FSeriesList = nullptr;
    QTabWidget* FSeriesPages = nullptr;
    QWidget* FFormatPage = nullptr;
    QCheckBox* FActive = nullptr;
    QLineEdit* FSeriesTitle = nullptr;
    QPushButton* FColor = nullptr;
    QCheckBox* FMarksVisible = nullptr;
    QComboBox* FMarksStyle = nullptr;
    QSpinBox* FBarWidth = nullptr;
};

// Opens the editor on the chart, modal, until it is closed.
void ShowChartEditor(TCustomChart& Chart);
