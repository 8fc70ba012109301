// SPDX-License-Identifier: MIT
#include "platform/chartui/toolbar/ChartCommander.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chart/SeriesSourceLink.h"
#include "platform/chartui/editor/ChartEditor.h"
#include "platform/chartui/file/ChartExport.h"
#include "platform/chartui/file/PrintPreview_p.h"
#include "platform/chartui/toolbar/ChartCommanderWidget.h"
#include "platform/chartui/view/ChartView.h"
#include "platform/core/Publish.h"
#include "platform/forms/WidgetPeer.h"

#include <algorithm>

// Runs the toolbar behind its widget: Click and the bound panel's events change the mode, the
// button states and the label text, and Changed then has the widget sync itself to them. FItems
// (the layout) and FStates (down and enabled) are parallel, so one index serves both. SetPanel
// makes the toolbar a listener of the panel, which is how mouse events reach MouseEvent and,
// outside Normal mode, become 3D changes through DragStep. FPanel can turn null during a call that
// reaches other code, so several methods test it again afterwards.
CC_DEFINE_CLASS_PROPS(TChartCommander, TControl)

namespace {
// Must cover the same values as StoreValues: the pair saves the view when a drag starts and puts
// it back in CancelDrag, so a value missing from either would not be undone. View3D is kept apart,
// in FDragStartView3D.
TChartCommander3DValues ValuesOf(const TCustomAxisPanel& Panel)
{
    const TView3DOptions& o = *Panel.View3DOptions();
    TChartCommander3DValues v;
    v.Rotation = o.Rotation();
    v.Elevation = o.Elevation();
    v.Zoom = o.Zoom();
    v.HorizOffset = o.HorizOffset();
    v.VertOffset = o.VertOffset();
    v.Chart3DPercent = Panel.Chart3DPercent();
    return v;
}

void StoreValues(TCustomAxisPanel& Panel, const TChartCommander3DValues& v)
{
    TView3DOptions& o = *Panel.View3DOptions();
    o.SetRotation(v.Rotation);
    o.SetElevation(v.Elevation);
    o.SetZoom(v.Zoom);
    o.SetHorizOffset(v.HorizOffset);
    o.SetVertOffset(v.VertOffset);
    Panel.SetChart3DPercent(v.Chart3DPercent);
}
}  // namespace

// An entry may also be left empty: Click and Save test each function before calling it.
TChartCommanderDialogs DefaultChartCommanderDialogs()
{
    TChartCommanderDialogs d;
    d.EditChart = [](TCustomChart& Chart) { ShowChartEditor(Chart); };
    d.PrintPreview = [](TCustomAxisPanel& Panel) { ShowPrintPreview(Panel); };
    d.AskSaveFileName = [](TCustomChart& Chart) { return AskChartSaveFileName(Chart); };
    return d;
}

void TChartCommander::DefineProperties(TMetaClass& meta)
{
    PublishComponent(meta, "Panel", &TChartCommander::Panel, &TChartCommander::SetPanel);
}

TChartCommander::TChartCommander(TComponent* AOwner) : TControl(AOwner), Dialogs(DefaultChartCommanderDialogs())
{
    SetHintDefaults(true, false);
    SetBounds(0, 0, 400, 33);
    // The layout comes before the states, since FStates takes its length from it and State looks
    // up Normal's index in it. Normal starts down to match FMode's initial cmNormal.
    FItems = ChartCommanderLayout(Width(), Height());
    FStates.resize(FItems.size());
    State(tcbNormal).Down = true;
    FLabelText = ChartCommanderModeText(cmNormal, false, false);
    auto* widget = new TChartCommanderWidget(*this);
    FWidget = widget;
    AttachWidgetPeer(*this, widget);
    UpdateEnabled();
}

TChartCommander::~TChartCommander() = default;

TChartCommanderWidget* TChartCommander::Widget() const
{
    return FWidget.data();
}

void TChartCommander::Destroy()
{
    // Unbinds before the base class tears down, so that the panel keeps no listener pointer to a
    // toolbar that is gone.
    SetPanel(nullptr);
    TControl::Destroy();
}

int TChartCommander::IndexOfKind(TChartCommanderControl Kind) const
{
    for (int i = 0; i < ItemCount(); ++i)
        if (FItems[static_cast<size_t>(i)].Kind == Kind)
            return i;
    return -1;
}

const TChartCommander::TButtonState* TChartCommander::FindState(TChartCommanderControl Kind) const
{
    const int i = IndexOfKind(Kind);
    return i < 0 ? nullptr : &FStates[static_cast<size_t>(i)];
}

TChartCommander::TButtonState& TChartCommander::State(TChartCommanderControl Kind)
{
    // A kind absent from the layout gives index -1, which as size_t is far out of range, so at()
    // throws std::out_of_range. FindState returns null in the same case.
    return FStates.at(static_cast<size_t>(IndexOfKind(Kind)));
}

bool TChartCommander::ButtonDown(TChartCommanderControl Kind) const
{
    const TButtonState* s = FindState(Kind);
    return s && s->Down;
}

bool TChartCommander::ButtonEnabled(TChartCommanderControl Kind) const
{
    const TButtonState* s = FindState(Kind);
    return s && s->Enabled;
}

void TChartCommander::Changed()
{
    // A QPointer turns null by itself when its widget is deleted, and this one is null until the
    // constructor has made the widget.
    if (FWidget)
        FWidget->Sync();
}

void TChartCommander::Resized()
{
    TControl::Resized();
    // Only the items are computed anew; FStates stays as it is. This relies on the layout giving
    // the same controls in the same order at each size, or states would move to other buttons.
    FItems = ChartCommanderLayout(Width(), Height());
    Changed();
}

bool TChartCommander::PanelIsChart() const
{
    return dynamic_cast<const TCustomChart*>(FPanel) != nullptr;
}

bool TChartCommander::HasCircularSeries() const
{
    // Circular series (pies and their kin) come from series classes registered later;
    // they are known by the class they derive from.
    const TMetaClass* circled = GetClass(QStringLiteral("TCircledSeries"));
    // While the class is not registered the answer is no. Inactive series do not count either.
    if (!FPanel || !circled)
        return false;
    for (int i = 0; i < FPanel->SeriesCount(); ++i) {
        const TChartSeries* s = FPanel->Series(i);
        if (s->Active() && s->InheritsFrom(*circled))
            return true;
    }
    return false;
}

void TChartCommander::SetPanel(TCustomAxisPanel* Value)
{
    // Binding the same panel again must not add a second listener entry.
    if (FPanel == Value)
        return;
    if (FPanel) {
        FPanel->RemoveListener(this);
        FPanel->RemoveFreeNotification(this);
    }
    FPanel = Value;
    // A drag under way ends without being undone: the old panel keeps the 3D changes made so far.
    FDragging = false;
    if (FPanel) {
        FPanel->FreeNotification(this);
        FPanel->AddListener(this);
    }
    UpdateEnabled();
    Sync3DButton();
    FLabelText = ChartCommanderModeText(FMode, PanelIsChart(), HasCircularSeries());
    Changed();
}

void TChartCommander::Notification(TComponent* AComponent, TOperation Operation)
{
    TControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FPanel) {
        // The panel takes its listener list with it; only the reference is left to drop.
        FPanel = nullptr;
        FDragging = false;
        UpdateEnabled();
        Changed();
    }
}

void TChartCommander::UpdateEnabled()
{
    const bool bound = FPanel != nullptr;
    const bool chart = PanelIsChart();
    for (size_t i = 0; i < FItems.size(); ++i) {
        const TChartCommanderControl kind = FItems[i].Kind;
        // Depth and Save need a real chart, the other buttons any panel: on a panel that is no
        // chart, Rotate is enabled and Save is not. Items that are not buttons stay disabled, so
        // Click ignores them.
        FStates[i].Enabled = FItems[i].IsButton() && ((kind == tcbDepth || kind == tcbSave) ? chart : bound);
    }
}

void TChartCommander::Sync3DButton()
{
    State(tcb3D).Down = FPanel && FPanel->View3D();
}

// Presses the mode's button and releases the others of group 1, so a click on the mode already
// active leaves it down. A drag under way is dropped with its 3D changes kept. The widget is not
// told here; Click does that at its end.
void TChartCommander::SetMode(TChartCommanderMode Mode)
{
    FMode = Mode;
    FDragging = false;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Group == 1)
            FStates[i].Down = FItems[i].Kind == ChartCommanderButtonOf(Mode);
    FLabelText = ChartCommanderModeText(Mode, PanelIsChart(), HasCircularSeries());
}

void TChartCommander::Click(TChartCommanderControl Kind)
{
    // An enabled button implies a bound panel (see UpdateEnabled), which is why cases below use
    // FPanel without a test.
    if (!ButtonEnabled(Kind))
        return;
    auto* chart = dynamic_cast<TCustomChart*>(FPanel);
    switch (Kind) {
    case tcbNormal:
    case tcbRotate:
    case tcbMove:
    case tcbZoom:
    case tcbDepth:
        SetMode(ChartCommanderModeOf(Kind));
        break;
    case tcb3D:
        // The button's new state goes to the chart; the chart's answer sets the button.
        FPanel->SetView3D(!State(tcb3D).Down);
        Sync3DButton();
        break;
    case tcbEdit:
        if (chart && Dialogs.EditChart)
            Dialogs.EditChart(*chart);
        // The editor may have switched View3D, so the button is read from the panel again, unless
        // the panel went away meanwhile and Notification cleared FPanel.
        if (FPanel)
            Sync3DButton();
        break;
    case tcbPrintPreview:
        if (Dialogs.PrintPreview)
            Dialogs.PrintPreview(*FPanel);
        break;
    case tcbCopy:
        CopyPanelToClipboard(*FPanel);
        break;
    case tcbSave:
        Save();
        break;
    case tcbSeparator:
    case tcbLabel:
        break;
    }
    Changed();
}

void TChartCommander::Save()
{
    auto* chart = dynamic_cast<TCustomChart*>(FPanel);
    if (!chart || !Dialogs.AskSaveFileName)
        return;
    const QString fileName = Dialogs.AskSaveFileName(*chart);
    if (!fileName.isEmpty())
        SaveChartToFile(*chart, fileName);
}

void TChartCommander::UndoZoom()
{
    if (TChartView* view = ChartViewOf(dynamic_cast<TCustomChart*>(FPanel)))
        view->UndoZoom();
}

void TChartCommander::RefreshData()
{
    if (!FPanel)
        return;
    if (OnRefreshData) {
        OnRefreshData();
        return;
    }
    // Each active source once, also when it feeds more than one series.
    std::vector<ISeriesSource*> sources;
    for (int i = 0; i < FPanel->SeriesCount(); ++i) {
        auto* source = dynamic_cast<ISeriesSource*>(FPanel->Series(i)->DataSource());
        if (source && source->Active() && std::find(sources.begin(), sources.end(), source) == sources.end())
            sources.push_back(source);
    }
    // Refreshing starts only after the loop over the series has ended, so a source that changes
    // the series list cannot upset it. Three series on one active source and a fourth on another
    // give two refreshes.
    for (ISeriesSource* source : sources)
        source->Refresh();
}

void TChartCommander::CancelDrag()
{
    // The chart's own zoom or scroll is given up whatever the toolbar's mode; the rest concerns
    // only the toolbar's drag.
    if (TChartView* view = ChartViewOf(dynamic_cast<TCustomChart*>(FPanel)))
        view->CancelDrag();
    if (!FDragging || !FPanel)
        return;
    FDragging = false;
    StoreValues(*FPanel, FDragStartValues);
    FPanel->SetView3D(FDragStartView3D);
    // Listeners may react to the View3D change by unbinding the panel.
    if (!FPanel)
        return;
    Sync3DButton();
    FLabelText = ChartCommanderModeText(FMode, PanelIsChart(), HasCircularSeries());
    Changed();
}

void TChartCommander::ChartEvent(const TChartEvent& AEvent)
{
    if (const auto* change = dynamic_cast<const TChartChangeEvent*>(&AEvent)) {
        if (change->Change == ccView3D) {
            Sync3DButton();
            Changed();
        }
        return;
    }
    if (const auto* mouse = dynamic_cast<const TChartMouseEvent*>(&AEvent)) {
        MouseEvent(*mouse);
        return;
    }
    // Limited to Normal mode because in the others the label may be showing the values DragStep
    // wrote. New data alone does not change which series are circular.
    if (const auto* series = dynamic_cast<const TSeriesEvent*>(&AEvent);
        series && FMode == cmNormal && series->Event != seDataChanged) {
        // A pie joining or leaving changes what Normal mode's drag does.
        FLabelText = ChartCommanderModeText(FMode, PanelIsChart(), HasCircularSeries());
        Changed();
    }
}

void TChartCommander::MouseEvent(const TChartMouseEvent& AEvent)
{
    // In Normal mode the event stays unhandled, left to the chart.
    if (FMode == cmNormal || !FPanel)
        return;
    switch (AEvent.Action) {
    case cmaDown:
        FDragging = true;
        // This snapshot stays fixed for CancelDrag, while FDragX and FDragY move on with each
        // step.
        FDragStartValues = ValuesOf(*FPanel);
        FDragStartView3D = FPanel->View3D();
        FDragRight = AEvent.Button == mbRight;
        FDragX = AEvent.X;
        FDragY = AEvent.Y;
        AEvent.Handled = true;
        break;
    case cmaMove:
        if (FDragging) {
            DragStep(AEvent);
            AEvent.Handled = true;
        }
        break;
    // Only a release that ends the toolbar's own drag is marked handled. The label keeps the last
    // values dragged.
    case cmaUp:
        if (FDragging) {
            FDragging = false;
            AEvent.Handled = true;
        }
        break;
    }
}

void TChartCommander::DragStep(const TChartMouseEvent& AEvent)
{
    // Shift and Ctrl are read at each move, so they can change mid-drag; the button is the one
    // remembered from the press.
    const TChartCommanderDrag drag = ChartCommanderDragFor(FMode, (AEvent.Shift & ssShift) != 0,
                                                           (AEvent.Shift & ssCtrl) != 0, FDragRight);
    // Distances run from the previous event, not from the press, because they are applied to the
    // panel's current values: a press at X 100 followed by moves to 104 and 110 gives dx 4, then
    // 6.
    const int dx = AEvent.X - FDragX;
    const int dy = AEvent.Y - FDragY;
    FDragX = AEvent.X;
    FDragY = AEvent.Y;
    // Pressing the 3D button: dragging the 3D view shows it.
    FPanel->SetView3D(true);
    if (!FPanel)
        return;
    const TChartCommander3DValues next = ApplyChartCommanderDrag(ValuesOf(*FPanel), drag, dx, dy);
    StoreValues(*FPanel, next);
    Sync3DButton();
    FLabelText = ChartCommanderValueText(FMode, next);
    Changed();
}
