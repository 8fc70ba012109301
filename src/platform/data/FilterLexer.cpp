// SPDX-License-Identifier: MIT
#include "FilterLexer.h"

#include "DBError.h"

#include <QCoreApplication>

namespace {

// Splits a filter text into tokens in one left-to-right pass, and holds the helpers that write
// values and field names so that this pass reads them back. The first character of a token picks
// the branch: quote, bracket, ASCII digit, letter or underscore, parenthesis or comparison sign. A
// branch sets the token and moves i past it, or leaves through FilterSyntaxError. The list ends
// with an ftkEnd token, on which the parser relies to know where to stop.
bool IsNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool IsNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Case does not matter. Only bare words come here, so [And] or 'null' does not turn into a
// keyword.
TFilterTokenKind KeywordKind(const QString& word)
{
    const QString upper = word.toUpper();
    if (upper == u"AND")
        return ftkAnd;
    if (upper == u"OR")
        return ftkOr;
    if (upper == u"NOT")
        return ftkNot;
    if (upper == u"IS")
        return ftkIs;
    if (upper == u"NULL")
        return ftkNull;
    return ftkName;
}

}  // namespace

void FilterSyntaxError(int Position, const QString& What)
{
    // What is put in last, so a percent sequence in it is not taken for a placeholder.
    throw EDatabaseError(QCoreApplication::translate("FilterLexer", "Invalid filter expression at position %1: %2")
                             .arg(Position)
                             .arg(What));
}

std::vector<TFilterToken> TokenizeFilter(const QString& Filter, QChar DecimalSeparator)
{
    std::vector<TFilterToken> tokens;
    const qsizetype n = Filter.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = Filter[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        TFilterToken token;
        token.Position = static_cast<int>(i) + 1;
        if (c == u'\'' || c == u'"') {
            // Quoted text; the quote doubled stands for itself.
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (Filter[j] == c) {
                    // Only the quote that opened the text has to be doubled: 'it''s' gives it's,
                    // and a " inside it needs nothing.
                    if (j + 1 < n && Filter[j + 1] == c) {
                        token.Text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                token.Text += Filter[j++];
            }
            if (!closed)
                FilterSyntaxError(token.Position, QCoreApplication::translate("FilterLexer", "missing closing quote"));
            token.Kind = ftkString;
            i = j + 1;
        } else if (c == u'[') {
            // The first ] ends the name, as there is no escape for it; this is why FilterFieldName
            // refuses such names.
            const qsizetype close = Filter.indexOf(u']', i + 1);
            if (close < 0)
                FilterSyntaxError(token.Position,
                                  QCoreApplication::translate("FilterLexer", "missing closing bracket"));
            token.Kind = ftkName;
            token.Text = Filter.mid(i + 1, close - i - 1);
            if (token.Text.trimmed().isEmpty())
                FilterSyntaxError(token.Position, QCoreApplication::translate("FilterLexer", "empty field name"));
            i = close + 1;
        } else if (c.isDigit() && c.unicode() < 128) {
            // A sign counts only after the first digit, so 1-2 is one literal and an unquoted -5
            // is refused.
            qsizetype j = i;
            while (j < n) {
                const QChar d = Filter[j];
                const bool part = (d.isDigit() && d.unicode() < 128) || d == u'+' || d == u'-' || d == u'E' ||
                                  d == u'e' || d == DecimalSeparator;
                if (!part)
                    break;
                ++j;
            }
            token.Kind = ftkLiteral;
            token.Text = Filter.mid(i, j - i);
            i = j;
        } else if (IsNameStart(c)) {
            qsizetype j = i + 1;
            while (j < n && IsNamePart(Filter[j]))
                ++j;
            token.Text = Filter.mid(i, j - i);
            token.Kind = KeywordKind(token.Text);
            i = j;
        } else if (c == u'(' || c == u')') {
            token.Kind = c == u'(' ? ftkOpen : ftkClose;
            token.Text = c;
            ++i;
        } else if (c == u'=' || c == u'<' || c == u'>') {
            token.Kind = ftkCompare;
            token.Text = c;
            if (i + 1 < n) {
                const QChar d = Filter[i + 1];
                // A < takes a following > or =, but a > only a following =, so <> is one token and
                // >< is two.
                if ((c == u'<' && (d == u'>' || d == u'=')) || (c == u'>' && d == u'='))
                    token.Text += d;
            }
            i += token.Text.size();
        } else {
            FilterSyntaxError(token.Position,
                              QCoreApplication::translate("FilterLexer", "unexpected character '%1'").arg(c));
        }
        tokens.push_back(std::move(token));
    }
    TFilterToken end;
    end.Kind = ftkEnd;
    // Points one past the last character; an empty filter gives just this token, at position 1.
    end.Position = static_cast<int>(n) + 1;
    tokens.push_back(end);
    return tokens;
}

QString FilterStringLiteral(const QString& Text)
{
    QString quoted = Text;
    // For example it's becomes 'it''s', which the quote branch above turns back into it's.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

QString FilterFieldName(const QString& Name)
{
    if (Name.contains(u']') || Name.trimmed().isEmpty())
        throw EDatabaseError(
            QCoreApplication::translate("FilterLexer", "Field name '%1' cannot be written in a filter").arg(Name));
    return u'[' + Name + u']';
}
