// SPDX-License-Identifier: MIT
#include "platform/chart/ChartClasses.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/CustomChart.h"

// Adds five chart classes to the name lookup, skipping each whose name already leads to that same
// class object.
void RegisterChartClasses()
{
    for (const TMetaClass* cls :
         {&TChartSeries::StaticClass(), &TBarSeries::StaticClass(), &TCustomAxisPanel::StaticClass(),
          &TCustomChart::StaticClass(), &TCustomDBChart::StaticClass()})
        if (GetClass(cls->ClassName()) != cls)
            RegisterClass(*cls);
}
