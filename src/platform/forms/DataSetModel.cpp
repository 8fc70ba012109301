/*
 * Shows a data set as a Qt table without keeping all its records in memory. RowAt serves cells
 * from pages of PageSize records, which ReadPage fetches on demand by moving the data set's
 * cursor, dropping the least recently used page when KeptPages are held. setData collects new
 * values in FEdits for the row FEditRow, and Post writes them in one go. The row count is a copy,
 * so records added directly to the data set are not counted until Reload.
 */
#include "DataSetModel.h"

#include "platform/core/DateText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

namespace {

bool IsNumber(TFieldType Type)
{
    return Type == ftInteger || Type == ftFloat || Type == ftCurrency;
}

}  // namespace

TDataSetModel::TDataSetModel(TDataSet& DataSet, QObject* Parent) : QAbstractTableModel(Parent), FDataSet(DataSet)
{
    FRowCount = FDataSet.Active() ? FDataSet.RecordCount() : 0;
}

int TDataSetModel::rowCount(const QModelIndex& Parent) const
{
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
        return Section + 1;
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

QVariant TDataSetModel::data(const QModelIndex& Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= FRowCount || Index.column() >= columnCount())
        return {};
    const int column = Index.column();
    if (Role == Qt::TextAlignmentRole)
        return IsNumber(FDataSet.Fields()[column]->DataType()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                               : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    if (Role != Qt::DisplayRole && Role != Qt::EditRole)
        return {};
    if (Index.row() == FEditRow) {
        // A pending value covers the stored one; it has not gone through a field, so its text
        // comes from TextOf rather than from the field's AsString.
        const auto edit = FEdits.find(column);
        if (edit != FEdits.end())
            return Role == Qt::EditRole ? edit->second : QVariant(TextOf(edit->second));
    }
    const TRow* row = RowAt(Index.row());
    if (!row)
        return {};
    const size_t at = static_cast<size_t>(column);
    if (Role == Qt::EditRole)
        return row->Values[at];
    return row->Texts[column];
}

bool TDataSetModel::setData(const QModelIndex& Index, const QVariant& Value, int Role)
{
    if (FReadOnly || Role != Qt::EditRole || !Index.isValid() || Index.row() >= FRowCount)
        return false;
    // Edits are held for one row, so touching another posts the former first. When that throws,
    // the edits and FEditRow stay and the new value is refused.
    if (FEditRow >= 0 && FEditRow != Index.row()) {
        try {
            Post();
        } catch (...) {
            if (OnError)
                OnError(std::current_exception());
            return false;
        }
        // The post read the records again: the row may hold another record now.
        if (Index.row() >= FRowCount)
            return false;
    }
    const TRow* row = RowAt(Index.row());
    if (!row)
        return false;
    FEditRow = Index.row();
    FEdits[Index.column()] = Value;
    emit dataChanged(index(Index.row(), 0), index(Index.row(), columnCount() - 1));
    return true;
}

void TDataSetModel::SetReadOnly(bool Value)
{
    if (FReadOnly == Value)
        return;
    // Pending edits are dropped, not posted, before the model turns read-only.
    if (Value)
        Cancel();
    FReadOnly = Value;
    if (FRowCount > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(FRowCount - 1, columnCount() - 1));
}

bool TDataSetModel::Post()
{
    if (FEditRow < 0)
        return false;
    const TRow* row = RowAt(FEditRow);
    if (!row)
        return false;
    // Copied, since row points into the page cache, where the entry is erased when its page is
    // evicted or Reload runs.
    const TBookmark bookmark = row->Bookmark;
    WithControlsDisabled(FDataSet, [&] {
        FDataSet.GotoBookmark(bookmark);
        FDataSet.Edit();
        // On failure the data set lets go of the half-made record; the edits stay here.
        TryOrUndo(
            [&] {
                for (const auto& [column, value] : FEdits)
                    FDataSet.Fields()[column]->SetValue(value);
                FDataSet.Post();
            },
            [&] { FDataSet.Cancel(); });
    });
    // Reached only when the record was posted; an exception leaves FEditRow and FEdits for another
    // try.
    FEditRow = -1;
    FEdits.clear();
    // A changed value can move the record in the order or out of the filter, so the cached pages
    // are dropped and the count taken anew.
    Reload();
    return true;
}

void TDataSetModel::Cancel()
{
    if (FEditRow < 0)
        return;
    // The edit state is cleared before the signal, because views answer dataChanged by calling
    // data, which must already find the stored values.
    const int row = FEditRow;
    FEditRow = -1;
    FEdits.clear();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TDataSetModel::Reload()
{
    beginResetModel();
    FEditRow = -1;
    FEdits.clear();
    FPages.clear();
    FRowCount = FDataSet.Active() ? FDataSet.RecordCount() : 0;
    endResetModel();
}

// The pointer holds only until its page is evicted or Reload runs. Were PageSize 100, row 250
// would be entry 50 of page 2.
const TDataSetModel::TRow* TDataSetModel::RowAt(int Row) const
{
    const int page = Row / PageSize;
    auto found = FPages.find(page);
    if (found == FPages.end()) {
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
        if (found == FPages.end())
            return nullptr;
    }
    found->second.LastUse = ++FUseClock;
    const size_t at = static_cast<size_t>(Row % PageSize);
    return at < found->second.Rows.size() ? &found->second.Rows[at] : nullptr;
}

void TDataSetModel::ReadPage(int Page) const
{
    if (!FDataSet.Active())
        return;
    // Room is made before reading, so there is also a place for the empty page that RowAt files
    // when the read fails.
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
        // If records have gone since the count was taken, the data set may land elsewhere; the
        // page is then stored empty rather than filled with the wrong records.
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
        // Stored only once complete: an exception during the walk leaves no half-filled page
        // behind.
        FPages[Page] = std::move(page);
    });
}

QString TDataSetModel::TextOf(const QVariant& Value)
{
    switch (Value.metaType().id()) {
    case QMetaType::QDate:
        return DateToStr(Value.toDate());
    case QMetaType::QTime:
        return TimeToStr(Value.toTime());
    case QMetaType::QDateTime:
        return DateTimeToStr(Value.toDateTime());
    case QMetaType::Double:
        // Gives the fewest digits that still read back as the same number, so 0.1 keeps one
        // decimal, written with the default locale's decimal sign.
        return QLocale().toString(Value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return Value.toString();
    }
}
