// SPDX-License-Identifier: MIT
#include "StreamSyntax.h"

#include "Exception.h"

#include <QCoreApplication>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

// One token of the text. Text is filled for identifiers and strings, Sym for symbols, and
// FloatValue for both kinds of number. The default is the End token. Line is where the token
// starts, for error messages.
struct TToken {
    enum TKind { End, Ident, Integer, Float, String, Symbol };
    TKind Kind = End;
    QString Text;
    qint64 IntegerValue = 0;
    double FloatValue = 0;
    QChar Sym;
    int Line = 1;
};

// Throws an EReadError that names the line. Being noreturn, it lets callers end a branch with it
// without returning a value.
[[noreturn]] void Fail(int Line, const QString& What)
{
    throw EReadError(QCoreApplication::translate("StreamSyntax", "Line %1: %2").arg(Line).arg(What));
}

// Only ASCII letters and the underscore start a name; other letters are refused by Scan unless
// they stand in a quoted string.
bool IsIdentStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool IsIdentChar(QChar c)
{
    return IsIdentStart(c) || (c >= u'0' && c <= u'9');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of a hex digit in either case, or -1 for any other character, which callers use to
// find the end of a number or a bad digit.
int HexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

// Cuts the text into tokens with a lookahead of one. It keeps a reference to the text, which must
// outlive it. FPos is the next character not yet scanned; while a token is peeked, FPos already
// stands behind it.
class TLexer {
public:
    explicit TLexer(const QString& Text) : FText(Text) {}

    int Line() const { return FLine; }

    // Scans only when no token is waiting, so repeated calls give the same token. The reference
    // points into the lexer and is overwritten by the next scan; a caller that needs the token
    // longer takes the copy from Next.
    const TToken& Peek()
    {
        if (!FHasPeeked) {
            FPeeked = Scan();
            FHasPeeked = true;
        }
        return FPeeked;
    }

    TToken Next()
    {
        Peek();
        FHasPeeked = false;
        return FPeeked;
    }

    // The bytes of a hex block, after its '{' was taken, up to and with its '}'.
    QByteArray HexBlock()
    {
        // This reads characters and not tokens, because 0A0B would be refused as a malformed
        // number. It must therefore be called right after Next gave the '{', with nothing peeked,
        // or the start of the data would already be consumed.
        QByteArray bytes;
        int pending = -1;
        for (;;) {
            // Blanks and line breaks may stand anywhere, even between the two digits of a byte.
            SkipBlanks();
            if (FPos >= FText.size())
                Fail(FLine, QCoreApplication::translate("StreamSyntax", "'}' expected"));
            const QChar c = FText.at(FPos++);
            if (c == u'}')
                break;
            const int v = HexValue(c);
            if (v < 0)
                Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid binary value"));
            if (pending < 0) {
                pending = v;
            } else {
                // The first digit waits in pending as the high half: 0 then A gives 0 * 16 + 10,
                // the byte 10.
                bytes.append(static_cast<char>(pending * 16 + v));
                pending = -1;
            }
        }
        // A digit left without its partner is an error, so the count of digits must be even. An
        // empty block gives no bytes.
        if (pending >= 0)
            Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid binary value"));
        return bytes;
    }

private:
    // The one place that steps over line breaks, and so the one that counts lines: names, numbers
    // and strings cannot contain a line break. Code that skips one elsewhere would make later
    // error lines wrong.
    void SkipBlanks()
    {
        while (FPos < FText.size()) {
            const QChar c = FText.at(FPos);
            if (c == u'\n')
                ++FLine;
            else if (!c.isSpace())
                break;
            ++FPos;
        }
    }

    TToken Scan()
    {
        SkipBlanks();
        TToken t;
        t.Line = FLine;
        // At the end the position does not move, so every further call gives End again.
        if (FPos >= FText.size())
            return t;
        const QChar c = FText.at(FPos);
        if (IsIdentStart(c)) {
            const qsizetype start = FPos;
            // Dots belong to the token, so Font.Name arrives as one identifier and the reader
            // splits it. The test below keeps empty parts out of it, apart from the last character
            // also refusing a trailing dot.
            while (FPos < FText.size() && (IsIdentChar(FText.at(FPos)) || FText.at(FPos) == u'.'))
                ++FPos;
            t.Kind = TToken::Ident;
            t.Text = FText.mid(start, FPos - start);
            if (t.Text.endsWith(u'.') || t.Text.contains(QStringLiteral("..")))
                Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid name '%1'").arg(t.Text));
            return t;
        }
        // A minus is no symbol of its own, so negative infinity is made a single identifier here,
        // spelled -INF whatever the case in the text. The second condition keeps a longer word
        // such as -INFO from matching.
        if (c == u'-' && FText.mid(FPos + 1, 3).compare(QStringLiteral("INF"), Qt::CaseInsensitive) == 0 &&
            (FPos + 4 >= FText.size() || !IsIdentChar(FText.at(FPos + 4)))) {
            FPos += 4;
            t.Kind = TToken::Ident;
            t.Text = QStringLiteral("-INF");
            return t;
        }
        // A sign belongs to the number only when a digit follows directly; a plus without one is
        // the symbol that joins strings.
        if (IsDigit(c) || ((c == u'-' || c == u'+') && FPos + 1 < FText.size() && IsDigit(FText.at(FPos + 1))))
            return Number(t);
        if (c == u'$')
            return HexNumber(t);
        if (c == u'\'' || c == u'#')
            return StringLiteral(t);
        if (QStringLiteral("=:[](){},+").contains(c)) {
            ++FPos;
            t.Kind = TToken::Symbol;
            t.Sym = c;
            return t;
        }
        Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid character '%1'").arg(c));
    }

    TToken Number(TToken& t)
    {
        const qsizetype start = FPos;
        if (FText.at(FPos) == u'-' || FText.at(FPos) == u'+')
            ++FPos;
        bool isFloat = false;
        auto digits = [&] {
            while (FPos < FText.size() && IsDigit(FText.at(FPos)))
                ++FPos;
        };
        digits();
        // The dot is taken only with a digit behind it, so a number cannot end in a dot.
        if (FPos + 1 < FText.size() && FText.at(FPos) == u'.' && IsDigit(FText.at(FPos + 1))) {
            isFloat = true;
            ++FPos;
            digits();
        }
        if (FPos < FText.size() && (FText.at(FPos) == u'e' || FText.at(FPos) == u'E')) {
            qsizetype p = FPos + 1;
            if (p < FText.size() && (FText.at(p) == u'+' || FText.at(p) == u'-'))
                ++p;
            // The exponent is taken only if it has digits. In 1e the e stays behind and the check
            // below refuses it, as it does the letters in 12abc.
            if (p < FText.size() && IsDigit(FText.at(p))) {
                isFloat = true;
                FPos = p;
                digits();
            }
        }
        if (FPos < FText.size() && IsIdentChar(FText.at(FPos)))
            Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid number"));
        const QByteArray text = FText.mid(start, FPos - start).toLatin1();
        // std::from_chars takes no leading plus, so that is stepped over; a minus it reads itself.
        // It ignores the locale, so the decimal separator is always a dot.
        const char* first = text.constData() + (text.startsWith('+') ? 1 : 0);
        const char* last = text.constData() + text.size();
        if (!isFloat) {
            qint64 v = 0;
            const auto r = std::from_chars(first, last, v);
            // A value beyond 64 bits, such as 9223372036854775808, fails here and goes on to be
            // read as a float.
            if (r.ec == std::errc() && r.ptr == last) {
                t.Kind = TToken::Integer;
                t.IntegerValue = v;
                t.FloatValue = static_cast<double>(v);
                return t;
            }
        }
        // Integers too long for 64 bits are read as floats, as they were written.
        double d = 0;
        const auto r = std::from_chars(first, last, d);
        if (r.ptr != last || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
            Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid number"));
        t.Kind = TToken::Float;
        t.FloatValue = d;
        return t;
    }

    // Reads $ and up to 16 hex digits, leading zeros included, so the sum cannot overflow 64 bits.
    // $FF gives 15 * 16 + 15 = 255; with all 64 bits set the signed result is -1.
    TToken HexNumber(TToken& t)
    {
        ++FPos;
        quint64 v = 0;
        int count = 0;
        while (FPos < FText.size() && HexValue(FText.at(FPos)) >= 0) {
            if (++count > 16)
                Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid number"));
            v = v * 16 + static_cast<quint64>(HexValue(FText.at(FPos++)));
        }
        if (count == 0 || (FPos < FText.size() && IsIdentChar(FText.at(FPos))))
            Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid number"));
        t.Kind = TToken::Integer;
        t.IntegerValue = static_cast<qint64>(v);
        t.FloatValue = static_cast<double>(t.IntegerValue);
        return t;
    }

    // 'text' and #nnn pieces written next to each other make one string.
    TToken StringLiteral(TToken& t)
    {
        t.Kind = TToken::String;
        // The pieces must touch: 'It''s'#10'x' gives It's, a line break and x, while a blank ends
        // the token. Scan calls this only at a quote or a #, so at least one piece is read.
        while (FPos < FText.size()) {
            const QChar c = FText.at(FPos);
            if (c == u'\'') {
                ++FPos;
                for (;;) {
                    // A quoted piece must close on its own line; a line break inside a string has
                    // to be written as #10.
                    if (FPos >= FText.size() || FText.at(FPos) == u'\n')
                        Fail(FLine, QCoreApplication::translate("StreamSyntax", "Unterminated string"));
                    const QChar q = FText.at(FPos++);
                    if (q == u'\'') {
                        // Two quotes in a row stand for one quote and the piece goes on; a single
                        // one closes it.
                        if (FPos < FText.size() && FText.at(FPos) == u'\'') {
                            t.Text += u'\'';
                            ++FPos;
                            continue;
                        }
                        break;
                    }
                    t.Text += q;
                }
            } else if (c == u'#') {
                ++FPos;
                char32_t code = 0;
                int count = 0;
                while (FPos < FText.size() && IsDigit(FText.at(FPos))) {
                    // Seven digits at most keep code far below the 32-bit limit, so the range
                    // check after the loop sees the true number.
                    if (++count > 7)
                        Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid character code"));
                    code = code * 10 + static_cast<char32_t>(FText.at(FPos++).unicode() - u'0');
                }
                // Surrogate halves and codes beyond Unicode are refused, because they are no
                // characters by themselves.
                if (count == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                    Fail(FLine, QCoreApplication::translate("StreamSyntax", "Invalid character code"));
                // A code above 65535 becomes two QChars, a surrogate pair.
                t.Text += QString::fromUcs4(&code, 1);
            } else {
                break;
            }
        }
        return t;
    }

    const QString& FText;
    qsizetype FPos = 0;
    int FLine = 1;
    TToken FPeeked;
    bool FHasPeeked = false;
};

// A recursive descent parser that builds the tree of blocks from the lexer's tokens. It checks
// only the syntax; whether classes and properties exist is for the reader of the tree to decide.
class TParser {
public:
    explicit TParser(const QString& Text) : FLexer(Text) {}

    std::unique_ptr<TStreamObject> Root()
    {
        auto root = Object(1);
        // Anything after the end of the root block is an error, so a text holds exactly one root.
        const TToken rest = FLexer.Next();
        if (rest.Kind != TToken::End)
            Fail(rest.Line, QCoreApplication::translate("StreamSyntax", "End of text expected"));
        return root;
    }

private:
    static bool IsKeyword(const TToken& t, const char* Word)
    {
        return t.Kind == TToken::Ident && t.Text.compare(QLatin1String(Word), Qt::CaseInsensitive) == 0;
    }

    // The three words open a block alike, and the tree does not keep which one was used.
    static bool IsObjectKeyword(const TToken& t)
    {
        return IsKeyword(t, "object") || IsKeyword(t, "inherited") || IsKeyword(t, "inline");
    }

    static bool IsSymbol(const TToken& t, char16_t Symbol)
    {
        return t.Kind == TToken::Symbol && t.Sym == QChar(Symbol);
    }

    void Expect(char16_t Symbol)
    {
        const TToken t = FLexer.Next();
        if (!IsSymbol(t, Symbol))
            Fail(t.Line, QCoreApplication::translate("StreamSyntax", "'%1' expected").arg(QChar(Symbol)));
    }

    // An identifier without dots, for names, classes and set elements. What goes into the error
    // message.
    QString PlainIdent(const char* What)
    {
        const TToken t = FLexer.Next();
        if (t.Kind != TToken::Ident || t.Text.contains(u'.'))
            Fail(t.Line, QCoreApplication::translate("StreamSyntax", "%1 expected").arg(QLatin1String(What)));
        return t.Text;
    }

    std::unique_ptr<TStreamObject> Object(int Depth)
    {
        const TToken head = FLexer.Next();
        if (!IsObjectKeyword(head))
            Fail(head.Line, QCoreApplication::translate("StreamSyntax", "'object' expected"));
        // Blocks are read by recursion, so this limit bounds the use of the stack, and the next
        // one bounds the number of objects in the whole text. Both are checked before the object
        // is allocated.
        if (Depth > MaxStreamNesting)
            Fail(head.Line, QCoreApplication::translate("StreamSyntax", "Objects nested too deeply"));
        if (++FObjectCount > MaxStreamObjects)
            Fail(head.Line, QCoreApplication::translate("StreamSyntax", "Too many objects"));
        auto object = std::make_unique<TStreamObject>();
        object->Line = head.Line;
        const QString first = PlainIdent("Name");
        // The name is optional: in object Form1: TForm1 the first word is the name, in object
        // TForm1 it is the class and Name stays empty.
        if (IsSymbol(FLexer.Peek(), u':')) {
            FLexer.Next();
            object->Name = first;
            object->ClassName = PlainIdent("Class name");
        } else {
            object->ClassName = first;
        }
        for (;;) {
            // The keywords are tested before a property is assumed, so no property can be called
            // plain end or object; a dotted path that merely contains such a word is not affected.
            const TToken& t = FLexer.Peek();
            if (t.Kind == TToken::End)
                Fail(t.Line, QCoreApplication::translate("StreamSyntax", "'end' expected"));
            if (IsKeyword(t, "end")) {
                FLexer.Next();
                return object;
            }
            if (IsObjectKeyword(t)) {
                object->Children.push_back(Object(Depth + 1));
                continue;
            }
            if (t.Kind != TToken::Ident)
                Fail(t.Line, QCoreApplication::translate("StreamSyntax", "Property name expected"));
            TStreamProperty property;
            // Line is copied while t still refers to this token; the scans that follow overwrite
            // it.
            property.Line = t.Line;
            property.Path = FLexer.Next().Text;
            Expect(u'=');
            property.Value = Value();
            object->Properties.push_back(std::move(property));
        }
    }

    // Joins strings linked by a plus, which may stand on different lines: 'abc' + 'def' gives
    // abcdef. The first token that is no plus stays in the lexer for the caller.
    QString StringWithContinuation(const TToken& First)
    {
        QString text = First.Text;
        while (IsSymbol(FLexer.Peek(), u'+')) {
            FLexer.Next();
            const TToken more = FLexer.Next();
            if (more.Kind != TToken::String)
                Fail(more.Line, QCoreApplication::translate("StreamSyntax", "String expected"));
            text += more.Text;
        }
        return text;
    }

    // Reads what follows the equals sign. The first token alone decides the type of the value, and
    // types are not yet matched against the property.
    TStreamValue Value()
    {
        const TToken t = FLexer.Next();
        TStreamValue v;
        switch (t.Kind) {
        case TToken::Integer:
            v.Type = TStreamValue::Integer;
            v.IntegerValue = t.IntegerValue;
            v.FloatValue = t.FloatValue;
            return v;
        case TToken::Float:
            v.Type = TStreamValue::Float;
            v.FloatValue = t.FloatValue;
            return v;
        case TToken::String:
            v.Type = TStreamValue::String;
            v.Text = StringWithContinuation(t);
            return v;
        case TToken::Ident:
            v.Type = TStreamValue::Ident;
            v.Text = t.Text;
            return v;
        case TToken::Symbol:
            break;
        case TToken::End:
            Fail(t.Line, QCoreApplication::translate("StreamSyntax", "Property value expected"));
        }
        if (t.Sym == u'[') {
            v.Type = TStreamValue::Set;
            // The empty set needs its own test, because the loop expects an element first; for the
            // same reason a comma before the closing bracket is refused.
            if (IsSymbol(FLexer.Peek(), u']')) {
                FLexer.Next();
                return v;
            }
            for (;;) {
                v.Items << PlainIdent("Set element");
                const TToken sep = FLexer.Next();
                if (IsSymbol(sep, u']'))
                    return v;
                if (!IsSymbol(sep, u','))
                    Fail(sep.Line, QCoreApplication::translate("StreamSyntax", "']' expected"));
            }
        }
        if (t.Sym == u'(') {
            v.Type = TStreamValue::List;
            // Items are separated by blanks only: ('a' 'b') has two items and ('a' + 'b') has one.
            // An empty pair of parentheses is an empty list.
            for (;;) {
                const TToken item = FLexer.Next();
                if (IsSymbol(item, u')'))
                    return v;
                if (item.Kind != TToken::String)
                    Fail(item.Line,
                         item.Kind == TToken::End ? QStringLiteral("')' expected") : QStringLiteral("String expected"));
                v.Items << StringWithContinuation(item);
            }
        }
        if (t.Sym == u'{') {
            v.Type = TStreamValue::Binary;
            // The '{' was taken with Next and nothing has been peeked since, as HexBlock requires.
            v.Bytes = FLexer.HexBlock();
            return v;
        }
        Fail(t.Line, QCoreApplication::translate("StreamSyntax", "Property value expected"));
    }

    TLexer FLexer;
    int FObjectCount = 0;
};

}  // namespace

std::unique_ptr<TStreamObject> ParseStreamText(const QString& Text)
{
    // The parser refers to Text only during this call; the tree holds its own strings.
    return TParser(Text).Root();
}

// Writes a string in the form StringLiteral reads. Characters below 32 leave the quotes as # and
// their code, and the quotes open again only when needed: a, line break, b becomes 'a'#10'b'. The
// result thus never spans lines.
QString StreamQuotedString(const QString& Value)
{
    if (Value.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool open = false;
    for (const QChar c : Value) {
        if (c.unicode() < 32) {
            if (open) {
                out += u'\'';
                open = false;
            }
            out += u'#' + QString::number(c.unicode());
            continue;
        }
        if (!open) {
            out += u'\'';
            open = true;
        }
        // A quote is doubled: It's becomes 'It''s'.
        if (c == u'\'')
            out += u'\'';
        out += c;
    }
    if (open)
        out += u'\'';
    return out;
}

QString StreamFloatText(double Value)
{
    // These words are the ones the reader accepts for a float property; std::to_chars would spell
    // them differently.
    if (std::isnan(Value))
        return QStringLiteral("NAN");
    if (std::isinf(Value))
        return Value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buffer[64];
    // Without a precision, std::to_chars gives the shortest text that reads back as the same
    // double, with a dot in any locale.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, Value);
    QString text = QString::fromLatin1(buffer, r.ptr - buffer);
    // A float is written so that it reads back as one.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(QStringLiteral("inf")))
        text += QStringLiteral(".0");
    return text;
}

// Writes bytes as hex for HexBlock, 32 to a line: 40 bytes make a line of 64 digits and one of 16.
// Each line starts with a break and Indent, which must be blank to be read back. No bytes give {}.
QString StreamHexLines(const QByteArray& Bytes, const QString& Indent)
{
    constexpr qsizetype BytesPerLine = 32;
    const QByteArray hex = Bytes.toHex().toUpper();
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < hex.size(); i += BytesPerLine * 2)
        out += u'\n' + Indent + QString::fromLatin1(hex.mid(i, BytesPerLine * 2));
    out += u'}';
    return out;
}
