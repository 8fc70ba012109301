// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Control.h"
#include "platform/forms/WidgetPeer.h"

#include <QWidget>

// A plain visual component on screen: what the program's charts and grids do to appear.
class TTestPanel : public TControl {
    CC_CLASS(TTestPanel)
public:
    explicit TTestPanel(TComponent* AOwner) : TControl(AOwner) { AttachWidgetPeer(*this, new QWidget); }
};
