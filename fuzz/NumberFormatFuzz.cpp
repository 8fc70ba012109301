// SPDX-License-Identifier: MIT
// Number pictures and number texts: any picture formats any double without failing, the
// shortest text of a double reads back as that double, and the common pictures show a
// value that reads back close to it.
#include "FuzzInput.h"

#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"

#include <cmath>

namespace {

// Takes a locale, a double and a picture from one input, in that order, and sends them through
// formatting and parsing. The locale becomes the default before anything is formatted, and
// ReadBack strips that locale's group separators before it parses. A broken expectation goes to
// FuzzFailure with the text that shows it.
double ReadBack(const QString& Text)
{
    QString plain = Text;
    plain.remove(QLocale().groupSeparator());
    double value = 0;
    if (!TryStrToFloat(plain, value))
        FuzzFailure("a formatted number reads back", Text);
    return value;
}

void CheckClose(const char* Picture, double Value, double Tolerance)
{
    const QString text = FormatFloat(QString::fromLatin1(Picture), Value);
    const double back = ReadBack(text);
    // Written as a negated comparison so that a NaN read back also fails, since every comparison
    // with NaN is false.
    if (!(std::fabs(back - Value) <= Tolerance))
        FuzzFailure("a formatted number is close to its value",
                    QStringLiteral("%1 under %2 gave %3")
                        .arg(QString::number(Value, 'g', 17), QString::fromLatin1(Picture), text));
}

void CheckShortestRoundTrip(double Value)
{
    const QString text = FloatToStr(Value);
    double back = 0;
    if (!TryStrToFloat(text, back) || back != Value)
        FuzzFailure("FloatToStr reads back as the same double",
                    QString::number(Value, 'g', 17) + QStringLiteral(" -> ") + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput input(Data, Size);
    QLocale::setDefault(FuzzLocale(input.Byte()));
    const double value = input.Double();
    const QString picture = input.RestAsText();

    (void)FormatFloat(picture, value);
    (void)FormatFloat(picture, -value);
    CheckBothFormsAgree("StrToFloat and TryStrToFloat agree", picture, TryStrToFloat, StrToFloat);

    if (std::isfinite(value)) {
        CheckShortestRoundTrip(value);
        if (std::fabs(value) < 1e12) {
            // Two decimals can be off by half a last digit: 123.456 shown as 123.46 is off by
            // 0.004, within 0.005. The relative part allows for the double's own precision and
            // grows with the value, to 0.0001 at 1e11.
            CheckClose("0.##", value, 0.005 + std::fabs(value) * 1e-15);
            CheckClose("#,##0.###", value, 0.0005 + std::fabs(value) * 1e-15);
        }
        // Three decimals in the mantissa are off by at most 0.0005 of a mantissa of at least 1, so
        // 0.0006 of the value leaves some room.
        if (value != 0 && std::fabs(value) > 1e-300 && std::fabs(value) < 1e300)
            CheckClose("0.000E+00", value, std::fabs(value) * 0.0006);
    }
    return 0;
}
