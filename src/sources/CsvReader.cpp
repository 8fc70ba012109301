// SPDX-License-Identifier: MIT
#include "sources/CsvReader.h"

#include "platform/core/Exception.h"

#include <QCoreApplication>

// Walks the text once, one character at a time, switching between quoted and plain reading. Plain
// characters gather in a field, endField moves it into the current record, and endRecord moves
// that record into the result and resets everything for the next. Line ends and the end of the
// text share endRecord, so blank lines are dropped in one place. A CR without an LF ends a record
// too.
std::vector<TCsvRecord> ParseCsv(const QString& Text, QChar Delimiter)
{
    std::vector<TCsvRecord> records;
    TCsvRecord current;
    QString field;
    bool quoted = false;        // inside a quoted field
    bool fieldStarted = false;  // the record has a field begun on this line
    int line = 1;
    int quoteLine = 0;

    auto endField = [&] {
        current.Fields.append(field);
        field.clear();
        fieldStarted = false;
    };
    auto endRecord = [&] {
        // A line holding only "" is not blank: its quote set fieldStarted, so it gives a record
        // with one empty field.
        const bool blank = current.Fields.isEmpty() && field.isEmpty() && !fieldStarted;
        if (!blank) {
            endField();
            records.push_back(std::move(current));
        }
        current = TCsvRecord{};
        field.clear();
        fieldStarted = false;
    };

    const qsizetype n = Text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = Text.at(i);
        // Zero means no character of this record was seen yet, so a record spanning several lines
        // keeps its first.
        if (current.Line == 0)
            current.Line = line;
        if (quoted) {
            if (ch == u'"') {
                // Inside quotes, a""b yields a"b: one quote is kept and the second skipped.
                if (i + 1 < n && Text.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (ch == u'\n')
                    ++line;
                field.append(ch);
            }
            continue;
        }
        if (ch == u'"') {
            quoted = true;
            fieldStarted = true;
            quoteLine = line;
        } else if (ch == Delimiter) {
            endField();
            fieldStarted = true;  // a delimiter promises a next field, even an empty one
        } else if (ch == u'\r' && i + 1 < n && Text.at(i + 1) == u'\n') {
            // the LF that follows ends the record
        } else if (ch == u'\n' || ch == u'\r') {
            endRecord();
            ++line;
        } else {
            field.append(ch);
            fieldStarted = true;
        }
    }
    if (quoted)
        throw EConvertError(
            QCoreApplication::translate("CsvReader", "Line %1: a quoted field is not closed").arg(quoteLine));
    // After a final line end Line is zero again, so no extra record appears.
    if (current.Line != 0)
        endRecord();
    return records;
}
