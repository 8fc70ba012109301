// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Color.h"

#include <QString>

#include <vector>

// The named colour palettes a chart can take by index (ColorPaletteIndex). Index 13 is
// "Opera".
class TColorPalettes {
public:
    static int Count();
    // Raise ChartException "List index out of bounds (%d)" for a bad index.
    static const QString& Name(int Index);
    static const std::vector<TColor>& Palette(int Index);
    // The palette of that name (compared without case), or -1.
    static int IndexOf(const QString& Name);
};
