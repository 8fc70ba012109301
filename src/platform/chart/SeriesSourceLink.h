// SPDX-License-Identifier: MIT
#pragma once

class TChartSeries;
class TComponent;
class TCustomAxisPanel;

// How the chart pack reaches a series source, a component of a higher layer that fills a
// series from outside (found with dynamic_cast<ISeriesSource*>(component)).
class ISeriesSource {
public:
    virtual ~ISeriesSource() = default;
    // The source component itself.
    virtual TComponent* SourceComponent() = 0;
    // The series the source fills (its FSeries), or null.
    virtual TChartSeries* Series() const = 0;
    virtual bool Active() const = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void Refresh() = 0;
    // Through the source's virtual setter of Series (closes, relinks, sets the series'
    // DataSource).
    virtual void SetSeries(TChartSeries* Value) = 0;
    // FSeries := Value, no setter, no side effect. The series uses it in the hand-over,
    // and with null when it drops a source that another replaced.
    virtual void StoreSeries(TChartSeries* Value) = 0;
    // The source class's Available(Chart).
    virtual bool IsAvailableFor(TCustomAxisPanel* Chart) const = 0;
};
