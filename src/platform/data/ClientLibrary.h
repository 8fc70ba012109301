// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/DBError.h"

#include <QLibrary>

#include <mutex>

// An engine's client library, loaded the first time the engine connects rather than at
// every start of the program: Calls is the engine's table of the library's functions,
// which Resolve fills from the library, answering whether it found every one. Raises
// EDBEngineError, naming Product's library and why, where it cannot be loaded or lacks a
// function (then again at the next connection: the user may install it meanwhile).
template <class TCalls>
const TCalls& LoadedClient(const QString& Name, int Version, const QString& Product,
                           bool (*Resolve)(QLibrary& Library, TCalls& Calls))
{
    static std::mutex guard;
    static TCalls calls;
    static bool loaded = false;
    const std::lock_guard<std::mutex> lock(guard);
    if (loaded)
        return calls;
    static QLibrary library;
    library.setFileNameAndVersion(Name, Version);
    if (!library.load())
        throw EDBEngineError(EngineErrorLines(QStringLiteral("The %1 client library could not be loaded: %2")
                                                  .arg(Product, library.errorString()),
                                              0),
                             0);
    TCalls found;
    if (!Resolve(library, found))
        throw EDBEngineError(EngineErrorLines(QStringLiteral(
                                                  "The %1 client library lacks a function this program needs: %2")
                                                  .arg(Product, library.fileName()),
                                              0),
                             0);
    calls = found;
    loaded = true;
    return calls;
}
