// SPDX-License-Identifier: MIT
#include "MariaDbClient.h"

#include "platform/data/ClientLibrary.h"

namespace {

// One lookup per listed call. The run goes on past a missing symbol, which leaves its field null
// and turns the result false, so a partly filled table does not count as resolved.
bool ResolveCalls(QLibrary& Library, TMariaDbClient& Calls)
{
    bool all = true;
#define CC_MARIADB_RESOLVE(Name)                                                 \
    Calls.Name = reinterpret_cast<decltype(Calls.Name)>(Library.resolve(#Name)); \
    all = all && Calls.Name != nullptr;
    CC_MARIADB_CALLS(CC_MARIADB_RESOLVE)
#undef CC_MARIADB_RESOLVE
    return all;
}

}  // namespace

const TMariaDbClient& MariaDbClient()
{
    return LoadedClient<TMariaDbClient>(QStringLiteral("mariadb"), 3, QStringLiteral("MariaDB"), ResolveCalls);
}
