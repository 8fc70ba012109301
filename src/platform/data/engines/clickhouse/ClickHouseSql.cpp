// SPDX-License-Identifier: MIT
#include "ClickHouseSql.h"

#include "platform/core/DateText.h"
#include "platform/data/DBError.h"

#include <QDate>
#include <QDateTime>
#include <QMetaType>

#include <cmath>

namespace {

// Escapes for a text between quotes: the quote itself, the backslash and every control
// character, so the literal ends exactly where we end it.
QString Escaped(const QString& Text, QChar Quote)
{
    QString out;
    out.reserve(Text.size() + 2);
    out += Quote;
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (c == Quote || u == u'\\') {
            out += u'\\';
            out += c;
        } else if (u < 0x20 || u == 0x7f) {
            // Always two hex digits, padded with a zero, so a character after the escape stays
            // apart from it: a line feed followed by 1 becomes \x0a1.
            out += QStringLiteral("\\x%1").arg(static_cast<unsigned>(u), 2, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    out += Quote;
    return out;
}

// The value 0.1 becomes toFloat64(0.10000000000000001); NaN and the infinities have no digits to
// write and go out as bare words.
QString NumberLiteral(double v)
{
    if (std::isnan(v))
        return QStringLiteral("nan");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    // Enough digits to give back the same double, and always a float literal.
    return QStringLiteral("toFloat64(%1)").arg(QString::number(v, 'g', 17));
}

}  // namespace

QString TClickHouseDialect::QuoteIdentifier(const QString& Name) const
{
    return ClickHouseIdentifier(Name);
}

QString TClickHouseDialect::ComparableSql(const QString& QuotedColumn, TFieldType) const
{
    return QuotedColumn;
}

// The type of the variant returned here decides the literal that ClickHouseLiteral later writes: a
// QDate gives toDate, a QDateTime toDateTime, and a time, being text, a quoted string.
QVariant TClickHouseDialect::DateParam(TFieldType Type, double Serial) const
{
    if (Type == ftDate)
        return SerialToDate(Serial);
    // Only the fraction of the serial is the time of day, so 45000.75 gives 18:00:00.
    if (Type == ftTime)
        return SerialToDateTime(Serial - std::trunc(Serial)).time().toString(QStringLiteral("HH:mm:ss"));
    return SerialToDateTime(Serial);
}

// An empty result means the literal is within range and leaves the comparison to the general form.
// The parameter list is left untouched, so the text returned for the other cases must hold no
// placeholder.
QString TClickHouseDialect::DateComparisonSql(const QString& QuotedColumn, TFieldType Type, const QString& Operator,
                                              double Serial, QVariantList&) const
{
    // The calendar the server's dates and times live in: from its epoch to the last day
    // its date tables know.
    static const double first = DateTimeToSerial(QDateTime(QDate(1970, 1, 1), QTime(0, 0)));
    static const double last = DateTimeToSerial(QDateTime(QDate(2105, 12, 31), QTime(23, 59, 59)));
    // A date column has no time of day, so the literal's is dropped before the range check.
    const double literal = Type == ftDate ? std::floor(Serial) : Serial;
    if (literal >= first && literal <= last)
        return {};
    const bool afterAll = literal > last;
    // What the comparison gives for every record that has a date; one without compares
    // to nothing, as in the general form.
    const bool holds = afterAll ? (Operator == u"<" || Operator == u"<=" || Operator == u"<>")
                                : (Operator == u">" || Operator == u">=" || Operator == u"<>");
    // For a literal in 1969 every date is later: >, >= and <> hold for each record with a date,
    // while <, <= and = hold for none.
    return holds ? QStringLiteral("%1 IS NOT NULL").arg(QuotedColumn) : QStringLiteral("1 = 0");
}

QString TClickHouseDialect::ParamSql(TFieldType) const
{
    // One form does for every type, because the literal put in its place carries the type itself.
    return QStringLiteral("?");
}

QString TClickHouseDialect::LowerSql(const QString& Sql) const
{
    return QStringLiteral("lower(") + Sql + u')';
}

QString ClickHouseStringLiteral(const QString& Text)
{
    return Escaped(Text, u'\'');
}

QString ClickHouseIdentifier(const QString& Name)
{
    return Escaped(Name, u'`');
}

// The variant's stored type picks the form, not what it could be converted to, so a string of
// digits stays a quoted string.
QString ClickHouseLiteral(const QVariant& Value)
{
    if (!Value.isValid() || Value.isNull())
        return QStringLiteral("NULL");
    switch (Value.metaType().id()) {
    case QMetaType::Bool:
        return Value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Short:
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QString::number(Value.toLongLong());
    case QMetaType::UShort:
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Kept apart from the signed types, as a value above 2^63 - 1 would not fit in a signed
        // 64-bit number.
        return QString::number(Value.toULongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return NumberLiteral(Value.toDouble());
    case QMetaType::QDate: {
        const QDate d = Value.toDate();
        // A variant can hold an invalid date without being null itself, so the check at the top
        // does not cover this.
        if (!d.isValid())
            return QStringLiteral("NULL");
        return QStringLiteral("toDate(%1)").arg(ClickHouseStringLiteral(d.toString(QStringLiteral("yyyy-MM-dd"))));
    }
    case QMetaType::QDateTime: {
        const QDateTime t = Value.toDateTime();
        if (!t.isValid())
            return QStringLiteral("NULL");
        // Written to whole seconds, any milliseconds dropped, and in the value's own time with no
        // zone conversion.
        return QStringLiteral("toDateTime(%1)")
            .arg(ClickHouseStringLiteral(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }
    case QMetaType::QByteArray:
        return ClickHouseStringLiteral(QString::fromUtf8(Value.toByteArray()));
    default:
        return ClickHouseStringLiteral(Value.toString());
    }
}

// Goes over the statement once and appends to a separate text, so a question mark or quote inside
// an inserted value is never scanned. With the value 5, a = ? AND b = '?' becomes a = 5 AND b =
// '?'.
QString BindClickHouseLiterals(const QString& Sql, const QVariantList& Params)
{
    QString out;
    out.reserve(Sql.size() + Params.size() * 16);
    qsizetype next = 0;
    QChar quote;  // the quote we are inside, or null
    for (qsizetype i = 0; i < Sql.size(); ++i) {
        const QChar c = Sql[i];
        if (!quote.isNull()) {
            out += c;
            // An escaped character is copied together with its backslash, so an escaped quote does
            // not end the string. A doubled quote closes and reopens it at once, which comes to
            // the same.
            if (c == u'\\' && i + 1 < Sql.size())
                out += Sql[++i];
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
            out += c;
        } else if (c == u'?') {
            if (next >= Params.size())
                throw EDatabaseError(QStringLiteral("The statement has more placeholders than values"));
            out += ClickHouseLiteral(Params[next++]);
        } else {
            out += c;
        }
    }
    if (next != Params.size())
        throw EDatabaseError(QStringLiteral("The statement has fewer placeholders than values"));
    return out;
}

// Field finds a field's start at the end of the one before, so only ends are stored. A line of ab,
// \N and c leaves the text abc, the ends 2, 2, 3 and the second field marked null.
void TClickHouseRow::Split(QByteArrayView Line)
{
    // Unescaping never lengthens a field, so the buffer gets the line's length up front
    // and is written through a pointer.
    FText.resize(Line.size());
    char* out = FText.data();
    char* fieldStart = out;
    FEnd.clear();
    FNull.clear();
    bool nullMark = false;  // the field so far is exactly the escape \N
    auto finish = [&] {
        // The length tells a lone \N from a longer field that begins with it: \Nx is the text Nx.
        // A plain N never sets the mark and stays text.
        const bool isNull = nullMark && out - fieldStart == 1;
        // Takes the N back out, so a null field has length zero.
        if (isNull)
            out = fieldStart;
        FNull.push_back(isNull);
        FEnd.push_back(out - FText.data());
        fieldStart = out;
        nullMark = false;
    };
    const char* in = Line.data();
    const char* end = in + Line.size();
    while (in < end) {
        const char c = *in++;
        // A bare tab can only be a separator here, as one inside a value arrives escaped. A
        // backslash that ends the line has nothing to escape and is kept as it is.
        if (c == '\t') {
            finish();
        } else if (c != '\\' || in == end) {
            *out++ = c;
        } else {
            const char e = *in++;
            switch (e) {
            case 'b':
                *out++ = '\b';
                break;
            case 'f':
                *out++ = '\f';
                break;
            case 'r':
                *out++ = '\r';
                break;
            case 'n':
                *out++ = '\n';
                break;
            case 't':
                *out++ = '\t';
                break;
            case '0':
                *out++ = '\0';
                break;
            case 'N':
                // Must be tested before the N is written, while the output still stands at the
                // field's start.
                nullMark = out == fieldStart;
                *out++ = 'N';
                break;
            // Covers the escaped backslash and quote: the backslash goes, the character after it
            // stays.
            default:
                *out++ = e;
                break;
            }
        }
    }
    // No tab follows the last field, so it is closed here; an empty line thus gives one empty
    // field, not none.
    finish();
}
