// SPDX-License-Identifier: MIT
#include "MariaDbAggregate.h"

namespace {

// Each record's number as the walk reads it, its magnitude and sign, then the exponent
// field a double of that magnitude has (0 for a subnormal, null for zero), in derived
// tables that compute them once per record. The server has no way to read a double's bits,
// so the exponent comes from its logarithm, set right where the logarithm rounds across a
// power of two; powers of two and divisions by them are exact in doubles.
QString ExponentRows(const TAggregateStatement& Statement)
{
    QString numbers = QStringLiteral(
                          "(SELECT *, ABS(CAST(%1 AS DOUBLE)) AS cc_a, CAST(%1 AS DOUBLE) < 0 AS cc_neg FROM %2")
                          .arg(Statement.ValueColumn, Statement.Table);
    if (!Statement.Condition.isEmpty())
        numbers += QStringLiteral(" WHERE ") + Statement.Condition;
    numbers += QStringLiteral(") AS cc_numbers");
    // Within a normal double's exponents, so that no power of two below leaves the range
    // (the logarithm of the largest double rounds up to 1024).
    const QString guess = QStringLiteral("GREATEST(LEAST(FLOOR(LOG2(cc_a)), 1023), -1022)");
    return QStringLiteral(
               "(SELECT *, CASE WHEN cc_a IS NULL OR cc_a = 0 THEN NULL WHEN cc_a < 2.2250738585072014e-308 THEN 0 "
               "ELSE %1 - (POW(2, %1) > cc_a) + (%1 < 1023 AND POW(2, LEAST(%1 + 1, 1023)) <= cc_a) + 1023 END "
               "AS cc_exp FROM %2) AS cc_rows")
        .arg(guess, numbers);
}

// The power of two of a number's steps of 2^-1074, 0 for zero.
const QString Shift = QStringLiteral("COALESCE(GREATEST(cc_exp, 1) - 1, 0)");
// The number of steps of that power, a whole number below 2^53: the magnitude divided by
// 2^(shift - 1074), or, where that power is below a normal double's, multiplied by its
// inverse in two powers that each stay within a double's range.
const QString Mantissa =
    QStringLiteral("(CASE WHEN %1 < 52 THEN cc_a * POW(2, 537) * POW(2, 537 - %1) ELSE cc_a / POW(2, %1 - 1074) END)")
        .arg(Shift);

QString AggregateOf(const TAggregateStatement& Statement)
{
    switch (Statement.Function) {
    case afCount:
        return QStringLiteral("COUNT(*)");
    case afSum:
        // The mantissa as a whole number, moved by the shift's rest after the scale of 11
        // bits: below 2^63, so a BIGINT holds it, and the server adds BIGINTs as exact
        // decimals, which never round or wrap.
        return QStringLiteral(
                   "CAST(SUM(CASE WHEN cc_a IS NULL THEN NULL WHEN cc_a = 0 THEN 0 ELSE "
                   "(CASE WHEN cc_neg THEN -1 ELSE 1 END) * CAST(%2 * POW(2, %1 MOD 11) AS SIGNED) END) AS CHAR)")
            .arg(Shift, Mantissa);
    case afMin:
    case afMax:
        // The extreme comes in the column's own type, so the cursor reads it exactly as it
        // reads each record's value; null counts as 0, as it reads.
        return QStringLiteral("%1(COALESCE(%2, 0))")
            .arg(Statement.Function == afMin ? QStringLiteral("MIN") : QStringLiteral("MAX"), Statement.ValueColumn);
    }
    return {};
}

}  // namespace

QString MariaDbExactText(const QString& Sql)
{
    return QStringLiteral("(CONVERT(%1 USING utf8mb4) COLLATE utf8mb4_nopad_bin)").arg(Sql);
}

QString MariaDbAggregateSql(const TAggregateStatement& Statement)
{
    // A FLOAT is read from its shortest text, which the server does not write the same way;
    // a total order of several columns has no single key to order the groups by.
    if (Statement.ValueFromText || !Statement.OrderExpressions.isEmpty())
        return {};
    TAggregateStatement statement = Statement;
    // Grouped by what the select list reads (an exact text), which is what tells groups apart.
    statement.GroupColumns = Statement.GroupSelect;
    // Neither a DOUBLE nor a DECIMAL can hold a NaN or an infinity.
    TAggregateExpressions expressions{AggregateOf(statement), QStringLiteral("0"), {}, {}};
    if (statement.Function == afSum) {
        expressions.Scale = QStringLiteral("(%1 DIV 11 * 11)").arg(Shift);
        expressions.Rows = ExponentRows(statement);
    }
    return GroupedAggregateSql(statement, expressions);
}
