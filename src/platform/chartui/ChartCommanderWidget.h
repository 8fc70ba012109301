#pragma once

#include "platform/chartui/ChartCommanderLayout.h"

#include <QWidget>

#include <vector>

class QLabel;
class TChartCommander;

// The toolbar on screen: flat buttons with the drawn glyphs, the separator lines and the
// status label, each at the place the toolbar laid out. It shows the toolbar's state and
// hands clicks back to it; the toolbar itself decides what a click does.
class TChartCommanderWidget : public QWidget {
    Q_OBJECT
public:
    explicit TChartCommanderWidget(TChartCommander& Commander, QWidget* Parent = nullptr);

    // Takes over places, down and enabled states, hints and the label text.
    void Sync();
    // The widget of item Index (a QToolButton, a line or the label).
    QWidget* ItemWidget(int Index) const { return FItemWidgets.at(static_cast<size_t>(Index)); }
    QLabel* Label() const { return FLabel; }

protected:
    // A button's hint shows only while the toolbar shows hints (ShowHint, or its parent's
    // when ParentShowHint), asked at the moment Qt wants to show it.
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TChartCommander& FCommander;
    std::vector<QWidget*> FItemWidgets;
    QLabel* FLabel = nullptr;
};
