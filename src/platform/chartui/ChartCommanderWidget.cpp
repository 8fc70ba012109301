/*
 * Builds one child widget per toolbar item and afterwards only refreshes those widgets from the
 * commander. FItemWidgets runs parallel to the commander's item indexes, which is how Sync pairs
 * an item with its widget. A click travels to the commander by item kind, and the resulting state
 * comes back when Sync is called. The commander is held by reference and must outlive the widget.
 */
#include "platform/chartui/ChartCommanderWidget.h"

#include "platform/chartui/ChartCommander.h"
#include "platform/chartui/ChartCommanderGlyphs.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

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
            palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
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
            // A button with a non-zero Group can stay down; which one is down comes from
            // ButtonDown in Sync, as no Qt button group is set up.
            button->setCheckable(item.Group != 0);
            button->setAccessibleName(item.Hint);
            button->setToolTip(item.Hint);
            button->installEventFilter(this);
            const TChartCommanderControl kind = item.Kind;
            connect(button, &QToolButton::clicked, this, [this, kind] { FCommander.Click(kind); });
            w = button;
            break;
        }
        }
        FItemWidgets.push_back(w);
    }
    Sync();
}

void TChartCommanderWidget::Sync()
{
    // The second bound covers a commander that has gained items since construction; those have no
    // widget here.
    for (int i = 0; i < FCommander.ItemCount() && i < static_cast<int>(FItemWidgets.size()); ++i) {
        const TChartCommanderItem& item = FCommander.Item(i);
        QWidget* w = FItemWidgets[static_cast<size_t>(i)];
        w->setGeometry(item.Bounds);
        if (auto* button = qobject_cast<QToolButton*>(w)) {
            // setChecked emits toggled when the state changes, so signals are held back while the
            // state is only being copied.
            const QSignalBlocker block(button);
            button->setChecked(FCommander.ButtonDown(item.Kind));
            button->setEnabled(FCommander.ButtonEnabled(item.Kind));
        }
    }
    if (FLabel)
        FLabel->setText(FCommander.LabelText());
}

bool TChartCommanderWidget::eventFilter(QObject* Watched, QEvent* Event)
{
    // Returning true swallows the event, so Qt shows no hint; other events go on to the button.
    if (Event->type() == QEvent::ToolTip && !FCommander.EffectiveShowHint())
        return true;
    return QWidget::eventFilter(Watched, Event);
}
