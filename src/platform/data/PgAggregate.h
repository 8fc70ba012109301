#pragma once

#include "platform/data/Aggregate.h"

#include <QString>

// PostgreSQL's form of an aggregate statement: GROUP BY the group columns, the groups
// ordered by the smallest key of their records. Empty where the table's records are not
// ordered by one key column (several key columns, or the row key of a table without a
// primary key), which this form cannot order by.
QString PgAggregateSql(const TAggregateStatement& Statement);
