// SPDX-License-Identifier: MIT
#include "app/BarKeys.h"

#include "app/Unit1.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chartui/view/Chart.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// The series a key may move to: those shown with at least one point.
std::vector<int> ShownSeries(const TChart& Chart)
{
    std::vector<int> shown;
    for (int i = 0; i < Chart.SeriesCount(); ++i)
        if (Chart.Series(i)->Active() && Chart.Series(i)->Count() > 0)
            shown.push_back(i);
    return shown;
}

// Both indexes at -1 mean no bar. Moved returns that for a key it does not handle or when no
// series is shown, and eventFilter then reports nothing.
struct TBar {
    int Series = -1;
    int Value = -1;
};

// Series must have at least one point, or the upper bound of the clamp falls below 0. Callers take
// it from ShownSeries, which leaves empty series out.
TBar FirstBar(const TChart& Chart, int Series)
{
    const TChartSeries& series = *Chart.Series(Series);
    return {Series, std::clamp(series.FirstValueIndex(), 0, series.Count() - 1)};
}

// Where Key moves from the current bar; Series -1 for a key that does not move bars.
TBar Moved(const TChart& Chart, TBar Current, int Key)
{
    const std::vector<int> shown = ShownSeries(Chart);
    if (shown.empty())
        return {};
    const auto at = std::find(shown.begin(), shown.end(), Current.Series);
    // No bar may be current yet, or its series may be hidden or shorter by now. Then any moving
    // key, End included, starts at the first bar. The search comes first, so Chart.Series is only
    // asked for an index known to be shown.
    if (at == shown.end() || Current.Value < 0 || Current.Value >= Chart.Series(Current.Series)->Count())
        return FirstBar(Chart, shown.front());
    const int last = Chart.Series(Current.Series)->Count() - 1;
    const size_t place = static_cast<size_t>(at - shown.begin());
    // Place counts within shown, not among all series: with series 0, 2 and 3 shown, Down from 0
    // goes to 2. A shorter series gives its last point, so from point 7 a series of five points
    // gives point 4.
    auto sameValueIn = [&](size_t Place) {
        const int series = shown[Place];
        return TBar{series, std::min(Current.Value, Chart.Series(series)->Count() - 1)};
    };
    switch (Key) {
    case Qt::Key_Left:
        return {Current.Series, std::max(0, Current.Value - 1)};
    case Qt::Key_Right:
        return {Current.Series, std::min(last, Current.Value + 1)};
    case Qt::Key_Home:
        return {Current.Series, 0};
    case Qt::Key_End:
        return {Current.Series, last};
    case Qt::Key_Up:
        return sameValueIn(place == 0 ? 0 : place - 1);
    case Qt::Key_Down:
        return sameValueIn(std::min(shown.size() - 1, place + 1));
    default:
        return {};
    }
}

bool MovesBars(int Key)
{
    switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

class TBarKeysFilter : public QObject {
public:
    TBarKeysFilter(QObject* Parent, TForm1& Form) : QObject(Parent), FForm(Form) {}

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() != QEvent::KeyPress)
            return QObject::eventFilter(Watched, Event);
        const auto* key = static_cast<QKeyEvent*>(Event);
        // Keypad arrows carry KeypadModifier and still count. With Shift, Ctrl or Alt held the key
        // passes on untouched.
        if (!MovesBars(key->key()) || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return QObject::eventFilter(Watched, Event);
        const TBar next = Moved(*FForm.Chart1, {HoverSeriesIndex, HoverValueIndex}, key->key());
        // At an edge the move yields the bar already current, which is not reported again, though
        // the key is still consumed.
        if (next.Series >= 0 && (next.Series != HoverSeriesIndex || next.Value != HoverValueIndex))
            FForm.ReportKeyedBar(next.Series, next.Value);
        return true;
    }

private:
    TForm1& FForm;
};

}  // namespace

void InstallBarKeys(TForm1& Form, QWidget& Chart1Widget)
{
    // The widget owns the filter and deletes it with itself. The filter keeps a reference to Form,
    // which must live as long.
    Chart1Widget.installEventFilter(new TBarKeysFilter(&Chart1Widget, Form));
}
