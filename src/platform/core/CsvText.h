#pragma once

#include <QChar>
#include <QString>

// One field of a line of comma-separated values: as it stands, or in double quotes (the
// quote doubled) when it holds the separator, a quote, a line break, or blanks at either
// end that a reader would otherwise trim.
QString CsvField(const QString& Text, QChar Separator = QLatin1Char(','));
