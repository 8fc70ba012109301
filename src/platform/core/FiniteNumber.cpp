// SPDX-License-Identifier: MIT
#include "FiniteNumber.h"

#include "Exception.h"

#include <cmath>

// Parses text into finite doubles and words the message parts for values that are refused.
std::optional<double> LocaleToFiniteDouble(const QLocale& Locale, const QString& Text)
{
    bool ok = false;
    const double value = Locale.toDouble(Text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

void ThrowNotAFloat(const QString& Text)
{
    throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Text));
}

QString BinaryCellText(QByteArrayView Bytes)
{
    // The prefix is added after toUpper, so its x stays small: bytes 0A FF give 0x0AFF.
    return QStringLiteral("0x") + QString::fromLatin1(Bytes.toByteArray().toHex().toUpper());
}
