// SPDX-License-Identifier: MIT
#pragma once

class TForm1;

// The hover's marks on Chart1: the current bar drawn highlighted over the chart's kept
// picture (the chart itself is not drawn again), and the caption's report as a tooltip
// beside it. Both follow HoverSeriesIndex and HoverValueIndex: ShowHoverMarks after each
// change of the current bar, by pointer or key; none while no bar is current.
void InstallHoverMarks(TForm1& Form);
void ShowHoverMarks(TForm1& Form);
