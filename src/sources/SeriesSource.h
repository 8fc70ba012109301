// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/SeriesSourceLink.h"
#include "platform/core/Component.h"
#include "sources/SeriesSourceClass.h"

#include <cstdint>

class TChartSeries;
class TCustomAxisPanel;

enum TSourceLoadMode : std::uint8_t { lmClear = 0, lmAppend = 1 };

// A non-visual component that fills one chart series with points from outside the chart.
// It is attached to one series, switched on and off through Active, and rebuilds the
// series' points on every Load. The series reaches it through ISeriesSource.
//
// Class queries (Available, Description, Editor, HasNew, HasSeries) are answered by the
// class object: TSeriesSource::StaticClass().Available(chart), or source->ClassType()...
// for an instance. A descendant changes an answer by declaring its own static
// ClassAvailable, ClassDescription, ... next to CC_SOURCE_CLASS.
class TSeriesSource : public TComponent, public ISeriesSource {
    CC_SOURCE_CLASS(TSeriesSource)
public:
    explicit TSeriesSource(TComponent* AOwner);

    bool Active() const override { return FActive; }
    // Switching on with a series loads it (except while streaming); switching off clears it
    // unless LoadMode is lmAppend, KeepDataOnClose is set, or either side is being destroyed.
    virtual void SetActive(bool Value);

    TSourceLoadMode LoadMode() const { return FLoadMode; }
    void SetLoadMode(TSourceLoadMode Value) { FLoadMode = Value; }

    TChartSeries* Series() const override { return FSeries; }
    // Closes the source, then links it to Value (which lists it as its data source without
    // the hand-over). After it the source is inactive; nothing is loaded.
    void SetSeries(TChartSeries* Value) override;

    // Class queries of the base class.
    static bool ClassAvailable(TCustomAxisPanel* AChart);
    static QString ClassDescription();
    static const TMetaClass* ClassEditor();
    static bool ClassHasNew();
    // True when ASeries' data source is of exactly the asked class (names compared
    // without case); descendants of that class do not count.
    static bool ClassHasSeries(const TSeriesSourceClass& Asked, TChartSeries* ASeries);

    // Does nothing while the source is being read from a stream or destroyed.
    void Close() override;
    // Rebuilds the points of Series from scratch. Called without checking Series, so an
    // override returns without effect when Series is null or there is nothing to read.
    virtual void Load();
    void Open() override;

    // Loads again when active, except while streaming. The series reaches it through its
    // interface; source classes do not change it.
    void Refresh() final;

    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    // Set when switching off should leave the series' points in place.
    bool KeepDataOnClose = false;

    // ISeriesSource
    TComponent* SourceComponent() override { return this; }
    void StoreSeries(TChartSeries* Value) override { FSeries = Value; }
    bool IsAvailableFor(TCustomAxisPanel* AChart) const override { return ClassType().Available(AChart); }

protected:
    void Destroy() override;

private:
    bool FActive = false;
    TSourceLoadMode FLoadMode = lmClear;
    TChartSeries* FSeries = nullptr;
};
