// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class TChart;
class TComponent;
class TDBCrossTabSource;
class TRecordsForm;

// The bar the hover reports, as the main window keeps it: the position of its series in
// the chart's list and its point index, both -1 while no bar is current. Read only.
struct THoverBar {
    const std::int32_t* SeriesIndex = nullptr;
    const std::int32_t* ValueIndex = nullptr;
};

// The records windows of a chart of the cross-tab: a double-click on a bar (or Enter while
// the hover reports one) opens one for that bar's group and label, the shipping method and
// sale date of the main window's chart. Several may be open; each goes when it is closed,
// and all of them go with their owner.
//
// What the windows read is handed to them: the owner (which owns each window and shows its
// errors), the hover's bar, and once the window has built them, the chart and its source.
class TRecordsWindows {
public:
    TRecordsWindows(TComponent& Owner, THoverBar Hover);
    ~TRecordsWindows();
    TRecordsWindows(const TRecordsWindows&) = delete;
    TRecordsWindows& operator=(const TRecordsWindows&) = delete;

    // The chart whose bars open records and the cross-tab source that built them; either
    // null: no bar opens anything (before start-up made them, after the source went).
    void Bind(TChart* Chart, TDBCrossTabSource* Source);
    // A window posted edits: the chart is to be loaded again.
    std::function<void()> OnPosted;

    // The bar under the client position of the chart, found as the hover finds it (the
    // first series in list order that has a bar there); nothing when there is none.
    TRecordsForm* OpenAt(int X, int Y);
    // The bar ValueIndex of the series at SeriesIndex of the chart, when that is one of the
    // cross-tab's group series; otherwise nothing. Raises when the records cannot be read.
    TRecordsForm* OpenBar(int SeriesIndex, int ValueIndex);

    // Enter pressed on Widget (the chart's) opens the records of the bar the hover reports;
    // without a current bar the key goes on as before. A failure goes to the error box.
    void OpenOnEnter(QWidget& Widget);
    // Enter's work: the records of the hover's bar. False when no bar is current.
    bool OpenHovered();

    // After the chart was loaded again: every window reads its records again.
    void RefreshAll();
    // Each window with unposted edits asks what to do with them; false as soon as the
    // user goes back to one.
    bool SettleAll();
    void CloseAll();

    const std::vector<TRecordsForm*>& Windows() const { return FWindows; }

private:
    TComponent& FOwner;
    THoverBar FHover;
    TChart* FChart = nullptr;
    TDBCrossTabSource* FSource = nullptr;
    std::vector<TRecordsForm*> FWindows;
};
