// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Component.h"
#include "platform/data/DataSet.h"

#include <functional>

class TField;

using TDataChangeEvent = std::function<void(TObject* Sender, TField* Field)>;

// The link between a data set and whatever shows or follows it. State mirrors the data
// set's state while Enabled; the events report the data set's changes, each with this
// data source as sender:
//  - OnStateChange after every change of State (not while this data source is being
//    destroyed);
//  - OnDataChange for field, record and data set changes and scrolling while State is not
//    dsInactive, and once, with no field, just after State has left dsInactive;
//  - OnUpdateData when the data set is about to write its current record (in dsEdit or
//    dsInsert).
// A data source that is destroyed drops its handlers before it lets go of its data set,
// so freeing a bound data source fires nothing.
class TDataSource : public TComponent {
    CC_CLASS(TDataSource)
public:
    explicit TDataSource(TComponent* AOwner);

    TDataSet* DataSet() const { return FDataSet; }
    void SetDataSet(TDataSet* Value);
    TDataSetState State() const { return FState; }
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

    TNotifyEvent OnStateChange;
    TDataChangeEvent OnDataChange;
    TNotifyEvent OnUpdateData;

    void Notification(TComponent* AComponent, TOperation Operation) override;

    static void DefineProperties(TMetaClass& Meta);

protected:
    void Destroy() override;
    // Called by the data set for each of its events.
    virtual void DataEvent(TDataEvent Event, TField* Field);

private:
    friend class TDataSet;
    void UpdateState();
    void SetState(TDataSetState Value);

    TDataSet* FDataSet = nullptr;
    TDataSetState FState = dsInactive;
    bool FEnabled = true;
};
