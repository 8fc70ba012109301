// SPDX-License-Identifier: MIT
#include "DataSet.h"

#include "DBError.h"
#include "DataSource.h"
#include "platform/core/DateText.h"
#include "platform/core/Publish.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaType>

#include <algorithm>

// Keeps the state, edit buffer, filter settings and events of a cursor whose records come from a
// descendant's Internal and Cell methods. A successful move sets the flags for the current record,
// raises FRecordStamp and tells the linked data sources, often through ApplyMove. While editing,
// the FieldCell methods answer from FEditValues instead of the cursor, until Post hands the buffer
// to InternalPost or Cancel drops it. An opening may leave the first record unread, so FEmpty,
// FEof and FHasRecord mean something only once ReadUnreadFirst has run.
CC_DEFINE_CLASS_PROPS(TDataSet, TComponent)

void TDataSet::DefineProperties(TMetaClass& Meta)
{
    Publish(Meta, QStringLiteral("Active"), &TDataSet::Active, &TDataSet::SetActive, false);
    Publish(Meta, QStringLiteral("Filter"), &TDataSet::Filter, &TDataSet::SetFilter, QString());
    Publish(Meta, QStringLiteral("Filtered"), &TDataSet::Filtered, &TDataSet::SetFiltered, false);
    // The names stand in the order of the enum's bits: bit 0, then bit 1.
    PublishSet(Meta, QStringLiteral("FilterOptions"), &TDataSet::FilterOptions, &TDataSet::SetFilterOptions,
               {QStringLiteral("foCaseInsensitive"), QStringLiteral("foNoPartialCompare")}, 0u);
}

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

void TDataSet::Destroy()
{
    // Closing while still whole lets the data sources hear of it, as on any close.
    if (Active())
        DoClose();
    // The loop ends only because SetDataSet(nullptr) takes the source off this list.
    while (!FDataSources.empty())
        FDataSources.back()->SetDataSet(nullptr);
    TComponent::Destroy();
}

void TDataSet::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove)
        FDataSources.erase(std::remove_if(FDataSources.begin(), FDataSources.end(),
                                          [AComponent](TDataSource* s) {
                                              return static_cast<TComponent*>(s) == AComponent;
                                          }),
                           FDataSources.end());
}

void TDataSet::DatabaseError(const QString& Message) const
{
    ::DatabaseError(Message, this);
}

void TDataSet::CheckInactive() const
{
    if (Active())
        DatabaseError(QCoreApplication::translate("DataSet", "Cannot perform this operation on an open dataset"));
}

void TDataSet::CheckActive() const
{
    if (!Active())
        DatabaseError(QCoreApplication::translate("DataSet", "Cannot perform this operation on a closed dataset"));
}

void TDataSet::SetActive(bool Value)
{
    // The fields and settings may not be complete while a design is read, so the wish is only
    // noted, the last one winning, and Loaded carries it out.
    if (HasState(csLoading)) {
        FStreamedActive = Value;
        return;
    }
    // Active() stays false until DoOpen has finished, so FOpening is what keeps a nested call from
    // starting a second opening.
    if (Value == Active() || FOpening)
        return;
    if (Value) {
        if (HasState(csDestroying))
            return;
        DoOpen();
    } else {
        DoClose();
    }
}

void TDataSet::Reopen()
{
    if (!Active() || FOpening)
        return;
    // Close drops an edit in progress without posting it. If Open then fails, the data set stays
    // closed.
    Close();
    Open();
}

void TDataSet::Loaded()
{
    TComponent::Loaded();
    if (FStreamedActive) {
        // Cleared before the opening, so one that raises is not tried again by a later Loaded.
        FStreamedActive = false;
        SetActive(true);
    }
}

void TDataSet::DoOpen()
{
    // The state stays dsInactive until the end, so ApplyMove sends no event from here; the sources
    // first hear of the opening through SetState, with fields and cursor in place.
    FOpening = true;
    TryOrUndo(
        [&] {
            CreateFields(InternalOpen());
            if (InternalFirstOnDemand()) {
                // ApplyMove clears FFirstUnread, so the flag has to be set after it. Until the
                // record is read, FEmpty and FEof are true merely as placeholders.
                ApplyMove(false, deDataSetChange);
                FFirstUnread = true;
            } else {
                ApplyMove(InternalFirst(), deDataSetChange);
            }
        },
        [&] {
            // This also runs when InternalOpen itself raised, so InternalClose must cope with
            // nothing being open.
            FOpening = false;
            FFirstUnread = false;
            DestroyFields();
            InternalClose();
        });
    FOpening = false;
    FBof = true;
    SetState(dsBrowse);
}

void TDataSet::DoClose()
{
    // With the flag still set, a question asked during the close would read from the server. The
    // state changes last, so sources hear of the close when the fields are already gone.
    FFirstUnread = false;
    EndEditBuffer();
    InternalClose();
    DestroyFields();
    FHasRecord = false;
    FEmpty = true;
    FEof = true;
    FBof = true;
    ++FRecordStamp;
    SetState(dsInactive);
}

void TDataSet::CreateFields(const std::vector<TColumn>& Columns)
{
    DestroyFields();
    FTextLocale = QLocale().name();
    for (const TColumn& column : Columns) {
        auto* field = new TField(this);
        // Count is taken before the push, so the first field gets index 0; the same index
        // addresses the descendant's cells and the edit buffer's vectors.
        field->Bind(this, FFields.Count(), column.Name, column.Type, column.IsKey);
        FFields.FList.push_back(field);
        FFields.FByName.insert(column.Name.toUpper(), field);
    }
}

void TDataSet::DestroyFields()
{
    // The list is emptied before any field is freed, so nothing that runs meanwhile finds a dead
    // field in it.
    std::vector<TField*> fields;
    fields.swap(FFields.FList);
    FFields.FByName.clear();
    for (auto it = fields.rbegin(); it != fields.rend(); ++it)
        (*it)->Free();
}

void TDataSet::ReadFirstNow()
{
    if (!FFirstUnread || !Active())
        return;
    // The flag falls only after success, so a failure can be retried. It is still set while
    // InternalFirst runs: asking Eof or IsEmpty from there would lead back here without end.
    const bool has = InternalFirst();
    FFirstUnread = false;
    FHasRecord = has;
    FEmpty = !has;
    FEof = !has;
    FBof = true;
    ++FRecordStamp;
}

void TDataSet::ApplyMove(bool HasRecord, TDataEvent Event)
{
    // FBof is left to the caller, since a move to the first record and a seek to a bookmark differ
    // in it.
    FFirstUnread = false;
    FHasRecord = HasRecord;
    FEmpty = !HasRecord;
    FEof = !HasRecord;
    ++FRecordStamp;
    if (Active())
        DataEvent(Event);
}

TField* TDataSet::FieldByName(const QString& FieldName) const
{
    TField* field = FFields.FindField(FieldName);
    if (!field)
        DatabaseError(QStringLiteral("Field '%1' not found").arg(FieldName));
    return field;
}

void TDataSet::First()
{
    CheckActive();
    CheckBrowseMode();
    FollowLocale();
    ApplyMove(InternalFirst(), deDataSetChange);
    FBof = true;
}

void TDataSet::FollowLocale()
{
    const QString locale = QLocale().name();
    if (locale != FTextLocale) {
        FTextLocale = locale;
        for (int i = 0; i < FFields.Count(); ++i)
            FFields.Fields(i)->DropTexts();
    }
}

void TDataSet::PrepareScan(const std::vector<TField*>& Fields)
{
    CheckActive();
    CheckBrowseMode();
    // A field's index means nothing in another data set, so a foreign or null field is refused
    // before it can pick the wrong column.
    for (TField* field : Fields)
        if (!field || field->DataSet() != this)
            DatabaseError(QCoreApplication::translate("DataSet", "A scan reads fields of its own data set only"));
    FollowLocale();
}

std::unique_ptr<TRecordScan> TDataSet::Scan(const std::vector<TField*>& Fields)
{
    PrepareScan(Fields);
    return InternalScan(Fields);
}

std::unique_ptr<TSlicedScan> TDataSet::ScanInSlices(const std::vector<TField*>& Fields)
{
    PrepareScan(Fields);
    return InternalScanInSlices(Fields);
}

std::unique_ptr<TSlicedScan> TDataSet::InternalScanInSlices(const std::vector<TField*>&)
{
    return nullptr;
}

std::unique_ptr<TRecordScan> TDataSet::InternalScan(const std::vector<TField*>& Fields)
{
    return std::make_unique<TCursorScan>(*this, Fields);
}

TScanCell TDataSet::CurrentCell(int FieldIndex)
{
    TScanCell cell;
    // True for a new record even on an empty data set, whose cells then come from the edit buffer.
    if (!HasRecord())
        return cell;
    cell.Kind = FieldCellKind(FieldIndex);
    switch (cell.Kind) {
    case ckNull:
        break;
    case ckInteger:
        cell.Int64 = FieldCellInt64(FieldIndex);
        break;
    case ckFloat:
        cell.Double = FieldCellDouble(FieldIndex);
        break;
    case ckDateTime:
        cell.Double = FieldCellDateTime(FieldIndex);
        break;
    case ckText:
    case ckBlob:
        cell.Utf8 = FieldCellUtf8(FieldIndex);
        break;
    }
    return cell;
}

void TDataSet::Next()
{
    CheckActive();
    CheckBrowseMode();
    // The step must start from the first record, not from an unread one. With two records, the
    // first Next reaches the second; the next one only sets FEof, without an event.
    ReadUnreadFirst();
    if (FEof)
        return;
    if (InternalNext()) {
        FBof = false;
        ++FRecordStamp;
        DataEvent(deDataSetScroll);
    } else {
        // The cursor stays on the last record, as the fields show it.
        FEof = true;
    }
}

int TDataSet::RecordCount()
{
    CheckActive();
    return InternalRecordCount();
}

TBookmark TDataSet::GetBookmark() const
{
    // Tested first because FHasRecord is still false here, and the bookmark would come out empty.
    if (Active() && FFirstUnread) {
        TBookmark first;
        first.UnreadFirst = true;
        return first;
    }
    if (!Active() || !FHasRecord)
        return {};
    return InternalBookmark();
}

void TDataSet::GotoBookmark(const TBookmark& Bookmark)
{
    CheckActive();
    if (Bookmark.IsEmpty())
        return;
    CheckBrowseMode();
    if (Bookmark.UnreadFirst) {
        // The first record again, which nobody has read: it stays unread.
        FFirstUnread = true;
        FBof = true;
        ++FRecordStamp;
        DataEvent(deDataSetChange);
        return;
    }
    if (!InternalGotoBookmark(Bookmark, true)) {
        // A record known only by its position cannot be told from another one: when
        // that position holds no record any more there is nothing to report.
        if (Bookmark.Key.isEmpty())
            return;
        ++FRecordStamp;
        DatabaseError(QCoreApplication::translate("DataSet", "Record not found"));
    }
    // Cleared even when the bookmark leads to the first record: Bof tells how the cursor got
    // there, not where it is.
    FBof = false;
    ApplyMove(true, deDataSetChange);
}

void TDataSet::FreeBookmark(TBookmark& Bookmark)
{
    Bookmark.Key.clear();
    Bookmark.Position = -1;
    Bookmark.UnreadFirst = false;
}

void TDataSet::DisableControls()
{
    ++FDisableCount;
}

void TDataSet::EnableControls()
{
    if (FDisableCount == 0)
        return;
    // Three calls of Next under DisableControls give one deDataSetChange here. Surplus calls are
    // ignored above, so the count never falls below zero.
    if (--FDisableCount == 0 && FEventWhileDisabled) {
        FEventWhileDisabled = false;
        if (Active())
            DataEvent(deDataSetChange);
    }
}

void TDataSet::DataEvent(TDataEvent Event, TField* Field)
{
    // State changes and the announcement of a write always get through: the links rely on
    // them to know whether their data set is open and was changed.
    if (FDisableCount > 0 && Event != deUpdateState && Event != deUpdateRecord) {
        FEventWhileDisabled = true;
        return;
    }
    // A handler may unlink data sources (or free them): walk a copy and skip the gone.
    const std::vector<TDataSource*> sources = FDataSources;
    // The search compares pointers only, so a freed source is never touched. One added during the
    // walk does not hear this event.
    for (TDataSource* source : sources)
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(Event, Field);
}

void TDataSet::SetState(TDataSetState Value)
{
    if (FState == Value)
        return;
    FState = Value;
    // Each change of state starts unmodified, which makes CheckBrowseMode cancel an edit in which
    // no field was set.
    FModified = false;
    DataEvent(deUpdateState);
}

void TDataSet::AddDataSource(TDataSource* Source)
{
    if (std::find(FDataSources.begin(), FDataSources.end(), Source) == FDataSources.end())
        FDataSources.push_back(Source);
}

void TDataSet::RemoveDataSource(TDataSource* Source)
{
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), Source), FDataSources.end());
}

// Editing ---------------------------------------------------------------------------

void TDataSet::BeginEditBuffer(bool Empty)
{
    // Has to run before the state changes: once Editing() is true, Value() would read the very
    // buffer being filled. For a new record the values stay invalid, which FieldCellKind reports
    // as ckNull.
    const int count = FFields.Count();
    std::vector<QVariant> values(static_cast<size_t>(count));
    if (!Empty) {
        for (int i = 0; i < count; ++i) {
            TField* field = FFields.Fields(i);
            try {
                values[static_cast<size_t>(i)] = field->Value();
            } catch (const Exception&) {
                // A cell the column's type cannot hold (SQLite keeps what it is given):
                // edit it as the text it is.
                values[static_cast<size_t>(i)] = field->AsString();
            }
        }
    }
    FEditValues = std::move(values);
    FEditChanged.assign(static_cast<size_t>(count), false);
    FEditUtf8.assign(static_cast<size_t>(count), QByteArray());
}

void TDataSet::EndEditBuffer()
{
    FEditValues.clear();
    FEditChanged.clear();
    FEditUtf8.clear();
}

void TDataSet::Edit()
{
    CheckActive();
    if (Editing())
        return;
    // FEmpty is true while the first record is unread, so without this Edit would insert a record
    // instead of editing that one.
    ReadUnreadFirst();
    if (FEmpty) {
        Insert();
        return;
    }
    BeginEditBuffer(false);
    SetState(dsEdit);
    ++FRecordStamp;
    DataEvent(deRecordChange);
}

void TDataSet::Insert()
{
    CheckActive();
    CheckBrowseMode();
    BeginEditBuffer(true);
    SetState(dsInsert);
    ++FRecordStamp;
    DataEvent(deDataSetChange);
}

void TDataSet::SetFieldValue(TField* Field, const QVariant& Value)
{
    if (!Editing())
        DatabaseError(QCoreApplication::translate("DataSet", "Dataset not in edit or insert mode"));
    const auto i = static_cast<size_t>(Field->Index());
    FEditValues[i] = Value;
    // Set even when the new value equals the old one; InternalPost sees which fields were
    // assigned, not which differ.
    FEditChanged[i] = true;
    FModified = true;
    ++FRecordStamp;
    DataEvent(deFieldChange, Field);
}

void TDataSet::Post()
{
    CheckActive();
    if (!Editing())
        DatabaseError(QCoreApplication::translate("DataSet", "Dataset not in edit or insert mode"));
    // Sent while still editing, so a value that a handler sets goes into this write.
    DataEvent(deUpdateRecord);
    // A failed write leaves the record in edit with every change kept.
    const QVariantList key = InternalPost(FState == dsInsert, FEditValues, FEditChanged);
    EndEditBuffer();
    // The seek is not exact because the filter may hide the written record. With key 7 hidden and
    // 5 and 9 left, it lands on 9; with only 5 left it finds nothing and InternalFirst gives 5.
    // Editing() is still true with the buffer gone, so field cells must not be read until
    // SetState.
    bool has = !key.isEmpty() && InternalGotoBookmark(TBookmark{key}, false);
    if (!has)
        has = InternalFirst();
    FHasRecord = has;
    FEmpty = !has;
    FEof = !has;
    FBof = false;
    ++FRecordStamp;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
}

void TDataSet::Cancel()
{
    if (!Editing())
        return;
    // The cursor was not moved by Edit or Insert, so the record shown before is current again
    // without a seek.
    EndEditBuffer();
    ++FRecordStamp;
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
}

void TDataSet::CheckBrowseMode()
{
    if (!Editing())
        return;
    // An Insert in which nothing was set thus writes no empty record. When Post raises, the
    // caller's own operation does not start.
    if (FModified)
        Post();
    else
        Cancel();
}

// Filter ----------------------------------------------------------------------------

void TDataSet::FilterChanged(const QString& NewFilter, bool NewFiltered, TFilterOptions NewOptions)
{
    if (!Active())
        return;
    CheckBrowseMode();
    // The new settings come as arguments and the setters store them only after this returns, so a
    // filter that raises leaves the members as they were.
    const bool has = InternalRefilter(NewFilter, NewFiltered, NewOptions);
    ApplyMove(has, deDataSetChange);
    FBof = true;
}

void TDataSet::SetFilter(const QString& Value)
{
    if (FFilter == Value)
        return;
    // While the filter is off the text is only stored; a mistake in it shows when
    // SetFiltered(true) or an opening compiles it.
    if (FFiltered)
        FilterChanged(Value, FFiltered, FFilterOptions);
    FFilter = Value;
}

void TDataSet::SetFiltered(bool Value)
{
    if (FFiltered == Value)
        return;
    FilterChanged(FFilter, Value, FFilterOptions);
    FFiltered = Value;
}

void TDataSet::SetFilterOptions(TFilterOptions Value)
{
    if (FFilterOptions == Value)
        return;
    if (FFiltered)
        FilterChanged(FFilter, FFiltered, Value);
    FFilterOptions = Value;
}

// Cells as fields see them ----------------------------------------------------------

TCellKind TDataSet::FieldCellKind(int Index)
{
    if (!Editing())
        return CellKind(Index);
    const QVariant& v = FEditValues[static_cast<size_t>(Index)];
    if (!v.isValid() || v.isNull())
        return ckNull;
    // The value's own type decides, not the column's: the text "12" set in an integer column is
    // ckText until it is posted.
    switch (v.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ckInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return ckFloat;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return ckDateTime;
    case QMetaType::QByteArray:
        return ckBlob;
    default:
        return ckText;
    }
}

qint64 TDataSet::FieldCellInt64(int Index)
{
    if (!Editing())
        return CellInt64(Index);
    return FEditValues[static_cast<size_t>(Index)].toLongLong();
}

double TDataSet::FieldCellDouble(int Index)
{
    if (!Editing())
        return CellDouble(Index);
    return FEditValues[static_cast<size_t>(Index)].toDouble();
}

QByteArrayView TDataSet::FieldCellUtf8(int Index)
{
    if (!Editing())
        return CellUtf8(Index);
    const auto i = static_cast<size_t>(Index);
    const QVariant& v = FEditValues[i];
    // The view returned needs bytes that outlive this call, so they are kept per field; it holds
    // until the same field is read again or the buffer ends. Blobs skip toString, which would
    // decode their bytes as text.
    FEditUtf8[i] = v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
    return FEditUtf8[i];
}

double TDataSet::FieldCellDateTime(int Index)
{
    if (!Editing())
        return CellDateTime(Index);
    const QVariant& v = FEditValues[static_cast<size_t>(Index)];
    switch (v.metaType().id()) {
    case QMetaType::QDate:
        return DateToSerial(v.toDate());
    case QMetaType::QTime:
        // The fraction of a day: 18:00 is 64800000 ms, which gives 0.75.
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    case QMetaType::QDateTime:
        return DateTimeToSerial(v.toDateTime());
    default:
        // Any other value is taken as a serial already: 1.5 is noon on 31 December 1899.
        return v.toDouble();
    }
}
