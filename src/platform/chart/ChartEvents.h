// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Object.h"

#include <functional>

class TChartSeries;

enum TChartSeriesEvent {
    seAdd,
    seRemove,  // sent while the series is still in the chart's list
    seChangeTitle,
    seChangeColor,
    seSwap,
    seChangeActive,
    seDataChanged,  // points appended, deleted, cleared or written; listeners should
                    // coalesce their rebuild, as a load raises it once per update
    seAfterRemove,  // sent once the series has left the list
};

// Keys and buttons held during a mouse event.
enum TShiftStateFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6,
};
using TShiftState = unsigned;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

// Whatever a chart tells its listeners.
class TChartEvent : public TObject {
    CC_CLASS(TChartEvent)
public:
    TChartEvent() = default;
};

class TSeriesEvent : public TChartEvent {
    CC_CLASS(TSeriesEvent)
public:
    TSeriesEvent() = default;
    TSeriesEvent(TChartSeriesEvent AEvent, TChartSeries* ASeries) : Event(AEvent), Series(ASeries) {}

    TChartSeriesEvent Event = seAdd;
    TChartSeries* Series = nullptr;
};

// A setting of the chart itself changed.
enum TChartChange {
    ccView3D,         // View3D switched
    ccView3DOptions,  // rotation, elevation, zoom, offsets, perspective, depth percent
    ccAxes,           // axis range (zoom, scroll) or axis settings
    ccSettings,       // any other look setting (title, legend, walls, palette, ...)
};

class TChartChangeEvent : public TChartEvent {
    CC_CLASS(TChartChangeEvent)
public:
    TChartChangeEvent() = default;
    explicit TChartChangeEvent(TChartChange AChange) : Change(AChange) {}

    TChartChange Change = ccSettings;
};

// A mouse event over the chart, passed to the listeners after OnMouseMove (for a move)
// and before the chart's own mouse work. A listener that takes the event over (a toolbar
// mode that drags the 3D view) sets Handled, and the chart then leaves the event alone.
enum TChartMouseAction { cmaDown, cmaMove, cmaUp };

class TChartMouseEvent : public TChartEvent {
    CC_CLASS(TChartMouseEvent)
public:
    TChartMouseEvent() = default;
    TChartMouseEvent(TChartMouseAction AAction, TMouseButton AButton, TShiftState AShift, int AX, int AY)
        : Action(AAction), Button(AButton), Shift(AShift), X(AX), Y(AY)
    {}

    TChartMouseAction Action = cmaMove;
    TMouseButton Button = mbLeft;
    TShiftState Shift = 0;
    int X = 0;
    int Y = 0;
    mutable bool Handled = false;
};

class IChartEventListener {
public:
    virtual ~IChartEventListener() = default;
    virtual void ChartEvent(const TChartEvent& AEvent) = 0;
};

using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
