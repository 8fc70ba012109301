// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>

#include <vector>

// The tokens of a filter text.
enum TFilterTokenKind {
    ftkName,     // a field name: plain, or in brackets ([Sale Date])
    ftkString,   // a quoted text, quotes removed and doubled quotes made single
    ftkLiteral,  // an unquoted literal that begins with a digit ("01-12-1994", "12.5")
    ftkAnd,
    ftkOr,
    ftkNot,
    ftkIs,
    ftkNull,
    ftkCompare,  // =, <>, <, >, <=, >=; Text holds the operator
    ftkOpen,
    ftkClose,
    ftkEnd,
};

struct TFilterToken {
    TFilterTokenKind Kind = ftkEnd;
    QString Text;
    int Position = 0;  // 1-based character position in the filter
};

// Splits a filter into tokens, ending with ftkEnd. An unquoted literal runs on over
// digits, "+", "-", "E", "e" and DecimalSeparator. Raises EDatabaseError naming the
// position of an unterminated quote or bracket or a character that starts no token.
std::vector<TFilterToken> TokenizeFilter(const QString& Filter, QChar DecimalSeparator);

// "Invalid filter expression at position %d: %s": the one form of every filter syntax error.
[[noreturn]] void FilterSyntaxError(int Position, const QString& What);

// The filter text that reads back as Text: in single quotes, a quote inside doubled.
QString FilterStringLiteral(const QString& Text);
// The filter text that names the field Name: in brackets. Raises EDatabaseError for a name
// the brackets cannot hold (one with "]" in it, or blank).
QString FilterFieldName(const QString& Name);
