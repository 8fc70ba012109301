// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>

// The usual grid options, as a stored design names them; a set is a bit mask over them.
enum TGridOption {
    goFixedVertLine,
    goFixedHorzLine,
    goVertLine,
    goHorzLine,
    goRangeSelect,
    goDrawFocusSelected,
    goRowSizing,
    goColSizing,
    goRowMoving,
    goColMoving,
    goEditing,
    goTabs,
    goRowSelect,
    goAlwaysShowEditor,
    goThumbTracking,
};
using TGridOptions = unsigned;

constexpr TGridOptions GridOptionBit(TGridOption Option)
{
    return 1u << Option;
}
constexpr bool HasGridOption(TGridOptions Options, TGridOption Option)
{
    return (Options & GridOptionBit(Option)) != 0;
}

// What a new chart grid starts with.
constexpr TGridOptions DefaultChartGridOptions = GridOptionBit(goVertLine) | GridOptionBit(goHorzLine) |
                                                 GridOptionBit(goRangeSelect) | GridOptionBit(goDrawFocusSelected) |
                                                 GridOptionBit(goRowSizing) | GridOptionBit(goColSizing) |
                                                 GridOptionBit(goEditing) | GridOptionBit(goTabs) |
                                                 GridOptionBit(goThumbTracking);

// The names in TGridOption order.
QStringList GridOptionNames();

// Whether a part of the grid shows: cgsAuto lets the grid decide from the data.
enum TChartGridShow { cgsAuto, cgsNo, cgsYes };
QStringList ChartGridShowNames();
