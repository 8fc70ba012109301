// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/BarSeries.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/Component.h"

#include <QImage>

#include <vector>

// The look of the program's charts as its window design gives them: Opera palette,
// gradient background, walls, axis colours, Verdana fonts.
void ApplyDesignLook(TCustomChart& Chart);

// An owner with one chart of a fixed size, and quick ways to fill it with bar series.
class TChartViewFixture {
public:
    TChartViewFixture(int Width = 600, int Height = 400);
    ~TChartViewFixture();

    TBarSeries* AddBars(const std::vector<double>& Values, const QString& Title = QString());
    // Draws the chart into an image of its own size, recording the hit geometry.
    QImage Render();

    TComponent* Owner = nullptr;
    TChart* Chart = nullptr;
};

// The first series, in chart order, whose Clicked answers; -1 for none. The program's
// hover does the same search.
struct THit {
    int Series = -1;
    int Index = -1;
    bool operator==(const THit&) const = default;
};
THit HitSearch(const TCustomChart& Chart, int X, int Y);
