// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Aggregate.h"

#include <QString>

// MariaDB's form of an aggregate statement (see GroupedAggregateSql). Texts group by their
// exact characters (a binary collation without padding), whatever the column's collation
// says, so that "ups" and "UPS" are two groups as the program's case rule has them. Empty
// where the engine leaves the aggregate to the walk.
QString MariaDbAggregateSql(const TAggregateStatement& Statement);

// A text column compared by its exact characters: the column's collation may fold case,
// accents or trailing blanks.
QString MariaDbExactText(const QString& Sql);
