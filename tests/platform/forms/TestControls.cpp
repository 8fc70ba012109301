// SPDX-License-Identifier: MIT
#include "TestControls.h"

// Registers TTestPanel as a side effect of initialising a namespace-scope constant.
CC_DEFINE_CLASS(TTestPanel, TControl)

namespace {
const bool registered = (RegisterClass(TTestPanel::StaticClass()), true);
}
