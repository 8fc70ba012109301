#include "ChangeFollower.h"

#include "Table.h"

#include "platform/core/Exception.h"

TChangeFollower::TChangeFollower(TTable& Table, std::function<void()> OnChanged)
    : FTable(Table), FOnChanged(std::move(OnChanged))
{
    QObject::connect(&FTimer, &QTimer::timeout, [this] { Check(); });
}

void TChangeFollower::Start(int IntervalMs)
{
    FTimer.start(IntervalMs);
}

bool TChangeFollower::Check()
{
    if (FTable.State() != dsBrowse || FTable.ControlsDisabled() || FTable.Streaming())
        return false;
    bool changed = false;
    try {
        changed = FTable.ChangedElsewhere();
    } catch (const Exception&) {
        // A look that fails is no news: the next load, if any, says what is wrong.
        return false;
    }
    if (!changed)
        return false;
    if (FOnChanged)
        FOnChanged();
    return true;
}
