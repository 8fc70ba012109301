// SPDX-License-Identifier: MIT
#include "sources/SeriesSource.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/DataSourcesList.h"
#include "platform/core/TryFinally.h"

CC_DEFINE_SOURCE_CLASS(TSeriesSource, TComponent)

TSeriesSource::TSeriesSource(TComponent* AOwner) : TComponent(AOwner) {}

bool TSeriesSource::ClassAvailable(TCustomAxisPanel*)
{
    return true;
}

QString TSeriesSource::ClassDescription()
{
    return {};
}

const TMetaClass* TSeriesSource::ClassEditor()
{
    return nullptr;
}

bool TSeriesSource::ClassHasNew()
{
    return false;
}

bool TSeriesSource::ClassHasSeries(const TSeriesSourceClass& Asked, TChartSeries* ASeries)
{
    if (!ASeries)
        return false;
    TComponent* source = ASeries->DataSource();
    return source && source->ClassName().compare(Asked.ClassName(), Qt::CaseInsensitive) == 0;
}

void TSeriesSource::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    if (FSeries) {
        if (Value) {
            if (!HasState(csLoading))
                Load();
        } else if (!HasState(csDestroying) && !FSeries->HasState(csDestroying) && FLoadMode != lmAppend &&
                   !KeepDataOnClose) {
            FSeries->Clear();
        }
    }
    // Stored after the load, so a load that throws leaves the source switched off.
    FActive = Value;
}

void TSeriesSource::SetSeries(TChartSeries* Value)
{
    if (Value == FSeries)
        return;
    Close();
    TChartSeries* old = FSeries;
    if (old)
        RemoveFreeNotification(old);
    FSeries = Value;
    if (Value) {
        FreeNotification(Value);
        // The source names Value already, so the series links it without the hand-over.
        // Should Value refuse the source (no chart, or not available there): stay with the
        // old series, switched off, rather than name a series that does not list us.
        TryOrUndo([&] { Value->SetDataSource(this); },
                  [&] {
                      if (!Value->DataSources().Contains(this)) {
                          RemoveFreeNotification(Value);
                          FSeries = old;
                          if (old)
                              FreeNotification(old);
                      }
                  });
        // The series we left must not keep listing us: either side could then be freed
        // while the other still holds it.
        if (old)
            old->ForgetDataSource(this);
    } else if (old) {
        old->SetDataSource(nullptr);
    }
}

void TSeriesSource::Close()
{
    if (HasState(csLoading) || HasState(csDestroying))
        return;
    SetActive(false);
}

void TSeriesSource::Load() {}

void TSeriesSource::Open()
{
    SetActive(true);
}

void TSeriesSource::Refresh()
{
    if (FActive && !HasState(csLoading))
        Load();
}

void TSeriesSource::Loaded()
{
    TComponent::Loaded();
    Refresh();
}

void TSeriesSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // Only a series that goes away is dropped; one that merely changes owner stays fed,
    // as every other link of the program stays across an owner change.
    if (Operation == opRemove && FSeries && AComponent == FSeries && AComponent->HasState(csDestroying))
        SetSeries(nullptr);
}

void TSeriesSource::Destroy()
{
    // Does nothing now that the source is marked as being destroyed: the series keeps its
    // points and drops the source when it hears of the destruction.
    Close();
    TComponent::Destroy();
}
