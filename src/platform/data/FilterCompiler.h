// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Field.h"

#include <QString>
#include <QVariantList>

#include <vector>

// How a filter's SQL is spelt for one engine.
class TSqlDialect {
public:
    virtual ~TSqlDialect() = default;
    // A name as a quoted identifier ("a""b" for a"b).
    virtual QString QuoteIdentifier(const QString& Name) const = 0;
    // A column's value as a comparison sees it: dates as what the engine can order
    // whatever text form they are stored in.
    virtual QString ComparableSql(const QString& QuotedColumn, TFieldType Type) const = 0;
    // The parameter for a date or date-and-time literal (days since 30 December 1899).
    virtual QVariant DateParam(TFieldType Type, double Serial) const = 0;
    // The placeholder for a parameter compared with a value of that type ("?", or a typed
    // cast of it where the engine would otherwise guess the type).
    virtual QString ParamSql(TFieldType Type) const = 0;
    // Case folding of a text expression, for case-insensitive comparisons.
    virtual QString LowerSql(const QString& Sql) const = 0;
    // The number of characters (not bytes) of a text expression.
    virtual QString LengthSql(const QString& Sql) const { return QStringLiteral("length(") + Sql + u')'; }
    // A date or date-and-time field compared (Operator) with a date literal (Serial), where
    // the engine has a faster form than ComparableSql against DateParam with the same
    // answer: the condition, its parameters appended to Params in order. Empty for the
    // general form.
    virtual QString DateComparisonSql(const QString& QuotedColumn, TFieldType Type, const QString& Operator,
                                      double Serial, QVariantList& Params) const
    {
        (void)QuotedColumn;
        (void)Type;
        (void)Operator;
        (void)Serial;
        (void)Params;
        return {};
    }
};

struct TFilterColumn {
    QString Name;
    TFieldType Type = ftUnknown;
};

// A filter as the engine gets it: a condition with "?" placeholders and their values in
// order. No text of the filter appears in Sql: names become quoted identifiers of the
// table's columns, literals become parameters.
struct TCompiledFilter {
    QString Sql;
    QVariantList Params;
};

// Compiles a filter:
//   condition   := or
//   or          := and { OR and }
//   and         := not { AND not }
//   not         := NOT not | primary
//   primary     := "(" or ")" | operand [ op operand ] | operand IS [NOT] NULL
//   op          := = | <> | < | > | <= | >=
//   operand     := field name | [field name] | 'text' | "text" | number | NULL
// An unquoted literal that begins with a digit runs on over digits, "+", "-", "E", "e" and
// the locale's decimal separator ("01-12-1994" is one literal). A literal compared with a
// field takes that field's type: numbers are read in the locale's notation, dates by
// StrToDateLiteral. A text literal ending in "*" compares as a prefix unless
// foNoPartialCompare is set; foCaseInsensitive folds case on both sides. A field alone
// stands for a boolean field being true.
//
// Raises EDatabaseError: "Field '%s' not found" for an unknown name, a message naming the
// (1-based) position for a syntax error, "Filter expression too deeply nested" past a
// fixed depth, and the conversion error of a literal that does not convert. Never
// recurses without limit.
TCompiledFilter CompileFilter(const QString& Filter, unsigned Options, const std::vector<TFilterColumn>& Columns,
                              const TSqlDialect& Dialect);
