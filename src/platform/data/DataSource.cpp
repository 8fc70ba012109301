// SPDX-License-Identifier: MIT
#include "DataSource.h"

#include "platform/core/Publish.h"

// Derives a state from the bound data set and the enabled flag, and passes the data set's events
// on to handlers. Binding, enabling, removal and deUpdateState all end in UpdateState, and
// SetState stays silent unless the value differs. That state in turn gates the remaining events.
CC_DEFINE_CLASS_PROPS(TDataSource, TComponent)

void TDataSource::DefineProperties(TMetaClass& Meta)
{
    PublishComponent(Meta, QStringLiteral("DataSet"), &TDataSource::DataSet, &TDataSource::SetDataSet);
    Publish(Meta, QStringLiteral("Enabled"), &TDataSource::Enabled, &TDataSource::SetEnabled, true);
}

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

void TDataSource::Destroy()
{
    // The handlers go first: letting go of the data set must not reach them.
    OnStateChange = nullptr;
    OnDataChange = nullptr;
    OnUpdateData = nullptr;
    SetDataSet(nullptr);
    TComponent::Destroy();
}

void TDataSource::SetDataSet(TDataSet* Value)
{
    if (FDataSet == Value)
        return;
    if (FDataSet) {
        // Both calls need the old pointer, so they come before FDataSet is overwritten.
        FDataSet->RemoveDataSource(this);
        RemoveFreeNotification(FDataSet);
    }
    FDataSet = Value;
    if (FDataSet) {
        FDataSet->AddDataSource(this);
        FreeNotification(FDataSet);
    }
    UpdateState();
}

void TDataSource::SetEnabled(bool Value)
{
    if (FEnabled == Value)
        return;
    FEnabled = Value;
    UpdateState();
}

void TDataSource::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The last test keeps a null component from matching an unbound FDataSet, which would then be
    // dereferenced.
    if (Operation == opRemove && AComponent == FDataSet && AComponent) {
        // The data set is going: forget it without calling into it again.
        FDataSet->RemoveDataSource(this);
        FDataSet = nullptr;
        UpdateState();
    }
}

void TDataSource::UpdateState()
{
    SetState(FEnabled && FDataSet ? FDataSet->State() : dsInactive);
}

void TDataSource::SetState(TDataSetState Value)
{
    if (FState == Value)
        return;
    const TDataSetState previous = FState;
    // Stored before any handler runs, so a handler that asks State() gets the new value.
    FState = Value;
    if (HasState(csDestroying))
        return;
    if (OnStateChange)
        OnStateChange(this);
    // FState is read again here: if OnStateChange has made the source inactive, this event is
    // dropped.
    if (previous == dsInactive && FState != dsInactive && OnDataChange)
        OnDataChange(this, nullptr);
}

void TDataSource::DataEvent(TDataEvent Event, TField* Field)
{
    // Must precede the inactive test below, or an inactive source would never learn that its data
    // set has opened.
    if (Event == deUpdateState) {
        UpdateState();
        return;
    }
    if (FState == dsInactive)
        return;
    switch (Event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, Event == deFieldChange ? Field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    case deUpdateState:
        break;
    }
}
