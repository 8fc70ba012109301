// SPDX-License-Identifier: MIT
// Filters for ClickHouse, which takes no bound parameters: the values reach the SQL as
// literals we render. Whatever the filter, the statement the engine gets must parse as
// the compiled condition with each placeholder standing for exactly one literal token
// that reads back as its value: no text of the filter may end a string early, open a
// comment or add a statement.
#include "FilterFuzzInput.h"

#include "platform/data/engines/clickhouse/ClickHouseSql.h"

#include <QDate>
#include <QDateTime>

namespace {

const std::vector<TFilterColumn> Columns = {
    {QStringLiteral("OrderNo"), ftInteger},    {QStringLiteral("ShipVIA"), ftString},
    {QStringLiteral("SaleDate"), ftDateTime},  {QStringLiteral("ShipDate"), ftDate},
    {QStringLiteral("AmountPaid"), ftFloat},   {QStringLiteral("Paid"), ftBoolean},
    {QStringLiteral("Sale `Date'"), ftString}, {QStringLiteral("Notes\\"), ftBlob},
};

struct TToken {
    enum TKind { tkWord, tkString, tkIdentifier, tkSymbol } Kind;
    QString Text;  // a string's or identifier's decoded text
    bool operator==(const TToken& other) const = default;
};

// ClickHouse's lexical rules as far as a condition uses them: quoted strings and
// identifiers with backslash escapes (and a doubled quote), words, and single symbols.
// Comments and statement separators are refused outright: none may appear.
std::vector<TToken> Lex(const QString& Sql, const QString& Context)
{
    std::vector<TToken> tokens;
    for (qsizetype i = 0; i < Sql.size();) {
        const QChar c = Sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'\'' || c == u'`' || c == u'"') {
            QString text;
            qsizetype j = i + 1;
            for (;;) {
                if (j >= Sql.size())
                    FuzzFailure("every quoted text is closed", Context);
                const QChar d = Sql[j];
                if (d == u'\\') {
                    if (j + 1 >= Sql.size())
                        FuzzFailure("no escape ends the statement", Context);
                    const QChar e = Sql[j + 1];
                    if (e == u'x') {
                        text += QChar(Sql.mid(j + 2, 2).toUShort(nullptr, 16));
                        j += 4;
                    } else {
                        text += e;
                        j += 2;
                    }
                    continue;
                }
                if (d == c) {
                    if (j + 1 < Sql.size() && Sql[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += d;
                ++j;
            }
            tokens.push_back({c == u'\'' ? TToken::tkString : TToken::tkIdentifier, text});
            i = j + 1;
            continue;
        }
        if (c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'+' || c == u'-') {
            if (c == u'-' && i + 1 < Sql.size() && Sql[i + 1] == u'-')
                FuzzFailure("no comment in the statement", Context);
            qsizetype j = i + 1;
            while (j < Sql.size() &&
                   (Sql[j].isLetterOrNumber() || Sql[j] == u'_' || Sql[j] == u'.' ||
                    ((Sql[j] == u'+' || Sql[j] == u'-') && (Sql[j - 1] == u'e' || Sql[j - 1] == u'E'))))
                ++j;
            tokens.push_back({TToken::tkWord, Sql.mid(i, j - i)});
            i = j;
            continue;
        }
        if (c == u';' || c == u'#' || (c == u'/' && i + 1 < Sql.size() && Sql[i + 1] == u'*'))
            FuzzFailure("one statement, no comment", Context);
        tokens.push_back({TToken::tkSymbol, QString(c)});
        ++i;
    }
    return tokens;
}

// The literal's tokens and the value they must read back as.
void CheckLiteral(const QVariant& Value, const std::vector<TToken>& Tokens, const QString& Context)
{
    QString expected;
    switch (Value.metaType().id()) {
    case QMetaType::QString:
        expected = Value.toString();
        break;
    case QMetaType::QByteArray:
        expected = QString::fromUtf8(Value.toByteArray());
        break;
    case QMetaType::QDate:
        expected = Value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case QMetaType::QDateTime:
        expected = Value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        break;
    default:
        // Numbers and booleans are words and symbols only: no quote at all.
        for (const TToken& t : Tokens)
            if (t.Kind == TToken::tkString || t.Kind == TToken::tkIdentifier)
                FuzzFailure("a number renders without quotes", Context);
        return;
    }
    int strings = 0;
    for (const TToken& t : Tokens) {
        if (t.Kind == TToken::tkIdentifier)
            FuzzFailure("a literal holds no identifier", Context);
        if (t.Kind == TToken::tkString) {
            ++strings;
            if (t.Text != expected)
                FuzzFailure("a string literal reads back as its value", Context + QStringLiteral("\n") + t.Text);
        }
    }
    if (strings != 1)
        FuzzFailure("a text value is one string literal", Context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput input(Data, Size);
    const TClickHouseDialect dialect;
    const auto fuzzed = CompileFuzzedFilter(input, Columns, dialect);
    if (!fuzzed)
        return 0;
    const QString& filter = fuzzed->Text;
    const TCompiledFilter& compiled = fuzzed->Compiled;
    const QString bound = BindClickHouseLiterals(compiled.Sql, compiled.Params);
    const QString context = filter + QStringLiteral("\n=> ") + bound;

    // The condition with each placeholder as a marker, and each literal on its own: the
    // bound statement must be exactly the one with the markers replaced by the literals.
    std::vector<TToken> expected;
    qsizetype next = 0;
    for (const TToken& t : Lex(compiled.Sql, context)) {
        if (t.Kind == TToken::tkSymbol && t.Text == u"?") {
            if (next >= compiled.Params.size())
                FuzzFailure("one value per placeholder", context);
            const QVariant& value = compiled.Params[next++];
            const std::vector<TToken> literal = Lex(ClickHouseLiteral(value), context);
            CheckLiteral(value, literal, context);
            expected.insert(expected.end(), literal.begin(), literal.end());
        } else {
            if (t.Kind == TToken::tkString)
                FuzzFailure("no text of the filter reaches the SQL but as a literal", context);
            expected.push_back(t);
        }
    }
    if (Lex(bound, context) != expected)
        FuzzFailure("the bound statement parses as the compiled condition", context);
    return 0;
}
