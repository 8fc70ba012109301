#include "Aggregate.h"

QString GroupedAggregateSql(const TAggregateStatement& Statement, const TAggregateExpressions& Expressions)
{
    if ((Statement.KeyColumns.size() != 1 && Statement.OrderExpressions.isEmpty()) || Statement.Table.isEmpty())
        return {};
    if (Statement.Function != afCount && Statement.ValueColumn.isEmpty())
        return {};
    QStringList select = Statement.GroupSelect;
    select << Expressions.Aggregate;
    if (Statement.ReportNonFinite)
        select << Expressions.NonFinite;
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  Statement.Table;
    if (!Statement.Condition.isEmpty())
        sql += QStringLiteral(" WHERE ") + Statement.Condition;
    if (Statement.GroupColumns.isEmpty())
        // Without groups an aggregate still gives a row over no records; no records, no row.
        sql += QStringLiteral(" HAVING count(*) > 0");
    else
        sql += QStringLiteral(" GROUP BY ") + Statement.GroupColumns.join(QStringLiteral(", "));
    if (!Statement.OrderExpressions.isEmpty())
        return sql + QStringLiteral(" ORDER BY min(tuple(") + Statement.OrderExpressions.join(QStringLiteral(", ")) +
               QStringLiteral("))");
    return sql + QStringLiteral(" ORDER BY min(") + Statement.KeyColumns.front() + u')';
}
