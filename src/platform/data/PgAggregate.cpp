#include "PgAggregate.h"

namespace {

QString AggregateOf(const TAggregateStatement& Statement)
{
    const QString& value = Statement.ValueColumn;
    switch (Statement.Function) {
    case afCount:
        return QStringLiteral("count(*)");
    case afSum:
        // The server's own sum is as exact as the column allows (whole numbers and numerics
        // add without rounding, doubles as doubles), and never fails where the program's
        // adding would not. A real is summed as the program reads it, from its text: its
        // own sum would add in single precision.
        if (Statement.ValueFromText)
            return QStringLiteral("sum(CAST(CAST(%1 AS text) AS double precision))").arg(value);
        return QStringLiteral("sum(%1)").arg(value);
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
    // NaN is above every number here, the infinities and numerics past a double outside.
    return GroupedAggregateSql(
        Statement, {AggregateOf(Statement),
                    QStringLiteral("bool_or(NOT (%1 BETWEEN -1.7976931348623157e308 AND 1.7976931348623157e308))")
                        .arg(Statement.ValueColumn)});
}
