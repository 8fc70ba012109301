// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartEvents.h"
#include "platform/chartui/toolbar/ChartCommanderLayout.h"
#include "platform/core/Control.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class TCustomAxisPanel;
class TCustomChart;
class TChartCommanderWidget;

// What the toolbar's dialog buttons open. Each is a replaceable function, so tests (and a
// program that wants other dialogs) run the toolbar without modal windows. The defaults
// open the chart pack's own dialogs.
struct TChartCommanderDialogs {
    std::function<void(TCustomChart& Chart)> EditChart;
    std::function<void(TCustomAxisPanel& Panel)> PrintPreview;
    // The file to save to, or empty to cancel.
    std::function<QString(TCustomChart& Chart)> AskSaveFileName;
};
TChartCommanderDialogs DefaultChartCommanderDialogs();

// The chart toolbar: thirteen controls bound to a panel (normally a chart) through Panel.
// Normal, Rotate, Move, Zoom and Depth are one group of modes; in every mode but Normal the
// toolbar takes over drags on the panel and turns, moves, zooms or deepens its 3D view.
// The 3D button follows the panel's View3D. Edit, Print, Copy and Save open the chart
// pack's dialogs or copy the chart to the clipboard.
class TChartCommander : public TControl, public IChartEventListener {
    CC_CLASS(TChartCommander)
public:
    explicit TChartCommander(TComponent* AOwner);
    ~TChartCommander() override;

    TCustomAxisPanel* Panel() const { return FPanel; }
    void SetPanel(TCustomAxisPanel* Value);

    // The controls left to right with their places for the current size.
    int ItemCount() const { return static_cast<int>(FItems.size()); }
    const TChartCommanderItem& Item(int Index) const { return FItems.at(static_cast<size_t>(Index)); }
    // The first control of that kind, or -1.
    int IndexOfKind(TChartCommanderControl Kind) const;
    bool ButtonDown(TChartCommanderControl Kind) const;
    bool ButtonEnabled(TChartCommanderControl Kind) const;
    const QString& LabelText() const { return FLabelText; }
    TChartCommanderMode Mode() const { return FMode; }

    // What a click on the button does (nothing while it is disabled).
    void Click(TChartCommanderControl Kind);

    // What keys do beyond the buttons, on the bound panel: back to automatic axes after
    // a zoom or scroll; the series' sources read again; and a drag in progress (the
    // toolbar's, whose 3D changes are undone, or the chart's own zoom and scroll) given up.
    void UndoZoom();
    void RefreshData();
    void CancelDrag();
    // When set, RefreshData calls it instead: the program that knows where the data comes
    // from reads it again its own way (the main window reopens its table).
    std::function<void()> OnRefreshData;
    bool Dragging() const { return FDragging; }

    TChartCommanderDialogs Dialogs;

    TChartCommanderWidget* Widget() const;

    void ChartEvent(const TChartEvent& AEvent) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    static void DefineProperties(TMetaClass& meta);

protected:
    void Destroy() override;
    void Resized() override;

private:
    struct TButtonState {
        bool Down = false;
        bool Enabled = false;
    };
    TButtonState& State(TChartCommanderControl Kind);
    const TButtonState* FindState(TChartCommanderControl Kind) const;
    void SetMode(TChartCommanderMode Mode);
    void UpdateEnabled();
    void Sync3DButton();
    void DragStep(const TChartMouseEvent& AEvent);
    void MouseEvent(const TChartMouseEvent& AEvent);
    void Save();
    bool PanelIsChart() const;
    bool HasCircularSeries() const;
    void Changed();

    TCustomAxisPanel* FPanel = nullptr;
    std::vector<TChartCommanderItem> FItems;
    std::vector<TButtonState> FStates;  // one per item
    TChartCommanderMode FMode = cmNormal;
    QString FLabelText;
    QPointer<TChartCommanderWidget> FWidget;

    bool FDragging = false;
    bool FDragRight = false;
    // The 3D view as the drag found it, for Esc.
    TChartCommander3DValues FDragStartValues;
    bool FDragStartView3D = false;
    int FDragX = 0;
    int FDragY = 0;
};
