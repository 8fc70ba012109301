// SPDX-License-Identifier: MIT
#include "CsvText.h"

#include "NumberFormat.h"

#include <QLocale>

#include <cmath>

// Turns one text or one number into CSV text. The two functions are independent, so a number whose
// decimal separator is also the field separator still needs CsvField to be quoted.
QString CsvField(const QString& Text, QChar Separator)
{
    const bool quote = Text.contains(Separator) || Text.contains(QLatin1Char('"')) ||
                       Text.contains(QLatin1Char('\n')) || Text.contains(QLatin1Char('\r')) ||
                       (!Text.isEmpty() && (Text.front().isSpace() || Text.back().isSpace()));
    if (!quote)
        return Text;
    QString escaped = Text;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString CsvNumber(double Value, TCsvNumberNotation Notation)
{
    // The trip through 15-digit text and back makes 0.1 + 0.2 reach FloatToStr as 0.3; infinities
    // and NaN skip it.
    QString text = FloatToStr(std::isfinite(Value) ? QString::number(Value, 'g', 15).toDouble() : Value);
    // FloatToStr groups nothing, so its one decimal separator is the only one to swap.
    if (Notation == cnPortable)
        text.replace(QLocale().decimalPoint(), QStringLiteral("."));
    return text;
}
