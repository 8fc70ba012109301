// SPDX-License-Identifier: MIT
#include "platform/chart/ChartEvents.h"

// Defines the event classes, tying each to its base class.
CC_DEFINE_CLASS(TChartEvent, TObject)
CC_DEFINE_CLASS(TSeriesEvent, TChartEvent)
CC_DEFINE_CLASS(TChartChangeEvent, TChartEvent)
CC_DEFINE_CLASS(TChartMouseEvent, TChartEvent)
