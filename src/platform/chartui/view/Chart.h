// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/CustomChart.h"
#include "platform/chartui/view/ChartView.h"

// The chart component placed on a form: the chart model with its view, drawing through
// the anti-aliased canvas and shown by its own widget.
class TChart : public TCustomChart, public TChartView {
    CC_CLASS(TChart)
public:
    explicit TChart(TComponent* AOwner);
    ~TChart() override;
};

// The data-aware chart: as TChart, over the model that clears a series before reloading
// it from its data source.
class TDBChart : public TCustomDBChart, public TChartView {
    CC_CLASS(TDBChart)
public:
    explicit TDBChart(TComponent* AOwner);
    ~TDBChart() override;
};

// Registers TChart and TDBChart (and the chart model's classes) by name for stored
// designs and chart files. Safe to call more than once; call it at start-up.
void RegisterChartViewClasses();
