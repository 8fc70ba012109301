#pragma once

#include "platform/data/Engine.h"

// SQLite through its C interface: a database file opened for reading and writing, never
// created (a missing file is an error, not a new empty database).
std::unique_ptr<TEngineConnection> ConnectSqlite(const TDatabaseAlias& Alias);

// The field type of an SQLite column by its declared type, as SQLite's own affinity rules
// read it, with dates, times, booleans and currency told apart by name.
TFieldType SqliteFieldType(const QString& DeclaredType);
