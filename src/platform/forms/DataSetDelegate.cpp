// SPDX-License-Identifier: MIT
#include "DataSetDelegate.h"

#include "DataSetModel.h"

#include <QLineEdit>

// Edits every cell as one line of plain text. Opening an editor fills it from the model's
// EditTextRole, and closing it sends the text back under that role only if it differs from what
// the model still gives. Editors that are not a QLineEdit fall through to the base class.
QWidget* TDataSetDelegate::createEditor(QWidget* Parent, const QStyleOptionViewItem& Option,
                                        const QModelIndex& Index) const
{
    (void)Option;
    (void)Index;
    auto* editor = new QLineEdit(Parent);
    editor->setFrame(false);
    return editor;
}

void TDataSetDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const
{
    auto* line = qobject_cast<QLineEdit*>(Editor);
    if (!line)
        return QStyledItemDelegate::setEditorData(Editor, Index);
    line->setText(Index.data(TDataSetModel::EditTextRole).toString());
}

void TDataSetDelegate::setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const
{
    auto* line = qobject_cast<QLineEdit*>(Editor);
    if (!line)
        return QStyledItemDelegate::setModelData(Editor, Model, Index);
    // An editor left as it was opened changes nothing, whatever the text converts to.
    if (line->text() == Index.data(TDataSetModel::EditTextRole).toString())
        return;
    // The role matches the one read above, so setData receives text and converts it itself.
    Model->setData(Index, line->text(), TDataSetModel::EditTextRole);
}
