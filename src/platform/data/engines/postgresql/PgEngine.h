// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Engine.h"

// PostgreSQL through libpq. Queries stream forward one row at a time; every wait for the
// server is bounded by the alias' timeout.
std::unique_ptr<TEngineConnection> ConnectPostgreSQL(const TDatabaseAlias& Alias);
