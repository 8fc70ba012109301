// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <ostream>

// Failure messages show texts as text instead of as a byte dump.
inline void PrintTo(const QString& Text, std::ostream* Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
