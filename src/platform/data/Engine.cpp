// SPDX-License-Identifier: MIT
#include "Engine.h"

#include "Alias.h"
#include "EngineRegistry.h"

#include <atomic>

// Gathers what the database engines share: choosing the engine for an alias, default catalogue and
// cell-matching steps that an engine may override, identifier quoting, a process-wide statement
// counter, and cursors over one stored row. Such a row answers through the same interface as a
// live cursor, so code reading cells need not tell them apart.
std::unique_ptr<TEngineConnection> ConnectDatabase(const TDatabaseAlias& Alias)
{
    return EngineOf(Alias).Connect(Alias);
}

namespace {

std::atomic<qint64> StatementsSent{0};

}  // namespace

QString QuotedName(const QString& Name, QChar Quote)
{
    QString quoted = Name;
    // Doubling keeps a quote within the name from ending the identifier: a"b becomes "a""b" when
    // Quote is a double quote.
    quoted.replace(Quote, QString(2, Quote));
    return Quote + quoted + Quote;
}

bool SnapshotContentVersion(bool Inside, qint64 Serial, qint64& Handle, qint64& Changes, qint64& Others)
{
    if (!Inside)
        return false;
    // Reads inside a snapshot cannot see changes, so Serial alone tells versions apart; the two
    // counters stay constant. When Inside is false the outputs are left untouched.
    Handle = Serial;
    Changes = 0;
    Others = 0;
    return true;
}

qint64 ServerStatementsSent()
{
    return StatementsSent.load();
}

void CountServerStatement()
{
    ++StatementsSent;
}

TEngineCatalogue TEngineConnection::Catalogue(const QString& Name, bool HoldSnapshot)
{
    (void)HoldSnapshot;
    TEngineCatalogue found;
    const QStringList tables = Tables();
    // An exact match wins over list order: with Orders and orders both present, asking for orders
    // finds the second, while ORDERS finds whichever is listed first.
    if (tables.contains(Name))
        found.Table = Name;
    for (qsizetype i = 0; found.Table.isEmpty() && i < tables.size(); ++i)
        if (tables[i].compare(Name, Qt::CaseInsensitive) == 0)
            found.Table = tables[i];
    if (found.Table.isEmpty())
        return found;
    found.Columns = Columns(found.Table);
    bool keyed = false;
    for (const TEngineColumn& c : found.Columns)
        keyed = keyed || c.KeyPosition > 0;
    // The engine's row key is asked for only when no column has a KeyPosition above 0.
    if (!keyed)
        found.RowidSql = RowidSql(found.Table);
    return found;
}

namespace {

class TRowCopy : public TEngineCursor {
public:
    struct TCell {
        // NullRow relies on this default: its cells are never filled in.
        TCellKind Kind = ckNull;
        qint64 Int = 0;
        double Float = 0;
        double Serial = 0;
        QByteArray Utf8;
        QVariant Value;
    };

    explicit TRowCopy(std::vector<TCell> Cells) : FCells(std::move(Cells)) {}

    bool Step() override { return false; }
    TCellKind CellKindOf(int Column) override { return Cell(Column).Kind; }
    qint64 Int64(int Column) override { return Cell(Column).Int; }
    double Double(int Column) override { return Cell(Column).Float; }
    QByteArrayView Utf8(int Column) override { return Cell(Column).Utf8; }
    double DateTimeSerial(int Column) override { return Cell(Column).Serial; }
    QVariant Value(int Column) override { return Cell(Column).Value; }

private:
    const TCell& Cell(int Column) const
    {
        static const TCell Empty;
        // A column outside the row reads as a null cell; the static one outlives the call, so the
        // returned reference stays valid.
        return Column >= 0 && Column < static_cast<int>(FCells.size()) ? FCells[static_cast<size_t>(Column)] : Empty;
    }

    std::vector<TCell> FCells;
};

}  // namespace

std::unique_ptr<TEngineCursor> CopyCurrentRow(TEngineCursor& From, int ColumnCount)
{
    std::vector<TRowCopy::TCell> cells(static_cast<size_t>(ColumnCount));
    for (int c = 0; c < ColumnCount; ++c) {
        TRowCopy::TCell& cell = cells[static_cast<size_t>(c)];
        // The kind first: SQLite's answer about a cell's type is only sure before any
        // conversion of it.
        cell.Kind = From.CellKindOf(c);
        if (cell.Kind == ckNull)
            continue;
        // Every form is taken now, because the source may have moved on or finished by the time a
        // reader asks for one.
        cell.Value = From.Value(c);
        cell.Int = From.Int64(c);
        cell.Float = From.Double(c);
        cell.Serial = From.DateTimeSerial(c);
        // The view points at memory the copy does not own, so the bytes are duplicated.
        cell.Utf8 = From.Utf8(c).toByteArray();
    }
    return std::make_unique<TRowCopy>(std::move(cells));
}

std::unique_ptr<TEngineCursor> NullRow(int ColumnCount)
{
    return std::make_unique<TRowCopy>(std::vector<TRowCopy::TCell>(static_cast<size_t>(ColumnCount)));
}

QString TEngineConnection::SameCellSql(const QString& Selected, const TScanCell& Cell, QVariantList& Params) const
{
    switch (Cell.Kind) {
    case ckNull:
        // In SQL, "= NULL" is never true, so a null needs its own test and adds no parameter.
        return Selected + QStringLiteral(" IS NULL");
    case ckInteger:
        Params << QVariant::fromValue<qlonglong>(Cell.Int64);
        break;
    case ckFloat:
        Params << Cell.Double;
        break;
    case ckText: {
        // A text goes as UTF-16 to the engine: bytes that are no UTF-8 have no such form.
        const QString text = QString::fromUtf8(Cell.Utf8);
        // Invalid bytes decode to replacement characters and so fail the round trip: a lone FF
        // comes back as EF BF BD. The empty answer then leaves Params unchanged.
        if (text.toUtf8() != Cell.Utf8)
            return {};
        Params << text;
        break;
    }
    case ckBlob:
        Params << Cell.Utf8.toByteArray();
        break;
    case ckDateTime:
        return {};
    }
    return Selected + QStringLiteral(" = ?");
}
