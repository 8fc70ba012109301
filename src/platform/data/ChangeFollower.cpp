// SPDX-License-Identifier: MIT
#include "ChangeFollower.h"

#include "Alias.h"
#include "EngineRegistry.h"
#include "Table.h"

#include "platform/core/Exception.h"

#include <utility>

TChangeFollower::TChangeFollower(TTable& Table, std::function<void()> OnChanged)
    : FTable(Table), FOnChanged(std::move(OnChanged))
{
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Check(); });
}

void TChangeFollower::Start(int IntervalMs)
{
    // The file as it is at the first start is the one the table reads: a file moved over
    // it before the first look counts as a change too, and so does one moved over it while
    // the following was stopped.
    if (!FSeenTaken)
        Watch(WatchedFile());
    FTimer.start(IntervalMs);
}

void TChangeFollower::Watch(const QString& File)
{
    FWatched = File;
    FSeen = FWatched.isEmpty() ? TFileSignature() : FileSignatureOf(FWatched);
    FSeenTaken = true;
}

QString TChangeFollower::WatchedFile() const
{
    try {
        const TDatabaseAlias alias = ResolveAlias(FTable.DatabaseName());
        return EngineOf(alias).FileDatabase ? alias.Database : QString();
    } catch (const Exception&) {
        return {};
    }
}

bool TChangeFollower::Check()
{
    if (FTable.ControlsDisabled() || FTable.Streaming())
        return false;
    const bool open = FTable.Active();
    if (open && FTable.State() != dsBrowse)
        return false;
    if (!open && !FSawOpen)
        return false;
    FSawOpen = FSawOpen || open;

    if (!FSeenTaken)
        Watch(WatchedFile());
    const QString& file = FWatched;
    const TFileSignature now = file.isEmpty() ? TFileSignature() : FileSignatureOf(file);
    const TFileSignature before = std::exchange(FSeen, now);
    bool changed = false;
    if (open) {
        // Commits show in the engine's counter; the file's signature adds what the open
        // connection cannot see: another file in its place.
        changed = !file.isEmpty() && !SameFileCommittedTo(before, now);
        try {
            changed = FTable.ChangedElsewhere() || changed;
        } catch (const Exception&) {
            // A look that fails is no news: the next load, if any, says what is wrong.
            return false;
        }
    } else {
        changed = !file.isEmpty() && before != now;
    }
    if (!changed)
        return false;
    if (FOnChanged)
        FOnChanged();
    // The reload resolved the alias again: an aliases file edited meanwhile may name
    // another file, which is the one to watch from now on.
    if (const QString resolved = WatchedFile(); resolved != FWatched)
        Watch(resolved);
    return true;
}
