// SPDX-License-Identifier: MIT
#pragma once

// The values a numeric setting may take. Stored designs and chart files come from
// outside: a value past these bounds is refused when read, and a setter handed one keeps
// it within them, so that no later arithmetic on a setting (a bar width times the series
// side by side, a callout length plus a font height) can overflow.
struct TIntRange {
    int Minimum;
    int Maximum;

    constexpr bool Contains(long long Value) const { return Value >= Minimum && Value <= Maximum; }
    constexpr int Clamp(int Value) const { return Value < Minimum ? Minimum : Value > Maximum ? Maximum : Value; }
};

// Ranges of the settings the core layer publishes: positions and sizes of controls in
// pixels, font heights (negative: the character height) and character sets.
namespace CoreRanges {
constexpr TIntRange Position{-1000000, 1000000};
constexpr TIntRange Extent{0, 1000000};
constexpr TIntRange TabOrder{-1, 1000000};
constexpr TIntRange FontHeight{-1000, 1000};
constexpr TIntRange Charset{0, 255};
constexpr TIntRange PixelsPerInch{1, 10000};
}  // namespace CoreRanges
