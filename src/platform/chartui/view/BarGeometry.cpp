// SPDX-License-Identifier: MIT
#include "BarGeometry.h"

#include "platform/chart/BarSeries.h"
#include "platform/chartui/view/ValueMapping.h"

#include <algorithm>

int BarWidthOnAxis(const TBarSeries& Series, const TValueMapping& Horizontal, int LargestPointCount,
                   const TSideBySidePlaces& Places)
{
    if (Series.CustomBarWidth() > 0)
        return Series.CustomBarWidth();
    const int sideBySide = std::max(1, Places.NumSideBySide(Series));
    int width = CalcBarWidth(Series.AutoBarSize(), Horizontal.LengthPixels(), Horizontal.Minimum(),
                             Horizontal.Maximum(), LargestPointCount, Series.BarWidthPercent(), sideBySide);
    // Rounding up to even pixels can make a group of many series wider than the room
    // between two points; neighbouring groups would then overlap, and a bar could be
    // hidden behind another and never answer the hover. The even width below fits.
    const double slot = Horizontal.Range() > 0 ? Horizontal.LengthPixels() / Horizontal.Range() : 0;
    while (width > 2 && width * sideBySide > slot)
        width -= 2;
    return width;
}

int BarSideOffset(const TBarSeries& Series, int Width, const TSideBySidePlaces& Places)
{
    const int groupWidth = Width * std::max(1, Places.NumSideBySide(Series));
    return -groupWidth / 2 + Places.SideIndex(Series) * Width;
}

int BarReachOnAxis(const TBarSeries& Series, const TValueMapping& Horizontal, int LargestPointCount,
                   const TSideBySidePlaces& Places)
{
    const int width = BarWidthOnAxis(Series, Horizontal, LargestPointCount, Places);
    const int offset = BarSideOffset(Series, width, Places);
    // The bar covers columns offset .. offset + width, both edges included.
    return std::max(-offset, offset + width);
}
