// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// Number texts for people, in the process-wide locale (QLocale()): its decimal point and
// thousands separator. Tests pin the locale; the program follows the user's.

// Formats Value by a picture such as "#,##0.##":
//   0      a digit that is always shown (padding with 0)
//   #      a digit shown only when it is significant
//   .      the decimal point (the first one; the locale's separator is shown)
//   ,      anywhere before the decimal point: thousands grouping on
//   E+00   scientific notation (also E-, e+, e-; the zeros give the exponent's least digits)
//   'x' "x" quoted literal text; other characters are shown as they stand
//   ;      separates sections "positive;negative;zero"; the negative section gets no
//          sign of its own, an empty section falls back to the first
// The shown digits are rounded half away from zero on the decimal value of the double
// (0.125 -> "0.13" under "0.##"). A value that rounds to zero never shows "-". NaN and
// the infinities give "NAN", "INF" and "-INF". An empty picture gives FloatToStr(Value).
QString FormatFloat(const QString& Format, double Value);

// The shortest text that reads back as the same double, with the locale's decimal
// separator and no grouping: 0.1 -> "0.1", 1e21 -> "1E21", 1.5e-7 -> "1.5E-7".
QString FloatToStr(double Value);

// Reads a number in the locale's notation (its decimal separator, an exponent, no
// thousands grouping); blanks around it are allowed. Raises EConvertError
// "'%s' is not a valid floating point value".
double StrToFloat(const QString& Text);

// As StrToFloat, but answers false instead of raising.
bool TryStrToFloat(const QString& Text, double& Value);
