// SPDX-License-Identifier: MIT
#include "EngineRegistry.h"

#include "Alias.h"
#include "DBError.h"

#include <QCoreApplication>

// The engines, one line each. Each engine's folder defines the function named here (in its
// *Kind.cpp); calling it is also what keeps that folder's code in the program, since the
// linker leaves out of a static library whatever nothing refers to.
#define CC_EACH_ENGINE(X)   \
    X(SqliteEngineKind)     \
    X(PostgreSqlEngineKind) \
    X(ClickHouseEngineKind) \
    X(MariaDbEngineKind)

#define CC_DECLARE_ENGINE(Kind) const TEngineKind& Kind();
CC_EACH_ENGINE(CC_DECLARE_ENGINE)
#undef CC_DECLARE_ENGINE

const QList<const TEngineKind*>& Engines()
{
#define CC_LIST_ENGINE(Kind) &Kind(),
    static const QList<const TEngineKind*> engines = {CC_EACH_ENGINE(CC_LIST_ENGINE)};
#undef CC_LIST_ENGINE
    return engines;
}

const TEngineKind* FindEngine(const QString& DriverName)
{
    const QString name = DriverName.trimmed().toLower();
    for (const TEngineKind* engine : Engines())
        if (engine->DriverNames.contains(name))
            return engine;
    return nullptr;
}

QString EngineNamesText()
{
    QStringList names;
    for (const TEngineKind* engine : Engines())
        names << engine->Name();
    return names.join(QStringLiteral(", "));
}

const TEngineKind& EngineOf(const TDatabaseAlias& Alias)
{
    if (const TEngineKind* engine = FindEngine(Alias.Driver))
        return *engine;
    throw EDatabaseError(QCoreApplication::translate("Alias", "Alias %1: unknown driver '%2' (use %3)")
                             .arg(Alias.Name, Alias.Driver, EngineNamesText()));
}
