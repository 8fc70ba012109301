// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

#include <vector>

// One record of a delimited text file, with the line on which it starts (from 1).
struct TCsvRecord {
    int Line = 0;
    QStringList Fields;
};

// Splits delimited text into records the way spreadsheets write them: fields in double
// quotes may hold the delimiter, line breaks and doubled quotes; CR LF and LF both end a
// record; blank lines are skipped. A quote left open at the end of the text raises
// EConvertError naming the line where the field began.
std::vector<TCsvRecord> ParseCsv(const QString& Text, QChar Delimiter = u',');
