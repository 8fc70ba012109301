// SPDX-License-Identifier: MIT
#include "ClickHouseAggregate.h"

namespace {

// The bits of a record's number as the program reads it (a Float32 from its text: its own
// value widened to a double is not the number the text shows), through the number's bytes,
// since this server version reinterprets no float as an integer directly. The server
// computes a repeated expression once per record.
QString Bits(const TAggregateStatement& Statement)
{
    const QString& value = Statement.ValueColumn;
    return QStringLiteral("reinterpretAsUInt64(reinterpretAsString(%1))")
        .arg(Statement.ValueFromText ? QStringLiteral("toFloat64(toString(%1))").arg(value)
                                     : QStringLiteral("toFloat64(%1)").arg(value));
}

// A double's exponent field, and its shift: the power of two of its steps of 2^-1074.
QString Exponent(const TAggregateStatement& Statement)
{
    return QStringLiteral("bitAnd(bitShiftRight(%1, 52), 2047)").arg(Bits(Statement));
}
QString Shift(const TAggregateStatement& Statement)
{
    return QStringLiteral("(greatest(%1, 1) - 1)").arg(Exponent(Statement));
}

QString AggregateOf(const TAggregateStatement& Statement)
{
    const QString& value = Statement.ValueColumn;
    switch (Statement.Function) {
    case afCount:
        return QStringLiteral("count()");
    case afSum: {
        // The mantissa, moved by the shift's rest after the scale of 11 bits, stays below
        // 2^63, and the parts add as 38-digit decimals, which never wrap where Int64 would
        // (the server version the program supports has no 128-bit integers). A NaN or an
        // infinity is reported apart and makes the load walk.
        const QString bits = Bits(Statement);
        return QStringLiteral(
                   "toString(sum(toDecimal128(bitShiftLeft(bitOr(bitAnd(%1, 4503599627370495), "
                   "if(%2 = 0, 0, 4503599627370496)), %3 % 11), 0) * if(bitShiftRight(%1, 63) = 1, -1, 1)))")
            .arg(bits, Exponent(Statement), Shift(Statement));
    }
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
    TAggregateExpressions expressions{
        AggregateOf(Statement),
        // A NaN or an infinity is no amount; only Float columns can hold one.
        QStringLiteral("max(NOT isFinite(toFloat64(ifNull(%1, 0))))").arg(Statement.ValueColumn),
        {},
        {}};
    if (Statement.Function == afSum)
        expressions.Scale = QStringLiteral("intDiv(%1, 11) * 11").arg(Shift(Statement));
    return GroupedAggregateSql(Statement, expressions);
}
