// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chartui/editor/SeriesSourcePageRegistration.h"

#include <QWidget>

#include <functional>
#include <vector>

class ISourceEditorForm;
class QLabel;
class QListWidget;
class QPushButton;
class TChartSeries;
class TMetaClass;

// The data source section of a series in the chart editor: the source classes that can
// feed the series' chart (by their descriptions), the class of the series' own source
// marked current, and, for a class that offers them, buttons to make a new source of
// the class for the series, to edit the series' source in the class's editor form, and
// to take the source off the series. The classes come from the installed source class
// catalog; without one the list is empty.
class TSeriesSourcePage : public QWidget {
public:
    explicit TSeriesSourcePage(TChartSeries& Series, QWidget* Parent = nullptr);

    // How an editor form is shown; replaceable so that no modal loop is needed.
    std::function<void(ISourceEditorForm& Form)> ShowEditorForm;

    // Reads the catalog and the series again.
    void Reload();

    QListWidget* SourceList() const { return FList; }
    QPushButton* NewButton() const { return FNew; }
    QPushButton* EditButton() const { return FEdit; }
    QPushButton* DeleteButton() const { return FDelete; }
    QLabel* CurrentSourceLabel() const { return FCurrent; }

    // The catalog index listed at Row, or -1.
    int CatalogIndexAt(int Row) const;
    // The row of the class whose HasSeries accepts the series, or -1.
    int CurrentClassRow() const { return FCurrentRow; }
    // The editor form class of the class listed at Row, or null.
    const TMetaClass* EditorAt(int Row) const;

    // The buttons' work, also for callers without a mouse.
    void NewSource();
    void EditSource();
    void DeleteSource();

private:
    void ShowButtons();
    void OpenEditor(const TMetaClass& EditorClass);
    // Runs Work; an error goes to the application's error box instead of into Qt.
    void Guarded(const std::function<void()>& Work);

    TChartSeries& FSeries;
    std::vector<int> FRows;  // catalog index per listed row
    int FCurrentRow = -1;
    QListWidget* FList = nullptr;
    QLabel* FCurrent = nullptr;
    QPushButton* FNew = nullptr;
    QPushButton* FEdit = nullptr;
    QPushButton* FDelete = nullptr;
};
