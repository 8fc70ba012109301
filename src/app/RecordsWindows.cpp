// SPDX-License-Identifier: MIT
#include "app/RecordsWindows.h"

#include "app/RecordsForm.h"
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

// Opens a window of records for a chart bar and keeps the list of open windows. A click position
// comes in through OpenAt, the Enter key through an event filter and OpenHovered; both end in
// OpenBar, which checks the bar, loads the form and lists it. Nothing opens until Bind has
// supplied a chart and a source. A form takes itself off FWindows as it is destroyed, so loops
// here walk a copy or re-read the list.
class TEnterFilter : public QObject {
public:
    TEnterFilter(QObject* Parent, TRecordsWindows& Windows) : QObject(Parent), FWindows(Windows) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return QObject::eventFilter(Watched, Event);
        const auto* key = static_cast<QKeyEvent*>(Event);
        // OpenHovered comes last because it acts: other keys and the repeats of a held Enter must
        // not open windows.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || key->isAutoRepeat() ||
            !FWindows.OpenHovered())
            return QObject::eventFilter(Watched, Event);
        return true;
    }

private:
    TRecordsWindows& FWindows;
};

}  // namespace

TRecordsWindows::TRecordsWindows(TComponent& Owner, THoverBar Hover) : FOwner(Owner), FHover(Hover) {}

TRecordsWindows::~TRecordsWindows()
{
    // The forms' callbacks capture this object, so they have to go before its list does.
    CloseAll();
}

void TRecordsWindows::Bind(TChart* Chart, TDBCrossTabSource* Source)
{
    FChart = Chart;
    FSource = Source;
}

bool TRecordsWindows::OpenHovered()
{
    const int series = FHover.SeriesIndex ? *FHover.SeriesIndex : -1;
    const int value = FHover.ValueIndex ? *FHover.ValueIndex : -1;
    if (series < 0 || value < 0)
        return false;
    // Reached from a Qt event filter, so the error is shown here instead of passing through Qt's
    // event loop.
    try {
        OpenBar(series, value);
    } catch (...) {
        Application.HandleException(&FOwner);
    }
    // True even when OpenBar opened nothing or failed: a bar was current, so Enter is used up.
    return true;
}

TRecordsForm* TRecordsWindows::OpenAt(int X, int Y)
{
    if (!FChart)
        return nullptr;
    const int count = FChart->SeriesCount();
    for (int i = 0; i < count; ++i) {
        const int j = FChart->Series(i)->Clicked(X, Y);
        // The first series hit decides, even if OpenBar then refuses it; later series are not
        // tried.
        if (j >= 0)
            return OpenBar(i, j);
    }
    return nullptr;
}

TRecordsForm* TRecordsWindows::OpenBar(int SeriesIndex, int ValueIndex)
{
    if (!FChart || !FSource || SeriesIndex < 0 || SeriesIndex >= FChart->SeriesCount())
        return nullptr;
    TChartSeries* series = FChart->Series(SeriesIndex);
    TChartSeries* parent = FSource->Series();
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
    auto* form = new TRecordsForm(&FOwner);
    // Listing comes after loading, so a form freed because its records could not be read was never
    // in FWindows.
    TryOrUndo([&] { form->OpenCell(*FSource, cell); }, [&] { form->Free(); });
    // Looks up OnPosted at the time of the post, so a handler set after the window opened still
    // runs.
    form->OnPosted = [this] {
        if (OnPosted)
            OnPosted();
    };
    form->OnDestroy = [this, form](TObject*) {
        FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), form), FWindows.end());
    };
    FWindows.push_back(form);
    form->Show();
    return form;
}

void TRecordsWindows::OpenOnEnter(QWidget& Widget)
{
    // A widget without a focus policy gets no key presses.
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
    // Stops at the first refusal; true when no window is open.
    return std::all_of(windows.begin(), windows.end(), [](TRecordsForm* Form) { return Form->SettlePendingEdits(); });
}

void TRecordsWindows::CloseAll()
{
    while (!FWindows.empty())
        FWindows.back()->Free();  // its OnDestroy takes it off the list
}
