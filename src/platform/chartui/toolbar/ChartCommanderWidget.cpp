// SPDX-License-Identifier: MIT
#include "platform/chartui/toolbar/ChartCommanderWidget.h"

#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/toolbar/ChartCommanderGlyphs_p.h"

#include "platform/chart/CustomAxisPanel.h"
#include "platform/forms/WidgetPeer.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

// Builds one child widget for each item of the commander and keeps them in step with its state.
// Clicks and shortcut actions only call the commander; Sync carries the result back by reading
// bounds, down and enabled states and the label text. FItemWidgets runs parallel to the
// commander's items, so one index serves both. The commander is held by reference and has to
// outlive the use of this widget. Copy and Cancel are handled apart from the other actions,
// because they are attached to the chart's widget and move when the panel changes.
TChartCommanderWidget::TChartCommanderWidget(TChartCommander& Commander, QWidget* Parent)
    : QWidget(Parent), FCommander(Commander)
{
    for (int i = 0; i < FCommander.ItemCount(); ++i) {
        const TChartCommanderItem& item = FCommander.Item(i);
        QWidget* w = nullptr;
        switch (item.Kind) {
        case tcbSeparator: {
            auto* line = new QFrame(this);
            line->setFrameShape(QFrame::VLine);
            line->setFrameShadow(QFrame::Sunken);
            line->setLineWidth(1);
            w = line;
            break;
        }
        case tcbLabel: {
            FLabel = new QLabel(this);
            QPalette palette = FLabel->palette();
            // Navy on the light toolbar it was designed on; the toolbar is the window's
            // chrome, so on a dark desktop the label takes a light blue that can be read.
            const bool darkChrome = palette.color(QPalette::Window).lightness() < 128;
            palette.setColor(QPalette::WindowText, darkChrome ? QColor(150, 185, 255) : QColor(0, 0, 128));
            FLabel->setPalette(palette);
            FLabel->setFont(QFont(QStringLiteral("Arial"), 8));
            FLabel->setAutoFillBackground(false);
            FLabel->setAttribute(Qt::WA_TranslucentBackground);
            w = FLabel;
            break;
        }
        default: {
            auto* button = new QToolButton(this);
            button->setAutoRaise(true);
            button->setIcon(ChartCommanderIcon(item.Kind));
            button->setIconSize(QSize(ChartCommanderGlyphSize, ChartCommanderGlyphSize));
            // Only grouped buttons can stay down. Qt's own exclusive mode is not used: which
            // button of a group is down comes from the commander through Sync.
            button->setCheckable(item.Group != 0);
            button->setAccessibleName(item.Hint);
            button->setToolTip(item.Tip);
            button->installEventFilter(this);
            const TChartCommanderControl kind = item.Kind;
            // The kind is captured by value, because item is a reference that ends with this loop
            // pass.
            connect(button, &QToolButton::clicked, this, [this, kind] { FCommander.Click(kind); });
            w = button;
            break;
        }
        }
        // Runs for every kind, separators and label included, which keeps the indexes equal to the
        // commander's.
        FItemWidgets.push_back(w);
    }

    struct TButtonKey {
        TChartCommanderControl Kind;
        QKeySequence Key;
        Qt::ShortcutContext Context;
    };
    // Copy alone has the narrow widget context here, so it answers only when the widget carrying
    // the action has focus.
    const TButtonKey buttonKeys[] = {
        {tcbEdit, QKeySequence(Qt::CTRL | Qt::Key_E), Qt::WindowShortcut},
        {tcbPrintPreview, QKeySequence(QKeySequence::Print), Qt::WindowShortcut},
        {tcbSave, QKeySequence(QKeySequence::Save), Qt::WindowShortcut},
        {tcbCopy, QKeySequence(QKeySequence::Copy), Qt::WidgetShortcut},
    };
    for (const TButtonKey& key : buttonKeys) {
        // The index is used unchecked, so each kind in buttonKeys must be among the commander's
        // items.
        const int index = FCommander.IndexOfKind(key.Kind);
        const TChartCommanderControl kind = key.Kind;
        QAction* action = AddAction(FCommander.Item(index).Tip, key.Key, key.Context,
                                    [this, kind] { FCommander.Click(kind); });
        FButtonActions.emplace_back(kind, action);
        // The hint says what the button does and which key does it too.
        if (auto* button = qobject_cast<QToolButton*>(FItemWidgets[size_t(index)]))
            button->setToolTip(QStringLiteral("%1 (%2)").arg(FCommander.Item(index).Tip,
                                                             action->shortcut().toString(QKeySequence::NativeText)));
    }
    FUndoZoom = AddAction(QCoreApplication::translate("ChartCommander", "Undo zoom and scroll"),
                          QKeySequence(Qt::CTRL | Qt::Key_0), Qt::WindowShortcut, [this] { FCommander.UndoZoom(); });
    FRefresh = AddAction(QCoreApplication::translate("ChartCommander", "Refresh"), QKeySequence(QKeySequence::Refresh),
                         Qt::WindowShortcut, [this] { FCommander.RefreshData(); });
    FCancelDrag = AddAction(QCoreApplication::translate("ChartCommander", "Cancel the drag"),
                            QKeySequence(QKeySequence::Cancel), Qt::WidgetShortcut,
                            [this] { FCommander.CancelDrag(); });
    // Comes last because it needs the finished widgets and actions: PlaceChartActions, called from
    // it, uses both the Copy action and FCancelDrag.
    Sync();
}

QAction* TChartCommanderWidget::AddAction(const QString& Text, const QKeySequence& Key, Qt::ShortcutContext Context,
                                          std::function<void()> Do)
{
    auto* action = new QAction(Text, this);
    // One sequence per action (for a standard key the platform's first), the one the hint
    // names.
    action->setShortcuts(QList<QKeySequence>{Key});
    action->setShortcutContext(Context);
    connect(action, &QAction::triggered, this, std::move(Do));
    // A shortcut works only once its action is added to a widget. Window-wide actions go on this
    // one; the others wait for PlaceChartActions to add them to the chart's widget.
    if (Context == Qt::WindowShortcut)
        addAction(action);
    return action;
}

QAction* TChartCommanderWidget::ButtonAction(TChartCommanderControl Kind) const
{
    for (const auto& [kind, action] : FButtonActions)
        if (kind == Kind)
            return action;
    return nullptr;
}

void TChartCommanderWidget::PlaceChartActions()
{
    QWidget* host = FCommander.Panel() ? WidgetOf(FCommander.Panel()) : nullptr;
    // Sync comes here each time, so an unchanged host ends the work at once. FChartActionsHost is
    // a QPointer and turns null if the old chart widget is destroyed, which the test before
    // removeAction relies on.
    if (host == FChartActionsHost)
        return;
    QAction* chartActions[] = {ButtonAction(tcbCopy), FCancelDrag};
    for (QAction* action : chartActions) {
        // Leaving the old host matters: otherwise the keys would still answer while the former
        // chart has focus.
        if (FChartActionsHost)
            FChartActionsHost->removeAction(action);
        if (host)
            host->addAction(action);
    }
    FChartActionsHost = host;
}

void TChartCommanderWidget::Sync()
{
    for (int i = 0; i < FCommander.ItemCount() && i < static_cast<int>(FItemWidgets.size()); ++i) {
        const TChartCommanderItem& item = FCommander.Item(i);
        QWidget* w = FItemWidgets[static_cast<size_t>(i)];
        w->setGeometry(item.Bounds);
        if (auto* button = qobject_cast<QToolButton*>(w)) {
            // setChecked emits toggled when the state changes; blocking signals keeps a mere
            // refresh from looking like user input to listeners.
            const QSignalBlocker block(button);
            button->setChecked(FCommander.ButtonDown(item.Kind));
            button->setEnabled(FCommander.ButtonEnabled(item.Kind));
        }
    }
    if (FLabel)
        FLabel->setText(FCommander.LabelText());
    // Actions are disabled separately from their buttons, since a shortcut triggers its action
    // without going through the button.
    for (const auto& [kind, action] : FButtonActions)
        action->setEnabled(FCommander.ButtonEnabled(kind));
    PlaceChartActions();
}

bool TChartCommanderWidget::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true swallows the event before the button can show its tooltip. The texts stay
    // set, so hints return as soon as the commander allows them.
    if (Event->type() == QEvent::ToolTip && !FCommander.EffectiveShowHint())
        return true;
    return QWidget::eventFilter(Watched, Event);
}
