// SPDX-License-Identifier: MIT
#include "IniSections.h"

#include <QStringDecoder>

namespace {

// Gives 0 to 15, or -1 for anything that is not a hexadecimal digit; the \x loop below stops on
// that -1.
int HexDigit(QChar C)
{
    const char16_t c = C.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// A value as written after "=": quoted parts taken as they stand, escapes decoded, blanks
// around the unquoted parts dropped, a ";" outside quotes ending it.
TIniValue UnescapedValue(QStringView Raw)
{
    TIniValue value;
    QString text;
    qsizetype keep = 0;  // text up to here is kept even when blank (it was quoted or escaped)
    bool quoted = false;
    for (qsizetype i = 0; i < Raw.size(); ++i) {
        const QChar c = Raw[i];
        if (c == u'"') {
            quoted = !quoted;
            // Set at the opening and the closing quote alike, so blanks inside the quotes survive
            // the trimming at the end.
            keep = text.size();
            continue;
        }
        if (!quoted && c == u';')
            break;
        // The comma itself stays in the text; a quoted or escaped one does not set the flag.
        if (!quoted && c == u',')
            value.HasList = true;
        // Escapes are decoded inside quotes too; a backslash with nothing after it falls through
        // and is added as plain text.
        if (c == u'\\' && i + 1 < Raw.size()) {
            const QChar e = Raw[++i];
            switch (e.unicode()) {
            case 'a':
                text += u'\a';
                break;
            case 'b':
                text += u'\b';
                break;
            case 'f':
                text += u'\f';
                break;
            case 'n':
                text += u'\n';
                break;
            case 'r':
                text += u'\r';
                break;
            case 't':
                text += u'\t';
                break;
            case 'v':
                text += u'\v';
                break;
            case 'x': {
                char16_t code = 0;
                int digits = 0;
                // Looks one character ahead, so the first one that is no hex digit is left for the
                // outer loop. \x41 gives 4 * 16 + 1 = 65, the letter A.
                for (int digit = 0; digits < 4 && i + 1 < Raw.size() && (digit = HexDigit(Raw[i + 1])) >= 0;
                     ++digits, ++i)
                    code = char16_t(code * 16 + digit);
                text += QChar(code);
                break;
            }
            default:
                if (e >= u'0' && e <= u'7') {
                    char16_t code = char16_t(e.unicode() - '0');
                    // At most three octal digits, the first already taken: \101 gives 1, then 8,
                    // then 65, the letter A.
                    for (int digits = 1; digits < 3 && i + 1 < Raw.size() && Raw[i + 1] >= u'0' && Raw[i + 1] <= u'7';
                         ++digits)
                        code = char16_t(code * 8 + (Raw[++i].unicode() - '0'));
                    text += QChar(code);
                } else {
                    text += e;  // \" \' \\ \? and anything else stand for themselves
                }
                break;
            }
            keep = text.size();
            continue;
        }
        // Blanks before the value are only the line's layout.
        if (!quoted && c.isSpace() && text.isEmpty() && keep == 0)
            continue;
        text += c;
    }
    // Blanks after the last kept character were only the line's layout.
    qsizetype end = text.size();
    // Written as a "b " with two more blanks behind it, the text is 6 long and keep is 4, so those
    // two go and the quoted blank stays.
    while (end > keep && text[end - 1].isSpace())
        --end;
    text.truncate(end);
    value.Text = text;
    return value;
}

}  // namespace

std::optional<QList<TIniSection>> ParseIniSections(const QByteArray& Bytes, int* BadLine)
{
    auto refuse = [BadLine](int Line) -> std::optional<QList<TIniSection>> {
        if (BadLine)
            *BadLine = Line;
        return std::nullopt;
    };
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The conversion to QString does the decoding, so the error flag can be asked only after it.
    QString text = utf8.decode(Bytes);
    if (utf8.hasError())
        return refuse(0);
    // A mark left in place would hide the "[" of a section on the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QList<TIniSection> sections;
    const QList<QStringView> physical = QStringView(text).split(u'\n');
    for (qsizetype i = 0; i < physical.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        QString joined;
        QStringView line = physical[i];
        // The carriage return goes first, or a backslash before a CRLF would not be seen as the
        // last character.
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A backslash at the end of a line carries the value on to the next one.
        while (line.endsWith(u'\\') && i + 1 < physical.size()) {
            line.chop(1);
            joined += line;
            line = physical[++i];
            if (line.endsWith(u'\r'))
                line.chop(1);
        }
        // "a=1\" followed by "2" is read as "a=12". The view then points into joined, which lives
        // as long as this turn of the loop.
        if (!joined.isEmpty()) {
            joined += line;
            line = joined;
        }
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            // The first "]" closes the name and whatever follows it on the line is ignored.
            const qsizetype close = trimmed.indexOf(u']');
            if (close < 0)
                return refuse(number);
            sections.append({trimmed.mid(1, close - 1).trimmed().toString(), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Only the first "=" divides, so "a=b=c" has the key "a" and the value "b=c". A blank key
        // or a null character anywhere in the line is refused as well.
        if (equals <= 0 || line.left(equals).trimmed().isEmpty() || line.contains(QChar(0)))
            return refuse(number);
        // Keys standing before any section line are gathered under this name.
        if (sections.isEmpty())
            sections.append({QStringLiteral("General"), {}});
        TIniValue value = UnescapedValue(line.mid(equals + 1));
        value.Line = number;
        sections.back().Keys.append({line.left(equals).trimmed().toString(), value});
    }
    return sections;
}
