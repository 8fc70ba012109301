// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Aggregate.h"

#include <QString>

// PostgreSQL's form of an aggregate statement (see GroupedAggregateSql).
QString PgAggregateSql(const TAggregateStatement& Statement);
