// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/FileSignature.h"

#include <QTimer>

#include <functional>

class TTable;

// Follows the commits of other programs to a table's database: on an idle timer it asks
// the engine whether anything was committed since the last look, and when so calls
// OnChanged (which reopens the table, say). It looks only while the table rests (open,
// browsing, no walk running, its data sources not held off), never during a load, and
// only where the engine can tell cheaply and exactly (TTable::CanSeeChanges).
//
// An SQLite file is watched as a file too: one moved over the name, written over in place
// or truncated counts as a change, which the open connection would never see. And once a
// reload has failed and left the table closed (the table renamed away, the file gone), the
// file is still watched, so that a change brings the next reload by itself.
class TChangeFollower {
public:
    TChangeFollower(TTable& Table, std::function<void()> OnChanged);

    void Start(int IntervalMs);
    void Stop() { FTimer.stop(); }
    bool Running() const { return FTimer.isActive(); }

    // One look now; true when OnChanged ran.
    bool Check();

private:
    // The file of the table's SQLite alias; empty for a server or an alias that does not
    // resolve.
    QString WatchedFile() const;
    // Watches File from now on, as it is now.
    void Watch(const QString& File);

    TTable& FTable;
    bool FSawOpen = false;  // the table was open at some look: closed now, it is waited for
    bool FSeenTaken = false;
    QString FWatched;  // WatchedFile, resolved at the first start and after each reload
    TFileSignature FSeen;
    std::function<void()> FOnChanged;
    QTimer FTimer;
};
