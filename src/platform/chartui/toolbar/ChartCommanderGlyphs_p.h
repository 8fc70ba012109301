// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chartui/toolbar/ChartCommanderLayout.h"

#include <QIcon>
#include <QPixmap>

// The toolbar's button images, drawn in code so that they scale to any screen density.
// Every button kind has its own; separators and the label have none (a null pixmap).
constexpr int ChartCommanderGlyphSize = 18;

QPixmap ChartCommanderGlyph(TChartCommanderControl Kind, qreal DevicePixelRatio = 1.0);
// The image at 1x and 2x, for a button.
QIcon ChartCommanderIcon(TChartCommanderControl Kind);
