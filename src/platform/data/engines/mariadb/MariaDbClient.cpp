// SPDX-License-Identifier: MIT
#include "MariaDbClient.h"

#include "platform/data/DBError.h"

#include <QLibrary>

#include <mutex>

const TMariaDbClient& MariaDbClient()
{
    static std::mutex guard;
    static TMariaDbClient client;
    static bool loaded = false;
    const std::lock_guard<std::mutex> lock(guard);
    if (loaded)
        return client;
    static QLibrary library;
    library.setFileNameAndVersion(QStringLiteral("mariadb"), 3);
    if (!library.load())
        throw EDBEngineError(EngineErrorLines(QStringLiteral("The MariaDB client library could not be loaded: ") +
                                                  library.errorString(),
                                              0),
                             0);
    TMariaDbClient found;
    bool all = true;
#define CC_MARIADB_RESOLVE(Name)                                                 \
    found.Name = reinterpret_cast<decltype(found.Name)>(library.resolve(#Name)); \
    all = all && found.Name != nullptr;
    CC_MARIADB_CALLS(CC_MARIADB_RESOLVE)
#undef CC_MARIADB_RESOLVE
    if (!all)
        throw EDBEngineError(EngineErrorLines(QStringLiteral(
                                                  "The MariaDB client library lacks a function this program needs: ") +
                                                  library.fileName(),
                                              0),
                             0);
    client = found;
    loaded = true;
    return client;
}
