// SPDX-License-Identifier: MIT
#include "MariaDbEngine.h"

#include "platform/data/EngineRegistry.h"

// MySQL speaks the same protocol and SQL as far as the program needs.
const TEngineKind& MariaDbEngineKind()
{
    static const TEngineKind kind{{QStringLiteral("mariadb"), QStringLiteral("mysql")}, false, 30, {}, ConnectMariaDb};
    return kind;
}
