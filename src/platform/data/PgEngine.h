#pragma once

#include "platform/data/Engine.h"

// PostgreSQL through Qt's PostgreSQL driver. Queries stream forward only; the driver gives
// the column types.
std::unique_ptr<TEngineConnection> ConnectPostgreSQL(const TDatabaseAlias& Alias);
