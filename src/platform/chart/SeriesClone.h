// SPDX-License-Identifier: MIT
#pragma once

class TChartSeries;

// A new series of ASeries' class, owned by ASeries' owner, named "Series<n>" with the
// smallest n free among that owner's components, appended to ASeries' chart, then given
// ASeries' settings and points through Assign (so no event handlers and, for bars, no
// AutoBarSize).
TChartSeries* CloneChartSeries(TChartSeries* ASeries);
