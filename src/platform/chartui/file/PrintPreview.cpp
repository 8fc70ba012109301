// SPDX-License-Identifier: MIT
#include "platform/chartui/file/PrintPreview_p.h"

#include "platform/chart/CustomAxisPanel.h"
#include "platform/chartui/file/ChartExport.h"
#include "platform/core/Exception.h"
#include "platform/forms/WidgetPeer.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

// Draws a chart panel on a printer page, either straight after a modal print dialog is accepted or
// whenever a modal preview asks for its pages. Both routes make their own high-resolution printer
// and turn it to suit the panel's shape before the dialog opens. They then meet in the same
// drawing routine, which takes the page size from the painter, so it follows whatever the user
// chose in the dialog.
void PrintPanel(TCustomAxisPanel& Panel, QPrinter& Printer)
{
    QPainter painter;
    if (!painter.begin(&Printer))
        throw Exception(QCoreApplication::translate("PrintPreview", "Cannot print: %1")
                            .arg(Printer.printerName().isEmpty() ? Printer.outputFileName() : Printer.printerName()));
    const QRect page = painter.viewport();
    QSize own(Panel.Width(), Panel.Height());
    // A panel with no width or height would make the scale factors below divide by zero.
    if (own.isEmpty())
        own = QSize(600, 400);
    // Drawn at its own pixel size, then scaled as large as the page allows, in the panel's
    // proportions and centred: line widths and fonts keep their proportions on paper.
    QSize size = own;
    size.scale(page.size(), Qt::KeepAspectRatio);
    // A 600 x 400 panel on a 3000 x 3000 page becomes 3000 x 2000, moves down by 500 and is scaled
    // by 5.
    painter.translate(page.left() + (page.width() - size.width()) / 2.0,
                      page.top() + (page.height() - size.height()) / 2.0);
    painter.scale(double(size.width()) / own.width(), double(size.height()) / own.height());
    DrawPanel(Panel, painter, QRect(QPoint(0, 0), own));
    painter.end();
}

namespace {
void OrientFor(const TCustomAxisPanel& Panel, QPrinter& Printer)
{
    // A square panel counts as portrait.
    Printer.setPageOrientation(Panel.Width() > Panel.Height() ? QPageLayout::Landscape : QPageLayout::Portrait);
}
}  // namespace

void AskAndPrintPanel(TCustomAxisPanel& Panel)
{
    QPrinter printer(QPrinter::HighResolution);
    OrientFor(Panel, printer);
    QPrintDialog dialog(&printer, WidgetOf(&Panel));
    if (dialog.exec() == QDialog::Accepted)
        PrintPanel(Panel, printer);
}

void ShowPrintPreview(TCustomAxisPanel& Panel)
{
    QPrinter printer(QPrinter::HighResolution);
    OrientFor(Panel, printer);
    QPrintPreviewDialog dialog(&printer, WidgetOf(&Panel));
    dialog.setWindowTitle(QCoreApplication::translate("PrintPreview", "Print Preview"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&Panel](QPrinter* target) { PrintPanel(Panel, *target); });
    dialog.exec();
}
