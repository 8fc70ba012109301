// SPDX-License-Identifier: MIT
#pragma once

class QWidget;
class TForm1;

// The arrow keys on Chart1 (once it has focus) move the current bar, and each move reports
// the bar exactly as entering it with the mouse does: Left and Right along its series,
// Home and End to its first and last bar, Up and Down to the same point of the series
// shown before or after it. The first key starts at the first bar drawn of the first
// series shown. Enter then opens its records, as after a hover.
void InstallBarKeys(TForm1& Form, QWidget& Chart1Widget);
