#include "ClickHouseAggregate.h"

namespace {

QString AggregateOf(const TAggregateStatement& Statement)
{
    const QString& value = Statement.ValueColumn;
    switch (Statement.Function) {
    case afCount:
        return QStringLiteral("count()");
    case afSum:
        // Whole numbers add exactly, doubles as doubles (NULLs left out, none at all giving
        // NULL). A Float32 is summed as the program reads it, from its text: its own value
        // widened to a double is not the number the text shows.
        if (Statement.ValueFromText)
            return QStringLiteral("sum(toFloat64(toString(%1)))").arg(value);
        return QStringLiteral("sum(%1)").arg(value);
    case afMin:
    case afMax:
        // Null counts as 0, as it reads.
        return QStringLiteral("%1(ifNull(%2, 0))")
            .arg(Statement.Function == afMin ? QStringLiteral("min") : QStringLiteral("max"), value);
    }
    return {};
}

}  // namespace

QString ClickHouseAggregateSql(const TAggregateStatement& Statement)
{
    // A NaN or an infinity is no amount; only Float columns can hold one.
    return GroupedAggregateSql(
        Statement, {AggregateOf(Statement),
                    QStringLiteral("max(NOT isFinite(toFloat64(ifNull(%1, 0))))").arg(Statement.ValueColumn)});
}
