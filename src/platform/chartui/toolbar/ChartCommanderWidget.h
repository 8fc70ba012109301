// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chartui/toolbar/ChartCommanderLayout.h"

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class TChartCommander;

// The toolbar on screen: flat buttons with the drawn glyphs, the separator lines and the
// status label, each at the place the toolbar laid out. It shows the toolbar's state and
// hands clicks back to it; the toolbar itself decides what a click does. Its keys are
// actions with the platform's standard sequences: Edit, Print preview, Save, Undo zoom and
// Refresh anywhere in the window; Copy and Esc (give up a drag) while the chart has focus,
// so that the grids keep their own Ctrl+C.
class TChartCommanderWidget : public QWidget {
    Q_OBJECT
public:
    explicit TChartCommanderWidget(TChartCommander& Commander, QWidget* Parent = nullptr);

    // Takes over places, down and enabled states, hints and the label text.
    void Sync();
    // The widget of item Index (a QToolButton, a line or the label).
    QWidget* ItemWidget(int Index) const { return FItemWidgets.at(static_cast<size_t>(Index)); }
    QLabel* Label() const { return FLabel; }
    // The action behind a key: tcbEdit, tcbPrintPreview, tcbSave and tcbCopy for the
    // buttons' keys; null for a kind without one.
    QAction* ButtonAction(TChartCommanderControl Kind) const;
    QAction* UndoZoomAction() const { return FUndoZoom; }
    QAction* RefreshAction() const { return FRefresh; }
    QAction* CancelDragAction() const { return FCancelDrag; }

protected:
    // A button's hint shows only while the toolbar shows hints (ShowHint, or its parent's
    // when ParentShowHint), asked at the moment Qt wants to show it.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QAction* AddAction(const QString& Text, const QKeySequence& Key, Qt::ShortcutContext Context,
                       std::function<void()> Do);
    // Copy and Esc belong to the bound chart's widget: moved there when the panel changes.
    void PlaceChartActions();

    TChartCommander& FCommander;
    std::vector<std::pair<TChartCommanderControl, QAction*>> FButtonActions;
    QAction* FUndoZoom = nullptr;
    QAction* FRefresh = nullptr;
    QAction* FCancelDrag = nullptr;
    QPointer<QWidget> FChartActionsHost;
    std::vector<QWidget*> FItemWidgets;
    QLabel* FLabel = nullptr;
};
