// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Component.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>

#include <array>
#include <cstdint>

class TDataSet;
struct TScanCell;

// The kind of value a field holds. For SQLite the kind follows the column's declared type,
// for PostgreSQL the driver's type of the column.
enum TFieldType {
    ftUnknown,
    ftString,
    ftInteger,  // whole numbers, 64 bits wide
    ftBoolean,
    ftFloat,
    ftCurrency,  // an amount of money; held and read as a float
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
};

// How the engine holds a cell of the current record.
enum TCellKind { ckNull, ckInteger, ckFloat, ckText, ckBlob, ckDateTime };

// A column of a data set as seen through the data set's current record. Fields belong to
// their data set (it owns them as components); an opened table creates one field per
// column and frees them again when it closes.
//
// Reading is cheap on purpose: a walk over millions of records calls AsString and AsFloat
// once per record. The text of the current record is converted once and kept until the
// data set moves, and a text equal to the previous record's is not converted again.
class TField : public TComponent {
    CC_CLASS(TField)
public:
    explicit TField(TComponent* AOwner);

    TDataSet* DataSet() const { return FDataSet; }
    const QString& FieldName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    // Position among the data set's fields, from 0.
    int Index() const { return FIndex; }
    // True for a column of the table's primary key.
    bool IsIndexField() const { return FIsIndexField; }

    bool IsNull() const;
    // The value as text: empty for null; a float as the shortest text that reads back as
    // the same value; a date in the locale's short date format with a four-digit year; a
    // date and time as the date and, when not midnight, the time; "True" / "False".
    QString AsString() const;
    // The value as a number: 0 for null; a date as days since 30 December 1899 with the
    // time as fraction. Text is read in the locale's notation; a text that is not a number
    // raises EConvertError.
    double AsFloat() const;
    // Raises EConvertError for a text that is not a whole number.
    qint64 AsInteger() const;
    // Raises EConvertError for a text other than "True"/"False" (any case) or a number.
    bool AsBoolean() const;
    // Invalid for null; raises EConvertError for a text that is not a date.
    QDateTime AsDateTime() const;
    // The value in its natural Qt type (QString, qlonglong, double, bool, QDate, QTime,
    // QDateTime, QByteArray); a null QVariant for null.
    QVariant Value() const;

    // What AsString and AsFloat give for a record whose cell of this field is Cell: for
    // readers that take cells from a scan (TDataSet::Scan) rather than the cursor.
    QString TextOf(const TScanCell& Cell) const;
    double FloatOf(const TScanCell& Cell) const;
    // FloatOf of a cell whose number needs no text (a null, an integer, a finite float, a
    // date), for any field; false for a cell that FloatOf must read as text or refuse.
    // Touches nothing shared, so a worker thread may call it.
    static bool PlainFloatOf(const TScanCell& Cell, double& Value);

    // Writing needs the data set in dsEdit or dsInsert ("Dataset not in edit or insert
    // mode" otherwise). A text is converted to the field's type (EConvertError when it
    // does not convert); an empty text makes a non-text field null.
    void SetAsString(const QString& Text);
    void SetAsFloat(double Value);
    void SetAsInteger(qint64 Value);
    void SetAsBoolean(bool Value);
    void SetAsDateTime(const QDateTime& Value);
    void SetValue(const QVariant& Value);
    // Makes the value null.
    void Clear();

    // Value as this field would store it (a text read in the locale's notation, a number
    // or date in the field's type; a blank text is NULL for a field that is no text);
    // raises EConvertError with the text when it does not convert.
    QVariant ConvertForWrite(const QVariant& Value) const;

private:
    friend class TDataSet;
    void Bind(TDataSet* ADataSet, int AIndex, const QString& AFieldName, TFieldType AType, bool AIsIndexField);

    // Forgets the converted texts (the locale they followed has changed).
    void DropTexts();
    QString TextOfCell() const;
    QString TextOfRaw(QByteArrayView Raw) const;
    QString DateTimeText(double Serial) const;
    double NumberOfText(const QString& Text) const;
    // The cell as a conversion error names it: binary cells in hexadecimal.
    QString CellTextForMessage() const;

    TDataSet* FDataSet = nullptr;
    QString FFieldName;
    TFieldType FDataType = ftUnknown;
    int FIndex = -1;
    bool FIsIndexField = false;

    // The text of the record with stamp FTextStamp.
    mutable quint64 FTextStamp = 0;
    mutable QString FText;
    // The last few distinct raw engine texts and what they became: group and label
    // columns repeat a handful of values, which then cost a comparison, not a conversion.
    struct TRecentText {
        QByteArray Raw;
        QString Text;
    };
    static constexpr int RecentTexts = 8;
    mutable std::array<TRecentText, RecentTexts> FRecent;
    mutable int FRecentCount = 0;
    mutable int FRecentLast = 0;  // the entry that matched last, tried first
    mutable int FRecentNext = 0;  // the entry a new text replaces
    // Date texts by serial; bounded, since a table holds far fewer distinct dates than rows.
    mutable QHash<double, QString> FDateTexts;
};

// The fields of a data set, in column order.
class TFields {
public:
    int Count() const { return static_cast<int>(FList.size()); }
    TField* Fields(int Index) const { return FList.at(static_cast<size_t>(Index)); }
    TField* operator[](int Index) const { return Fields(Index); }
    // The field of that name, compared without case; null when none.
    TField* FindField(const QString& FieldName) const;

private:
    friend class TDataSet;
    std::vector<TField*> FList;
    QHash<QString, TField*> FByName;  // key: name in upper case
};
