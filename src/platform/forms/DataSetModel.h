#pragma once

#include "platform/data/DataSet.h"

#include <QAbstractTableModel>
#include <QVariant>

#include <exception>
#include <functional>
#include <map>
#include <vector>

// The records of an open data set as a table for a QTableView: one column per field, in
// the fields' order, one row per record in the data set's order (its key order), each cell
// typed (Qt::EditRole gives the field's value in its natural type, Qt::DisplayRole its
// text). Rows are read a page at a time when a view first asks for them, and only a
// bounded number of pages is kept, so a data set of a million records shows at once and
// scrolling costs one short read per page.
//
// Read-only unless SetReadOnly(false). Edits of one record are kept in the model until
// Post writes them through the data set in one go (and the record is read again) or
// Cancel drops them; editing another record posts the pending one first. A write that
// the engine refuses raises its error and keeps the edits pending, so nothing is half
// written and nothing is lost.
class TDataSetModel : public QAbstractTableModel {
public:
    explicit TDataSetModel(TDataSet& DataSet, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // Keeps the value as an edit of that record; false while read-only, or when the
    // pending edit of another record could not be posted (its error goes to OnError).
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;

    bool ReadOnly() const { return FReadOnly; }
    // Going read-only drops a pending edit.
    void SetReadOnly(bool Value);

    // The row whose edits are pending, or -1.
    int EditingRow() const { return FEditRow; }
    // Writes the pending edits; raises the data set's error and keeps them when it fails.
    // Nothing pending: does nothing. Returns whether something was written.
    bool Post();
    void Cancel();

    // Reads the record count again and forgets every page (after the records changed).
    // Pending edits are dropped.
    void Reload();

    // Pages read since the model was made, for tests that pin the lazy reading.
    int PagesRead() const { return FPagesRead; }
    static constexpr int PageSize = 100;
    static constexpr int KeptPages = 40;

    // Where the model reports an error it cannot raise (an edit of another row whose
    // pending post failed, a page that could not be read: its rows then show empty until
    // Reload). It may be called while a view paints.
    std::function<void(std::exception_ptr Error)> OnError;

private:
    struct TRow {
        TBookmark Bookmark;
        std::vector<QVariant> Values;
        QStringList Texts;
    };
    struct TPage {
        std::vector<TRow> Rows;
        quint64 LastUse = 0;
    };

    const TRow* RowAt(int Row) const;
    void ReadPage(int Page) const;
    static QString TextOf(const QVariant& Value);

    TDataSet& FDataSet;
    bool FReadOnly = true;
    int FRowCount = 0;
    mutable std::map<int, TPage> FPages;
    mutable quint64 FUseClock = 0;
    mutable int FPagesRead = 0;
    int FEditRow = -1;
    std::map<int, QVariant> FEdits;  // field index -> new value
};
