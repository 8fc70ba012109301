// SPDX-License-Identifier: MIT
#pragma once

// Adds the "Data Source" page (TSeriesSourcePage) to every series page of the chart
// editor. Safe to call more than once. Declared apart from the page so that callers need
// no widget headers.
void RegisterSeriesSourcePage();
