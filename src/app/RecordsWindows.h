// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

class QWidget;
class TForm1;
class TRecordsForm;

// The records windows of the main window: a double-click on a bar of Chart1 (or Enter
// while a bar is current) opens one for that bar's shipping method and sale date. Several
// may be open; each goes when it is closed, and all of them go with the main window.
class TRecordsWindows {
public:
    explicit TRecordsWindows(TForm1& Main);
    ~TRecordsWindows();
    TRecordsWindows(const TRecordsWindows&) = delete;
    TRecordsWindows& operator=(const TRecordsWindows&) = delete;

    // The bar under the client position of Chart1, found as the hover finds it (the first
    // series in list order that has a bar there); nothing when there is none.
    TRecordsForm* OpenAt(int X, int Y);
    // The bar ValueIndex of the series at SeriesIndex of Chart1, when that is one of the
    // cross-tab's group series; otherwise nothing. Raises when the records cannot be read.
    TRecordsForm* OpenBar(int SeriesIndex, int ValueIndex);

    // Enter pressed on Widget (Chart1's) opens the records of the current bar, the one the
    // hover reports; without a current bar the key goes on as before.
    void OpenOnEnter(QWidget& Widget);

    // After the chart was loaded again: every window reads its records again.
    void RefreshAll();
    // Each window with unposted edits asks what to do with them; false as soon as the
    // user goes back to one.
    bool SettleAll();
    void CloseAll();

    const std::vector<TRecordsForm*>& Windows() const { return FWindows; }

private:
    TForm1& FMain;
    std::vector<TRecordsForm*> FWindows;
};
