// SPDX-License-Identifier: MIT
#include "sources/DBChartDataSource.h"

#include "platform/chart/CustomChart.h"
#include "platform/core/Exception.h"
#include "platform/data/DataSet.h"

#include <QCoreApplication>

// Turns the events of a bound data set into two callbacks, one to reload and one to drop loaded
// data. BindDataSet must run first, since it installs the handlers. FWasActive is shared by the
// state and update handlers and keeps a return to browsing from reloading twice. Data changes
// bypass that flag and depend on the chart instead.
CC_DEFINE_CLASS(TDBChartDataSource, TDataSource)

TDBChartDataSource::TDBChartDataSource(TComponent* AOwner) : TDataSource(AOwner) {}

void TDBChartDataSource::BindDataSet(TDataSet* DataSet, bool WithDataChange)
{
    if (!DataSet)
        throw Exception(
            QCoreApplication::translate("DBChartDataSource", "A data set link cannot be bound to no data set"));
    SetDataSet(DataSet);
    // A data set bound while open counts as already seen, so binding does not itself ask for a
    // load.
    FWasActive = DataSet->Active();
    OnStateChange = [this](TObject*) { StateChanged(); };
    OnUpdateData = [this](TObject*) { UpdateData(); };
    if (WithDataChange)
        OnDataChange = [this](TObject*, TField*) { DataChanged(); };
}

void TDBChartDataSource::SetDBChart(TCustomDBChart* Value)
{
    if (Value == FDBChart)
        return;
    if (FDBChart)
        RemoveFreeNotification(FDBChart);
    FDBChart = Value;
    if (FDBChart)
        FreeNotification(FDBChart);
}

void TDBChartDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TDataSource::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent && AComponent == FDBChart)
        FDBChart = nullptr;
}

void TDBChartDataSource::StateChanged()
{
    switch (State()) {
    case dsInactive:
        FWasActive = false;
        if (OnCloseDataSet)
            OnCloseDataSet(DataSet());
        break;
    case dsBrowse:
        // An edit alone leaves the flag set, so returning to browsing reloads only after
        // UpdateData or a close cleared it.
        if (!FWasActive) {
            CheckDataSet();
            // Set after the handler: if that throws, the next arrival in browsing tries again.
            FWasActive = true;
        }
        break;
    default:
        break;
    }
}

void TDBChartDataSource::UpdateData()
{
    // Posting announces the write while editing or inserting: forget that the data set was
    // seen browsing, so its return to browsing reloads once.
    if (State() == dsBrowse)
        CheckDataSet();
    else
        FWasActive = false;
}

void TDBChartDataSource::DataChanged()
{
    // Changes arriving while the chart is updating are dropped, not queued.
    if (FDBChart && !FDBChart->IUpdating)
        CheckDataSet();
}

void TDBChartDataSource::CheckDataSet()
{
    if (OnCheckDataSet)
        OnCheckDataSet(DataSet());
}
