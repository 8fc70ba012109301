// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Exception.h"

#include <QtGlobal>

// How a long load tells whoever watches it how far it has got, and learns that the user
// wants it stopped. The sources declare it and the program installs a watcher that shows a
// progress window; without one a load runs as it always did.
class ILoadProgress {
public:
    virtual ~ILoadProgress() = default;
    // A walk over the records begins; Total is about how many it will read where the engine
    // can tell without reading them, else -1. Only an estimate: the walk may read more or
    // fewer, and what it builds never depends on it.
    virtual void LoadBegins(qint64 Total) = 0;
    // Now and then during the walk, with the records read so far. Raising (ELoadCancelled for the user's Cancel) ends the load as any
    // failure does.
    virtual void LoadAdvanced(qint64 Read) = 0;
    // Just before LoadAdvanced, where the walk knows which share of its work is done (from
    // 0 to 1, never going back): a walk in slices of a key range, whatever its filter keeps.
    virtual void LoadShareDone(double Share) { (void)Share; }
    // The walk has ended, whichever way.
    virtual void LoadEnds() = 0;
};

// The watcher of every load from now on (null for none). Not owned.
void SetLoadProgress(ILoadProgress* Watcher);
ILoadProgress* LoadProgress();

// The failure a load ends with when the user cancels it: an abort, which the error box
// leaves unsaid, since the user asked for it.
class ELoadCancelled : public EAbort {
public:
    ELoadCancelled();
};
