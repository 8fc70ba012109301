// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/ValueRange.h"

// The ranges of the chart pack's numeric settings. A chart file or a stored design with a
// value outside them is refused by name; setters keep values inside them. Pixel sizes
// stay far below what the painting's sums and products of them could overflow.
namespace ChartRanges {
constexpr TIntRange BarWidthPercent{1, 100};
constexpr TIntRange CustomBarWidth{0, 10000};  // pixels; 0 sizes the bars by the rule
constexpr TIntRange PenWidth{0, 100};
constexpr TIntRange CalloutLength{0, 1000};
constexpr TIntRange WallSize{0, 1000};
constexpr TIntRange ShadowSize{-100, 100};
constexpr TIntRange Percent{0, 100};   // transparency, perspective
constexpr TIntRange Angle{-360, 360};  // rotation and elevation, degrees
constexpr TIntRange OrthoAngle{0, 180};
constexpr TIntRange Zoom{1, 1000};          // percent
constexpr TIntRange Offset{-10000, 10000};  // pixels
constexpr TIntRange Chart3DPercent{1, 100};
}  // namespace ChartRanges
