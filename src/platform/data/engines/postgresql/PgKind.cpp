// SPDX-License-Identifier: MIT
#include "PgEngine.h"

#include "platform/data/EngineRegistry.h"

// "notify": a channel the program LISTENs on, for writers that NOTIFY it of their commits.
const TEngineKind& PostgreSqlEngineKind()
{
    static const TEngineKind kind{{QStringLiteral("postgresql"), QStringLiteral("postgres"), QStringLiteral("pgsql"),
                                   QStringLiteral("qpsql")},
                                  false,
                                  30,
                                  {QStringLiteral("notify")},
                                  ConnectPostgreSQL};
    return kind;
}
