// SPDX-License-Identifier: MIT
#include "PgAggregate.h"

namespace {

// The bits of each record's number as the program reads it, in a derived table that
// computes them once per record. The number is read as a double the way the walk reads it
// (a real from its text, whole numbers and numerics converted by the server, which rounds
// to nearest as the program does); NaN, the infinities and numerics past a double give
// none here and are reported apart.
QString BitsRows(const TAggregateStatement& Statement)
{
    const QString& value = Statement.ValueColumn;
    const QString number = Statement.ValueFromText
                               ? QStringLiteral("CAST(CAST(%1 AS text) AS double precision)").arg(value)
                               : QStringLiteral("CAST(%1 AS double precision)").arg(value);
    const QString finite = Statement.ValueFromText ? number : value;
    QString rows = QStringLiteral(
                       "(SELECT *, CASE WHEN %1 BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308 "
                       "THEN CAST(CAST('x' || encode(float8send(%2), 'hex') AS bit(64)) AS bigint) END AS cc_bits "
                       "FROM %3")
                       .arg(finite, number, Statement.Table);
    if (!Statement.Condition.isEmpty())
        rows += QStringLiteral(" WHERE ") + Statement.Condition;
    return rows + QStringLiteral(") AS cc_rows");
}

// A double's exponent field, and its shift: the power of two of its steps of 2^-1074.
const QString Exponent = QStringLiteral("((cc_bits >> 52) & 2047)");
const QString Shift = QStringLiteral("(GREATEST(%1, 1) - 1)").arg(Exponent);

QString AggregateOf(const TAggregateStatement& Statement)
{
    const QString& value = Statement.ValueColumn;
    switch (Statement.Function) {
    case afCount:
        return QStringLiteral("count(*)");
    case afSum:
        // The mantissa, moved by the shift's rest after the scale of 11 bits, stays below
        // 2^63; the server adds whole bigints as numerics, which never round or wrap.
        return QStringLiteral(
                   "CAST(sum(CASE WHEN cc_bits < 0 THEN -1 ELSE 1 END * "
                   "(((cc_bits & 4503599627370495) | CASE WHEN %1 = 0 THEN 0 ELSE 4503599627370496 END) "
                   "<< CAST(%2 % 11 AS integer))) AS text)")
            .arg(Exponent, Shift);
    case afMin:
    case afMax:
        // The extreme comes in the column's own type, so the driver turns it into a number
        // exactly as it turns each record's value; null counts as 0, as it reads.
        return QStringLiteral("%1(COALESCE(%2, 0))")
            .arg(Statement.Function == afMin ? QStringLiteral("min") : QStringLiteral("max"), value);
    }
    return {};
}

}  // namespace

QString PgAggregateSql(const TAggregateStatement& Statement)
{
    TAggregateExpressions expressions{
        AggregateOf(Statement),
        // NaN is above every number here, the infinities and numerics past a double outside.
        QStringLiteral("bool_or(NOT (%1 BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308))")
            .arg(Statement.ValueColumn),
        {},
        {}};
    if (Statement.Function == afSum) {
        expressions.Scale = QStringLiteral("(%1 / 11 * 11)").arg(Shift);
        expressions.Rows = BitsRows(Statement);
    }
    return GroupedAggregateSql(Statement, expressions);
}
