// SPDX-License-Identifier: MIT
// Date texts: typed dates, filter date literals and the engines' ISO texts convert
// without failing, the two forms of each conversion agree, and dates the program writes
// read back as the same dates.
#include "FuzzInput.h"

#include "platform/core/DateText.h"
#include "platform/core/Exception.h"

#include <cmath>
#include <vector>

namespace {

void CheckTypedDate(const QString& Text)
{
    QDateTime parsed;
    if (TryStrToDateTime(Text, parsed) && !parsed.isValid())
        FuzzFailure("a typed date that converts is a valid date", Text);
}

// The exact bytes, in a buffer of their own size, so that reading past them is caught.
void CheckIsoBytes(const std::uint8_t* Bytes, std::size_t Size)
{
    std::vector<char> buffer(Bytes, Bytes + Size);
    double serial = 0;
    if (!ParseIsoDateTime(buffer.data(), int(buffer.size()), serial))
        return;
    if (!std::isfinite(serial))
        FuzzFailure("an ISO date text gives a finite serial",
                    QString::fromLatin1(buffer.data(), qsizetype(buffer.size())));
    const QByteArray again = IsoDateTimeText(serial).toLatin1();
    double back = 0;
    if (!ParseIsoDateTime(again.constData(), int(again.size()), back) || std::fabs(back - serial) > 1.0 / 86400000.0)
        FuzzFailure("an ISO date text the program writes reads back", QString::fromLatin1(again));
}

void CheckSerial(double Serial)
{
    const QDate date = SerialToDate(Serial);
    if (!date.isValid())
        return;
    if (date.year() < 1 || date.year() > 9999)
        FuzzFailure("SerialToDate gives no date outside the years 1 to 9999", QString::number(Serial, 'g', 17));
    // The day of the serial, or the next one when the time rounds up to midnight.
    const double day = DateToSerial(date);
    if (Serial >= 0 &&
        !(day == std::floor(Serial) || (day == std::floor(Serial) + 1 && Serial - std::floor(Serial) > 0.999)))
        FuzzFailure("SerialToDate keeps the day of a serial", QString::number(Serial, 'g', 17));
    if (date.year() < 100)
        return;  // the shown year would read as a year of this century
    QDateTime parsed;
    const QString shown = DateToStr(date);
    if (!TryStrToDateTime(shown, parsed) || parsed.date() != date)
        FuzzFailure("a date the program shows reads back as that date", shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput input(Data, Size);
    QLocale::setDefault(FuzzLocale(input.Byte()));
    const double serial = input.Double();
    CheckSerial(serial);
    CheckIsoBytes(input.RestBytes(), input.RestSize());
    const QString text = input.RestAsText();
    CheckTypedDate(text);
    CheckBothFormsAgree("StrToDateLiteral and TryStrToDateLiteral agree", text, TryStrToDateLiteral, StrToDateLiteral);
    return 0;
}
