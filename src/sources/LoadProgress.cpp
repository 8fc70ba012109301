// SPDX-License-Identifier: MIT
#include "sources/LoadProgress.h"

namespace {
// Holds one process-wide watcher pointer, which must be reset before the watcher it names is
// destroyed.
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

ELoadCancelled::ELoadCancelled() : EAbort(QStringLiteral("Loading cancelled.")) {}
