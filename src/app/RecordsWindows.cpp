// SPDX-License-Identifier: MIT
#include "app/RecordsWindows.h"

#include "app/RecordsForm.h"
#include "app/Unit1.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/TryFinally.h"
#include "series/SeriesDetail.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include "platform/forms/Application.h"

#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>

namespace {

class TEnterFilter : public QObject {
public:
    TEnterFilter(QObject* Parent, TRecordsWindows& Windows) : QObject(Parent), FWindows(Windows) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return QObject::eventFilter(Watched, Event);
        const auto* key = static_cast<QKeyEvent*>(Event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat() ||
            HoverSeriesIndex < 0 || HoverValueIndex < 0)
            return QObject::eventFilter(Watched, Event);
        try {
            FWindows.OpenBar(HoverSeriesIndex, HoverValueIndex);
        } catch (...) {
            Application.HandleException(Form1);
        }
        return true;
    }

private:
    TRecordsWindows& FWindows;
};

}  // namespace

TRecordsWindows::TRecordsWindows(TForm1& Main) : FMain(Main) {}

TRecordsWindows::~TRecordsWindows()
{
    CloseAll();
}

TRecordsForm* TRecordsWindows::OpenAt(int X, int Y)
{
    const int count = FMain.Chart1->SeriesCount();
    for (int i = 0; i < count; ++i) {
        const int j = FMain.Chart1->Series(i)->Clicked(X, Y);
        if (j >= 0)
            return OpenBar(i, j);
    }
    return nullptr;
}

TRecordsForm* TRecordsWindows::OpenBar(int SeriesIndex, int ValueIndex)
{
    if (!OrdersCrossTab || SeriesIndex < 0 || SeriesIndex >= FMain.Chart1->SeriesCount())
        return nullptr;
    TChartSeries* series = FMain.Chart1->Series(SeriesIndex);
    TChartSeries* parent = OrdersCrossTab->Series();
    if (!parent || ValueIndex < 0 || ValueIndex >= series->Count())
        return nullptr;
    // Only a bar of a group series stands for records of one group and one label; the
    // parent's totals and series added by hand do not.
    const TSeriesDetail& detail = DetailOf(*parent);
    bool isGroup = false;
    for (int k = 0; k < detail.Count() && !isGroup; ++k)
        isGroup = detail.Items(k) == series;
    if (!isGroup)
        return nullptr;

    const TCrossTabCell cell{series->Title(), series->Labels().Label(ValueIndex)};
    auto* form = new TRecordsForm(&FMain);
    TryOrUndo([&] { form->OpenCell(*OrdersCrossTab, cell); }, [&] { form->Free(); });
    form->OnPosted = [this] { FMain.RefreshOrders(); };
    form->OnDestroy = [this, form](TObject*) {
        FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), form), FWindows.end());
    };
    FWindows.push_back(form);
    form->Show();
    return form;
}

void TRecordsWindows::OpenOnEnter(QWidget& Widget)
{
    if (Widget.focusPolicy() == Qt::NoFocus)
        Widget.setFocusPolicy(Qt::StrongFocus);
    Widget.installEventFilter(new TEnterFilter(&Widget, *this));
}

void TRecordsWindows::RefreshAll()
{
    const std::vector<TRecordsForm*> windows = FWindows;
    for (TRecordsForm* form : windows)
        form->Refresh();
}

bool TRecordsWindows::SettleAll()
{
    const std::vector<TRecordsForm*> windows = FWindows;
    return std::all_of(windows.begin(), windows.end(), [](TRecordsForm* Form) { return Form->SettlePendingEdits(); });
}

void TRecordsWindows::CloseAll()
{
    while (!FWindows.empty())
        FWindows.back()->Free();  // its OnDestroy takes it off the list
}
