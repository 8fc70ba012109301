// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartLegend.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chart/CustomAxisPanel.h"

#include <memory>

// A chart with title, foot and legend. The view layer's TChart derives from it and gives
// it its widget.
class TCustomChart : public TCustomAxisPanel {
    CC_CLASS(TCustomChart)
public:
    explicit TCustomChart(TComponent* AOwner);
    ~TCustomChart() override;

    // Default: the single line "TChart".
    TChartTitle* Title() const { return FTitle.get(); }
    TChartTitle* SubTitle() const { return FSubTitle.get(); }
    TChartTitle* Foot() const { return FFoot.get(); }
    TChartLegend* Legend() const { return FLegend.get(); }

    static void DefineProperties(TMetaClass& meta);

private:
    std::unique_ptr<TChartTitle> FTitle;
    std::unique_ptr<TChartTitle> FSubTitle;
    std::unique_ptr<TChartTitle> FFoot;
    std::unique_ptr<TChartLegend> FLegend;
};

// The data-aware chart: reloading a series from its data source clears the series first.
class TCustomDBChart : public TCustomChart {
    CC_CLASS(TCustomDBChart)
public:
    explicit TCustomDBChart(TComponent* AOwner);

    void CheckDatasource(TChartSeries* ASeries) override;

    // Set while the chart itself moves through a data set, so data-change relays stay quiet.
    bool IUpdating = false;
};
