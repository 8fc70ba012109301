// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Engine.h"

// ClickHouse through its HTTP interface: each query is one request whose rows stream in
// the TabSeparated format as they arrive. The engine has no transactions and no bound
// parameters (values go in as literals we render), and a table's records are ordered by
// its sorting key; for a Distributed table, by the sorting key of the tables it spreads
// over.
std::unique_ptr<TEngineConnection> ConnectClickHouse(const TDatabaseAlias& Alias);

// A column type as ClickHouse names it ("Nullable(Float64)", "LowCardinality(String)") as
// the data set's field type.
TFieldType ClickHouseFieldType(const QString& Type);
