// SPDX-License-Identifier: MIT
// crosschart-render-icons: the program's SVG icon drawn as PNG files of the sizes icon
// themes look for, so the build makes them the same way on every machine instead of
// keeping copies that could drift from the drawing.
//
//   crosschart-render-icons ICON.svg OUTFOLDER SIZE...
//
// writes OUTFOLDER/<SIZE>x<SIZE>/apps/<name of ICON>.png for every SIZE.
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: crosschart-render-icons ICON.svg OUTFOLDER SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(arguments[1]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "crosschart-render-icons: %s is no SVG drawing\n", qPrintable(arguments[1]));
        return 1;
    }
    const QString name = QFileInfo(arguments[1]).completeBaseName();
    for (const QString& text : arguments.mid(3)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size < 1 || size > 4096) {
            std::fprintf(stderr, "crosschart-render-icons: '%s' is not a size\n", qPrintable(text));
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        svg.render(&painter, QRectF(0, 0, size, size));
        painter.end();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments[2]).arg(size);
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        QImageWriter writer(file, "PNG");
        if (!QDir().mkpath(folder) || !writer.write(image.convertToFormat(QImage::Format_ARGB32))) {
            std::fprintf(stderr, "crosschart-render-icons: cannot write %s: %s\n", qPrintable(file),
                         qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
