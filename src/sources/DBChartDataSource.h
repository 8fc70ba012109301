// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/DataSource.h"

#include <functional>

class TDataSet;
class TCustomDBChart;

// Fired with the link's data set.
using TCheckDataSetEvent = std::function<void(TDataSet* DataSet)>;

// The link through which a data set tells its user that it was opened, closed or had an
// edit posted. A series source binds one without the data-change relay; a data-aware
// chart binds one per data set with FDBChart set to itself and the relay on.
class TDBChartDataSource : public TDataSource {
    CC_CLASS(TDBChartDataSource)
public:
    explicit TDBChartDataSource(TComponent* AOwner);

    // Follows DataSet and takes over its state events (handlers assigned before are
    // replaced); with WithDataChange also its data changes. Raises when DataSet is null.
    void BindDataSet(TDataSet* DataSet, bool WithDataChange);

    // The data-aware chart the link serves; null for a link that serves a series source.
    TCustomDBChart* DBChart() const { return FDBChart; }
    void SetDBChart(TCustomDBChart* Value);

    // The link has seen its data set open (or was bound to it open) and has not since
    // seen it close or begin posting an edit.
    bool WasActive() const { return FWasActive; }

    // Fired when the data set comes (back) into browsing after being closed or edited,
    // and, for a relaying link, on data changes. Its handler reloads.
    TCheckDataSetEvent OnCheckDataSet;
    // Fired when the data set closes; its handler drops the data loaded from it.
    TCheckDataSetEvent OnCloseDataSet;

    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void StateChanged();
    void UpdateData();
    void DataChanged();
    void CheckDataSet();

    TCustomDBChart* FDBChart = nullptr;
    bool FWasActive = false;
};
