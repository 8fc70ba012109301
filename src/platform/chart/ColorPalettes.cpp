// SPDX-License-Identifier: MIT
#include "platform/chart/ColorPalettes.h"

#include "platform/chart/ChartException.h"

#include <QCoreApplication>

#include <utility>

namespace {
// Holds a fixed table of named colour lists and finds them by position or by name. The table is
// built on first use and stays until the program ends, so the references handed out remain valid.
// Look-ups by position pass through one bounds check that raises before the table is read. The
// search by name returns the position that those look-ups take, or -1, which they refuse.
struct TNamedPalette {
    QString Name;
    std::vector<TColor> Colors;
};

const std::vector<TNamedPalette>& Palettes()
{
    // The position in this table is the palette's index, counted from 0: Crosschart is 0 and Opera
    // is 13. Inserting or reordering entries would make an index kept elsewhere select another
    // palette, so new ones belong at the end. The order of colours within an entry matters as
    // well, because a chart offers them to its series from first to last. Lists may differ in
    // length: Crosschart and Opera have 12 colours, the others 8.
    static const std::vector<TNamedPalette> palettes = {
        {"Crosschart",
         {RGBColor(255, 0, 0), RGBColor(0, 128, 0), RGBColor(255, 255, 0), RGBColor(0, 0, 255), RGBColor(255, 255, 255),
          RGBColor(128, 128, 128), RGBColor(255, 0, 255), RGBColor(0, 128, 128), RGBColor(0, 0, 128),
          RGBColor(128, 0, 0), RGBColor(0, 255, 0), RGBColor(128, 128, 0)}},
        {"Classic",
         {RGBColor(200, 40, 40), RGBColor(40, 120, 200), RGBColor(240, 180, 20), RGBColor(60, 160, 60),
          RGBColor(140, 60, 160), RGBColor(230, 110, 30), RGBColor(40, 170, 170), RGBColor(120, 120, 120)}},
        {"Pastel",
         {RGBColor(255, 179, 186), RGBColor(255, 223, 186), RGBColor(255, 255, 186), RGBColor(186, 255, 201),
          RGBColor(186, 225, 255), RGBColor(220, 198, 240), RGBColor(240, 200, 220), RGBColor(200, 230, 220)}},
        {"Earth",
         {RGBColor(121, 85, 61), RGBColor(166, 124, 82), RGBColor(191, 164, 111), RGBColor(107, 142, 35),
          RGBColor(85, 107, 47), RGBColor(139, 69, 19), RGBColor(205, 133, 63), RGBColor(160, 82, 45)}},
        {"Ocean",
         {RGBColor(0, 63, 92), RGBColor(47, 75, 124), RGBColor(0, 119, 182), RGBColor(0, 150, 199),
          RGBColor(72, 202, 228), RGBColor(144, 224, 239), RGBColor(2, 62, 138), RGBColor(3, 4, 94)}},
        {"Forest",
         {RGBColor(34, 87, 50), RGBColor(60, 120, 70), RGBColor(99, 155, 92), RGBColor(144, 190, 109),
          RGBColor(79, 63, 45), RGBColor(130, 104, 71), RGBColor(186, 160, 110), RGBColor(52, 72, 60)}},
        {"Sunset",
         {RGBColor(252, 176, 69), RGBColor(253, 29, 29), RGBColor(131, 58, 180), RGBColor(247, 121, 62),
          RGBColor(193, 53, 132), RGBColor(255, 220, 128), RGBColor(88, 81, 219), RGBColor(225, 48, 108)}},
        {"Grayscale",
         {RGBColor(32, 32, 32), RGBColor(64, 64, 64), RGBColor(96, 96, 96), RGBColor(128, 128, 128),
          RGBColor(160, 160, 160), RGBColor(192, 192, 192), RGBColor(224, 224, 224), RGBColor(16, 16, 16)}},
        {"Vivid",
         {RGBColor(230, 25, 75), RGBColor(60, 180, 75), RGBColor(255, 225, 25), RGBColor(0, 130, 200),
          RGBColor(245, 130, 48), RGBColor(145, 30, 180), RGBColor(70, 240, 240), RGBColor(240, 50, 230)}},
        {"Autumn",
         {RGBColor(153, 51, 0), RGBColor(204, 102, 0), RGBColor(255, 153, 51), RGBColor(204, 153, 0),
          RGBColor(153, 102, 51), RGBColor(102, 51, 0), RGBColor(255, 204, 102), RGBColor(178, 34, 34)}},
        {"Spring",
         {RGBColor(152, 251, 152), RGBColor(255, 182, 193), RGBColor(255, 250, 205), RGBColor(173, 216, 230),
          RGBColor(221, 160, 221), RGBColor(144, 238, 144), RGBColor(255, 218, 185), RGBColor(176, 224, 230)}},
        {"Winter",
         {RGBColor(70, 130, 180), RGBColor(176, 196, 222), RGBColor(112, 128, 144), RGBColor(230, 230, 250),
          RGBColor(95, 158, 160), RGBColor(25, 25, 112), RGBColor(192, 192, 192), RGBColor(100, 149, 237)}},
        {"Harbour",
         {RGBColor(38, 70, 83), RGBColor(42, 157, 143), RGBColor(233, 196, 106), RGBColor(244, 162, 97),
          RGBColor(231, 111, 81), RGBColor(69, 123, 157), RGBColor(168, 218, 220), RGBColor(29, 53, 87)}},
        {"Opera",
         {RGBColor(68, 102, 163), RGBColor(243, 156, 53), RGBColor(241, 76, 20), RGBColor(78, 151, 168),
          RGBColor(43, 64, 107), RGBColor(29, 123, 99), RGBColor(179, 8, 14), RGBColor(242, 192, 93),
          RGBColor(93, 183, 158), RGBColor(112, 112, 112), RGBColor(243, 234, 141), RGBColor(180, 180, 180)}},
        {"Desert",
         {RGBColor(237, 201, 175), RGBColor(210, 180, 140), RGBColor(194, 154, 108), RGBColor(160, 120, 85),
          RGBColor(222, 184, 135), RGBColor(139, 90, 43), RGBColor(245, 222, 179), RGBColor(188, 143, 143)}},
        {"Neon",
         {RGBColor(57, 255, 20), RGBColor(255, 7, 58), RGBColor(0, 255, 255), RGBColor(255, 0, 255),
          RGBColor(255, 255, 0), RGBColor(255, 95, 31), RGBColor(188, 19, 254), RGBColor(4, 217, 255)}},
    };
    // A function-local static is initialised once, on the first call, even when threads race for
    // it, and does not depend on the order in which other files set up their globals.
    return palettes;
}

const TNamedPalette& At(int Index)
{
    // With the 16 entries above, 0 to 15 pass, while -1 and 16 raise. The test has to come before
    // the cast below, which would turn a negative index into a huge unsigned one.
    if (Index < 0 || Index >= TColorPalettes::Count())
        throw ChartException(QCoreApplication::translate("ColorPalettes", "List index out of bounds (%1)").arg(Index));
    return Palettes()[static_cast<size_t>(Index)];
}
}  // namespace

int TColorPalettes::Count()
{
    // Taken from the table itself, so an added palette widens the valid range without another
    // edit. The cast keeps comparisons with int indexes signed.
    return static_cast<int>(Palettes().size());
}

const QString& TColorPalettes::Name(int Index)
{
    return At(Index).Name;
}

const std::vector<TColor>& TColorPalettes::Palette(int Index)
{
    // This refers to the table's own vector; a caller that wants to change colours has to copy it
    // first.
    return At(Index).Colors;
}

int TColorPalettes::IndexOf(const QString& Name)
{
    // The first match wins, so two names differing only in case would hide the later one.
    // Searching for "opera" gives 13.
    for (int i = 0; i < Count(); ++i)
        if (Palettes()[static_cast<size_t>(i)].Name.compare(Name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
