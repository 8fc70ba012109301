// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

// What an engine computes of one column over each group of records.
enum TAggregateFunction : std::uint8_t {
    afCount,  // the records, whatever the column holds
    // Of the column's numbers as the program reads them, exactly: the engine hands over
    // whole-number parts of the sum (see TAggregateExpressions), which the program adds
    // and rounds once, so the total has the bits a walk gives in any order. None where all
    // are null.
    afSum,
    afMin,  // of the column read as a double, null counting as 0
    afMax,  // likewise
};

// An aggregate of a table's records as the table hands it to its engine. Every name comes
// quoted and checked against the table's columns, the condition is the table's compiled
// filter with "?" placeholders: an engine assembles these parts and adds no text of its
// own from outside.
struct TAggregateStatement {
    QString Table;
    // The columns grouped by, in order (none: one row over all records)...
    QStringList GroupColumns;
    // ...and each as the select list reads it, so its cells come as the table's do.
    QStringList GroupSelect;
    TAggregateFunction Function = afCount;
    QString ValueColumn;  // empty under afCount
    // The program reads the value column's numbers from the engine's text of them (see
    // TEngineColumn), so a sum must add those, not the stored values.
    bool ValueFromText = false;
    // Adds a last column telling for each group whether the value column holds a value the
    // program refuses as an amount (NaN, an infinity, a number past a double's range): only
    // a walk can fail where it fails.
    bool ReportNonFinite = false;
    // The columns the table orders its records by; the rows come in the order of each
    // group's first record by that order.
    QStringList KeyColumns;
    // Instead of the key: the expressions of the table's total order (see
    // TEngineCatalogue::OrderSql); the rows come in the order of each group's first record
    // by them.
    QStringList OrderExpressions;
    QString Condition;  // empty without a filter
};

// The engine's expressions for one statement: the aggregate of the value column, and the
// flag of a value that is no amount when the statement asks for it.
struct TAggregateExpressions {
    QString Aggregate;
    QString NonFinite;
    // A sum comes in exact parts: each record's number is split into a whole number of
    // 2^-1074 steps, and its steps are added by the scale (a power of two) they fall in,
    // so no part ever rounds or wraps. Scale groups the rows besides the group columns and
    // gives the power of two that part's steps are to be multiplied by; Aggregate is then
    // the text of the whole number of steps. Rows, when set, stands for the table and its
    // condition (a derived table that reads each record's number once).
    QString Scale;
    QString Rows;
};

// The SQL both server engines speak for an aggregate: GROUP BY the group columns, the
// groups ordered by the smallest key of their records (no groups: one row over all records
// when there are any). Empty where the table's records are not ordered by one key column
// (several key columns, or a row key), which this form cannot order by.
QString GroupedAggregateSql(const TAggregateStatement& Statement, const TAggregateExpressions& Expressions);
