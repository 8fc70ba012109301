// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Exception.h"

#include <QtGlobal>

// How many points a cross-tab load may build: every group series holds a point for every
// label, so a load of G groups over L labels needs G x L of them, whatever the number of
// records. Past the budget the load fails like any failed load, before the points would
// fill the machine's memory (where an allocation that fails inside the platform ends the
// program instead of raising).
//
// The budget is CROSSCHART_MAX_POINTS when set, else a share of the memory the program may
// use (the machine's, or less where the address space or data size of the process is
// limited) at the memory one point costs with its label, its series' share and the paint.

// The failure of a load that needs more points than the budget allows.
class EPointBudget : public Exception {
public:
    EPointBudget(qint64 Points, qint64 Budget);
};

qint64 CrossTabPointBudget();
// Tests: a budget of this many points; 0 gives the default back.
void SetCrossTabPointBudget(qint64 Points);

// Raises EPointBudget when a load would hold Groups x Labels points, more than Budget
// (CrossTabPointBudget, taken once as the load begins; 0: no budget taken yet, the default).
void CheckCrossTabPoints(qint64 Groups, qint64 Labels, qint64 Budget);
// Inside a catch handler for std::bad_alloc of a load that had built Points: the same
// failure, the memory having allowed no more than those.
[[noreturn]] void RaiseOutOfMemory(qint64 Points);
