// SPDX-License-Identifier: MIT
#include "NumberFormat.h"

#include "FiniteNumber.h"

#include "Exception.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <vector>

namespace {

// The exact decimal value of a finite double as significant digits and the place of the
// decimal point: 1234.5 -> ("12345", 4), 0.004 -> ("4000000000000000083...", -2).
struct TDecimal {
    QString Digits;    // no leading zeros; empty for zero
    int PointPos = 0;  // digits before the decimal point (may be <= 0 or past the end)
};

TDecimal ExactDecimal(double Magnitude)
{
    TDecimal d;
    if (Magnitude == 0)
        return d;
    int binaryExponent = 0;
    std::frexp(Magnitude, &binaryExponent);
    // A double is m * 2^(e-53) with a 53-bit m: that many fractional decimal digits make
    // the fixed expansion exact, so no rounding happens before ours.
    const int precision = std::max(0, 53 - binaryExponent);
    std::vector<char> buffer(static_cast<size_t>(precision) + 400);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), Magnitude, std::chars_format::fixed,
                                      precision);
    const QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    const qsizetype point = text.indexOf(u'.');
    const QString intPart = point < 0 ? text : text.left(point);
    QString all = intPart + (point < 0 ? QString() : text.mid(point + 1));
    int pointPos = static_cast<int>(intPart.size());
    qsizetype firstNonZero = 0;
    while (firstNonZero < all.size() && all.at(firstNonZero) == u'0')
        ++firstNonZero;
    qsizetype end = all.size();
    while (end > firstNonZero && all.at(end - 1) == u'0')
        --end;
    d.Digits = all.mid(firstNonZero, end - firstNonZero);
    d.PointPos = pointPos - static_cast<int>(firstNonZero);
    return d;
}

// Keeps the first Keep significant digits, rounding half away from zero on the next one.
// A carry past the first digit moves the point ("999" kept 2 -> "10", point + 1).
void RoundTo(TDecimal& d, int Keep)
{
    if (Keep >= d.Digits.size())
        return;
    if (Keep < 0) {
        d.Digits.clear();
        return;
    }
    const bool up = d.Digits.at(Keep) >= u'5';
    d.Digits.truncate(Keep);
    if (up) {
        int i = Keep - 1;
        while (i >= 0 && d.Digits.at(i) == u'9') {
            d.Digits[i] = u'0';
            --i;
        }
        if (i >= 0) {
            d.Digits[i] = QChar(d.Digits.at(i).unicode() + 1);
        } else {
            d.Digits.prepend(u'1');
            ++d.PointPos;
        }
    }
    while (!d.Digits.isEmpty() && d.Digits.back() == u'0')
        d.Digits.chop(1);
    if (d.Digits.isEmpty())
        d.PointPos = 0;
}

// The digit of d at position Index counted from the decimal point (0 = first integer
// digit when PointPos digits precede the point).
QChar DigitAt(const TDecimal& d, int Index)
{
    return Index >= 0 && Index < d.Digits.size() ? d.Digits.at(Index) : u'0';
}

// One section of a picture, split into its parts around the decimal point and exponent.
struct TToken {
    enum Kind { Digit, Literal } Type;
    QChar Placeholder;  // '0' or '#'
    QString Text;
};

struct TPicture {
    std::vector<TToken> Integer;   // before the decimal point
    std::vector<TToken> Fraction;  // between the point and the exponent
    std::vector<TToken> Tail;      // after the exponent (literals only)
    bool Grouping = false;
    bool HasExponent = false;
    QChar ExponentChar;
    bool ExponentPlus = false;  // E+ shows the sign of positive exponents too
    int ExponentDigits = 0;
    int IntegerPlaces = 0;
    int RequiredInteger = 0;  // digits from the first '0' before the point
    int MaxFraction = 0;
    int RequiredFraction = 0;  // up to the last '0' after the point
    bool HasDigits() const { return IntegerPlaces + MaxFraction > 0; }
};

void AddLiteral(std::vector<TToken>& Tokens, const QString& Text)
{
    if (!Tokens.empty() && Tokens.back().Type == TToken::Literal)
        Tokens.back().Text += Text;
    else
        Tokens.push_back({TToken::Literal, QChar(), Text});
}

TPicture ParsePicture(const QString& Section)
{
    TPicture p;
    enum { InInteger, InFraction, InTail } region = InInteger;
    auto tokens = [&]() -> std::vector<TToken>& {
        return region == InInteger ? p.Integer : region == InFraction ? p.Fraction : p.Tail;
    };
    for (qsizetype i = 0; i < Section.size(); ++i) {
        const QChar ch = Section.at(i);
        if (ch == u'\'' || ch == u'"') {
            const qsizetype close = Section.indexOf(ch, i + 1);
            const qsizetype end = close < 0 ? Section.size() : close;
            AddLiteral(tokens(), Section.mid(i + 1, end - i - 1));
            i = end;
        } else if ((ch == u'0' || ch == u'#') && region != InTail) {
            tokens().push_back({TToken::Digit, ch, QString()});
        } else if (ch == u'.' && region == InInteger) {
            region = InFraction;
        } else if (ch == u',' && region != InTail) {
            if (region == InInteger)
                p.Grouping = true;
        } else if ((ch == u'E' || ch == u'e') && region != InTail && i + 1 < Section.size() &&
                   (Section.at(i + 1) == u'+' || Section.at(i + 1) == u'-')) {
            p.HasExponent = true;
            p.ExponentChar = ch;
            p.ExponentPlus = Section.at(i + 1) == u'+';
            i += 2;
            while (i < Section.size() && (Section.at(i) == u'0' || Section.at(i) == u'#')) {
                ++p.ExponentDigits;
                ++i;
            }
            --i;
            region = InTail;
        } else {
            AddLiteral(tokens(), QString(ch));
        }
    }
    bool seenZero = false;
    for (const TToken& t : p.Integer) {
        if (t.Type != TToken::Digit)
            continue;
        ++p.IntegerPlaces;
        seenZero = seenZero || t.Placeholder == u'0';
        if (seenZero)
            ++p.RequiredInteger;
    }
    for (const TToken& t : p.Fraction) {
        if (t.Type != TToken::Digit)
            continue;
        ++p.MaxFraction;
        if (t.Placeholder == u'0')
            p.RequiredFraction = p.MaxFraction;
    }
    return p;
}

QString Literals(const std::vector<TToken>& Tokens)
{
    QString out;
    for (const TToken& t : Tokens)
        if (t.Type == TToken::Literal)
            out += t.Text;
    return out;
}

QString GroupDigits(const QString& Digits, const QString& Separator)
{
    QString out;
    const qsizetype n = Digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += Separator;
        out += Digits.at(i);
    }
    return out;
}

// The integer digits go into the integer placeholders from the right; the leftmost
// placeholder takes whatever digits are left over, and literals stay where they stand.
QString PlaceInteger(const TPicture& p, const QString& Digits)
{
    const QLocale locale;
    const QString separator = locale.groupSeparator();
    if (p.IntegerPlaces == 0)  // ".##": the integer digits still show, before the point
        return Literals(p.Integer) + (p.Grouping ? GroupDigits(Digits, separator) : Digits);
    // Distribute digits over the placeholders first, then group the whole integer text.
    std::vector<QString> pieces(p.Integer.size());
    qsizetype remaining = Digits.size();
    int placeholdersLeft = p.IntegerPlaces;
    for (size_t k = p.Integer.size(); k-- > 0;) {
        const TToken& t = p.Integer[k];
        if (t.Type != TToken::Digit)
            continue;
        --placeholdersLeft;
        if (placeholdersLeft == 0) {
            pieces[k] = Digits.left(remaining);
            remaining = 0;
        } else if (remaining > 0) {
            pieces[k] = Digits.mid(remaining - 1, 1);
            --remaining;
        }
    }
    QString out;
    qsizetype digitsLeft = Digits.size();
    for (size_t k = 0; k < p.Integer.size(); ++k) {
        const TToken& t = p.Integer[k];
        if (t.Type == TToken::Literal) {
            out += t.Text;
            continue;
        }
        for (const QChar ch : pieces[k]) {
            out += ch;
            --digitsLeft;
            if (p.Grouping && digitsLeft > 0 && digitsLeft % 3 == 0)
                out += separator;
        }
    }
    return out;
}

QString PlaceFraction(const TPicture& p, const QString& Digits)
{
    QString out;
    int index = 0;
    for (const TToken& t : p.Fraction) {
        if (t.Type == TToken::Literal) {
            out += t.Text;
        } else {
            if (index < Digits.size())
                out += Digits.at(index);
            ++index;
        }
    }
    return out;
}

// The rounded digits a picture shows for a magnitude, before any placing.
struct TShown {
    QString Integer;
    QString Fraction;
    int Exponent = 0;
    bool IsZero() const
    {
        for (const QString* s : {&Integer, &Fraction})
            for (const QChar ch : *s)
                if (ch != u'0')
                    return false;
        return true;
    }
};

TShown ShownDigits(const TPicture& p, double Magnitude)
{
    TDecimal d = ExactDecimal(Magnitude);
    TShown shown;
    int integerDigits;
    if (p.HasExponent) {
        integerDigits = std::max(1, p.IntegerPlaces);
        RoundTo(d, integerDigits + p.MaxFraction);
        if (!d.Digits.isEmpty())
            shown.Exponent = d.PointPos - integerDigits;
        for (int i = 0; i < integerDigits; ++i)
            shown.Integer += DigitAt(d, i);
        for (int i = 0; i < p.MaxFraction; ++i)
            shown.Fraction += DigitAt(d, integerDigits + i);
    } else {
        RoundTo(d, d.PointPos + p.MaxFraction);
        for (int i = 0; i < d.PointPos; ++i)
            shown.Integer += DigitAt(d, i);
        for (int i = 0; i < p.MaxFraction; ++i)
            shown.Fraction += DigitAt(d, d.PointPos + i);
    }
    while (shown.Fraction.size() > p.RequiredFraction && shown.Fraction.endsWith(u'0'))
        shown.Fraction.chop(1);
    qsizetype lead = 0;
    while (lead < shown.Integer.size() && shown.Integer.at(lead) == u'0')
        ++lead;
    shown.Integer.remove(0, lead);
    if (shown.Integer.size() < p.RequiredInteger)
        shown.Integer.prepend(QString(p.RequiredInteger - shown.Integer.size(), u'0'));
    return shown;
}

QString Render(const TPicture& p, const TShown& shown, bool Negative)
{
    if (!p.HasDigits())
        return Literals(p.Integer) + Literals(p.Fraction) + Literals(p.Tail);
    QString out = Negative ? QStringLiteral("-") : QString();
    out += PlaceInteger(p, shown.Integer);
    if (!shown.Fraction.isEmpty())
        out += QLocale().decimalPoint() + PlaceFraction(p, shown.Fraction);
    else
        out += Literals(p.Fraction);
    if (p.HasExponent) {
        out += p.ExponentChar;
        if (shown.Exponent < 0)
            out += u'-';
        else if (p.ExponentPlus)
            out += u'+';
        QString e = QString::number(std::abs(shown.Exponent));
        if (e.size() < p.ExponentDigits)
            e.prepend(QString(p.ExponentDigits - e.size(), u'0'));
        out += e;
    }
    out += Literals(p.Tail);
    return out;
}

QStringList SplitSections(const QString& Format)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar ch : Format) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            quote = ch;
        } else if (ch == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += ch;
    }
    sections << current;
    return sections;
}

// The digits of the shortest text that reads back as the same double, and its decimal
// exponent: the value is d1.d2d3... * 10^Exponent10.
void ShortestDigits(double Magnitude, QString& Digits, int& Exponent10)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Magnitude, std::chars_format::scientific);
    const QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    const qsizetype e = text.indexOf(u'e');
    Digits = text.left(e).remove(u'.');
    Exponent10 = text.mid(e + 1).toInt();
    while (Digits.size() > 1 && Digits.endsWith(u'0'))
        Digits.chop(1);
}

}  // namespace

QString FormatFloat(const QString& Format, double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Format.isEmpty())
        return FloatToStr(Value);

    const QStringList sections = SplitSections(Format);
    const double magnitude = std::fabs(Value);
    const TPicture positive = ParsePicture(sections.at(0));
    const bool negative = Value < 0;
    const bool ownNegative = negative && sections.size() > 1 && !sections.at(1).isEmpty();
    const TPicture picture = ownNegative ? ParsePicture(sections.at(1)) : positive;
    const TShown shown = ShownDigits(picture, magnitude);
    if (shown.IsZero()) {
        // Zero, or a value too small for the shown digits: the zero section when there is
        // one, else the positive picture without a sign.
        if (sections.size() > 2 && !sections.at(2).isEmpty()) {
            const TPicture zero = ParsePicture(sections.at(2));
            return Render(zero, ShownDigits(zero, 0), false);
        }
        return Render(positive, ShownDigits(positive, 0), false);
    }
    return Render(picture, shown, negative && !ownNegative);
}

QString FloatToStr(double Value)
{
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (Value == 0)
        return QStringLiteral("0");
    QString digits;
    int exponent10 = 0;
    ShortestDigits(std::fabs(Value), digits, exponent10);
    const QString point = QLocale().decimalPoint();
    QString out = Value < 0 ? QStringLiteral("-") : QString();
    if (exponent10 >= -4 && exponent10 < 15) {
        if (exponent10 < 0) {
            out += QStringLiteral("0") + point + QString(-exponent10 - 1, u'0') + digits;
        } else if (digits.size() <= exponent10 + 1) {
            out += digits + QString(exponent10 + 1 - digits.size(), u'0');
        } else {
            out += digits.left(exponent10 + 1) + point + digits.mid(exponent10 + 1);
        }
    } else {
        out += digits.left(1);
        if (digits.size() > 1)
            out += point + digits.mid(1);
        out += QStringLiteral("E") + QString::number(exponent10);
    }
    return out;
}

bool TryStrToFloat(const QString& Text, double& Value)
{
    const QString trimmed = Text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Grouping is for showing numbers: a typed "1,234" is more likely a mistyped decimal
    // than a thousand, so it is refused rather than guessed.
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    const std::optional<double> v = LocaleToFiniteDouble(locale, trimmed);
    if (!v)
        return false;
    Value = *v;
    return true;
}

double StrToFloat(const QString& Text)
{
    double value = 0;
    if (!TryStrToFloat(Text, value))
        ThrowNotAFloat(Text);
    return value;
}
