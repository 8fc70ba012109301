// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>

// One field of a line of comma-separated values: as it stands, or in double quotes (the
// quote doubled) when it holds the separator, a quote, a line break, or blanks at either
// end that a reader would otherwise trim.
QString CsvField(const QString& Text, QChar Separator = QLatin1Char(','));

// A number of a CSV file: at most 15 significant digits, the most a double always keeps, so
// that a sum such as 379111.20000000007 is written 379111.2, as a person would, in
// FloatToStr's notation ("1E15"). With the locale's decimal separator, or with '.' where
// the file is for programs whatever the locale.
enum TCsvNumberNotation { cnLocale, cnPortable };
QString CsvNumber(double Value, TCsvNumberNotation Notation);
