// SPDX-License-Identifier: MIT
#include "platform/chartui/file/ChartExport.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/grid/ChartGridLayout.h"
#include "platform/chartui/view/ChartView.h"
#include "platform/core/CsvText.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/OutputFile.h"
#include "platform/core/TryFinally.h"
#include "platform/forms/ProgramSettings.h"
#include "platform/forms/WidgetPeer.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLocale>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {
// A panel not yet placed has no size; pictures of it still get a usable one.
constexpr QSize FallbackSize(600, 400);

QSize SizeFor(const TCustomAxisPanel& Panel, QSize Size)
{
    // QSize counts as empty when either side is zero or less, so 300 x 0 is treated like no size
    // at all. The order is the size asked for, then the panel's own, then the fallback: no size
    // given and a panel of 0 x 0 makes 600 x 400.
    if (Size.isEmpty())
        Size = QSize(Panel.Width(), Panel.Height());
    return Size.isEmpty() ? FallbackSize : Size;
}

}  // namespace

const std::vector<TChartSaveFormatInfo>& ChartSaveFormats()
{
    // Built on the first call and kept, so the descriptions stay in the language in force at that
    // moment. The dialog filter, the lookup by extension and the extension added to a typed name
    // all read this table, and its order is the order of the filters.
    static const std::vector<TChartSaveFormatInfo> formats = {
        {csfChartFile, QCoreApplication::translate("ChartExport", "Chart file"), ChartFileExtension()},
        {csfPNG, QCoreApplication::translate("ChartExport", "PNG image"), QStringLiteral("png")},
        {csfJPEG, QCoreApplication::translate("ChartExport", "JPEG image"), QStringLiteral("jpg")},
        {csfBMP, QCoreApplication::translate("ChartExport", "Bitmap"), QStringLiteral("bmp")},
        {csfSVG, QCoreApplication::translate("ChartExport", "SVG drawing"), QStringLiteral("svg")},
        {csfPDF, QCoreApplication::translate("ChartExport", "PDF document"), QStringLiteral("pdf")},
        {csfCSV, QCoreApplication::translate("ChartExport", "Points as CSV text"), QStringLiteral("csv")},
    };
    return formats;
}

bool ChartSaveFormatOf(const QString& FileName, TChartSaveFormat& Format)
{
    // Only the part after the last dot counts, in lower case: "sales.2.PNG" gives "png". Format is
    // left untouched when no entry matches.
    QString suffix = QFileInfo(FileName).suffix().toLower();
    // The table lists one extension per format, so the longer spelling is mapped to it before the
    // search.
    if (suffix == QLatin1String("jpeg"))
        suffix = QStringLiteral("jpg");
    for (const TChartSaveFormatInfo& info : ChartSaveFormats()) {
        if (info.Extension == suffix) {
            Format = info.Format;
            return true;
        }
    }
    return false;
}

QString ChartSaveFilter()
{
    QStringList filters;
    // The description must stay at the front of each filter, because AskChartSaveFileName
    // recognises the chosen filter by that beginning.
    for (const TChartSaveFormatInfo& info : ChartSaveFormats())
        filters << QStringLiteral("%1 (*.%2)").arg(info.Description, info.Extension);
    return filters.join(QStringLiteral(";;"));
}

void DrawPanel(TCustomAxisPanel& Panel, QPainter& Painter, const QRect& Rect)
{
    // A chart with a view is drawn by that view straight into Rect. Everything below is for panels
    // drawn through their widget.
    if (TChartView* view = ChartViewOf(dynamic_cast<TCustomChart*>(&Panel))) {
        view->Draw(Painter, Rect);
        return;
    }
    QWidget* widget = WidgetOf(&Panel);
    if (!widget)
        throw Exception(
            QStringLiteral("%1 cannot be drawn").arg(Panel.Name().isEmpty() ? Panel.ClassName() : Panel.Name()));
    // A widget paints at its own size; scale that into the rectangle.
    const QSize own = widget->size().isEmpty() ? Rect.size() : widget->size();
    // The shift and scale below belong to this panel alone. The painter is restored even if
    // rendering fails, so the caller's coordinates survive.
    Painter.save();
    TryFinally(
        [&] {
            // Moving before scaling keeps the offset in the caller's units. A 200 x 100 widget
            // drawn into a 400 x 300 rectangle at (10, 20) is scaled by 2 and 3, and its far
            // corner lands at (410, 320). The two directions scale separately, so the proportions
            // follow the rectangle.
            Painter.translate(Rect.topLeft());
            Painter.scale(double(Rect.width()) / own.width(), double(Rect.height()) / own.height());
            // DrawChildren without DrawWindowBackground leaves out the widget's window background,
            // so what the caller painted beneath can show through.
            widget->render(&Painter, QPoint(), QRegion(), QWidget::DrawChildren);
        },
        [&] { Painter.restore(); });
}

qreal PanelPixelRatio(const TCustomAxisPanel& Panel)
{
    if (const QWidget* widget = WidgetOf(&Panel))
        return widget->devicePixelRatioF();
    // The cast gives null when there is no application object or only a QCoreApplication without
    // screens. The ratio is then 1.
    const auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return app ? app->devicePixelRatio() : 1.0;
}

QImage RenderPanel(TCustomAxisPanel& Panel, QSize Size, qreal PixelRatio)
{
    const QSize size = SizeFor(Panel, Size);
    // A ratio of zero or less would make an image without pixels, so it counts as 1.
    const qreal ratio = PixelRatio > 0 ? PixelRatio : 1.0;
    // The pixel size is the logical size times the ratio: 600 x 400 at 1.5 makes 900 x 600 pixels.
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // The picture keeps the chart's size in logical pixels: viewers that honour the
    // resolution show it as large as on screen, only sharper.
    image.setDevicePixelRatio(ratio);
    // 96 dots per inch at ratio 1, turned into dots per metre with 0.0254 m to the inch: ratio 1
    // gives 3780 and ratio 2 gives 7559.
    const int dotsPerMeter = qRound(96.0 * ratio / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds undefined pixels, so it must be filled before anything is drawn over it.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The rectangle is in logical pixels. The painter was begun after the image got its device
    // pixel ratio and scales up to the real pixels itself.
    DrawPanel(Panel, painter, QRect(QPoint(0, 0), size));
    // Ended before the image is handed back, so no active painter is still attached to it.
    painter.end();
    return image;
}

void ExportPanelImage(TCustomAxisPanel& Panel, const QString& FileName, TChartSaveFormat Format, QSize Size)
{
    const char* format = nullptr;
    switch (Format) {
    case csfPNG:
        format = "PNG";
        break;
    case csfJPEG:
        format = "JPEG";
        break;
    case csfBMP:
        format = "BMP";
        break;
    default:
        // Raised before anything is drawn or opened, so a wrong format touches no file.
        throw Exception(QCoreApplication::translate("ChartExport", "Not a picture format: %1").arg(int(Format)));
    }
    // JPEG and BMP keep no transparency: flatten onto the white background first.
    const QImage image = RenderPanel(Panel, Size, PanelPixelRatio(Panel)).convertToFormat(QImage::Format_RGB32);
    // The format is passed explicitly, so the content follows the Format argument whatever
    // extension the file name has.
    QImageWriter writer(FileName, format);
    if (!writer.write(image))
        CannotWriteFile(FileName, writer.errorString());
}

namespace {
bool DrawPanelSvg(TCustomAxisPanel& Panel, QIODevice& Device, QSize Size)
{
    const QSize size = SizeFor(Panel, Size);
    QSvgGenerator svg;
    svg.setOutputDevice(&Device);
    svg.setSize(size);
    // With the view box equal to the size, one drawing unit is one pixel of the panel.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(Panel.Name());
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    DrawPanel(Panel, painter, QRect(QPoint(0, 0), size));
    // Ending the painter completes the SVG text, so its result counts as much as that of begin.
    // PanelSvg turns either failure into an exception.
    return painter.end();
}
}  // namespace

QByteArray PanelSvg(TCustomAxisPanel& Panel, QSize Size)
{
    // Declared before the buffer that writes into it, so it outlives the buffer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!DrawPanelSvg(Panel, buffer, Size))
        throw Exception(
            QStringLiteral("%1 cannot be drawn as SVG").arg(Panel.Name().isEmpty() ? Panel.ClassName() : Panel.Name()));
    return bytes;
}

void ExportPanelSvg(TCustomAxisPanel& Panel, const QString& FileName, QSize Size)
{
    // Drawn whole into memory first, so a failure leaves no half-written file.
    WriteOutputFile(FileName, PanelSvg(Panel, Size));
}

void ExportPanelPdf(TCustomAxisPanel& Panel, const QString& FileName, QSize Size)
{
    const QSize size = SizeFor(Panel, Size);
    QPdfWriter pdf(FileName);
    // One page of the chart's own size, one point per pixel.
    pdf.setResolution(72);
    // At 72 dots per inch a 600 x 400 panel gives a page of 600 x 400 points. ExactMatch keeps Qt
    // from replacing that with a standard paper size of nearly the same measure.
    pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
    // Margins would move the painter's origin inwards and push the drawing off the far edges. The
    // page is set up before begin, which starts the first page with these settings.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(Panel.Name());
    QPainter painter;
    if (!painter.begin(&pdf))
        CannotWriteFile(FileName);
    DrawPanel(Panel, painter, QRect(QPoint(0, 0), size));
    if (!painter.end())
        CannotWriteFile(FileName);
}

namespace {
// The points as the grid lists them, a line per row with its fields apart by Separator.
QString ChartPointsTable(const TCustomAxisPanel& Panel, QChar separator, const QString& LineEnd)
{
    TChartGridSettings settings;
    TChartGridLayout layout;
    // The grid's own layout, with default settings, decides columns, rows and captions, so the
    // table follows the data grid without a second set of rules.
    layout.Build(&Panel, settings);
    QString out;
    QStringList fields;
    for (int c = 0; c < layout.ColCount(); ++c) {
        const TChartGridColumn& column = layout.Column(c);
        QString caption = layout.CaptionText(c);
        // Several series can have columns with the same caption, so the series' title, or its name
        // if it has no title, goes in front: "Sales" and "Y" give "Sales Y".
        if (column.Series) {
            const QString title = column.Series->Title().isEmpty() ? column.Series->Name() : column.Series->Title();
            caption = title + QLatin1Char(' ') + caption;
        }
        fields << CsvField(caption, separator);
    }
    out += fields.join(separator) + LineEnd;
    // An empty chart has its one empty grid row; a file of points has none.
    const bool hasPoints = !layout.SeriesShown().empty() &&
                           std::any_of(layout.SeriesShown().begin(), layout.SeriesShown().end(),
                                       [](const TChartSeries* s) { return s->Count() > 0; });
    // Only the heading line is returned for a chart whose shown series are all empty.
    if (!hasPoints)
        return out;
    // Starts below the fixed rows, because the headings were already written above.
    for (int r = layout.FixedRows(); r < layout.RowCount(); ++r) {
        fields.clear();
        for (int c = 0; c < layout.ColCount(); ++c) {
            const TChartGridColumn& column = layout.Column(c);
            const int index = layout.PointIndex(r);
            QString text;
            // There are three ways to a field. The index column is taken as the grid shows it. An
            // editable X or value cell that is neither null nor a date-time is written from the
            // stored number, not from the grid's text. Everything else, such as labels, null
            // points and dates, uses the text the grid would offer for editing.
            if (column.Kind == gckIndex)
                text = layout.Cells(c, r);
            else if ((column.Kind == gckX || column.Kind == gckValues) && layout.IsEditable(c, r) &&
                     !column.Series->IsNull(index) && !column.List->DateTime())
                text = CsvNumber(column.List->Value(index), cnLocale);
            else
                text = layout.EditText(c, r);
            // Gets the same separator as the join below, since which texts clash with it depends
            // on the separator in use.
            fields << CsvField(text, separator);
        }
        out += fields.join(separator) + LineEnd;
    }
    return out;
}
}  // namespace

QString ChartPointsCsv(const TCustomAxisPanel& Panel)
{
    // Where 1.5 is written "1,5", a comma between fields could not be told from the one inside a
    // number.
    const QChar separator = QLocale().decimalPoint() == QStringLiteral(",") ? QLatin1Char(';') : QLatin1Char(',');
    return ChartPointsTable(Panel, separator, QStringLiteral("\r\n"));
}

QString ChartPointsText(const TCustomAxisPanel& Panel)
{
    return ChartPointsTable(Panel, QLatin1Char('\t'), QStringLiteral("\n"));
}

void ExportPanelCsv(const TCustomAxisPanel& Panel, const QString& FileName)
{
    // The whole text exists before the file is written. toUtf8 adds no byte order mark.
    WriteOutputFile(FileName, ChartPointsCsv(Panel).toUtf8());
}

void SaveChartToFile(TCustomChart& Chart, const QString& FileName)
{
    // Set only when the lookup succeeds, so the exception below must come before the switch reads
    // it.
    TChartSaveFormat format;
    if (!ChartSaveFormatOf(FileName, format))
        throw Exception(QCoreApplication::translate("ChartExport", "Unknown file format: %1").arg(FileName));
    // There is a case for each format and no default, so a format added to the enum and the table
    // also needs one here, or saving would quietly write nothing. No size is passed on, so SizeFor
    // picks the panel's own.
    switch (format) {
    case csfChartFile:
        SaveChartFile(Chart, FileName);
        break;
    case csfPNG:
    case csfJPEG:
    case csfBMP:
        ExportPanelImage(Chart, FileName, format);
        break;
    case csfSVG:
        ExportPanelSvg(Chart, FileName);
        break;
    case csfPDF:
        ExportPanelPdf(Chart, FileName);
        break;
    case csfCSV:
        ExportPanelCsv(Chart, FileName);
        break;
    }
}

void CopyPanelToClipboard(TCustomAxisPanel& Panel)
{
    // A bitmap at the screen's density for programs that paste pictures, the drawing itself
    // for those that take SVG, and the points for spreadsheets and text editors.
    auto* data = new QMimeData;
    data->setImageData(RenderPanel(Panel, QSize(), PanelPixelRatio(Panel)).convertToFormat(QImage::Format_RGB32));
    data->setData(QStringLiteral("image/svg+xml"), PanelSvg(Panel));
    data->setText(ChartPointsText(Panel));
    data->setData(QStringLiteral("text/csv"), ChartPointsCsv(Panel).toUtf8());
    // The clipboard takes ownership of data. It is set only after every form is complete, so a
    // panel that cannot be drawn leaves the former clipboard content in place.
    QGuiApplication::clipboard()->setMimeData(data);
}

QString ProposedSaveFileName(const TCustomChart& Chart)
{
    const QString name = (Chart.Name().isEmpty() ? QStringLiteral("Chart") : Chart.Name()) + QLatin1Char('.') +
                         ChartFileExtension();
    const QString folder = RememberedSaveFolder();
    // If the remembered folder is empty or no longer a directory, the bare name is proposed
    // without a path.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? QDir(folder).filePath(name) : name;
}

QString AskChartSaveFileName(TCustomChart& Chart)
{
    QString selected;
    QString fileName = QFileDialog::getSaveFileName(WidgetOf(&Chart),
                                                    QCoreApplication::translate("ChartExport", "Save chart"),
                                                    ProposedSaveFileName(Chart), ChartSaveFilter(), &selected);
    // Cancelling returns before the folder is remembered, so the earlier one stays.
    if (fileName.isEmpty())
        return {};
    // Remembered once the dialog is accepted, before any saving, so the folder is kept even if
    // writing the file fails later.
    RememberSaveFolder(QFileInfo(fileName).absolutePath());
    TChartSaveFormat format;
    // A known extension wins over the filter: "sales.svg" stays as typed with the PNG filter
    // chosen. Otherwise the filter's extension is appended, not swapped in: "sales" becomes
    // "sales.png" and "sales.v2" becomes "sales.v2.png".
    if (!ChartSaveFormatOf(fileName, format)) {
        // No extension typed: the chosen filter's one.
        for (const TChartSaveFormatInfo& info : ChartSaveFormats())
            if (selected.startsWith(info.Description))
                return fileName + QLatin1Char('.') + info.Extension;
    }
    // Also reached when the filter matches no description. The name then goes back as typed, and
    // SaveChartToFile would refuse its extension.
    return fileName;
}
