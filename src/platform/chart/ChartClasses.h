// SPDX-License-Identifier: MIT
#pragma once

// Registers the chart model's classes by name, so stored designs and chart files can name
// them. Safe to call more than once; call it at start-up.
void RegisterChartClasses();
