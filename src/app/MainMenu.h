// SPDX-License-Identifier: MIT
#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class TChart;
class TChartCommander;
class TChartFileForm;
class TForm;
class TForm1;

// The file dialogs the menu opens. Each is a replaceable function, so tests (and scripts)
// drive the menu without modal windows; the defaults are Qt's file dialogs. An empty
// answer cancels.
struct TMainMenuDialogs {
    std::function<QString(QWidget* Parent)> AskOpenFileName;
    // The chart file to save to (Save As).
    std::function<QString(TChart& Chart)> AskChartFileName;
    // The file to export to, in any format the toolbar's save dialog offers.
    std::function<QString(TChart& Chart)> AskExportFileName;
    // The printer dialog, and the printing once it is accepted.
    std::function<void(TChart& Chart)> Print;
    std::function<void(QWidget* Parent)> ShowManual;
    std::function<void(QWidget* Parent)> ShowAbout;
};
TMainMenuDialogs DefaultMainMenuDialogs();

// What the main window adds to a chart window's menu: reading the orders again and
// following other programs' commits.
struct TMainMenuOrders {
    std::function<bool()> Following;
    std::function<void(bool On)> SetFollowing;
};

// The menu bar of a chart window (the main window, or a window showing a chart file):
// File, Edit, View and Help, each item a QAction with its standard key, shown in the menu.
// Where the toolbar already has an action for a command (edit, print preview, copy, undo
// zoom, refresh), the menu shows that very action, so one key has one action. Save
// writes the chart file this window last opened or saved; without one it asks, as Save As
// does. The recent chart files are remembered in the program's settings.
class TMainMenu : public QObject {
public:
    TMainMenu(TForm& Form, TChart& Chart, TChartCommander& Commander, const TMainMenuOrders* Orders = nullptr);

    // The chart file this window shows or last saved, or empty.
    const QString& ChartFile() const { return FChartFile; }
    void SetChartFile(const QString& FileName);

    // The command that a menu item with this text runs (the text as shown, '&' left out),
    // or null.
    QAction* FindAction(const QString& Text) const;

    void OpenChart();
    void OpenChart(const QString& FileName);
    void Save();
    void SaveAs();
    void Export();
    void Print();
    void Quit();
    void ShowManual();
    void ShowAbout();

    TMainMenuDialogs Dialogs = DefaultMainMenuDialogs();

private:
    QAction* Add(QMenu* Menu, const QString& Text, const QList<QKeySequence>& Keys, std::function<void()> Do);
    QAction* Show(QMenu* Menu, QAction* Shared, const QString& Text);
    void FillRecent();
    void SaveTo(const QString& FileName);

    TForm& FForm;
    TChart& FChart;
    TChartCommander& FCommander;
    QMenu* FRecent = nullptr;
    QString FChartFile;
};

// The menu of the main window, with Refresh and Follow Changes.
TMainMenu* InstallMainMenu(TForm1& Form);
// The menu of a window that shows a chart file.
TMainMenu* InstallChartFileMenu(TChartFileForm& Form);
// The menu installed on the form's window, or null.
TMainMenu* MainMenuOf(const TForm& Form);
