// SPDX-License-Identifier: MIT
#pragma once

#include <QStyledItemDelegate>

// The editor of a data set grid's cells: one line of text for every field, NULL or not,
// starting from the value at full precision in the locale's notation and giving the text
// back to the model, which converts it as the field does. A spin box would round an
// amount to its decimals and an empty cell would get another kind of editor.
class TDataSetDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* Parent, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
    void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
    void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;
};
