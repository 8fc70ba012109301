/*
 * Prepares a single value for a line of separated values, quoting it on demand.
 */
#include "CsvText.h"

QString CsvField(const QString& Text, QChar Separator)
{
    const bool quote = Text.contains(Separator) || Text.contains(QLatin1Char('"')) ||
                       Text.contains(QLatin1Char('\n')) || Text.contains(QLatin1Char('\r')) ||
                       (!Text.isEmpty() && (Text.front().isSpace() || Text.back().isSpace()));
    if (!quote)
        return Text;
    QString escaped = Text;
    // Doubled before the outer quotes are added, so those stay single: a"b becomes "a""b".
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}
