// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The names that stored designs may write for integer values: the colour constants
// (clBtnFace, clWhite, ...) and the character set constants (DEFAULT_CHARSET, ...).
bool IdentToInteger(const QString& Ident, int& Value);
