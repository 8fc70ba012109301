// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Component.h"
#include "platform/core/TryFinally.h"
#include "platform/data/DataVersion.h"
#include "platform/data/Field.h"
#include "platform/data/RecordScan.h"
#include "platform/data/SlicedScan.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <vector>

class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells its data sources.
enum TDataEvent {
    deFieldChange,    // a field of the record being edited changed (the field goes along)
    deRecordChange,   // the current record changed in place
    deDataSetChange,  // the records changed as a whole (opened, refiltered, posted, cancelled)
    deDataSetScroll,  // the cursor moved to another record
    deLayoutChange,   // the fields changed
    deUpdateRecord,   // the current record is about to be written
    deUpdateState,    // State changed
};

enum TFilterOption : unsigned {
    foCaseInsensitive = 1u << 0,   // text comparisons ignore case
    foNoPartialCompare = 1u << 1,  // a trailing "*" in a text literal is an ordinary character
};
using TFilterOptions = unsigned;

// A place in a data set: the key of a record (its primary key, or its rowid where the
// table has none), and its position in the data set's order (from 0; -1 when unknown).
// A record without a usable key (a view, a NULL key) is found again by its position
// alone, and when that cannot be done the bookmark is quietly not followed. Empty when
// taken on an empty data set.
struct TBookmark {
    QVariantList Key;
    qint64 Position = -1;
    // Taken while the data set's first record had not been read yet: going back to it
    // leaves it unread again.
    bool UnreadFirst = false;
    bool IsEmpty() const { return Key.isEmpty() && Position < 0 && !UnreadFirst; }
};

// A cursor over records, in a repeatable order, with fields for the current record.
// Descendants supply the records (TTable); the state machine, the edit buffer, bookmarks,
// the filter settings and the events to data sources live here.
class TDataSet : public TComponent {
    CC_CLASS(TDataSet)
public:
    explicit TDataSet(TComponent* AOwner);

    // Opening connects, checks the settings and moves to the first record; a failure
    // leaves the data set closed and raises. While being read from a stored design the
    // opening waits for Loaded.
    bool Active() const { return FState != dsInactive; }
    void SetActive(bool Value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    // Closes and opens again, so that every data source hears an ordinary close and open
    // (and reloads what it showed); does nothing while closed.
    void Reopen();
    TDataSetState State() const { return FState; }

    // Posts a pending edit first (or cancels it when nothing changed).
    void First();
    void Next();
    // True once Next has run past the last record, and on an empty data set. The fields
    // still show the last record then. A data set that opened without reading its first
    // record reads it here (and in every other question about the current record).
    bool Eof() const
    {
        ReadUnreadFirst();
        return FEof;
    }
    bool Bof() const { return FBof; }
    bool IsEmpty() const
    {
        ReadUnreadFirst();
        return FEmpty;
    }
    // The number of records that pass the filter.
    int RecordCount();

    TBookmark GetBookmark() const;
    // Seeks back to the record; raises "Record not found" when a record with a key has
    // gone. An empty bookmark does nothing, nor does one by position that leads nowhere.
    void GotoBookmark(const TBookmark& Bookmark);
    void FreeBookmark(TBookmark& Bookmark);

    // Nesting: data sources hear of scrolling and data changes again when the count is
    // back to zero (one deDataSetChange then). State changes always reach them.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

    // A pass over the records in this data set's order and under its filter that reads
    // only Fields (fields of this data set), for readers that want speed more than a
    // cursor: it posts a pending edit first, as First does, and leaves the current record
    // to the caller (a general pass moves it, an engine's own does not).
    std::unique_ptr<TRecordScan> Scan(const std::vector<TField*>& Fields);
    // The same pass split into slices read on worker threads inside one consistent view of
    // the records (see TSlicedScan), where the data set and the table's size make that
    // worth it and the engine can promise that view (ScanSlicing() decides); null where
    // the pass is to run on one thread, through Scan.
    std::unique_ptr<TSlicedScan> ScanInSlices(const std::vector<TField*>& Fields);
    // About how many records a pass will give, where the data set can tell without reading
    // them; -1 where it cannot. Only a display aid: it may be stale, and never fails.
    virtual qint64 EstimatedRecords() { return -1; }
    // A field's cell of the current record, as a scan gives it (from the edit buffer
    // while editing).
    TScanCell CurrentCell(int FieldIndex);
    // What the data set can tell of whether its records changed since an earlier look;
    // unknown unless a descendant knows better.
    virtual TDataVersion DataVersion() { return {}; }

    const TFields& Fields() const { return FFields; }
    TField* FindField(const QString& FieldName) const { return FFields.FindField(FieldName); }
    // Raises EDatabaseError "Field '%s' not found".
    TField* FieldByName(const QString& FieldName) const;

    // Edit starts editing the current record (on an empty data set it inserts); Insert
    // starts a new, empty record. Post writes the record to the database and returns to
    // dsBrowse; Cancel drops the changes.
    void Edit();
    void Insert();
    void Post();
    void Cancel();
    // Posts a modified record, cancels an unmodified one; nothing while browsing.
    void CheckBrowseMode();
    bool Modified() const { return FModified; }

    // Filter text and switch; applied when the data set opens, and at once while it is
    // open (a filter that does not compile raises and leaves the former one in force).
    const QString& Filter() const { return FFilter; }
    void SetFilter(const QString& Value);
    bool Filtered() const { return FFiltered; }
    void SetFiltered(bool Value);
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    void SetFilterOptions(TFilterOptions Value);

    // The data sources linked to this data set hear its events through here.
    void DataEvent(TDataEvent Event, TField* Field = nullptr);

    // Raises EDatabaseError with this data set's name as prefix (when it has one).
    [[noreturn]] void DatabaseError(const QString& Message) const;

    void Loaded() override;
    // A data source that goes away leaves the list of those that hear the events.
    void Notification(TComponent* AComponent, TOperation Operation) override;

    static void DefineProperties(TMetaClass& Meta);

protected:
    void Destroy() override;

    // What a descendant supplies. InternalOpen connects and returns the columns; it must
    // leave nothing open when it raises. The cursor operations answer whether a record is
    // current afterwards.
    struct TColumn {
        QString Name;
        TFieldType Type = ftUnknown;
        bool IsKey = false;
    };
    virtual std::vector<TColumn> InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual bool InternalFirst() = 0;
    // Whether the opening may leave the first record unread until something asks for it
    // (a record on a server costs a statement, and a filtered one a search): InternalFirst
    // then runs at the first question about the current record, if ever.
    virtual bool InternalFirstOnDemand() const { return false; }
    virtual bool InternalNext() = 0;
    virtual TBookmark InternalBookmark() const = 0;
    // Seeks the record of the bookmark (by its key, else by its position). Exact: false
    // when it has gone, and the cursor stays where it was. Not exact: lands on the first
    // record from the key on; false when there is none.
    virtual bool InternalGotoBookmark(const TBookmark& Bookmark, bool Exact) = 0;
    // Writes the edit buffer (Values[i] for field i; Changed[i] when it was set). Returns
    // the key of the written record, which becomes current afterwards.
    virtual QVariantList InternalPost(bool Inserting, const std::vector<QVariant>& Values,
                                      const std::vector<bool>& Changed) = 0;
    virtual int InternalRecordCount() = 0;
    // The filter settings changed while open: compile and apply (raising leaves the
    // former filter in force), then move to the first record; false when there is none.
    virtual bool InternalRefilter(const QString& Filter, bool Filtered, TFilterOptions Options) = 0;

    // The scan behind Scan: the general pass over First and Next unless a descendant has
    // a faster one over the same records in the same order.
    virtual std::unique_ptr<TRecordScan> InternalScan(const std::vector<TField*>& Fields);
    // The sliced pass behind ScanInSlices; none unless a descendant can.
    virtual std::unique_ptr<TSlicedScan> InternalScanInSlices(const std::vector<TField*>& Fields);

    // The current record's cells, by field index.
    virtual TCellKind CellKind(int Index) = 0;
    virtual qint64 CellInt64(int Index) = 0;
    virtual double CellDouble(int Index) = 0;
    // Raw text; valid until the cursor moves.
    virtual QByteArrayView CellUtf8(int Index) = 0;
    // For ckDateTime cells: days since 30 December 1899, with the time as fraction.
    virtual double CellDateTime(int Index) = 0;

    // Raises "Cannot perform this operation on an open dataset" / "... on a closed dataset".
    void CheckInactive() const;
    void CheckActive() const;

private:
    friend class TField;
    friend class TDataSource;

    // Fields' texts follow the locale: a pass that starts under another one makes them
    // afresh.
    void FollowLocale();
    // What every pass checks and does first: an open data set, no pending edit, fields of
    // its own, texts of the current locale.
    void PrepareScan(const std::vector<TField*>& Fields);
    void DoOpen();
    void DoClose();
    void SetState(TDataSetState Value);
    void CreateFields(const std::vector<TColumn>& Columns);
    void DestroyFields();
    void ApplyMove(bool HasRecord, TDataEvent Event);
    void BeginEditBuffer(bool Empty);
    void EndEditBuffer();
    void SetFieldValue(TField* Field, const QVariant& Value);
    void AddDataSource(TDataSource* Source);
    void RemoveDataSource(TDataSource* Source);
    void FilterChanged(const QString& NewFilter, bool NewFiltered, TFilterOptions NewOptions);

    // Cell access as a field sees it: from the edit buffer while editing.
    quint64 RecordStamp() const { return FRecordStamp; }
    bool HasRecord() const
    {
        ReadUnreadFirst();
        return FHasRecord || FState == dsInsert;
    }
    // Reads the first record the opening left unread; a failure leaves it unread, so the
    // next question tries again.
    void ReadUnreadFirst() const
    {
        if (FFirstUnread)
            const_cast<TDataSet*>(this)->ReadFirstNow();
    }
    void ReadFirstNow();
    TCellKind FieldCellKind(int Index);
    qint64 FieldCellInt64(int Index);
    double FieldCellDouble(int Index);
    QByteArrayView FieldCellUtf8(int Index);
    double FieldCellDateTime(int Index);
    bool Editing() const { return FState == dsEdit || FState == dsInsert; }

    TDataSetState FState = dsInactive;
    TFields FFields;
    bool FEof = true;
    bool FBof = true;
    bool FEmpty = true;
    bool FHasRecord = false;
    bool FFirstUnread = false;  // open, on the first record, which nobody has read yet
    quint64 FRecordStamp = 1;
    int FDisableCount = 0;
    bool FEventWhileDisabled = false;
    bool FStreamedActive = false;
    bool FOpening = false;
    QString FFilter;
    bool FFiltered = false;
    TFilterOptions FFilterOptions = 0;
    bool FModified = false;
    std::vector<QVariant> FEditValues;
    std::vector<bool> FEditChanged;
    std::vector<QByteArray> FEditUtf8;
    std::vector<TDataSource*> FDataSources;
    // The locale the fields' texts were made in; a walk that starts under another one
    // makes them afresh.
    QString FTextLocale;
};

// Runs Work with DisableControls in force: a walk that no data source should follow,
// closed even when it fails (EnableControls may tell the sources, and that may fail too).
template <class F>
auto WithControlsDisabled(TDataSet& DataSet, F&& Work) -> std::invoke_result_t<F>
{
    DataSet.DisableControls();
    return TryFinally(std::forward<F>(Work), [&] { DataSet.EnableControls(); });
}
