// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Aggregate.h"

#include <QString>

// ClickHouse's form of an aggregate statement (see GroupedAggregateSql). On a Distributed
// table every shard aggregates its own records and the server merges the partial results,
// the smallest key of each group included, so the groups come in the order of the table's
// first records whichever shard holds them.
QString ClickHouseAggregateSql(const TAggregateStatement& Statement);
