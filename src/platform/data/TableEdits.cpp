// SPDX-License-Identifier: MIT
// Writing edited records back: by a key that names one record for good, on the condition
// that what the user changed is still what the user saw, all of a post or none of it.
#include "Table.h"

#include "DBError.h"
#include "Engine.h"
#include "platform/core/TryFinally.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

bool IsDateType(TFieldType Type)
{
    return Type == ftDate || Type == ftTime || Type == ftDateTime;
}

// Whether Text holds a surrogate without its partner: no encoding can store it, and an
// engine turns it into something else ("?", U+FFFD).
bool HasLoneSurrogate(const QString& Text)
{
    return !Text.isValidUtf16();
}

}  // namespace

QString TTable::EditRefusal() const
{
    CheckActive();
    return FEditRefusal;
}

QString TTable::WriteParamSql(size_t Column) const
{
    const TFieldType type = FTypes[Column];
    return IsDateType(type) || type == ftBoolean ? FConnection->ParamSql(type) : QStringLiteral("?");
}

void TTable::CheckWritable(size_t Column, const QVariant& Value) const
{
    if (Value.metaType().id() != QMetaType::QString)
        return;
    const QString text = Value.toString();
    const QString& name = FColumnNames[static_cast<qsizetype>(Column)];
    if (HasLoneSurrogate(text))
        throw EDatabaseError(
            QCoreApplication::translate(
                "TableEdits",
                "Field '%1' holds a text that is not valid Unicode (a lone surrogate); nothing was written.")
                .arg(name));
    if (!FConnection->StoresNulInText() && text.contains(QChar(0)))
        throw EDatabaseError(
            QCoreApplication::translate(
                "TableEdits",
                "Field '%1' holds a NUL character, which this database cannot store; nothing was written.")
                .arg(name));
}

QString TTable::UpdateSql(const TRecordEdit& Edit, QVariantList& Params) const
{
    QStringList sets, conditions;
    QVariantList old;
    for (const auto& [column, value] : Edit.Changes) {
        const auto at = static_cast<size_t>(column);
        sets << FQuotedColumns[column] + QStringLiteral(" = ") + WriteParamSql(at);
        Params << value;
    }
    // The key finds the record; the fields being changed must still hold what was read,
    // or another program's change would be overwritten unseen.
    std::vector<int> compared = FStableKey;
    for (const auto& change : Edit.Changes)
        if (std::find(compared.begin(), compared.end(), change.first) == compared.end())
            compared.push_back(change.first);
    for (int column : compared) {
        const auto at = static_cast<size_t>(column);
        conditions << FConnection->SameValueSql(FQuotedColumns[column], FTypes[at]);
        old << Edit.Original.at(at);
    }
    Params += old;
    return QStringLiteral("UPDATE ") + FQuotedTable + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) +
           QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

void TTable::RethrowWithContext() const
{
    try {
        throw;
    } catch (const EDBEngineError& e) {
        // The engine's lines as they came, and the file and alias unless they are there.
        QStringList lines = e.Message().split(u'\n');
        for (const QString& line : FContext)
            if (!lines.contains(line))
                lines << line;
        throw EDBEngineError(lines, e.ErrorCode());
    }
}

void TTable::PostEdits(const std::vector<TRecordEdit>& Edits, const std::function<void()>& Waiting)
{
    CheckActive();
    if (!FEditRefusal.isEmpty())
        DatabaseError(FEditRefusal);
    const size_t columns = static_cast<size_t>(FQuotedColumns.size());
    for (const TRecordEdit& edit : Edits) {
        if (edit.Original.size() != columns)
            DatabaseError(
                QCoreApplication::translate("TableEdits", "The record to write has %1 fields; the table has %2.")
                    .arg(edit.Original.size())
                    .arg(columns));
        for (const auto& [column, value] : edit.Changes) {
            if (column < 0 || static_cast<size_t>(column) >= columns)
                DatabaseError(QCoreApplication::translate("TableEdits", "No field %1 to write.").arg(column));
            try {
                CheckWritable(static_cast<size_t>(column), value);
            } catch (...) {
                RethrowForComponent(this);
            }
        }
    }
    if (std::none_of(Edits.begin(), Edits.end(), [](const TRecordEdit& e) { return !e.Changes.empty(); }))
        return;

    // No statement of the table may stand in the way of the transaction.
    Park();
    FFirstIsFresh = false;
    FKnownFirst = {};
    FRow.reset();
    try {
        FConnection->PrepareForWriting();
        FConnection->SetWaitHook(Waiting);
        TryFinally(
            [&] {
                FConnection->BeginWrite();
                TryOrUndo(
                    [&] {
                        for (size_t i = 0; i < Edits.size(); ++i) {
                            if (Edits[i].Changes.empty())
                                continue;
                            QVariantList params;
                            const QString sql = UpdateSql(Edits[i], params);
                            const qint64 changed = FConnection->ExecuteChanges(sql, params);
                            if (changed == 0)
                                throw ERecordChanged(
                                    QCoreApplication::translate(
                                        "TableEdits", "The record was changed by another program since it was read."),
                                    i);
                            if (changed != 1)
                                throw EDatabaseError(
                                    QCoreApplication::translate(
                                        "TableEdits", "The record's key names %1 records; nothing was written.")
                                        .arg(changed));
                        }
                        FConnection->EndWrite(true);
                    },
                    [&] {
                        try {
                            FConnection->EndWrite(false);
                        } catch (...) {
                            // A connection that is gone has rolled back by itself.
                        }
                    });
            },
            [&] { FConnection->SetWaitHook({}); });
    } catch (const ERecordChanged& e) {
        throw ERecordChanged(ComponentMessage(this, e.Message()), e.Edit());
    } catch (...) {
        try {
            RethrowWithContext();
        } catch (...) {
            RethrowForComponent(this);
        }
    }
}
