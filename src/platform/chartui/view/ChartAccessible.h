// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <functional>

class QAccessibleInterface;
class TCustomChart;

// What a screen reader is told of one bar: by default "<series title>, <label>: <value>";
// a program that reports bars its own way (in a caption, say) gives its words here, so
// that the reader speaks what the program shows.
using TChartBarDescriber = std::function<QString(int SeriesIndex, int ValueIndex)>;
void SetChartBarDescriber(TCustomChart& Chart, TChartBarDescriber Describer);

// Makes every chart widget accessible (once; later calls do nothing): the chart, with its
// title as name, has its active series as children, each named by its title, and each
// series its points as bars, named by series and label, with the value as value and the
// describer's words as description.
void InstallChartAccessibility();

// The accessible bar, for tests and for focus events; null when there is none.
QAccessibleInterface* ChartBarAccessible(TCustomChart& Chart, int SeriesIndex, int ValueIndex);
// Tells screen readers that this bar is now the current one (the one the program
// reports), as a focus change.
void NotifyCurrentChartBar(TCustomChart& Chart, int SeriesIndex, int ValueIndex);
