#pragma once

#include <QTimer>

#include <functional>

class TTable;

// Follows the commits of other programs to a table's database: on an idle timer it asks
// the engine whether anything was committed since the last look, and when so calls
// OnChanged (which reopens the table, say). It looks only while the table rests (open,
// browsing, no walk running, its data sources not held off), never during a load, and
// only where the engine can tell cheaply and exactly (TTable::CanSeeChanges).
class TChangeFollower {
public:
    TChangeFollower(TTable& Table, std::function<void()> OnChanged);

    void Start(int IntervalMs);
    void Stop() { FTimer.stop(); }
    bool Running() const { return FTimer.isActive(); }

    // One look now; true when OnChanged ran.
    bool Check();

private:
    TTable& FTable;
    std::function<void()> FOnChanged;
    QTimer FTimer;
};
