// SPDX-License-Identifier: MIT
#pragma once

#include "common/QtPrinters.h"
#include "platform/chart/ChartEvents.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomAxisPanel.h"
#include "platform/chart/SeriesSourceLink.h"
#include "platform/core/Component.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <ostream>
#include <set>

// Readable failure messages for lists of texts (single texts: common/QtPrinters.h).
inline void PrintTo(const QStringList& Lines, std::ostream* Out)
{
    *Out << '(' << Lines.join(QStringLiteral(", ")).toStdString() << ')';
}

// Records what a chart tells its listeners, as "seAdd:Series1", "ccView3D", ..., and who
// was in the chart's list at that moment.
class TEventRecorder : public IChartEventListener {
public:
    explicit TEventRecorder(TCustomAxisPanel* AChart = nullptr) : Chart(AChart)
    {
        if (Chart)
            Chart->AddListener(this);
    }
    ~TEventRecorder() override
    {
        if (Chart)
            Chart->RemoveListener(this);
    }
    void ChartEvent(const TChartEvent& AEvent) override;
    int Count(const QString& Text) const { return static_cast<int>(Events.count(Text)); }

    TCustomAxisPanel* Chart;
    QStringList Events;
    // For each seRemove: whether the series was still in the chart's list.
    std::vector<bool> ListedOnRemove;
    std::function<void(const TChartEvent&)> Also;
};

// Learns of the destruction of the components it watches.
class TWatch : public TComponent {
public:
    TWatch() : TComponent(nullptr) {}
    void Watch(TComponent* AComponent) { FreeNotification(AComponent); }
    bool Gone(TComponent* AComponent) const { return FGone.count(AComponent) != 0; }
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent->HasState(csDestroying))
            FGone.insert(AComponent);
    }

private:
    std::set<TComponent*> FGone;
};

// The smallest series source there is: the switching rules a real source follows, and a
// Load that rebuilds the series with two points (or appends them, to see double loads).
class TTestSource : public TComponent, public ISeriesSource {
    CC_CLASS(TTestSource)
public:
    explicit TTestSource(TComponent* AOwner) : TComponent(AOwner) {}

    TComponent* SourceComponent() override { return this; }
    TChartSeries* Series() const override { return FSeries; }
    bool Active() const override { return FActive; }
    void SetActive(bool Value);
    void Open() override { SetActive(true); }
    void Close() override;
    void Refresh() override;
    void SetSeries(TChartSeries* Value) override;
    void StoreSeries(TChartSeries* Value) override { FSeries = Value; }
    bool IsAvailableFor(TCustomAxisPanel*) const override { return Available; }
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;

    void Load();
    static void DefineProperties(TMetaClass& meta);

    int Loads = 0;
    bool Available = true;
    bool KeepDataOnClose = false;
    bool AppendOnLoad = false;  // a load that does not clear first

protected:
    void Destroy() override;

private:
    bool FActive = false;
    TChartSeries* FSeries = nullptr;
};
