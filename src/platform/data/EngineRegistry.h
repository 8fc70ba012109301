// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

struct TDatabaseAlias;
class TEngineConnection;

// One database engine as the program knows it: the driver names an alias may give it, the
// keys its aliases take and how to connect. Each engine's folder under engines/ defines one
// (see the list in EngineRegistry.cpp); nothing outside that folder names the engine.
struct TEngineKind {
    // The names a "driver" key may give, lower-case; the first is the one shown.
    QStringList DriverNames;
    // The database is a file (its path counts from the aliases file's folder) rather than a
    // server's: such an alias takes no host, port, user or password.
    bool FileDatabase = false;
    // Seconds of "timeout" where the alias gives none.
    int DefaultTimeout = 30;
    // Keys of this engine's aliases beyond the common ones.
    QStringList ExtraKeys;
    // Connects to the database the alias names; raises EDBEngineError worded by the engine.
    std::unique_ptr<TEngineConnection> (*Connect)(const TDatabaseAlias& Alias) = nullptr;

    const QString& Name() const { return DriverNames.front(); }
};

// Every engine, in the order of the list.
const QList<const TEngineKind*>& Engines();
// The engine a driver name stands for (any of its names, in any case); null for none.
const TEngineKind* FindEngine(const QString& DriverName);
// The engine of Alias.Driver; raises EDatabaseError naming the alias and the known drivers.
const TEngineKind& EngineOf(const TDatabaseAlias& Alias);
// The shown names of every engine, "sqlite, postgresql, ...", for messages.
QString EngineNamesText();
