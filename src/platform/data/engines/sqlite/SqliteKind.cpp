// SPDX-License-Identifier: MIT
#include "SqliteEngine.h"

#include "platform/data/EngineRegistry.h"

// A read that meets another program's lock on the file waits for less time than a server's
// answer: a read that waits holds the window.
const TEngineKind& SqliteEngineKind()
{
    static const TEngineKind kind{
        {QStringLiteral("sqlite"), QStringLiteral("sqlite3"), QStringLiteral("qsqlite")}, true, 5, {}, ConnectSqlite};
    return kind;
}
