// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;
class QRect;
class TCustomAxisPanel;
class TCustomChart;

// The formats the save dialog offers: the chart file of this chart pack, pictures, and
// the points as comma-separated values.
enum TChartSaveFormat { csfChartFile, csfPNG, csfJPEG, csfBMP, csfSVG, csfPDF, csfCSV };

struct TChartSaveFormatInfo {
    TChartSaveFormat Format;
    QString Description;
    QString Extension;  // without the dot, lower case
};
const std::vector<TChartSaveFormatInfo>& ChartSaveFormats();
// The format a file name's extension names (compared without case); false when none does.
bool ChartSaveFormatOf(const QString& FileName, TChartSaveFormat& Format);
// "Chart file (*.cchart);;PNG image (*.png);;..." for a file dialog.
QString ChartSaveFilter();

// Draws the panel into Rect: a chart through its view, any other panel as its widget
// shows it. Raises Exception "%s cannot be drawn" for a panel with neither.
void DrawPanel(TCustomAxisPanel& Panel, QPainter& Painter, const QRect& Rect);
// The panel drawn into a new image, by default of the panel's own size, with PixelRatio
// device pixels per logical one (the image's devicePixelRatio; its resolution says the
// same, so it still shows at the logical size).
QImage RenderPanel(TCustomAxisPanel& Panel, QSize Size = QSize(), qreal PixelRatio = 1.0);
// The density of the screen the panel shows on (of the application's primary screen for
// a panel without a widget).
qreal PanelPixelRatio(const TCustomAxisPanel& Panel);
// The panel as an SVG drawing of its own size (or Size).
QByteArray PanelSvg(TCustomAxisPanel& Panel, QSize Size = QSize());

// Each raises Exception "Cannot write file %s" (with the reason where there is one) when
// the file cannot be written. Pictures are drawn at the panel's size unless Size is given,
// bitmaps at the density of the panel's screen.
void ExportPanelImage(TCustomAxisPanel& Panel, const QString& FileName, TChartSaveFormat Format, QSize Size = QSize());
void ExportPanelSvg(TCustomAxisPanel& Panel, const QString& FileName, QSize Size = QSize());
void ExportPanelPdf(TCustomAxisPanel& Panel, const QString& FileName, QSize Size = QSize());
// The points as the chart's data grid lists them: "#", "Text" and a column per value
// list, one row per point index. Numbers have at most 15 significant digits (what a double
// always keeps, so sums show as typed); the separator is ',' unless the locale writes its
// decimal point as ',' (then ';').
QString ChartPointsCsv(const TCustomAxisPanel& Panel);
// The same points apart by tabs, a line each, as spreadsheets paste them.
QString ChartPointsText(const TCustomAxisPanel& Panel);
void ExportPanelCsv(const TCustomAxisPanel& Panel, const QString& FileName);

// Saves in the format the file name's extension names. Raises Exception
// "Unknown file format: %s" for any other extension.
void SaveChartToFile(TCustomChart& Chart, const QString& FileName);

// The printer dialog (modal); once accepted, the panel printed on the chosen printer as
// the print preview prints it.
void AskAndPrintPanel(TCustomAxisPanel& Panel);

// The panel on the clipboard: as a bitmap of its own size at the screen's density, as an
// SVG drawing (image/svg+xml), and its points as tab-separated text and as CSV (text/csv).
void CopyPanelToClipboard(TCustomAxisPanel& Panel);

// The name the save dialog proposes: the chart's name with the chart file's extension, in
// the folder last saved or exported to while that folder is still there.
QString ProposedSaveFileName(const TCustomChart& Chart);
// The save dialog: a file name with the chosen format's extension, or empty when
// cancelled. The folder chosen is remembered for the next time.
QString AskChartSaveFileName(TCustomChart& Chart);
