// SPDX-License-Identifier: MIT
// The table's side of an aggregate on the engine: the parts of the statement come from the
// table's own checked names and compiled filter, never from outside text.
#include "Table.h"

#include "AggregateRows.h"
#include "DBError.h"
#include "Engine.h"
#include "FilterCompiler.h"

namespace {

QString AggregateColumnName(TAggregateFunction Function)
{
    switch (Function) {
    case afCount:
        return QStringLiteral("count");
    case afSum:
        return QStringLiteral("sum");
    case afMin:
        return QStringLiteral("min");
    case afMax:
        return QStringLiteral("max");
    }
    return {};
}

}  // namespace

TAggregateRowsPtr TTable::Aggregate(const QStringList& GroupFields, TAggregateFunction Function,
                                    const QString& ValueField)
{
    CheckActive();
    CheckBrowseMode();
    try {
        TAggregateStatement statement;
        statement.Table = FQuotedTable;
        statement.Function = Function;
        std::vector<TAggregateRows::TColumnType> columns;
        for (const QString& name : GroupFields) {
            const int i = FieldByName(name)->Index();
            statement.GroupColumns << FQuotedColumns[i];
            statement.GroupSelect << FConnection->SelectSql(FQuotedColumns[i], FTypes[static_cast<size_t>(i)]);
            columns.push_back({FColumnNames[i], FTypes[static_cast<size_t>(i)]});
        }
        // A sum comes as a number of whatever width the engine adds in.
        TFieldType aggregateType = Function == afCount ? ftInteger : ftFloat;
        if (Function != afCount) {
            const int v = FieldByName(ValueField)->Index();
            statement.ValueColumn = FQuotedColumns[v];
            statement.ValueFromText = FEngineColumns[static_cast<size_t>(v)].NumberFromText;
            // An extreme comes in the column's own type.
            if (Function != afSum)
                aggregateType = FTypes[static_cast<size_t>(v)];
        }
        columns.push_back({AggregateColumnName(Function), aggregateType});
        // A sum comes in exact parts: the whole number of steps as text, and its scale.
        const int sumColumn = Function == afSum ? static_cast<int>(columns.size()) - 1 : -1;
        if (Function == afSum) {
            columns.back().Type = ftString;
            columns.push_back({QStringLiteral("scale"), ftInteger});
        }
        if (Function != afCount) {
            const TFieldType valueType = FTypes[static_cast<size_t>(FieldByName(ValueField)->Index())];
            if (valueType == ftFloat || valueType == ftCurrency) {
                statement.ReportNonFinite = true;
                columns.push_back({QStringLiteral("nonfinite"), ftBoolean});
            }
        }
        // Groups are ordered by the smallest key of their records, so only a table read in
        // the order of its own key columns gives the engine an order to put them in.
        if (!FOrderSql.isEmpty())
            statement.OrderExpressions = FOrderSql;
        else if (FKeyed && FRowidSql.isEmpty())
            for (int k : FKeyColumns)
                statement.KeyColumns << FQuotedColumns[k];
        if (FCompiledFilter)
            statement.Condition = FCompiledFilter->Sql;

        const QString sql = FConnection->AggregateSql(statement);
        if (sql.isEmpty())
            return {};
        if (!FConnection->ConcurrentStatements())
            Park();
        TAggregateRowsPtr rows(new TAggregateRows(nullptr));
        // The rows are read whole and the statement finished here, also when reading fails.
        std::unique_ptr<TEngineCursor> cursor = FConnection->Query(sql, FCompiledFilter ? FCompiledFilter->Params
                                                                                        : QVariantList());
        rows->Fill(*cursor, columns, sumColumn);
        return rows;
    } catch (...) {
        RethrowForComponent(this);
    }
}
