// SPDX-License-Identifier: MIT
#pragma once

#include "platform/data/FilterCompiler.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

// ClickHouse (as Debian ships it) takes no bound parameters, so the values of a statement
// reach it as literals that we render ourselves from typed values, never from a user's
// text: numbers we format, dates we have validated, strings with every quote, backslash
// and control character escaped by the engine's rules.

// How filters are spelt for ClickHouse: identifiers in backquotes, typed columns compared
// as they are, dates as toDate/toDateTime literals.
class TClickHouseDialect : public TSqlDialect {
public:
    QString QuoteIdentifier(const QString& Name) const override;
    QString ComparableSql(const QString& QuotedColumn, TFieldType Type) const override;
    QVariant DateParam(TFieldType Type, double Serial) const override;
    // A literal outside the dates the server can hold (its toDate and toDateTime turn it
    // into 0000-00-00, which every record passes) compares as it does in the walk: every
    // record is before it, or after it.
    QString DateComparisonSql(const QString& QuotedColumn, TFieldType Type, const QString& Operator, double Serial,
                              QVariantList& Params) const override;
    QString ParamSql(TFieldType Type) const override;
    QString LowerSql(const QString& Sql) const override;
};

// A value as a ClickHouse literal: NULL, 1/0, a whole number as its digits (the only form
// LIMIT takes), toFloat64(...), toDate('...'), toDateTime('...') or a quoted string.
QString ClickHouseLiteral(const QVariant& Value);

// A quoted string literal of any text.
QString ClickHouseStringLiteral(const QString& Text);

// A name as a quoted identifier (`a\`b` for a`b).
QString ClickHouseIdentifier(const QString& Name);

// The statement with each "?" placeholder, outside quoted strings and identifiers, replaced
// by the literal of the next value. Raises EDatabaseError when the counts differ.
QString BindClickHouseLiterals(const QString& Sql, const QVariantList& Params);

// One line of the TabSeparated format split into its fields, each unescaped; a field that
// is \N is null. The fields live back to back in one buffer that the next line reuses, so
// a walk allocates nothing per row.
class TClickHouseRow {
public:
    void Split(QByteArrayView Line);
    int Count() const { return static_cast<int>(FEnd.size()); }
    QByteArrayView Field(int Index) const
    {
        const auto i = static_cast<size_t>(Index);
        const qsizetype begin = i == 0 ? 0 : FEnd[i - 1];
        return QByteArrayView(FText.constData() + begin, FEnd[i] - begin);
    }
    bool IsNull(int Index) const { return FNull[static_cast<size_t>(Index)]; }

private:
    QByteArray FText;
    std::vector<qsizetype> FEnd;
    std::vector<bool> FNull;
};
