// SPDX-License-Identifier: MIT
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

// Date texts for people, in the process-wide locale (QLocale()), and the classic date
// serial: days since 30 December 1899, the time of day as the fraction.

// The locale's short date format with the year widened to four digits ("M/d/yyyy" for
// en_US, "dd.MM.yyyy" for de_DE).
QString ShortDateFormat();
// The locale's short time format with seconds ("h:mm:ss AP" for en_US).
QString LongTimeFormat();

QString DateToStr(const QDate& Date);
QString TimeToStr(const QTime& Time);
// The date and, when the time is not midnight, the time.
QString DateTimeToStr(const QDateTime& DateTime);
QString DateTimeToStr(const QDate& Date, const QTime& Time);

double DateToSerial(const QDate& Date);
double DateTimeToSerial(const QDateTime& DateTime);
// The time part is rounded to the millisecond. Invalid for a serial outside the years
// 1 to 9999.
QDate SerialToDate(double Serial);
QDateTime SerialToDateTime(double Serial);
// The calendar date and the time of day of a serial, as SerialToDateTime gives them but
// with no time zone involved: a serial is a wall-clock reading, not an instant, and
// building a local QDateTime costs a time-zone look-up. False where SerialToDateTime is
// invalid.
bool SerialToDateAndTime(double Serial, QDate& Date, QTime& Time);

// The conversion a desktop applies to typed dates: day, month and year in the order of the
// locale's short date format, separated by any of "-", "/", "."; a four-digit first part
// means year, month, day; a two-digit year lies within 50 years of today; two parts mean
// this year. A time ("10:30", "10:30:15", with AM/PM) may follow after a blank.
bool TryStrToDateTime(const QString& Text, QDateTime& Value);

// A typed time of day: "10:30", "10:30:15", "10:30:15.250", with AM/PM (the locale's or
// the English ones) on a 12-hour clock.
bool TryStrToTime(const QString& Text, QTime& Value);

// A date literal as a filter reads it: first TryStrToDateTime, then the locale's short
// date format exactly, then a number of days (the serial, in the locale's notation).
// Raises EConvertError "'%s' is not a valid date" when all of them fail.
double StrToDateLiteral(const QString& Text);
bool TryStrToDateLiteral(const QString& Text, double& Serial);

// Dates as SQL engines store them in text: "YYYY-MM-DD" and "YYYY-MM-DD HH:MM:SS[.fff]"
// (a "T" may stand for the blank). False for anything else.
bool ParseIsoDateTime(const char* Text, int Length, double& Serial);
// The same forms, read into their parts only (no serial is computed): for readers that
// check many stored texts and need no arithmetic on them.
struct TIsoParts {
    int Year, Month, Day, Hour, Minute, Second;
    double Milliseconds;
};
bool ParseIsoParts(const char* Text, int Length, TIsoParts& Parts);
QString IsoDateText(double Serial);
QString IsoDateTimeText(double Serial);
