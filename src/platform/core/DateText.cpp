// SPDX-License-Identifier: MIT
#include "DateText.h"

#include "Exception.h"
#include "NumberFormat.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

namespace {

// Converts between date and time texts, Qt dates and day-count serials. Typed text is split into
// numbers, ordered by the locale's short format and checked by QDate and QTime, while ISO text is
// read from raw characters with separate calendar arithmetic and no locale. Reading a literal
// tries the lenient parser first and turns its result into a serial. On the way back the serial
// readers share one rounding step to the millisecond, so they agree on the day a serial falls on.
// The locale and today's date are looked up when needed, not cached.
const QDate SerialEpoch(1899, 12, 30);
constexpr double MsecsPerDay = 86400000.0;
// Serial of 1970-01-01, for the arithmetic on civil dates below.
constexpr qint64 UnixEpochSerial = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date.
qint64 DaysFromCivil(int y, int m, int d)
{
    // January and February count as the end of the previous year, so a leap day comes last and the
    // month formula below needs no leap case.
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. For 1970-01-01 the era is 4 and doe is 135080, so
    // 584388 + 135080 - 719468 gives 0.
    return static_cast<qint64>(era) * 146097 + doe - 719468;
}

// The month must already be within 1 to 12, as it indexes the table directly; ParseIsoParts tests
// it first in the same condition.
int DaysInMonth(int y, int m)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    return days[m - 1];
}

// Reads exactly `count` digits at text[pos]; false when they are not all digits.
bool Digits(const char* text, int length, int pos, int count, int& value)
{
    if (pos + count > length)
        return false;
    value = 0;
    for (int i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// The order of day, month and year in the locale's short date format, as "DMY", "MDY" or
// "YMD".
QString DateOrder()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype d = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'M');
    const qsizetype y = format.indexOf(u'y');
    if (d < 0 || m < 0 || y < 0)
        return QStringLiteral("MDY");
    // Only the first place of each letter counts. A year that does not precede both others is
    // taken as last.
    if (y < m && y < d)
        return QStringLiteral("YMD");
    return d < m ? QStringLiteral("DMY") : QStringLiteral("MDY");
}

// Day and month as the locale's short date orders them, then the year.
QString YearLastOrder()
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype d = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'M');
    return d >= 0 && m >= 0 && d < m ? QStringLiteral("DMY") : QStringLiteral("MDY");
}

// The digit count is the typed length, so "94" is expanded but "0094" stays the year 94. With
// today in 2025 the window is 1975 to 2074: 80 becomes 2080, is past it and drops to 1980.
int ExpandYear(int year, int digits)
{
    if (digits > 2)
        return year;
    // Within fifty years of today, as a desktop reads a typed two-digit year.
    const int now = QDate::currentDate().year();
    int full = now / 100 * 100 + year;
    if (full > now + 49)
        full -= 100;
    else if (full < now - 50)
        full += 100;
    return full;
}

// Takes one to four ASCII digits; the length limit also keeps the sum from overflowing. Signs and
// blanks are refused.
bool ParseNumber(const QString& part, int& value)
{
    if (part.isEmpty() || part.size() > 4)
        return false;
    value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

// Splits at the separators, which may be mixed, then assigns the numbers by an order string. An
// empty part, as in "1--2", fails in ParseNumber.
bool ParseLenientDate(const QString& text, QDate& date)
{
    QStringList parts;
    QString current;
    for (QChar c : text) {
        if (c == u'-' || c == u'/' || c == u'.') {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i)
        if (!ParseNumber(parts[i], values[i]))
            return false;

    const QString localeOrder = DateOrder();
    QString order = localeOrder;
    if (parts.size() == 3 && parts[0].size() > 2)
        order = QStringLiteral("YMD");
    // With "DMY" this leaves "DM", so both parts find their place and the year keeps its default,
    // the current one.
    if (parts.size() == 2)
        order.remove(u'Y');
    auto read = [&](const QString& Order) {
        int day = 0, month = 0, year = QDate::currentDate().year();
        for (qsizetype i = 0; i < Order.size(); ++i) {
            switch (Order[i].unicode()) {
            case u'D':
                day = values[i];
                break;
            case u'M':
                month = values[i];
                break;
            case u'Y':
                year = ExpandYear(values[i], static_cast<int>(parts[i].size()));
                break;
            }
        }
        return QDate(year, month, day);
    };
    date = read(order);
    // Year-first locales still meet literals written with the year last (a stored filter's
    // "01-12-1994"): read those with day and month in the order the short date has them.
    if (!date.isValid() && parts.size() == 3 && order == QStringLiteral("YMD") && localeOrder == order)
        date = read(YearLastOrder());
    return date.isValid();
}

bool ParseTime(QString text, QTime& time)
{
    text = text.trimmed();
    int hourShift = -1;  // -1: 24-hour clock; 0: AM; 12: PM
    const QLocale locale;
    auto takeSuffix = [&](const QString& suffix, int shift) {
        if (!suffix.isEmpty() && text.endsWith(suffix, Qt::CaseInsensitive)) {
            text.chop(suffix.size());
            text = text.trimmed();
            hourShift = shift;
            return true;
        }
        return false;
    };
    // The chain stops at the first suffix found, so at most one is removed, and the locale's own
    // texts go before the English ones.
    if (!takeSuffix(locale.amText(), 0) && !takeSuffix(locale.pmText(), 12) && !takeSuffix(QStringLiteral("AM"), 0))
        takeSuffix(QStringLiteral("PM"), 12);
    const QStringList parts = text.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    int h = 0, m = 0, s = 0, ms = 0;
    if (!ParseNumber(parts[0], h) || parts[0].size() > 2 || !ParseNumber(parts[1], m) || parts[1].size() != 2)
        return false;
    if (parts.size() == 3) {
        const QStringList secs = parts[2].split(u'.');
        if (secs.size() > 2 || !ParseNumber(secs[0], s) || secs[0].size() != 2)
            return false;
        if (secs.size() == 2) {
            if (!ParseNumber(secs[1], ms) || secs[1].size() > 3)
                return false;
            // The digits are a decimal fraction, so they are padded on the right: ".5" becomes 500
            // ms and ".25" becomes 250.
            for (qsizetype i = secs[1].size(); i < 3; ++i)
                ms *= 10;
        }
    }
    if (hourShift >= 0) {
        if (h < 1 || h > 12)
            return false;
        // The remainder turns hour 12 into 0 before the shift: 12 AM is 0, 12 PM is 12 and 1 PM is
        // 13.
        h = h % 12 + hourShift;
    }
    // QTime does the range check, refusing hour 25 or minute 60. The output is overwritten even
    // then, so callers may use it only after a true result.
    time = QTime(h, m, s, ms);
    return time.isValid();
}

}  // namespace

QString ShortDateFormat()
{
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype first = format.indexOf(u'y');
    if (first < 0)
        return format;
    qsizetype last = first;
    while (last + 1 < format.size() && format[last + 1] == u'y')
        ++last;
    // The whole run of "y" is replaced, so "yy" and "yyyy" both end up as four digits.
    format.replace(first, last - first + 1, QStringLiteral("yyyy"));
    return format;
}

QString LongTimeFormat()
{
    QString format = QLocale().timeFormat(QLocale::ShortFormat);
    if (format.contains(u's'))
        return format;
    // Seconds go right after the minutes, so an AM/PM marker stays behind them: "h:mm AP" becomes
    // "h:mm:ss AP". A format without "mm" is returned unchanged.
    const qsizetype minutes = format.lastIndexOf(QStringLiteral("mm"));
    if (minutes >= 0)
        format.insert(minutes + 2, QStringLiteral(":ss"));
    return format;
}

QString DateToStr(const QDate& Date)
{
    return QLocale().toString(Date, ShortDateFormat());
}

QString TimeToStr(const QTime& Time)
{
    return QLocale().toString(Time, LongTimeFormat());
}

QString DateTimeToStr(const QDateTime& DateTime)
{
    if (!DateTime.isValid())
        return {};
    return DateTimeToStr(DateTime.date(), DateTime.time());
}

QString DateTimeToStr(const QDate& Date, const QTime& Time)
{
    if (!Date.isValid())
        return {};
    if (Time == QTime(0, 0))
        return DateToStr(Date);
    return DateToStr(Date) + u' ' + TimeToStr(Time);
}

double DateToSerial(const QDate& Date)
{
    return static_cast<double>(SerialEpoch.daysTo(Date));
}

// 1899-12-29 06:00 is day -1 with fraction 0.25, hence -1.25. Adding would give -0.75, which
// SerialToDateAndTime reads as 18:00 on 1899-12-30.
double DateTimeToSerial(const QDateTime& DateTime)
{
    const double days = DateToSerial(DateTime.date());
    const double fraction = DateTime.time().msecsSinceStartOfDay() / MsecsPerDay;
    // The classic serial keeps the time as a positive fraction also before the epoch.
    return days < 0 ? days - fraction : days + fraction;
}

// Date and Time are written only on success.
bool SerialToDateAndTime(double Serial, QDate& Date, QTime& Time)
{
    // A rough bound that keeps the day count in range; the year is checked once the time
    // has been rounded, which can carry a serial over the first or last day.
    if (!std::isfinite(Serial) || Serial <= -693594.0 || Serial >= 2958466.0)
        return false;
    // Truncating towards zero and taking the absolute fraction mirrors DateTimeToSerial: -1.25
    // gives day -1 and 06:00.
    double dayPart = std::trunc(Serial);
    qint64 msecs = std::llround(std::fabs(Serial - dayPart) * MsecsPerDay);
    // Rounding can reach a full day, which QTime cannot hold: 1.999999999 gives 86400000 ms and
    // becomes midnight of day 2.
    if (msecs >= static_cast<qint64>(MsecsPerDay)) {
        msecs = 0;
        dayPart += Serial < 0 ? -1 : 1;
    }
    const QDate date = SerialEpoch.addDays(static_cast<qint64>(dayPart));
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    Date = date;
    Time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
    return true;
}

QDateTime SerialToDateTime(double Serial)
{
    QDate date;
    QTime time;
    if (!SerialToDateAndTime(Serial, date, time))
        return {};
    return QDateTime(date, time);
}

// The date comes after the rounding of the time, so 1.999999999 gives 1900-01-01, not the day
// before. A serial out of range gives an invalid date.
QDate SerialToDate(double Serial)
{
    return SerialToDateTime(Serial).date();
}

bool TryStrToDateTime(const QString& Text, QDateTime& Value)
{
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return false;
    // Only the first blank splits the text, so the one in "10:30 PM" stays with the time for
    // ParseTime to handle.
    const qsizetype blank = text.indexOf(u' ');
    QDate date;
    if (!ParseLenientDate(blank < 0 ? text : text.left(blank), date))
        return false;
    QTime time(0, 0);
    if (blank >= 0 && !ParseTime(text.mid(blank + 1), time))
        return false;
    Value = QDateTime(date, time);
    return true;
}

bool TryStrToTime(const QString& Text, QTime& Value)
{
    return ParseTime(Text, Value);
}

bool TryStrToDateLiteral(const QString& Text, double& Serial)
{
    QDateTime lenient;
    if (TryStrToDateTime(Text, lenient)) {
        Serial = DateTimeToSerial(lenient);
        return true;
    }
    const QLocale locale;
    const QString text = Text.trimmed();
    // These exact formats serve locales whose short date the lenient parser cannot split, for
    // instance with other separators.
    for (const QString& format : {ShortDateFormat(), locale.dateFormat(QLocale::ShortFormat)}) {
        const QDate exact = locale.toDate(text, format);
        if (exact.isValid()) {
            Serial = DateToSerial(exact);
            return true;
        }
    }
    double number = 0;
    // Numbers come last, so where the month goes first "1.5" has already been read as 5 January,
    // while "34335" gets here and means 1994-01-01. The number is passed on unrounded; the
    // conversion only checks its range.
    if (TryStrToFloat(text, number) && SerialToDateTime(number).isValid()) {
        Serial = number;
        return true;
    }
    return false;
}

double StrToDateLiteral(const QString& Text)
{
    double serial = 0;
    if (!TryStrToDateLiteral(Text, serial))
        throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(Text));
    return serial;
}

bool ParseIsoParts(const char* Text, int Length, TIsoParts& Parts)
{
    int y, mo, d;
    // The length test must come first: it keeps Text[4] and Text[7] inside the buffer, which needs
    // no terminating zero.
    if (Length < 10 || !Digits(Text, Length, 0, 4, y) || Text[4] != '-' || !Digits(Text, Length, 5, 2, mo) ||
        Text[7] != '-' || !Digits(Text, Length, 8, 2, d))
        return false;
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo))
        return false;
    // Parts is filled once the date holds, so a bad time afterwards returns false with the date
    // already stored.
    Parts = TIsoParts{y, mo, d, 0, 0, 0, 0};
    if (Length > 10) {
        int h, mi, s = 0;
        if ((Text[10] != ' ' && Text[10] != 'T') || !Digits(Text, Length, 11, 2, h) || Length < 16 || Text[13] != ':' ||
            !Digits(Text, Length, 14, 2, mi))
            return false;
        int pos = 16;
        double ms = 0;
        if (pos < Length && Text[pos] == ':') {
            if (!Digits(Text, Length, pos + 1, 2, s))
                return false;
            pos += 3;
            if (pos < Length && Text[pos] == '.') {
                double scale = 100;
                // Any number of digits is accepted, each worth a tenth of the one before: ".1234"
                // gives 100 + 20 + 3 + 0.4 = 123.4 ms.
                for (++pos; pos < Length && Text[pos] >= '0' && Text[pos] <= '9'; ++pos, scale /= 10)
                    ms += (Text[pos] - '0') * scale;
            }
        }
        // Text left over, such as a zone suffix "Z", leaves pos short of Length and is refused.
        if (pos != Length || h > 23 || mi > 59 || s > 59)
            return false;
        Parts.Hour = h;
        Parts.Minute = mi;
        Parts.Second = s;
        Parts.Milliseconds = ms;
    }
    return true;
}

bool ParseIsoDateTime(const char* Text, int Length, double& Serial)
{
    TIsoParts p;
    if (!ParseIsoParts(Text, Length, p))
        return false;
    double fraction = 0;
    if (Length > 10) {
        fraction = ((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) * 1000.0 + p.Milliseconds;
        // Whole milliseconds divided by the same constant as in DateTimeToSerial make both routes
        // give the same double for the same reading.
        fraction = std::round(fraction) / MsecsPerDay;
        // The milliseconds rounded up to midnight: the next day, which the last one has not.
        if (fraction >= 1.0 && p.Year == 9999 && p.Month == 12 && p.Day == 31)
            return false;
    }
    const double days = static_cast<double>(DaysFromCivil(p.Year, p.Month, p.Day) + UnixEpochSerial);
    Serial = days < 0 ? days - fraction : days + fraction;
    return true;
}

// A serial out of range gives an empty text, as Qt formats an invalid date that way.
QString IsoDateText(double Serial)
{
    return SerialToDate(Serial).toString(QStringLiteral("yyyy-MM-dd"));
}

QString IsoDateTimeText(double Serial)
{
    const QDateTime dt = SerialToDateTime(Serial);
    // Milliseconds are written only when there are some; both forms can be read back by
    // ParseIsoDateTime.
    if (dt.time().msec() != 0)
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
