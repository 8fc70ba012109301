// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Engine.h"

#include <functional>

// SQLite through its C interface: a database file opened for reading and writing, never
// created (a missing file is an error, not a new empty database).
std::unique_ptr<TEngineConnection> ConnectSqlite(const TDatabaseAlias& Alias);

// The field type of an SQLite column by its declared type, as SQLite's own affinity rules
// read it, with dates, times, booleans and currency told apart by name.
TFieldType SqliteFieldType(const QString& DeclaredType);

// The wait for another program's lock on a database file, the busy handler of every
// connection: after the Attempt'th refusal in a row (from 0), WaitedMs after the first,
// sleeps a moment and answers whether to try again, false once TimeoutMs have passed.
// The alias's timeout bounds it; a post waits through it the same way as a read.
bool SqliteLockWait(int Attempt, qint64 WaitedMs, int TimeoutMs);
// Called on the waiting thread when a wait for a lock begins (the window shows it is
// busy). Empty for none.
void SetSqliteLockWaitHook(std::function<void()> Hook);

// Tests: called while a read view forms, after each reader has joined it (Joined readers
// so far), on the thread that forms it. Empty for none.
void SetSqliteReadViewHook(std::function<void(int Joined)> Hook);
// Whether the library offers snapshots, which a read view in WAL mode then shares instead
// of checking that no commit came while its readers joined.
bool SqliteHasSnapshots();
