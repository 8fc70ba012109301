/*
 * Holds one process-wide watcher pointer, null until SetLoadProgress stores one; a later call
 * replaces it.
 */
#include "sources/LoadProgress.h"

namespace {
ILoadProgress* watcher = nullptr;
}  // namespace

void SetLoadProgress(ILoadProgress* Watcher)
{
    watcher = Watcher;
}

ILoadProgress* LoadProgress()
{
    return watcher;
}

ELoadCancelled::ELoadCancelled() : Exception(QStringLiteral("Loading cancelled.")) {}
