// SPDX-License-Identifier: MIT
#include "Chart.h"

#include "platform/chart/ChartClasses.h"
#include "platform/chartui/view/ChartAccessible.h"
#include "platform/core/MetaClass.h"

// Joins a chart model and a view into one object for each component, and registers both for lookup
// by name.
CC_DEFINE_CLASS(TChart, TCustomChart)
CC_DEFINE_CLASS(TDBChart, TCustomDBChart)

TChart::TChart(TComponent* AOwner) : TCustomChart(AOwner), TChartView(static_cast<TCustomChart&>(*this)) {}

TChart::~TChart() = default;

// The model base is constructed first, so the view can take a reference to it.
TDBChart::TDBChart(TComponent* AOwner) : TCustomDBChart(AOwner), TChartView(static_cast<TCustomChart&>(*this)) {}

TDBChart::~TDBChart() = default;

void RegisterChartViewClasses()
{
    RegisterChartClasses();
    InstallChartAccessibility();
    RegisterClass(TChart::StaticClass());
    RegisterClass(TDBChart::StaticClass());
}
