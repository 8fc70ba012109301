// SPDX-License-Identifier: MIT
#include "platform/chartui/grid/ChartGrid.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomAxisPanel.h"
#include "platform/chartui/grid/ChartGridModel.h"
#include "platform/chartui/grid/ChartGridView.h"
#include "platform/core/Publish.h"
#include "platform/forms/WidgetPeer.h"

#include <QTimer>

CC_DEFINE_CLASS_PROPS(TChartGrid, TControl)

void TChartGrid::DefineProperties(TMetaClass& meta)
{
    PublishComponent(meta, "Chart", &TChartGrid::Chart, &TChartGrid::SetChart);
    PublishSet(meta, "Options", &TChartGrid::Options, &TChartGrid::SetOptions, GridOptionNames(),
               DefaultChartGridOptions);
    Publish(meta, "ShowLabels", &TChartGrid::ShowLabels, &TChartGrid::SetShowLabels, true);
    Publish(meta, "ShowColors", &TChartGrid::ShowColors, &TChartGrid::SetShowColors, false);
    PublishEnum(meta, "ShowXValues", &TChartGrid::ShowXValues, &TChartGrid::SetShowXValues, ChartGridShowNames(),
                cgsAuto);
    PublishEnum(meta, "ShowVisuals", &TChartGrid::ShowVisuals, &TChartGrid::SetShowVisuals, ChartGridShowNames(),
                cgsAuto);
    Publish(meta, "ShowFields", &TChartGrid::ShowFields, &TChartGrid::SetShowFields, true);
}

TChartGrid::TChartGrid(TComponent* AOwner) : TControl(AOwner)
{
    SetColor(clWindow);
    auto* view = new TChartGridView();
    FView = view;
    FModel = new TChartGridModel(view);
    view->setModel(FModel);
    view->BeforeEdit = [this] { FlushRebuild(); };
    AttachWidgetPeer(*this, view);
    SetBounds(0, 0, 320, 120);
    Rebuild();
}

TChartGrid::~TChartGrid() = default;

TChartGridView* TChartGrid::View() const
{
    FlushRebuild();
    return FView.data();
}

TChartGridModel* TChartGrid::Model() const
{
    FlushRebuild();
    return FModel.data();
}

int TChartGrid::LayoutCount() const
{
    return FModel ? FModel->BuildCount() : 0;
}

void TChartGrid::Destroy()
{
    SetChart(nullptr);
    TControl::Destroy();
}

const TChartGridLayout& TChartGrid::Layout() const
{
    FlushRebuild();
    return FModel->Layout();
}

void TChartGrid::SetChart(TCustomAxisPanel* Value)
{
    if (FChart == Value)
        return;
    if (FChart) {
        FChart->RemoveListener(this);
        FChart->RemoveFreeNotification(this);
    }
    FChart = Value;
    FLeaving.clear();
    if (FChart) {
        FChart->FreeNotification(this);
        FChart->AddListener(this);
    }
    Rebuild();
}

void TChartGrid::Notification(TComponent* AComponent, TOperation Operation)
{
    TControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FChart) {
        // The chart is going away: its listener list goes with it.
        FChart = nullptr;
        Rebuild();
    }
}

void TChartGrid::SetOptions(TGridOptions Value)
{
    if (FOptions == Value)
        return;
    FOptions = Value;
    if (FView)
        FView->ApplyOptions(FOptions);
    if (FModel)
        FModel->SetEditable(HasGridOption(FOptions, goEditing));
}

template <class T>
void TChartGrid::ChangeSetting(T TChartGridSettings::*Field, T Value)
{
    if (FSettings.*Field == Value)
        return;
    FSettings.*Field = Value;
    Rebuild();
}

void TChartGrid::SetShowLabels(bool Value)
{
    ChangeSetting(&TChartGridSettings::ShowLabels, Value);
}
void TChartGrid::SetShowColors(bool Value)
{
    ChangeSetting(&TChartGridSettings::ShowColors, Value);
}
void TChartGrid::SetShowXValues(TChartGridShow Value)
{
    ChangeSetting(&TChartGridSettings::ShowXValues, Value);
}
void TChartGrid::SetShowVisuals(TChartGridShow Value)
{
    ChangeSetting(&TChartGridSettings::ShowVisuals, Value);
}
void TChartGrid::SetShowFields(bool Value)
{
    ChangeSetting(&TChartGridSettings::ShowFields, Value);
}

bool TChartGrid::SetCellText(int Col, int Row, const QString& Text)
{
    if (!HasGridOption(FOptions, goEditing))
        return false;
    // The layout is copied: the write makes this grid lay out again while it runs.
    TChartGridLayout layout = Layout();
    return layout.SetCellText(Col, Row, Text);
}

int TChartGrid::ColWidths(int Col) const
{
    if (!FView || Col < 0 || Col >= ColCount())
        return 0;
    if (Col < TChartGridLayout::FixedCols)
        return TChartGridView::IndexColumnWidth;
    FView->FitColumn(Col - TChartGridLayout::FixedCols);
    return FView->columnWidth(Col - TChartGridLayout::FixedCols);
}

void TChartGrid::RecalcCells()
{
    Rebuild();
}

void TChartGrid::ScheduleRebuild()
{
    if (FRebuildPending || !FView)
        return;
    FRebuildPending = true;
    // Tied to the view: the view goes with the grid, and the call with it.
    QTimer::singleShot(0, FView.data(), [this] { FlushRebuild(); });
}

void TChartGrid::FlushRebuild() const
{
    if (!FRebuildPending)
        return;
    if (FLayoutStale || !FAddedSinceLayout.empty())
        Rebuild();
    else
        FRebuildPending = false;  // whatever came and went never reached the layout
}

void TChartGrid::Rebuild() const
{
    FRebuildPending = false;
    FLayoutStale = false;
    FAddedSinceLayout.clear();
    FUpdatingSeries = nullptr;
    if (!FModel)
        return;
    const bool destroying = HasState(csDestroying);
    // A series about to leave is still listed; it must not come back into the layout.
    const bool newHeaders = FModel->Rebuild(destroying ? nullptr : FChart, FSettings, FLeaving);
    // Only new columns or header texts refit the columns, so widths the user dragged
    // survive edits of the values.
    if (FView && newHeaders) {
        FView->ColumnHeader()->SetTwoRows(FSettings.ShowFields);
        FView->RefitColumns();
    }
}

void TChartGrid::WatchUpdateOf(const TChartSeries* Series)
{
    if (FUpdatingSeries)
        return;
    if (Series->IsUpdating())
        FUpdatingSeries = Series;
    else if (const TChartSeries* parent = Series->ParentSeries(); parent && parent->IsUpdating())
        FUpdatingSeries = parent;
}

void TChartGrid::SeriesChanged(TChartSeriesEvent Event, TChartSeries* Series)
{
    if (FModel && Event != seChangeTitle && Event != seChangeColor && Event != seSwap)
        FModel->SeriesPointsChanged(Series);
    switch (Event) {
    case seAdd:
        FAddedSinceLayout.insert(Series);
        break;
    case seRemove:
        FLeaving.insert(Series);
        if (Series == FUpdatingSeries)
            FUpdatingSeries = nullptr;
        // Nothing may paint a series that is about to be freed: the layout lets go of it
        // now, and the columns close up with the rebuild.
        if (FAddedSinceLayout.erase(Series) == 0) {
            if (FModel)
                FModel->ForgetSeries(Series);
            FLayoutStale = true;
        }
        ScheduleRebuild();
        return;
    case seAfterRemove:
        FLeaving.erase(Series);
        return;
    case seSwap:
        FLayoutStale = true;
        break;
    default:
        if (FAddedSinceLayout.count(Series) == 0)
            FLayoutStale = true;
        break;
    }
    WatchUpdateOf(Series);
    ScheduleRebuild();
    // The end of the update that sent the burst: lay out now, once, rather than a turn of
    // the event loop later.
    if (Event == seDataChanged && Series == FUpdatingSeries && !Series->IsUpdating())
        FlushRebuild();
}

void TChartGrid::ChartEvent(const TChartEvent& AEvent)
{
    if (const auto* e = dynamic_cast<const TSeriesEvent*>(&AEvent)) {
        if (e->Series)
            SeriesChanged(e->Event, e->Series);
        return;
    }
    if (const auto* c = dynamic_cast<const TChartChangeEvent*>(&AEvent); c && c->Change == ccSettings) {
        // The palette may have recoloured the series' symbols.
        FLayoutStale = true;
        ScheduleRebuild();
    }
}
