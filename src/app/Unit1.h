// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartEvents.h"
#include "platform/data/ChangeFollower.h"
#include "platform/forms/Form.h"

#include <QPoint>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class TChart;
class TChartCommander;
class TChartGrid;
class TChartSeries;
class TDBCrossTabSource;
class TRecordsWindows;
class TTable;

// The main window: the cross-tab chart of the orders, its toolbar and grids, and the hover
// drill-down that shows the hovered shipping method alone in Chart2. The components come
// from the stored design (Unit1.dfm); FormCreate builds the data pipeline.
class TForm1 : public TForm {
    CC_CLASS(TForm1)
public:
    explicit TForm1(TComponent* AOwner);
    ~TForm1() override;

    // Made by the design, owned by the form, in the design's order.
    TChart* Chart1 = nullptr;
    TChartCommander* ChartCommander1 = nullptr;
    TChart* Chart2 = nullptr;
    TChartGrid* ChartGrid1 = nullptr;
    TChartGrid* ChartGrid2 = nullptr;

    // The design's OnCreate. No step is guarded: the first failure ends it and the form's
    // creation reports it; the window then opens with whatever was built.
    void FormCreate(TObject* Sender);
    // Blanks the mark text "0" (exactly that text), so zero bars carry no mark.
    void BarSeriesGetMarkText(TChartSeries* Sender, int ValueIndex, QString& MarkText);
    // Reports the bar under the pointer in the caption and shows its shipping method's
    // series in Chart2, once per entry onto a bar; over no bar, shows the prompt.
    void Chart1MouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    // Opens the records behind the bar under the pointer in a window of their own.
    void Chart1DblClick(TObject* Sender, TShiftState Shift, int X, int Y);

    // The records windows opened from the chart.
    TRecordsWindows& RecordsWindows() const { return *FRecords; }

    // Loads the chart again from the orders as they are now: the table closes and opens
    // again, so the cross-tab source reloads as for any reopening, and the hover state is
    // kept. After a start-up that the database cut short, it runs the steps that did not
    // run. Refresh (F5) calls it, and so does the follower of other programs' commits.
    void RefreshOrders();
    // The loads since start-up that RefreshOrders made.
    int ReloadCount() const { return FReloadCount; }
    // The window's status line: "Loading cancelled." after the user cancelled a load,
    // until the next load; empty otherwise.
    const QString& StatusText() const { return FStatusText; }

    // Whether other programs' commits reload the chart (on from start-up). Switched on
    // again, it looks at once, so what was committed meanwhile shows.
    bool FollowingChanges() const { return FFollower && FFollower->Running(); }
    void SetFollowingChanges(bool On);

    // The caption's report of bar ValueIndex of the series at SeriesIndex of Chart1.
    QString HoverReport(int SeriesIndex, int ValueIndex) const;
    // Makes that bar the current one as entering it with the mouse does: the caption
    // reports it, Chart2 shows its shipping method's series, and Enter opens its records.
    void ReportBar(int SeriesIndex, int ValueIndex);
    // ReportBar for a bar the keyboard made current: a reload then reports that bar again,
    // not the one under the pointer.
    void ReportKeyedBar(int SeriesIndex, int ValueIndex);

    static void DefineProperties(TMetaClass& Meta);

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    QString DesignText() const override;
    void Loaded() override;
    void Destroy() override;

private:
    // The copy made for Chart2 by the last hover; freed once Chart2 lets go of it, so a
    // long session does not pile copies up under the parent series.
    TChartSeries* FChart2Copy = nullptr;
    // Reloads the chart soon after another program commits to the orders' database.
    std::unique_ptr<TChangeFollower> FFollower;
    int FReloadCount = 0;
    std::unique_ptr<TRecordsWindows> FRecords;
    // Hears Chart1 say that a load of the parent series ended, however it was started.
    class TLoadWatch;
    std::unique_ptr<TLoadWatch> FLoadWatch;
    QString FStatusText;
    QLabel* FStatusLine = nullptr;  // owned by the window, made when first needed
    // Where the pointer last moved over Chart1, while it is over it.
    std::optional<QPoint> FPointer;
    // The current bar was chosen by the keyboard, since the pointer last entered or left one.
    bool FBarFromKeys = false;
    bool FHoverRedoQueued = false;

    // The marks and bar settings every bar series of Chart1 gets, after each load.
    void StyleBars();
    // The last steps of start-up: the parent series attached to the source (which loads
    // it), and the hover drill-down armed.
    void AttachParent();
    void ArmHover();
    // The toolbar's Refresh (F5) calls RefreshOrders.
    void BindRefreshKey();
    // RefreshOrders' work, which a cancel leaves.
    void ReloadOrders();
    // RefreshOrders from a key or a timer: a failure goes to the error box. The follower's
    // reloads (Repeated false) show a failure once: the same one again (another commit
    // while the table is still unreadable) is no news; a different one is, and so is any
    // failure after a reload went through.
    void RefreshOrdersShowingErrors(bool Repeated = true);
    QString FShownFailure;  // the failure the box last showed, until a reload goes through
    // A load of the chart ended: the status line says whether it was cancelled, and the
    // hover is redone where the pointer is (or for the bar the keyboard chose), once the
    // new bars are drawn.
    void LoadEnded();
    void ShowStatus(const QString& Text);
    void RedoHover();
};

// The unit's state. Before FormCreate the objects are empty and the integers 0; when the
// form is destroyed they return to that, since everything they named went with it.
extern TForm1* Form1;
extern TTable* OrdersTable;
extern TDBCrossTabSource* OrdersCrossTab;
extern std::int32_t HoverSeriesIndex;
extern std::int32_t HoverValueIndex;

// The caption shown while the pointer is over no bar.
extern const QString HoverPrompt;

// The stored design of TForm1 (the text of Unit1.dfm).
QString Form1DesignText();
