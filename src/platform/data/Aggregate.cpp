// SPDX-License-Identifier: MIT
#include "Aggregate.h"

// Joins a statement's parts and an engine's expressions into one SELECT, or returns an empty
// string when a needed part is missing. The select list runs group columns, aggregate, scale,
// flag, and that order matters to a reader that finds cells by position.
QString GroupedAggregateSql(const TAggregateStatement& Statement, const TAggregateExpressions& Expressions)
{
    if ((Statement.KeyColumns.size() != 1 && Statement.OrderExpressions.isEmpty()) || Statement.Table.isEmpty())
        return {};
    if (Statement.Function != afCount && Statement.ValueColumn.isEmpty())
        return {};
    QStringList select = Statement.GroupSelect;
    select << Expressions.Aggregate;
    QStringList groups = Statement.GroupColumns;
    // Grouping by the scale too can split one group over several rows, which
    // TAggregateRows::MergeSumParts joins again.
    if (!Expressions.Scale.isEmpty()) {
        select << Expressions.Scale;
        groups << Expressions.Scale;
    }
    if (Statement.ReportNonFinite)
        select << Expressions.NonFinite;
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ");
    if (!Expressions.Rows.isEmpty()) {
        sql += Expressions.Rows;
    } else {
        sql += Statement.Table;
        if (!Statement.Condition.isEmpty())
            sql += QStringLiteral(" WHERE ") + Statement.Condition;
    }
    if (groups.isEmpty())
        // Without groups an aggregate still gives a row over no records; no records, no row.
        sql += QStringLiteral(" HAVING count(*) > 0");
    else
        sql += QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", "));
    if (!Statement.OrderExpressions.isEmpty())
        return sql + QStringLiteral(" ORDER BY min(tuple(") + Statement.OrderExpressions.join(QStringLiteral(", ")) +
               QStringLiteral("))");
    // Groups with keys {5, 9} and {2, 7} sort by 5 and 2, so the second comes first.
    return sql + QStringLiteral(" ORDER BY min(") + Statement.KeyColumns.front() + u')';
}
