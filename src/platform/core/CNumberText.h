// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Numbers and times that a server sends as text are read here, never through strtod or
// scanf: those follow the process' LC_NUMERIC, which Qt takes from the environment, so
// under a decimal-comma locale "19444.86" would read as 19444. These read the C form
// whatever the locale is; a text that is not a whole number of that form reads as 0 and
// answers false.

// A decimal or exponent number, or "Infinity", "-Infinity", "NaN" as servers spell them.
bool CTextToDouble(const char* Text, double& Value);
// A whole number in decimal.
bool CTextToInt64(const char* Text, std::int64_t& Value);
// A time of day "HH:MM[:SS[.ffffff]]" as a fraction of a day; whatever follows the time
// (a zone "+02", "-05:30") is not part of it.
bool CTimeTextToDayFraction(const char* Text, double& Fraction);
