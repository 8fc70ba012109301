// SPDX-License-Identifier: MIT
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
// Read-only unless SetReadOnly(false). Edits stay in the model, marked, for as many
// records as the user edits, until Post writes all of them in one transaction (all or
// none, each record found by its key and on the condition that its changed fields still
// hold what was read: see TTable::PostEdits) or Cancel drops them. A value that converts
// to what the record holds already is no edit. A post that fails keeps the edits pending,
// so nothing is half written and nothing is lost.
class TDataSetModel : public QAbstractTableModel {
public:
    explicit TDataSetModel(TDataSet& DataSet, QObject* Parent = nullptr);

    int rowCount(const QModelIndex& Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& Index) const override;
    // Keeps the value, converted as the field converts it (EditTextRole: a text in the
    // locale's notation), as an edit of that record; false while read-only, and when the
    // value does not convert (the error goes to OnError, the edits stay as they were).
    bool setData(const QModelIndex& Index, const QVariant& Value, int Role = Qt::EditRole) override;

    // The text an editor starts from: the value at full precision in the locale's
    // notation (numbers to their last digit, times to the millisecond), empty for NULL;
    // setData takes such a text back under the same role.
    static constexpr int EditTextRole = Qt::UserRole + 1;

    bool ReadOnly() const { return FReadOnly; }
    // Going read-only drops the pending edits (ask first: HasPendingEdits).
    void SetReadOnly(bool Value);
    // Why the records cannot be edited (the table's refusal); empty when they can. Set
    // before going writable: a model with a refusal stays read-only.
    const QString& EditRefusal() const { return FEditRefusal; }

    // The first row with pending edits, or -1.
    int EditingRow() const { return FPending.empty() ? -1 : FPending.begin()->first; }
    bool HasPendingEdits() const { return !FPending.empty(); }
    int PendingRows() const { return static_cast<int>(FPending.size()); }
    bool IsPending(int Row) const { return FPending.count(Row) > 0; }
    // Writes every pending edit in one transaction and reads the records again; raises
    // the table's error and keeps them when it fails (ERecordChanged names the row by
    // FailedRow). Waiting runs while the post waits for a lock. Nothing pending: does
    // nothing. Returns whether something was written.
    bool Post(const std::function<void()>& Waiting = {});
    // The row of the edit a failed post found changed, or -1.
    int FailedRow() const { return FFailedRow; }
    void Cancel();
    // Drops the pending edits of one row and reads its record again.
    void ReloadRow(int Row);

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

    struct TPending {
        std::vector<QVariant> Original;  // the record as read when its first edit came
        std::map<int, QVariant> Changes;
    };

    const TRow* RowAt(int Row) const;
    void ReadPage(int Page) const;
    // A value as the grid shows it, and as an editor starts from it.
    static QString TextOf(const QVariant& Value);
    static QString EditTextOf(const QVariant& Value);
    const QVariant* PendingValue(int Row, int Column) const;
    void RowChanged(int Row);

    TDataSet& FDataSet;
    bool FReadOnly = true;
    int FRowCount = 0;
    mutable std::map<int, TPage> FPages;
    mutable quint64 FUseClock = 0;
    mutable int FPagesRead = 0;
    std::map<int, TPending> FPending;  // row -> its edits
    int FFailedRow = -1;
    bool FWriting = false;  // a post is running on the data set's connection
    QString FEditRefusal;
};
