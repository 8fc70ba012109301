// SPDX-License-Identifier: MIT
#include "Field.h"

#include "DataSet.h"
#include "RecordScan.h"
#include "platform/core/DateText.h"
#include "platform/core/Exception.h"
#include "platform/core/FiniteNumber.h"
#include "platform/core/NumberFormat.h"

#include <QCoreApplication>
#include <QMetaType>

#include <algorithm>
#include <cmath>
#include <cstring>

// Converts the data set's current cell, or a cell taken from a scan, to text, numbers, booleans
// and dates, and converts values to be written to the field's own type. A read looks at how the
// engine holds the cell and then, where that is not enough, at the declared type. Texts are cached
// in mutable members, so const calls such as AsString and TextOf change the field. The setters all
// go through SetValue, which converts before the data set gets the value.
CC_DEFINE_CLASS(TField, TComponent)

namespace {

bool IsDateType(TFieldType Type)
{
    return Type == ftDate || Type == ftTime || Type == ftDateTime;
}

bool IsTextType(TFieldType Type)
{
    // ftUnknown counts as text, so a blank string written to such a field stays a string instead
    // of becoming null.
    return Type == ftString || Type == ftBlob || Type == ftUnknown;
}

// Where the date texts of one field may grow to: far above the distinct dates of a table
// of orders. Past it a text is still made without a time-zone look-up, only not kept, so
// there is no cliff: the kept ones stay and the rest cost one formatting each.
constexpr qsizetype MaxDateTexts = 1 << 16;

// The words are tried before the number; any number but zero is true, so "0" gives false and "2"
// gives true. Value is left as it was when the result is false.
bool TextToBool(const QString& Text, bool& Value)
{
    const QString t = Text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        Value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        Value = false;
        return true;
    }
    double number = 0;
    if (TryStrToFloat(t, number)) {
        Value = number != 0;
        return true;
    }
    return false;
}

// Tries three readings in a fixed order, so a text that fits more than one takes the first.
// StrToDateLiteral has the last word: what it returns or throws is the outcome, which is why
// AsDateTime catches EConvertError around this call.
double TextToDateSerial(const QString& Text)
{
    const QByteArray utf8 = Text.trimmed().toUtf8();
    double serial = 0;
    if (ParseIsoDateTime(utf8.constData(), static_cast<int>(utf8.size()), serial))
        return serial;
    QDateTime typed;
    if (TryStrToDateTime(Text, typed))
        return DateTimeToSerial(typed);
    return StrToDateLiteral(Text);
}

}  // namespace

TField::TField(TComponent* AOwner) : TComponent(AOwner) {}

// Until this has run FDataSet is null: the field reads as null and SetValue does nothing.
void TField::Bind(TDataSet* ADataSet, int AIndex, const QString& AFieldName, TFieldType AType, bool AIsIndexField)
{
    FDataSet = ADataSet;
    FIndex = AIndex;
    FFieldName = AFieldName;
    FDataType = AType;
    FIsIndexField = AIsIndexField;
}

void TField::DropTexts()
{
    // A current record must never have stamp 0, or AsString would return the emptied FText for it.
    // Setting FRecentCount to 0 is enough to retire the recent entries, as look-ups only reach
    // indexes below the count.
    FTextStamp = 0;
    FText.clear();
    FRecentCount = 0;
    FRecentLast = 0;
    FRecentNext = 0;
    FDateTexts.clear();
}

bool TField::IsNull() const
{
    if (!FDataSet || !FDataSet->HasRecord())
        return true;
    return FDataSet->FieldCellKind(FIndex) == ckNull;
}

QString TField::DateTimeText(double Serial) const
{
    // The serial alone can be the key because the format depends only on the field's type and on
    // the locale, and DropTexts empties the hash when the locale changes. A serial that cannot be
    // turned into a date gives an empty text, which is kept too.
    auto found = FDateTexts.constFind(Serial);
    if (found != FDateTexts.constEnd())
        return found.value();
    QString text;
    QDate date;
    QTime time;
    if (SerialToDateAndTime(Serial, date, time)) {
        switch (FDataType) {
        case ftDate:
            text = DateToStr(date);
            break;
        case ftTime:
            text = TimeToStr(time);
            break;
        default:
            text = DateTimeToStr(date, time);
            break;
        }
    }
    if (FDateTexts.size() < MaxDateTexts)
        FDateTexts.insert(Serial, text);
    return text;
}

QString TField::TextOfRaw(QByteArrayView Raw) const
{
    // The last match is tried first because neighbouring records often repeat a value; the loop
    // below then searches the other entries. Comparing raw bytes avoids decoding a text that is
    // already known.
    if (FRecentCount > 0 && Raw == QByteArrayView(FRecent[FRecentLast].Raw))
        return FRecent[FRecentLast].Text;
    for (int i = 0; i < FRecentCount; ++i) {
        if (Raw == QByteArrayView(FRecent[i].Raw)) {
            FRecentLast = i;
            return FRecent[i].Text;
        }
    }
    // The entries form a ring: once all eight are in use, FRecentNext points at the oldest, so a
    // ninth distinct text replaces entry 0 and a tenth entry 1.
    TRecentText& entry = FRecent[FRecentNext];
    double serial = 0;
    // Only a date field's text that parses as ISO is rewritten for the locale. Anything else is
    // decoded as it stands, so an odd date still shows.
    if (IsDateType(FDataType) && ParseIsoDateTime(Raw.data(), static_cast<int>(Raw.size()), serial))
        entry.Text = DateTimeText(serial);
    else
        entry.Text = QString::fromUtf8(Raw);
    entry.Raw.resize(Raw.size());
    // The entry needs its own bytes, since Raw is only a view. An empty view may have a null
    // pointer, which memcpy must not be given.
    if (!Raw.isEmpty())
        std::memcpy(entry.Raw.data(), Raw.data(), static_cast<size_t>(Raw.size()));
    FRecentLast = FRecentNext;
    FRecentNext = (FRecentNext + 1) % RecentTexts;
    FRecentCount = std::min(FRecentCount + 1, RecentTexts);
    return entry.Text;
}

QString TField::TextOfCell() const
{
    return TextOf(FDataSet->CurrentCell(FIndex));
}

QString TField::TextOf(const TScanCell& Cell) const
{
    switch (Cell.Kind) {
    case ckNull:
        return {};
    case ckText:
    case ckBlob:
        return TextOfRaw(Cell.Utf8);
    case ckInteger: {
        const qint64 v = Cell.Int64;
        // The field's type can differ from the cell's kind: an integer 1 reads as "True" in a
        // boolean field, and in a float or currency field it takes the same notation as fractional
        // values.
        if (FDataType == ftBoolean)
            return v ? QStringLiteral("True") : QStringLiteral("False");
        if (FDataType == ftFloat || FDataType == ftCurrency)
            return FloatToStr(static_cast<double>(v));
        return QString::number(v);
    }
    case ckFloat: {
        const double v = Cell.Double;
        if (FDataType == ftBoolean)
            return v != 0 ? QStringLiteral("True") : QStringLiteral("False");
        return FloatToStr(v);
    }
    case ckDateTime:
        return DateTimeText(Cell.Double);
    }
    return {};
}

QString TField::AsString() const
{
    if (!FDataSet || !FDataSet->HasRecord())
        return {};
    const quint64 stamp = FDataSet->RecordStamp();
    // While the stamp stays the same, repeated calls return FText without fetching the cell. The
    // stamp is stored after the conversion, so one that throws is tried again on the next call.
    if (FTextStamp != stamp) {
        FText = TextOfCell();
        FTextStamp = stamp;
    }
    return FText;
}

QString TField::CellTextForMessage() const
{
    // Needs a bound field and a current record; the getters that call this have checked both.
    if (FDataSet->FieldCellKind(FIndex) == ckBlob)
        return BinaryCellText(FDataSet->FieldCellUtf8(FIndex));
    return AsString();
}

double TField::NumberOfText(const QString& Text) const
{
    return StrToFloat(Text);
}

double TField::AsFloat() const
{
    if (!FDataSet || !FDataSet->HasRecord())
        return 0;
    return FloatOf(FDataSet->CurrentCell(FIndex));
}

bool TField::PlainFloatOf(const TScanCell& Cell, double& Value)
{
    switch (Cell.Kind) {
    case ckNull:
        Value = 0;
        return true;
    case ckInteger:
        Value = static_cast<double>(Cell.Int64);
        return true;
    // An engine's NaN or infinity is no amount either.
    case ckFloat:
        // Value is written even when the result is false, so a caller must check the result before
        // using it.
        Value = Cell.Double;
        return std::isfinite(Cell.Double);
    case ckDateTime:
        Value = Cell.Double;
        return true;
    case ckText:
    case ckBlob:
        return false;
    }
    return false;
}

double TField::FloatOf(const TScanCell& Cell) const
{
    double plain = 0;
    if (PlainFloatOf(Cell, plain))
        return plain;
    // Only texts, blobs and non-finite floats get this far; the other kinds have returned above.
    switch (Cell.Kind) {
    case ckNull:
    case ckInteger:
    case ckDateTime:
        return plain;
    case ckFloat:
        // ThrowNotAFloat must leave by an exception: there is no break, so returning would run on
        // into the blob case.
        ThrowNotAFloat(FloatToStr(Cell.Double));
    case ckBlob:
        // Outside date fields a blob is tried without raising, so that the error can show its
        // bytes through BinaryCellText. In a date field it is read just like text.
        if (!IsDateType(FDataType)) {
            double v = 0;
            if (!TryStrToFloat(TextOf(Cell), v))
                ThrowNotAFloat(BinaryCellText(Cell.Utf8));
            return v;
        }
        [[fallthrough]];
    case ckText:
        if (IsDateType(FDataType)) {
            double serial = 0;
            // ISO text is parsed straight from the bytes, with no string made and no cache
            // touched; other forms take the slower way through TextOf. Midday on 1 January 1900
            // gives 2.5.
            if (ParseIsoDateTime(Cell.Utf8.data(), static_cast<int>(Cell.Utf8.size()), serial))
                return serial;
            return TextToDateSerial(TextOf(Cell));
        }
        return NumberOfText(TextOf(Cell));
    }
    return 0;
}

qint64 TField::AsInteger() const
{
    if (!FDataSet || !FDataSet->HasRecord())
        return 0;
    TDataSet* ds = FDataSet;
    switch (ds->FieldCellKind(FIndex)) {
    case ckNull:
        return 0;
    case ckInteger:
        return ds->FieldCellInt64(FIndex);
    case ckFloat:
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(ds->FieldCellDouble(FIndex));
    case ckDateTime:
        // A date gives its whole days and loses the time: 2.75 becomes 2, where a float cell would
        // round to 3.
        return static_cast<qint64>(std::trunc(ds->FieldCellDateTime(FIndex)));
    case ckText:
    case ckBlob: {
        const QString text = AsString();
        bool ok = false;
        // A text is not rounded: "12.5" is refused, although a float cell of 12.5 gives 13. A
        // number too large for 64 bits is refused too.
        const qint64 v = text.trimmed().toLongLong(&ok);
        if (!ok)
            throw EConvertError(
                QCoreApplication::translate("Field", "'%1' is not a valid integer value").arg(CellTextForMessage()));
        return v;
    }
    }
    return 0;
}

bool TField::AsBoolean() const
{
    if (!FDataSet || !FDataSet->HasRecord())
        return false;
    TDataSet* ds = FDataSet;
    switch (ds->FieldCellKind(FIndex)) {
    case ckNull:
        return false;
    case ckInteger:
        return ds->FieldCellInt64(FIndex) != 0;
    case ckFloat:
        return ds->FieldCellDouble(FIndex) != 0;
    case ckDateTime:
        // Only serial 0, midnight on 30 December 1899, reads as false.
        return ds->FieldCellDateTime(FIndex) != 0;
    case ckText:
    case ckBlob: {
        const QString text = AsString();
        bool value = false;
        if (!TextToBool(text, value))
            throw EConvertError(
                QCoreApplication::translate("Field", "'%1' is not a valid boolean value").arg(CellTextForMessage()));
        return value;
    }
    }
    return false;
}

QDateTime TField::AsDateTime() const
{
    if (IsNull())
        return {};
    TDataSet* ds = FDataSet;
    const TCellKind kind = ds->FieldCellKind(FIndex);
    if (kind == ckText || kind == ckBlob) {
        // Starts from the engine's own text because AsString may already have put it in the
        // locale's form and, for an ftDate field, dropped the time.
        const QString text = QString::fromUtf8(ds->FieldCellUtf8(FIndex));
        try {
            return SerialToDateTime(TextToDateSerial(text));
        } catch (const EConvertError&) {
            // Replaces the parser's error, so the message is the same whichever reading failed
            // last.
            throw EConvertError(QCoreApplication::translate("Field", "'%1' is not a valid date and time").arg(text));
        }
    }
    // A number is taken as a serial, so a float cell of 2.5 becomes midday on 1 January 1900.
    return SerialToDateTime(AsFloat());
}

QVariant TField::Value() const
{
    if (IsNull())
        return {};
    // The declared type picks the getter, not the cell's kind, so a text cell in an integer field
    // is converted here and may raise EConvertError.
    switch (FDataType) {
    case ftInteger:
        return QVariant::fromValue<qlonglong>(AsInteger());
    case ftBoolean:
        return AsBoolean();
    case ftFloat:
    case ftCurrency:
        return AsFloat();
    case ftDate:
        return AsDateTime().date();
    case ftTime:
        return AsDateTime().time();
    case ftDateTime:
        return AsDateTime();
    case ftBlob:
        return FDataSet->FieldCellUtf8(FIndex).toByteArray();
    case ftString:
    case ftUnknown:
        break;
    }
    return AsString();
}

QVariant TField::ConvertForWrite(const QVariant& Value) const
{
    // An invalid QVariant stands for null; this is how Clear gets its null through.
    if (!Value.isValid() || Value.isNull())
        return {};
    const int type = Value.metaType().id();
    const bool isText = type == QMetaType::QString;
    const QString text = isText ? Value.toString() : QString();
    // This has to come before the switch, where an empty text would fail to convert to a number or
    // date and raise instead of giving null.
    if (isText && !IsTextType(FDataType) && text.trimmed().isEmpty())
        return {};
    // A NaN or an infinity is no value of any column: SQLite would store NULL without a
    // word, a server NaN, and a text column the word. Refused before the record changes.
    if ((type == QMetaType::Double || type == QMetaType::Float) && !std::isfinite(Value.toDouble()))
        throw EConvertError(QCoreApplication::translate("Field", "'%1' is not a valid value for the field '%2'")
                                .arg(FloatToStr(Value.toDouble()), FFieldName));
    switch (FDataType) {
    case ftString:
    case ftUnknown:
        // FloatToStr gives a text column the same notation AsString uses for float cells.
        if (type == QMetaType::Double)
            return FloatToStr(Value.toDouble());
        return Value.toString();
    case ftBlob:
        return Value.toByteArray();
    case ftInteger: {
        if (isText) {
            bool ok = false;
            const qint64 v = text.trimmed().toLongLong(&ok);
            if (!ok)
                throw EConvertError(
                    QCoreApplication::translate("Field", "'%1' is not a valid integer value").arg(text));
            return QVariant::fromValue<qlonglong>(v);
        }
        // Rounds as AsInteger does, so 2.5 is stored as 3.
        if (type == QMetaType::Double)
            return QVariant::fromValue<qlonglong>(std::llround(Value.toDouble()));
        return QVariant::fromValue<qlonglong>(Value.toLongLong());
    }
    case ftFloat:
    case ftCurrency:
        if (isText)
            return StrToFloat(text);
        return Value.toDouble();
    case ftBoolean: {
        if (isText) {
            bool v = false;
            if (!TextToBool(text, v))
                throw EConvertError(
                    QCoreApplication::translate("Field", "'%1' is not a valid boolean value").arg(text));
            return v;
        }
        return Value.toBool();
    }
    case ftDate:
    case ftTime:
    case ftDateTime: {
        // All inputs become one QDateTime first, so validity is checked in one place before the
        // value is cut to a date or time. A lone date gets midnight, a lone time gets day 0 of the
        // serials, and anything else is read as a serial.
        QDateTime dt;
        if (isText)
            dt = SerialToDateTime(TextToDateSerial(text));
        else if (type == QMetaType::QDateTime)
            dt = Value.toDateTime();
        else if (type == QMetaType::QDate)
            dt = QDateTime(Value.toDate(), QTime(0, 0));
        else if (type == QMetaType::QTime)
            dt = QDateTime(QDate(1899, 12, 30), Value.toTime());
        else
            dt = SerialToDateTime(Value.toDouble());
        if (!dt.isValid())
            throw EConvertError(
                QCoreApplication::translate("Field", "'%1' is not a valid date and time").arg(Value.toString()));
        if (FDataType == ftDate)
            return dt.date();
        if (FDataType == ftTime)
            return dt.time();
        return dt;
    }
    }
    return Value;
}

void TField::SetValue(const QVariant& Value)
{
    if (!FDataSet)
        return;
    // The conversion runs before the call, so a value that does not convert raises while the
    // record is still unchanged.
    FDataSet->SetFieldValue(this, ConvertForWrite(Value));
}

void TField::SetAsString(const QString& Text)
{
    SetValue(Text);
}
void TField::SetAsFloat(double Value)
{
    SetValue(Value);
}
void TField::SetAsInteger(qint64 Value)
{
    // Fixes the variant's type to qlonglong, the one Value returns for an integer field.
    SetValue(QVariant::fromValue<qlonglong>(Value));
}
void TField::SetAsBoolean(bool Value)
{
    SetValue(Value);
}
void TField::SetAsDateTime(const QDateTime& Value)
{
    SetValue(Value);
}
void TField::Clear()
{
    SetValue(QVariant());
}

TField* TFields::FindField(const QString& FieldName) const
{
    // Whoever fills FByName must build its keys with the same toUpper, or the field will not be
    // found.
    return FByName.value(FieldName.toUpper(), nullptr);
}
