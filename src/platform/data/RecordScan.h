// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/Field.h"

#include <QByteArrayView>

#include <memory>
#include <vector>

class TDataSet;

// One cell of a scanned record, as the engine holds it. Which member is meaningful follows
// Kind: Int64 for ckInteger, Double for ckFloat and ckDateTime (the date serial), Utf8 for
// ckText and ckBlob (valid until the scan moves on).
struct TScanCell {
    TCellKind Kind = ckNull;
    qint64 Int64 = 0;
    double Double = 0;
    QByteArrayView Utf8;
};

// A forward pass over the records of a data set, in the data set's order and under its
// filter, that reads only the fields it was asked for: a reader that needs three columns
// of a wide table pays for three. Texts and numbers are made from the cells by the fields
// themselves (TField::TextOf, TField::FloatOf), so they are exactly what AsString and
// AsFloat give for the same record.
//
// A scan does not move the data set's cursor, or a general one (TDataSet::Scan's fallback)
// walks it with First and Next. Whatever it holds of the engine is given back when it
// reaches the end, fails or is destroyed, so no statement stays open after the pass.
class TRecordScan {
public:
    virtual ~TRecordScan() = default;

    // Moves to the next record (the first one on the first call); false once past the
    // last, after which nothing of the engine is held any more.
    bool Next()
    {
        if (!Step())
            return false;
        ++FRead;
        return true;
    }
    // Cell Column (a position in the list of fields the scan was made for) of the current
    // record.
    virtual TScanCell Cell(int Column) = 0;

    // Records read so far.
    qint64 RecordsRead() const { return FRead; }

protected:
    virtual bool Step() = 0;

private:
    qint64 FRead = 0;
};

// The general pass: First, Next and the data set's current cells, for every data set that
// has no engine scan of its own (and for engines that cannot run a second statement beside
// the data set's cursor).
class TCursorScan : public TRecordScan {
public:
    TCursorScan(TDataSet& ADataSet, std::vector<TField*> AFields);
    TScanCell Cell(int Column) override;

protected:
    bool Step() override;

private:
    TDataSet& FDataSet;
    std::vector<TField*> FFields;
    bool FStarted = false;
};
