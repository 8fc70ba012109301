// SPDX-License-Identifier: MIT
#pragma once

#include "SnapshotJson.h"

#include <optional>

class TChartSeries;
class TCustomChart;

// The report's view of one chart model: title, 3D, legend and every series with its points
// and the bars of its last drawing.
TSnapshotChart DescribeChart(const TCustomChart& Chart);
TSnapshotSeries DescribeSeries(const TChartSeries& Series);

// The closed rectangle of bar ValueIndex as last drawn (the bounding box of the projected
// outline in 3D; the part that shows of a bar crowded among others), or none when the point
// was not drawn, is hidden, or the series draws no bars.
std::optional<TSnapshotBar> DrawnBar(const TChartSeries& Series, int ValueIndex);
