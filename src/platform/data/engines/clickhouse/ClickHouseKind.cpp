// SPDX-License-Identifier: MIT
#include "ClickHouseEngine.h"

#include "platform/data/EngineRegistry.h"

// Builds the engine's registry entry once, on the first call, and returns it thereafter.
const TEngineKind& ClickHouseEngineKind()
{
    static const TEngineKind kind{{QStringLiteral("clickhouse")}, false, 30, {}, ConnectClickHouse};
    return kind;
}
