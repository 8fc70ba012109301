// SPDX-License-Identifier: MIT
#pragma once

// Registers the toolbar (TChartCommander), the data grid (TChartGrid), the chart file's
// classes and, with them, the chart view's and the chart model's classes by name, so
// stored designs can create them. Safe to call more than once; call it at start-up.
void RegisterChartWidgetClasses();
