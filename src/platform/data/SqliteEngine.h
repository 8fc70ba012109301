#pragma once

#include "platform/data/Engine.h"

#include <functional>

// SQLite through its C interface: a database file opened for reading and writing, never
// created (a missing file is an error, not a new empty database).
std::unique_ptr<TEngineConnection> ConnectSqlite(const TDatabaseAlias& Alias);

// The field type of an SQLite column by its declared type, as SQLite's own affinity rules
// read it, with dates, times, booleans and currency told apart by name.
TFieldType SqliteFieldType(const QString& DeclaredType);

// Tests: called while a read view forms, after each reader has joined it (Joined readers
// so far), on the thread that forms it. Empty for none.
void SetSqliteReadViewHook(std::function<void(int Joined)> Hook);
// Whether the library offers snapshots, which a read view in WAL mode then uses instead of
// holding the write lock while its readers join.
bool SqliteHasSnapshots();
