// SPDX-License-Identifier: MIT
#pragma once

class TBarSeries;
class TSideBySidePlaces;
class TValueMapping;

// Where a bar series' bars stand across the horizontal axis, as the painter draws them and
// as the layout must leave room for them: one rule for both, so that the room the layout
// plans is the room the bars take. Places are the chart's side-by-side places, counted
// once for a whole drawing.

// The width in pixels of one bar of the series on the given horizontal mapping.
int BarWidthOnAxis(const TBarSeries& Series, const TValueMapping& Horizontal, int LargestPointCount,
                   const TSideBySidePlaces& Places);
// The left edge of a bar of the series, Width pixels wide, relative to its point's X
// position: its place in its side-by-side group, the group centred on the point.
int BarSideOffset(const TBarSeries& Series, int Width, const TSideBySidePlaces& Places);
// How far the series' bars reach to either side of a point's X position, in pixels: the
// larger of the two sides of its side-by-side group.
int BarReachOnAxis(const TBarSeries& Series, const TValueMapping& Horizontal, int LargestPointCount,
                   const TSideBySidePlaces& Places);
