// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class TCustomChart;

// The chart file of this chart pack: the chart's settings and every series it holds with
// the points it shows (also those a data source fed or made), as plain series in the text
// of the component streaming mechanism. Sources stay out: they would read outside files.
// Reading checks the whole text first and changes the chart only once all of it has been
// read: a damaged or foreign file raises an exception and leaves the chart as it was.

// The file name extension, without the dot.
QString ChartFileExtension();

QString ChartFileText(TCustomChart& Chart);
void SaveChartFile(TCustomChart& Chart, const QString& FileName);

// Gives Chart the settings and series of the text. Its own series leave it and are
// freed; the new ones are owned by the chart's owner. The chart keeps its name, place
// and size. Raises EReadError (or EClassNotFound) for a damaged or foreign text.
void ReadChartFileText(const QString& Text, TCustomChart& Chart);
// Raises Exception "Cannot read file %s" when the file cannot be opened.
void LoadChartFile(TCustomChart& Chart, const QString& FileName);

// Registers the classes that chart files name (also done by the functions above).
void RegisterChartFileClasses();
