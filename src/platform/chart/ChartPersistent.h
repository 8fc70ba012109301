// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartRanges.h"
#include "platform/core/Font.h"
#include "platform/core/Object.h"

#include <functional>

// The base of the small setting objects of a chart and its series (pens, brushes, walls,
// axes, marks). Every setter compares first and reports a real change through OnChange,
// which the owning series or chart binds to its repaint.
class TChartPersistent : public TPersistent {
    CC_CLASS(TChartPersistent)
public:
    std::function<void()> OnChange;

protected:
    void Changed()
    {
        if (OnChange)
            OnChange();
    }
    template <class T, class V>
    void SetField(T& Field, const V& Value)
    {
        if (Field == Value)
            return;
        Field = Value;
        Changed();
    }
    // Lets a nested setting object report its changes as ours.
    void Adopt(TChartPersistent& Child)
    {
        Child.OnChange = [this] { Changed(); };
    }
    void Adopt(TFont& Font)
    {
        Font.OnChange = [this] { Changed(); };
    }
};
