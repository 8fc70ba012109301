// SPDX-License-Identifier: MIT
#include "DataSetModel.h"

#include "platform/core/DateText.h"
#include "platform/core/NumberFormat.h"
#include "platform/data/Table.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

bool IsNumber(TFieldType Type)
{
    // Decides which columns data() aligns to the right; dates, times and booleans stay on the left
    // with text.
    return Type == ftInteger || Type == ftFloat || Type == ftCurrency;
}

// Whether an edit gives the field the value it has: then it is no edit. A blank text in
// a text field that holds NULL counts as the same.
bool SameValue(const QVariant& A, const QVariant& B)
{
    const bool nullA = !A.isValid() || A.isNull();
    const bool nullB = !B.isValid() || B.isNull();
    if (nullA || nullB) {
        const auto blank = [](const QVariant& V, bool Null) {
            return Null || (V.metaType().id() == QMetaType::QString && V.toString().isEmpty());
        };
        // With a NULL on either side both must be blank to match: NULL against an empty string is
        // no edit, but NULL against 0 is one.
        return blank(A, nullA) && blank(B, nullB);
    }
    // Doubles are compared exactly, with no tolerance, so a change in the last digit still counts
    // as an edit.
    if (A.metaType().id() == QMetaType::Double || B.metaType().id() == QMetaType::Double)
        return A.toDouble() == B.toDouble() && A.canConvert<double>() && B.canConvert<double>();
    return A == B;
}

// A time of day to the millisecond in the locale's long form ("10:30:15.250 AM").
QString TimeText(const QTime& Time)
{
    if (Time.msec() == 0)
        return TimeToStr(Time);
    QString format = LongTimeFormat();
    format.replace(QStringLiteral("ss"), QStringLiteral("ss.zzz"));
    return QLocale().toString(Time, format);
}

}  // namespace

// The model caches what the grid needs: a row count taken here and on Reload, pages of records
// read on demand through RowAt, and edits held in FPending until Post writes or Cancel drops them.
// data() looks in FPending first, then in the pages. Only a TTable can be edited; other data sets
// get a fixed refusal text, which keeps SetReadOnly from switching editing on.
TDataSetModel::TDataSetModel(TDataSet& DataSet, QObject* Parent) : QAbstractTableModel(Parent), FDataSet(DataSet)
{
    FRowCount = FDataSet.Active() ? FDataSet.RecordCount() : 0;
    if (const auto* table = dynamic_cast<const TTable*>(&FDataSet); table && table->Active())
        FEditRefusal = table->EditRefusal();
    else if (!dynamic_cast<const TTable*>(&FDataSet))
        FEditRefusal = QStringLiteral("These records cannot be edited.");
}

int TDataSetModel::rowCount(const QModelIndex& Parent) const
{
    // The count is the cached one, so views see a steady number of rows until Reload announces a
    // reset.
    return Parent.isValid() ? 0 : FRowCount;
}

int TDataSetModel::columnCount(const QModelIndex& Parent) const
{
    return Parent.isValid() || !FDataSet.Active() ? 0 : FDataSet.Fields().Count();
}

QVariant TDataSetModel::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Role != Qt::DisplayRole)
        return {};
    if (Orientation == Qt::Vertical)
        // A row with edits that are not posted yet says so.
        return IsPending(Section) ? QVariant(QString::number(Section + 1) + QStringLiteral(" *"))
                                  : QVariant(Section + 1);
    if (!FDataSet.Active() || Section < 0 || Section >= FDataSet.Fields().Count())
        return {};
    return FDataSet.Fields()[Section]->FieldName();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!FReadOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

// Null means the cell has no edit. A cell edited to NULL gives a pointer to a null QVariant
// instead, so callers must test the pointer and not the value. The pointer goes stale once that
// change is erased.
const QVariant* TDataSetModel::PendingValue(int Row, int Column) const
{
    const auto pending = FPending.find(Row);
    if (pending == FPending.end())
        return nullptr;
    const auto change = pending->second.Changes.find(Column);
    return change == pending->second.Changes.end() ? nullptr : &change->second;
}

QVariant TDataSetModel::data(const QModelIndex& Index, int Role) const
{
    // columnCount() is 0 while the data set is closed, so this test also guards the Fields()
    // lookups below.
    if (!Index.isValid() || Index.row() >= FRowCount || Index.column() >= columnCount())
        return {};
    const int column = Index.column();
    if (Role == Qt::TextAlignmentRole)
        return IsNumber(FDataSet.Fields()[column]->DataType()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // Alignment, background and edited cells are answered before RowAt, so they never cause a page
    // to be read.
    const QVariant* pending = PendingValue(Index.row(), column);
    if (Role == Qt::BackgroundRole)
        return pending ? QVariant(QBrush(QColor(255, 236, 170))) : QVariant();
    if (Role != Qt::DisplayRole && Role != Qt::EditRole && Role != EditTextRole)
        return {};
    if (pending) {
        if (Role == Qt::EditRole)
            return *pending;
        return Role == EditTextRole ? EditTextOf(*pending) : TextOf(*pending);
    }
    const TRow* row = RowAt(Index.row());
    if (!row)
        return {};
    const size_t at = static_cast<size_t>(column);
    if (Role == Qt::EditRole)
        return row->Values[at];
    if (Role == EditTextRole)
        return EditTextOf(row->Values[at]);
    return row->Texts[column];
}

// Stores an edit in FPending without touching the data set. The value is converted first, so text
// the field rejects goes to OnError and leaves earlier edits as they were. True is also returned
// when the value equals the stored one and nothing needs recording.
bool TDataSetModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (FReadOnly || (Role != Qt::EditRole && Role != EditTextRole) || !Index.isValid() || Index.row() >= FRowCount ||
        Index.column() >= columnCount())
        return false;
    const int column = Index.column();
    QVariant value;
    try {
        value = FDataSet.Fields()[column]->ConvertForWrite(Value);
    } catch (...) {
        if (OnError)
            OnError(std::current_exception());
        return false;
    }
    auto pending = FPending.find(Index.row());
    if (pending == FPending.end()) {
        const TRow* row = RowAt(Index.row());
        if (!row)
            return false;
        if (SameValue(row->Values[static_cast<size_t>(column)], value))
            return true;
        // The whole row is copied as it was read, because its page may be evicted before Post,
        // which hands these originals over along with the changes.
        pending = FPending.emplace(Index.row(), TPending{row->Values, {}}).first;
    }
    // Compared with the original, not with the previous edit: 5 changed to 7 and then back to 5
    // removes the change, and the row stops being pending when that was its last one.
    if (SameValue(pending->second.Original[static_cast<size_t>(column)], value)) {
        pending->second.Changes.erase(column);
        if (pending->second.Changes.empty())
            FPending.erase(pending);
    } else {
        pending->second.Changes[column] = value;
    }
    RowChanged(Index.row());
    return true;
}

// The row header is announced as well, since its " *" mark comes and goes with the pending edits.
void TDataSetModel::RowChanged(int Row)
{
    emit dataChanged(index(Row, 0), index(Row, columnCount() - 1));
    emit headerDataChanged(Qt::Vertical, Row, Row);
}

// Allowing edits is silently ignored while there is a refusal text. Going read-only discards the
// edits not posted yet.
void TDataSetModel::SetReadOnly(bool Value)
{
    if (!Value && !FEditRefusal.isEmpty())
        return;
    if (FReadOnly == Value)
        return;
    if (Value)
        Cancel();
    FReadOnly = Value;
    if (FRowCount > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(FRowCount - 1, columnCount() - 1));
}

// Writes all pending rows in one PostEdits call and then reloads. Returns false when there was
// nothing to write. If the call throws, FPending is kept, so the user's edits survive and can be
// posted again or cancelled.
bool TDataSetModel::Post(const std::function<void()>& Waiting)
{
    FFailedRow = -1;
    if (FPending.empty())
        return false;
    auto* table = dynamic_cast<TTable*>(&FDataSet);
    if (!table)
        throw EDatabaseError(FEditRefusal);
    std::vector<TRecordEdit> edits;
    // Filled in step with edits, so the index an ERecordChanged carries leads back to the grid
    // row: if edit 1 came from row 40, FFailedRow becomes 40.
    std::vector<int> rows;
    for (const auto& [row, pending] : FPending) {
        edits.push_back({pending.Original, pending.Changes});
        rows.push_back(row);
    }
    try {
        // While the post waits for a lock the view paints; its connection is busy with
        // the post, so rows not read yet show empty until the records are read again.
        FWriting = true;
        TryFinally([&] { WithControlsDisabled(FDataSet, [&] { table->PostEdits(edits, Waiting); }); },
                   [&] { FWriting = false; });
    } catch (const ERecordChanged& changed) {
        FFailedRow = rows.at(changed.Edit());
        throw;
    }
    FPending.clear();
    Reload();
    return true;
}

void TDataSetModel::Cancel()
{
    if (FPending.empty())
        return;
    // The row numbers are saved and FPending is emptied before any signal, so a view that asks for
    // data in response already gets the stored values.
    std::vector<int> rows;
    for (const auto& pending : FPending)
        rows.push_back(pending.first);
    FPending.clear();
    for (int row : rows)
        RowChanged(row);
}

// Forgets the row's edits and drops its whole page, to be read again at the next request. Edits in
// other rows stay, and the row count is not taken anew.
void TDataSetModel::ReloadRow(int Row)
{
    FPending.erase(Row);
    FPages.erase(Row / PageSize);
    if (Row >= 0 && Row < FRowCount)
        RowChanged(Row);
}

// Drops edits and pages and counts the records again, all inside a model reset so that views
// discard their old indexes. Placeholders left by failed reads go too, which lets those pages be
// tried again.
void TDataSetModel::Reload()
{
    beginResetModel();
    FPending.clear();
    FPages.clear();
    FRowCount = FDataSet.Active() ? FDataSet.RecordCount() : 0;
    endResetModel();
}
// Finds a row in the cache, reading its page if needed. Null means the row cannot be had now, and
// callers show an empty cell or refuse the edit. Use the pointer at once: a later read may evict
// the page it points into.
const TDataSetModel::TRow* TDataSetModel::RowAt(int Row) const
{
    const int page = Row / PageSize;
    auto found = FPages.find(page);
    if (found == FPages.end()) {
        // Pages already cached are still served during a post. No placeholder is stored here, so a
        // missing page is read normally once the post is over.
        if (FWriting)
            return nullptr;
        try {
            ReadPage(page);
        } catch (...) {
            // The page stays empty until the next Reload: a view asks again on every
            // paint, and the error is told once, not once a paint.
            FPages[page].LastUse = ++FUseClock;
            if (OnError)
                OnError(std::current_exception());
            return nullptr;
        }
        found = FPages.find(page);
        // ReadPage returns without storing a page when the data set is closed.
        if (found == FPages.end())
            return nullptr;
    }
    found->second.LastUse = ++FUseClock;
    // With pages of 100 rows, for example, row 250 is at place 50 of page 2. The last page may be
    // shorter, hence the size check.
    const size_t at = static_cast<size_t>(Row % PageSize);
    return at < found->second.Rows.size() ? &found->second.Rows[at] : nullptr;
}

void TDataSetModel::ReadPage(int Page) const
{
    if (!FDataSet.Active())
        return;
    // Makes room before reading by dropping the page whose LastUse is lowest, the one RowAt has
    // gone longest without serving.
    if (static_cast<int>(FPages.size()) >= KeptPages) {
        auto oldest = FPages.begin();
        for (auto it = FPages.begin(); it != FPages.end(); ++it)
            if (it->second.LastUse < oldest->second.LastUse)
                oldest = it;
        FPages.erase(oldest);
    }
    WithControlsDisabled(FDataSet, [&] {
        TPage page;
        // The page's first record by its place in the order, the rest by walking on from it.
        FDataSet.GotoBookmark(TBookmark{{}, static_cast<qint64>(Page) * PageSize});
        const TFields& fields = FDataSet.Fields();
        // If the seek ended at another position, the page is stored without rows, so no record
        // appears under a wrong row number.
        const bool reached = FDataSet.GetBookmark().Position == static_cast<qint64>(Page) * PageSize;
        for (int i = 0; reached && i < PageSize && !FDataSet.Eof(); ++i) {
            TRow row;
            row.Bookmark = FDataSet.GetBookmark();
            for (int f = 0; f < fields.Count(); ++f) {
                row.Values.push_back(fields[f]->Value());
                row.Texts << fields[f]->AsString();
            }
            page.Rows.push_back(std::move(row));
            FDataSet.Next();
        }
        ++FPagesRead;
        // Stored only once every row has been read, so an exception on the way leaves no
        // half-filled page behind.
        FPages[Page] = std::move(page);
    });
}

// Gives the display text of an edited cell, which has no text from the field yet.
QString TDataSetModel::TextOf(const QVariant& Value)
{
    // The grid shows times to the second, as the fields' texts do; an editor has them whole.
    switch (Value.metaType().id()) {
    case QMetaType::QTime:
        return TimeToStr(Value.toTime());
    case QMetaType::QDateTime:
        return DateTimeToStr(Value.toDateTime());
    default:
        return EditTextOf(Value);
    }
}

QString TDataSetModel::EditTextOf(const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull())
        return {};
    switch (Value.metaType().id()) {
    case QMetaType::QDate:
        return DateToStr(Value.toDate());
    case QMetaType::QTime:
        return TimeText(Value.toTime());
    case QMetaType::QDateTime: {
        const QDateTime at = Value.toDateTime();
        // A date-time at exactly midnight is shown as the date alone.
        if (at.time() == QTime(0, 0))
            return DateToStr(at.date());
        return DateToStr(at.date()) + u' ' + TimeText(at.time());
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Every digit the value has, in the locale's notation: what the editor shows
        // converts back to the same bits.
        return FloatToStr(Value.toDouble());
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return Value.toString();
    }
}
