// SPDX-License-Identifier: MIT
#include "FilterCompiler.h"

#include "DBError.h"
#include "DataSet.h"
#include "FilterParser.h"
#include "platform/core/DateText.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMetaType>

#include <cmath>

namespace {

// Turns a filter text into an SQL condition plus the values for its placeholders. CompileFilter
// tokenizes with the locale's decimal separator, parses the tokens to a tree, and has TSqlBuilder
// walk that tree recursively, one bracketed piece of SQL per node. Names are looked up in the
// column list and written in the column's own spelling; literals are converted to suit the
// column's type and collected in FParams. Values meet their placeholders by order alone, so a
// value must be appended in the order its placeholder appears in the SQL. The dialect supplies
// quoting, placeholders, case folding and date forms.
bool IsTextType(TFieldType t)
{
    // An unknown type, the default of TFilterColumn, counts as text, so its literals are bound as
    // strings.
    return t == ftString || t == ftBlob || t == ftUnknown;
}
bool IsNumberType(TFieldType t)
{
    return t == ftInteger || t == ftFloat || t == ftCurrency;
}
bool IsDateType(TFieldType t)
{
    return t == ftDate || t == ftTime || t == ftDateTime;
}

class TSqlBuilder {
public:
    TSqlBuilder(unsigned options, const std::vector<TFilterColumn>& columns, const TSqlDialect& dialect)
        : FOptions(options), FColumns(columns), FDialect(dialect)
    {}

    QString Condition(const TFilterNode& node)
    {
        switch (node.Kind) {
        case TFilterNode::nkOr:
        case TFilterNode::nkAnd: {
            QStringList parts;
            // Children are compiled left to right and JoinChain keeps that order, so FParams stays
            // in step with the placeholders.
            for (const auto& child : node.Children)
                parts << Condition(*child);
            return JoinChain(parts, 0, parts.size(),
                             node.Kind == TFilterNode::nkOr ? QStringLiteral(" OR ") : QStringLiteral(" AND "));
        }
        case TFilterNode::nkNot:
            return QStringLiteral("(NOT ") + Condition(*node.Children.front()) + u')';
        case TFilterNode::nkIsNull:
            if (node.Left.Kind != TFilterOperand::okField)
                FilterSyntaxError(node.Left.Position,
                                  QCoreApplication::translate("FilterCompiler", "IS NULL needs a field"));
            return u'(' + FDialect.QuoteIdentifier(Column(node.Left).Name) +
                   (node.Negated ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)"));
        case TFilterNode::nkField:
            return LoneOperand(node.Left);
        case TFilterNode::nkCompare:
            return Comparison(node);
        }
        return {};
    }

    // Empties the builder's list, so it is called once, after Condition has filled it.
    QVariantList TakeParams() { return std::move(FParams); }

private:
    // An engine's parser nests one level per operand of a flat chain and refuses a chain
    // of a few thousand; halves bracketed in turn nest only about log2 of the length. AND
    // and OR are associative (NULLs included), so the grouping changes no result.
    static QString JoinChain(const QStringList& Parts, qsizetype From, qsizetype Count, const QString& Operator)
    {
        constexpr qsizetype MaxFlatChain = 8;
        if (Count <= MaxFlatChain)
            return u'(' + Parts.mid(From, Count).join(Operator) + u')';
        // Twenty parts split into 10 and 10, then each half into 5 and 5, which are joined flat:
        // two levels of brackets above the flat chains.
        const qsizetype half = Count / 2;
        return u'(' + JoinChain(Parts, From, half, Operator) + Operator +
               JoinChain(Parts, From + half, Count - half, Operator) + u')';
    }

    // The match ignores case and the first column that fits wins. TRUE and FALSE get no special
    // treatment here, so TRUE IS NULL raises the error unless a column has that name.
    const TFilterColumn& Column(const TFilterOperand& operand) const
    {
        for (const TFilterColumn& c : FColumns)
            if (c.Name.compare(operand.Text, Qt::CaseInsensitive) == 0)
                return c;
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(operand.Text));
    }

    // A name that is no column may still be the boolean words.
    const TFilterColumn* FieldOf(const TFilterOperand& operand) const
    {
        if (operand.Kind != TFilterOperand::okField)
            return nullptr;
        // Columns come before the boolean words, so a column called True is read as a field. A
        // null result tells the caller to treat the operand as a literal.
        for (const TFilterColumn& c : FColumns)
            if (c.Name.compare(operand.Text, Qt::CaseInsensitive) == 0)
                return &c;
        if (operand.Text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
            operand.Text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
            return nullptr;
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(operand.Text));
    }

    QString LoneOperand(const TFilterOperand& operand)
    {
        const TFilterColumn* field = FieldOf(operand);
        // A lone literal, TRUE and FALSE included, or a field of another type ends here; the call
        // does not return, so field is set below.
        if (!field || field->Type != ftBoolean)
            FilterSyntaxError(
                operand.Position,
                QCoreApplication::translate("FilterCompiler", "comparison expected after '%1'").arg(operand.Text));
        return u'(' + FDialect.QuoteIdentifier(field->Name) + QStringLiteral(" = ") + Param(ftBoolean, true) + u')';
    }

    QString Param(TFieldType type, const QVariant& value)
    {
        FParams << value;
        return FDialect.ParamSql(type);
    }

    QString FieldSql(const TFilterColumn& field, bool fold) const
    {
        const QString sql = FDialect.ComparableSql(FDialect.QuoteIdentifier(field.Name), field.Type);
        return fold ? FDialect.LowerSql(sql) : sql;
    }

    bool Fold() const { return (FOptions & foCaseInsensitive) != 0; }

    // A literal as a value of the field's type: the conversion a user would expect from
    // typing it into that field.
    QVariant Converted(const TFilterOperand& literal, TFieldType type) const
    {
        const QString& text = literal.Text;
        if (IsNumberType(type)) {
            const double v = StrToFloat(text);
            // The bound keeps the cast inside the 64-bit range. For an integer column 12 becomes a
            // whole number, while 12.5 and 1E19 stay doubles.
            if (type == ftInteger && std::trunc(v) == v && std::fabs(v) < 9.2e18)
                return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(v));
            return v;
        }
        // A time literal becomes a fraction of a day: 06:00 is 21600000 / 86400000 = 0.25. Text
        // that is no time falls through to the date reading below.
        if (type == ftTime) {
            QTime time;
            if (TryStrToTime(text, time))
                return FDialect.DateParam(type, time.msecsSinceStartOfDay() / 86400000.0);
        }
        if (IsDateType(type))
            return FDialect.DateParam(type, StrToDateLiteral(text));
        if (type == ftBoolean) {
            if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0)
                return true;
            if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
                return false;
            double v = 0;
            if (TryStrToFloat(text, v))
                return v != 0;
            throw EConvertError(
                QCoreApplication::translate("FilterCompiler", "'%1' is not a valid boolean value").arg(text));
        }
        return text;
    }

    // Swapping the sides reverses an ordering: 5 < Age becomes Age > 5. The operators = and <>
    // read the same both ways and come back unchanged.
    static QString Mirror(const QString& op)
    {
        if (op == u"<")
            return QStringLiteral(">");
        if (op == u">")
            return QStringLiteral("<");
        if (op == u"<=")
            return QStringLiteral(">=");
        if (op == u">=")
            return QStringLiteral("<=");
        return op;
    }

    QString Comparison(const TFilterNode& node)
    {
        const TFilterOperand& l = node.Left;
        const TFilterOperand& r = node.Right;
        // In SQL a comparison with NULL is never true, so = and <> are rewritten as IS NULL and IS
        // NOT NULL. NULL on both sides fails, since other is then no field.
        if (l.Kind == TFilterOperand::okNull || r.Kind == TFilterOperand::okNull) {
            const TFilterOperand& other = l.Kind == TFilterOperand::okNull ? r : l;
            if (node.Operator != u"=" && node.Operator != u"<>")
                FilterSyntaxError(node.Position, QCoreApplication::translate("FilterCompiler",
                                                                             "NULL can only be compared with = or <>"));
            if (other.Kind != TFilterOperand::okField)
                FilterSyntaxError(other.Position,
                                  QCoreApplication::translate("FilterCompiler",
                                                              "NULL can only be compared with a field"));
            return u'(' + FDialect.QuoteIdentifier(Column(other).Name) +
                   (node.Operator == u"=" ? QStringLiteral(" IS NULL)") : QStringLiteral(" IS NOT NULL)"));
        }
        const TFilterColumn* lf = FieldOf(l);
        const TFilterColumn* rf = FieldOf(r);
        if (lf && rf) {
            // Both sides fold or neither does; a text column compared with a column of another
            // type keeps its case.
            const bool fold = Fold() && IsTextType(lf->Type) && IsTextType(rf->Type);
            return u'(' + FieldSql(*lf, fold) + u' ' + node.Operator + u' ' + FieldSql(*rf, fold) + u')';
        }
        if (lf || rf) {
            // Keep the field on the left; the operator turns with it.
            const TFilterColumn& field = lf ? *lf : *rf;
            const TFilterOperand& literal = lf ? r : l;
            const QString op = lf ? node.Operator : Mirror(node.Operator);
            return FieldAgainstLiteral(field, op, literal);
        }
        // Two literals: numbers when both read as numbers, texts otherwise.
        double a = 0, b = 0;
        // Quoting plays no part, as only Text is read: '10' > '9' compares 10 with 9 and holds,
        // where a comparison as texts would not.
        const bool numbers = TryStrToFloat(l.Text, a) && TryStrToFloat(r.Text, b);
        const TFieldType type = numbers ? ftFloat : ftString;
        // Two statements fix the order of the parameters; inside one expression the operands of +
        // may be evaluated in either order.
        const QString left = Param(type, numbers ? QVariant(a) : QVariant(l.Text));
        const QString right = Param(type, numbers ? QVariant(b) : QVariant(r.Text));
        return u'(' + left + u' ' + node.Operator + u' ' + right + u')';
    }

    QString FieldAgainstLiteral(const TFilterColumn& field, const QString& op, const TFilterOperand& literal)
    {
        QString text = literal.Text;
        // FieldOf found no column, so the name can only be TRUE or FALSE; upper case gives a text
        // column one spelling to compare with.
        if (literal.Kind == TFilterOperand::okField)  // TRUE or FALSE
            text = literal.Text.toUpper();
        if (IsTextType(field.Type)) {
            const bool fold = Fold();
            const bool partial = (FOptions & foNoPartialCompare) == 0 && text.endsWith(u'*') &&
                                 (op == u"=" || op == u"<>");
            if (partial) {
                const QString prefix = text.left(text.size() - 1);
                const QString column = FieldSql(field, fold);
                // Name = 'Ab*' compares the first two characters of Name with Ab. The prefix is
                // bound twice, first for the length and then for the value, as the placeholders
                // stand in the SQL.
                const QString length = Param(ftString, prefix);
                const QString value = Param(ftString, prefix);
                // The four-argument arg replaces in one pass, so a %2 inside a column's name is
                // left alone.
                return QStringLiteral("(substr(%1, 1, %2) %3 %4)")
                    .arg(column, FDialect.LengthSql(length), op, fold ? FDialect.LowerSql(value) : value);
            }
            const QString value = Param(ftString, text);
            return u'(' + FieldSql(field, fold) + u' ' + op + u' ' + (fold ? FDialect.LowerSql(value) : value) + u')';
        }
        if (field.Type == ftDate || field.Type == ftDateTime) {
            // A list of its own, so that parameters from a dialect that returns no SQL are dropped
            // instead of shifting the later ones.
            QVariantList params;
            const QString sql = FDialect.DateComparisonSql(FDialect.QuoteIdentifier(field.Name), field.Type, op,
                                                           StrToDateLiteral(text), params);
            if (!sql.isEmpty()) {
                FParams += params;
                return u'(' + sql + u')';
            }
        }
        TFilterOperand converted = literal;
        converted.Text = text;
        const QVariant value = Converted(converted, field.Type);
        // A whole number stays whole; any other number compares as a float, also with a
        // whole-number column.
        TFieldType type = field.Type;
        if (IsNumberType(type))
            type = value.metaType().id() == QMetaType::LongLong ? ftInteger : ftFloat;
        return u'(' + FieldSql(field, false) + u' ' + op + u' ' + Param(type, value) + u')';
    }

    unsigned FOptions;
    const std::vector<TFilterColumn>& FColumns;
    const TSqlDialect& FDialect;
    QVariantList FParams;
};

}  // namespace

TCompiledFilter CompileFilter(const QString& Filter, unsigned Options, const std::vector<TFilterColumn>& Columns,
                              const TSqlDialect& Dialect)
{
    const QString decimal = QLocale().decimalPoint();
    // TokenizeFilter takes a single QChar, so only the first character of the locale's separator
    // is used.
    const QChar separator = decimal.isEmpty() ? QChar(u'.') : decimal.front();
    const auto tokens = TokenizeFilter(Filter, separator);
    const auto tree = ParseFilter(tokens);
    TSqlBuilder builder(Options, Columns, Dialect);
    TCompiledFilter compiled;
    compiled.Sql = builder.Condition(*tree);
    compiled.Params = builder.TakeParams();
    return compiled;
}
