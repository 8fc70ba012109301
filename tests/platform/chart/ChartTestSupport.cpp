// SPDX-License-Identifier: MIT
#include "ChartTestSupport.h"

#include "platform/chart/DataSourcesList.h"
#include "platform/core/Publish.h"

namespace {
// Turns chart events into short texts that tests can compare, and implements a small data source
// whose loads can be counted. A recorder receives events through ChartEvent and appends to its
// lists. The source keeps a pointer to its series and an active flag; opening, refreshing and the
// end of reading lead to Load, while closing may clear the series. Its setters and those of the
// series call each other, so the early returns on unchanged values matter.
const char* SeriesEventName(TChartSeriesEvent e)
{
    // Indexed directly by the enum value, so the order must match TChartSeriesEvent.
    static const char* names[] = {"seAdd",  "seRemove",       "seChangeTitle", "seChangeColor",
                                  "seSwap", "seChangeActive", "seDataChanged", "seAfterRemove"};
    return names[e];
}
const char* ChangeName(TChartChange c)
{
    static const char* names[] = {"ccView3D", "ccView3DOptions", "ccAxes", "ccSettings"};
    return names[c];
}
}  // namespace

void TEventRecorder::ChartEvent(const TChartEvent& AEvent)
{
    if (auto* e = dynamic_cast<const TSeriesEvent*>(&AEvent)) {
        Events << QStringLiteral("%1:%2").arg(SeriesEventName(e->Event), e->Series ? e->Series->Name() : QString());
        if (e->Event == seRemove)
            ListedOnRemove.push_back(Chart && Chart->SeriesList().Contains(e->Series));
    } else if (auto* c = dynamic_cast<const TChartChangeEvent*>(&AEvent)) {
        Events << QString::fromLatin1(ChangeName(c->Change));
    }
    // Runs after recording, so the callback already finds the event in Events, and it also gets
    // events of kinds that are not recorded.
    if (Also)
        Also(AEvent);
}

CC_DEFINE_CLASS_PROPS(TTestSource, TComponent)

void TTestSource::DefineProperties(TMetaClass& meta)
{
    Publish(meta, "Active", &TTestSource::Active, &TTestSource::SetActive, false);
}

void TTestSource::Loaded()
{
    TComponent::Loaded();
    Refresh();
}

void TTestSource::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    if (FSeries) {
        if (Value) {
            if (!HasState(csLoading))
                Load();
        } else if (!HasState(csDestroying) && !FSeries->HasState(csDestroying) && !KeepDataOnClose) {
            FSeries->Clear();
        }
    }
    // Set last, so Active() still returns the old value while Load or Clear runs.
    FActive = Value;
}

void TTestSource::Close()
{
    if (HasState(csLoading) || HasState(csDestroying))
        return;
    SetActive(false);
}

void TTestSource::Refresh()
{
    if (FActive && !HasState(csLoading))
        Load();
}

void TTestSource::Load()
{
    if (!FSeries)
        return;
    ++Loads;
    // The update brackets the clear and both adds, so they form one change.
    FSeries->BeginUpdate();
    if (!AppendOnLoad)
        FSeries->Clear();
    FSeries->Add(10, QStringLiteral("a"));
    FSeries->Add(20, QStringLiteral("b"));
    FSeries->EndUpdate();
}

void TTestSource::SetSeries(TChartSeries* Value)
{
    if (Value == FSeries)
        return;
    // Must run while FSeries is still the old series, because closing clears that one.
    Close();
    TChartSeries* old = FSeries;
    if (old)
        old->RemoveFreeNotification(this);
    // Stored before the series is told, so a call back into SetSeries with the same value returns
    // at the top instead of recursing.
    FSeries = Value;
    if (Value) {
        Value->FreeNotification(this);
        if (old)
            old->ForgetDataSource(this);
        Value->SetDataSource(this);
    } else if (old) {
        old->SetDataSource(nullptr);
    }
}

void TTestSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && FSeries && AComponent == FSeries)
        SetSeries(nullptr);
}

void TTestSource::Destroy()
{
    Close();
    TComponent::Destroy();
}
