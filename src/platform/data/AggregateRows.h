// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/ExactSum.h"
#include "platform/data/DataSet.h"

#include <QByteArray>

#include <memory>
#include <vector>

class TEngineCursor;

// The rows of an aggregate an engine computed, held in memory: a read-only data set whose
// fields are typed like the table columns they came from, so that their texts and numbers
// are exactly those the table's own fields give for the same values. Its rows are read
// whole when it is made; no statement stays open behind it.
class TAggregateRows : public TDataSet {
    CC_CLASS(TAggregateRows)
public:
    explicit TAggregateRows(TComponent* AOwner);

    struct TColumnType {
        QString Name;
        TFieldType Type = ftUnknown;
    };
    // Reads every row of Cursor (its columns as Columns name and type them) and opens on
    // the first row. Only while closed.
    //
    // With SumColumn set, the cursor's column SumColumn holds the text of a whole number of
    // 2^-1074 steps and the next one the power of two they are scaled by: the exact parts of
    // a sum (see TAggregateExpressions). The rows of one group (equal cells before
    // SumColumn) become one row, where the first of them came, holding the sum rounded
    // once (null when every part was); the scale column is not one of the rows' fields,
    // and a flag column after it is set when any part's was.
    void Fill(TEngineCursor& Cursor, const std::vector<TColumnType>& Columns, int SumColumn = -1);
    // The exact sum of the current row, when the rows were filled with a sum column.
    const TExactSum* ExactSum() const;

protected:
    std::vector<TColumn> InternalOpen() override;
    void InternalClose() override;
    bool InternalFirst() override;
    bool InternalNext() override;
    // A row is found again by its position.
    TBookmark InternalBookmark() const override;
    bool InternalGotoBookmark(const TBookmark& Bookmark, bool Exact) override;
    // Raise: what the engine computed cannot be written back.
    QVariantList InternalPost(bool Inserting, const std::vector<QVariant>& Values,
                              const std::vector<bool>& Changed) override;
    bool InternalRefilter(const QString& Filter, bool Filtered, TFilterOptions Options) override;
    int InternalRecordCount() override;

    TCellKind CellKind(int Index) override;
    qint64 CellInt64(int Index) override;
    double CellDouble(int Index) override;
    QByteArrayView CellUtf8(int Index) override;
    double CellDateTime(int Index) override;

private:
    struct TCell {
        TCellKind Kind = ckNull;
        qint64 Integer = 0;
        double Number = 0;  // a float, or a date's serial
        QByteArray Text;
    };
    const TCell& Cell(int Index) const;
    // Merges the parts of each group's sum (see Fill).
    void MergeSumParts(int SumColumn);

    std::vector<TColumnType> FColumns;
    std::vector<TCell> FCells;     // row after row
    std::vector<TExactSum> FSums;  // a row's exact sum, with a sum column
    int FRowCount = 0;
    int FRow = 0;
};

// Frees the rows when the holder goes.
using TAggregateRowsPtr = TComponentPtr<TAggregateRows>;
