// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QLocale>
#include <QString>

#include <optional>

// Amounts are summed and scaled; a NaN or an infinity poisons every total it reaches
// without a word. These helpers are the one place where text and engine numbers become
// amounts, so that "nan", "inf" and a stored NaN are refused like any other bad number.

// The number the text spells under the locale, when it is finite; none otherwise. The
// locale's own options hold (grouping refused or not), so each caller keeps its rules.
std::optional<double> LocaleToFiniteDouble(const QLocale& Locale, const QString& Text);

// "'Text' is not a valid floating point value", the error every failed amount raises.
[[noreturn]] void ThrowNotAFloat(const QString& Text);

// How a binary cell is named in a message: its bytes in hexadecimal, so that a NUL or a
// control byte never reaches a window title or a log line.
QString BinaryCellText(QByteArrayView Bytes);
