// SPDX-License-Identifier: MIT
#include "platform/chartui/view/ChartAccessible.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chart/CustomChart.h"
#include "platform/chartui/view/ChartView.h"
#include "platform/chartui/view/ChartWidget.h"
#include "platform/core/NumberFormat.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Presents a chart to screen readers as a tree: the chart widget, its active series, and the
// points of each series. Qt reaches the root through the installed factory; series and point items
// are made on request, registered with Qt, and remembered by id in their parent. Items find their
// place again from the widget and series pointer on each question, because series can be hidden,
// moved or removed. A holder object on the widget shares the describer and the current bar between
// the public functions and the point items. The factory has to be installed before Qt first asks
// for the widget's interface.
const QString DescriberName = QStringLiteral("ChartBarDescriber");

// Lives on the chart's widget, so it goes with it.
class TDescriberHolder : public QObject {
public:
    TDescriberHolder(QObject* Parent, TChartBarDescriber Describer) : QObject(Parent), Describe(std::move(Describer))
    {
        setObjectName(DescriberName);
    }
    // Empty when the holder was made just to remember the current bar.
    TChartBarDescriber Describe;
    // Position among all the chart's series, inactive ones included; -1 until a current bar is
    // set.
    int CurrentSeries = -1;
    int CurrentValue = -1;
};

// The holder class has no Q_OBJECT macro, so it is looked up by object name and cast unchecked. No
// other direct child of the widget may use that name.
TDescriberHolder* HolderOf(const QWidget* Widget)
{
    return Widget
               ? static_cast<TDescriberHolder*>(Widget->findChild<QObject*>(DescriberName, Qt::FindDirectChildrenOnly))
               : nullptr;
}

// Gives null for a null widget or one of another type, which callers treat as the chart being
// gone.
TCustomChart* ChartOf(const QWidget* Widget)
{
    const auto* chartWidget = dynamic_cast<const TChartWidget*>(Widget);
    return chartWidget ? &chartWidget->View().ChartModel() : nullptr;
}

// The positions in the chart of the series a reader is shown: the active ones.
std::vector<int> ShownSeries(const TCustomChart& Chart)
{
    // With three series and the middle one inactive this gives {0, 2}, so the chart's accessible
    // child 1 is series 2.
    std::vector<int> shown;
    for (int i = 0; i < Chart.SeriesCount(); ++i)
        if (Chart.Series(i)->Active())
            shown.push_back(i);
    return shown;
}

// An unlabelled point is read by its zero-based index: point 4 becomes "#4".
QString LabelOrNumber(const TChartSeries& Series, int ValueIndex)
{
    const QString& label = Series.Labels().Label(ValueIndex);
    return label.isEmpty() ? QStringLiteral("#%1").arg(ValueIndex) : label;
}

// What the items below the chart have in common: the chart's widget, and the series they
// stand for, both checked on every question, since either may go at any time.
class TChartItemAccessible : public QAccessibleInterface {
public:
    TChartItemAccessible(QWidget* Widget, TChartSeries* Series) : FWidget(Widget), FSeries(Series) {}

    bool isValid() const override { return SeriesPosition() >= 0; }
    // No QObject stands behind these items, so their parents register them with Qt by hand.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FWidget ? FWidget->window()->windowHandle() : nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

protected:
    // The series' position in the chart, or -1 once it (or the chart) has gone.
    int SeriesPosition() const
    {
        const TCustomChart* chart = ChartOf(FWidget);
        if (!chart)
            return -1;
        // The pointer is compared, not followed, so this also works after the series has been
        // deleted.
        for (int i = 0; i < chart->SeriesCount(); ++i)
            if (chart->Series(i) == FSeries)
                return i;
        return -1;
    }
    // In screen coordinates, as Qt expects from rect().
    QRect WidgetRect() const { return FWidget ? QRect(FWidget->mapToGlobal(QPoint(0, 0)), FWidget->size()) : QRect(); }

    QPointer<QWidget> FWidget;
    // Not owned, and not cleared when the series is destroyed, unlike the widget pointer.
    TChartSeries* FSeries;
};

// One point of a series, as a list item. It keeps an index, not the point itself: after an
// insertion or deletion it speaks for whatever point now has that index. If a series shrinks from
// 5 points to 3, items 3 and 4 become invalid.
class TBarAccessible : public TChartItemAccessible {
public:
    TBarAccessible(QWidget* Widget, TChartSeries* Series, int ValueIndex)
        : TChartItemAccessible(Widget, Series), FValueIndex(ValueIndex)
    {}

    // The base test comes first because Count() follows the series pointer.
    bool isValid() const override { return TChartItemAccessible::isValid() && FValueIndex < FSeries->Count(); }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text Kind) const override
    {
        if (!isValid())
            return {};
        switch (Kind) {
        case QAccessible::Name:
            return FSeries->Title() + QStringLiteral(", ") + LabelOrNumber(*FSeries, FValueIndex);
        case QAccessible::Value:
            // A null point has an empty value, so it is not read out as a number.
            return FSeries->IsNull(FValueIndex)
                       ? QString()
                       : FormatFloat(QStringLiteral("#,##0.##"), FSeries->MandatoryValueList()->Value(FValueIndex));
        case QAccessible::Description:
            // The holder can exist without a describer, so both are tested. The describer gets the
            // position among all series, not among the active ones.
            if (const TDescriberHolder* holder = HolderOf(FWidget); holder && holder->Describe)
                return holder->Describe(SeriesPosition(), FValueIndex);
            // For point 4 of "Sales" with no label and value 12 this reads "Sales, #4: 12".
            return text(QAccessible::Name) + QStringLiteral(": ") + text(QAccessible::Value);
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        const auto* bars = dynamic_cast<const TBarSeries*>(FSeries);
        // Validity is tested before Drawn(), which reads through the series pointer. Series other
        // than bar series report no rectangle.
        if (!isValid() || !bars || !Drawn())
            return {};
        // Where the bar shows: bars crowded into one pixel column show only in part, or not.
        const QRect shown = bars->ShownBar(FValueIndex);
        // One pixel comes off each dimension, but at least one is kept: a width of 8 gives 7, a
        // width of 1 stays 1.
        const QRect local(shown.left(), shown.top(), std::max(1, shown.width() - 1), std::max(1, shown.height() - 1));
        return local.translated(FWidget->mapToGlobal(QPoint(0, 0)));
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        // Points that are not drawn stay in the tree, marked invisible, so child indexes keep
        // matching point indexes.
        s.invisible = !Drawn();
        const TDescriberHolder* holder = HolderOf(FWidget);
        s.focused = holder && holder->CurrentSeries == SeriesPosition() && holder->CurrentValue == FValueIndex;
        return s;
    }

private:
    bool Drawn() const
    {
        // Both ends of the range count as drawn: with 10 to 20, points 10 and 20 pass while 9 and
        // 21 do not. A negative first index means nothing was drawn.
        if (FSeries->FirstValueIndex() < 0 || FValueIndex < FSeries->FirstValueIndex() ||
            FValueIndex > FSeries->LastValueIndex())
            return false;
        // A bar hidden all along by the bars painted over it is not on screen either.
        const auto* bars = dynamic_cast<const TBarSeries*>(FSeries);
        // A negative entry means no geometry was recorded for this bar. Other kinds of series have
        // no such record, so being in range is enough.
        return !bars || bars->DrawGeometry().EntryOf(FValueIndex) >= 0;
    }

    int FValueIndex;
};

// One series as a list whose child index is the point index, counting null points and points
// outside the plot.
class TSeriesAccessible : public TChartItemAccessible {
public:
    using TChartItemAccessible::TChartItemAccessible;

    ~TSeriesAccessible() override
    {
        // Each id is looked up first, since Qt may already have dropped the item.
        for (const auto& [index, id] : FBars)
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
    }

    QAccessibleInterface* parent() const override
    {
        return FWidget ? QAccessible::queryAccessibleInterface(FWidget.data()) : nullptr;
    }
    int childCount() const override { return isValid() ? FSeries->Count() : 0; }
    QAccessibleInterface* child(int Index) const override
    {
        // childCount() is 0 once the series has gone, so this also keeps a stale series pointer
        // from reaching a new item.
        if (Index < 0 || Index >= childCount())
            return nullptr;
        // Made on demand and kept (Qt's registry owns them): a series may have millions of
        // points, and a reader asks for a few.
        if (auto found = FBars.find(Index); found != FBars.end())
            if (QAccessibleInterface* bar = QAccessible::accessibleInterface(found->second))
                return bar;
        auto* bar = new TBarAccessible(FWidget, FSeries, Index);
        // Keeping the id instead of the pointer means a deleted item is found missing on the next
        // lookup and made afresh.
        FBars[Index] = QAccessible::registerAccessibleInterface(bar);
        return bar;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        // Searches the items made so far, not all points; an item that child() did not make gets
        // -1.
        for (const auto& [index, id] : FBars)
            if (QAccessible::accessibleInterface(id) == Child)
                return index;
        return -1;
    }
    QAccessible::Role role() const override { return QAccessible::List; }
    QString text(QAccessible::Text Kind) const override
    {
        return Kind == QAccessible::Name && isValid() ? FSeries->Title() : QString();
    }
    QRect rect() const override { return WidgetRect(); }
    QAccessible::State state() const override { return {}; }

    TChartSeries* Series() const { return FSeries; }

private:
    // Mutable because child() is const in Qt's interface yet has to remember what it makes.
    mutable std::unordered_map<int, QAccessible::Id> FBars;
};

// Asks the chart's interface for the series item, so the parent is the same registered object a
// reader gets walking down. With series 0 and 2 active, a bar of series 2 asks for child 1. If its
// series is inactive or gone, the chart itself is the parent.
QAccessibleInterface* TBarAccessible::parent() const
{
    QAccessibleInterface* chart = FWidget ? QAccessible::queryAccessibleInterface(FWidget.data()) : nullptr;
    const int position = SeriesPosition();
    if (!chart || position < 0)
        return chart;
    const std::vector<int> shown = ShownSeries(*ChartOf(FWidget));
    const auto at = std::find(shown.begin(), shown.end(), position);
    return at == shown.end() ? chart : chart->child(static_cast<int>(at - shown.begin()));
}

// The root of the tree. Its children are the active series, in place of the child widgets
// QAccessibleWidget would list.
class TChartWidgetAccessible : public QAccessibleWidget {
public:
    explicit TChartWidgetAccessible(QWidget* Widget) : QAccessibleWidget(Widget, QAccessible::Chart) {}

    ~TChartWidgetAccessible() override
    {
        // Deleting a series item deletes its point items in turn.
        for (const auto& [series, id] : FSeries)
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text Kind) const override
    {
        // A name set on the widget wins, then the chart title with its lines joined by spaces,
        // then "Chart".
        if (Kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(Kind);
        const TCustomChart* chart = ChartOf(widget());
        const QString title = chart ? chart->Title()->Text().join(u' ').trimmed() : QString();
        return title.isEmpty() ? QStringLiteral("Chart") : title;
    }
    int childCount() const override
    {
        const TCustomChart* chart = ChartOf(widget());
        return chart ? static_cast<int>(ShownSeries(*chart).size()) : 0;
    }
    QAccessibleInterface* child(int Index) const override
    {
        TCustomChart* chart = ChartOf(widget());
        if (!chart)
            return nullptr;
        const std::vector<int> shown = ShownSeries(*chart);
        if (Index < 0 || Index >= static_cast<int>(shown.size()))
            return nullptr;
        TChartSeries* series = chart->Series(shown[static_cast<size_t>(Index)]);
        // Keyed by series, not by index, so a series hidden and shown again, or moved, keeps its
        // item and the points under it.
        if (auto found = FSeries.find(series); found != FSeries.end())
            if (QAccessibleInterface* known = QAccessible::accessibleInterface(found->second);
                known && known->isValid())
                return known;
        auto* item = new TSeriesAccessible(widget(), series);
        FSeries[series] = QAccessible::registerAccessibleInterface(item);
        return item;
    }
    int indexOfChild(const QAccessibleInterface* Child) const override
    {
        const auto* item = dynamic_cast<const TSeriesAccessible*>(Child);
        const TCustomChart* chart = ChartOf(widget());
        if (!item || !chart)
            return -1;
        // Worked out afresh, because a series' index changes when one before it is shown or
        // hidden.
        const std::vector<int> shown = ShownSeries(*chart);
        for (size_t i = 0; i < shown.size(); ++i)
            if (chart->Series(shown[i]) == item->Series())
                return static_cast<int>(i);
        return -1;
    }

private:
    mutable std::unordered_map<TChartSeries*, QAccessible::Id> FSeries;
};

// Returning null for other objects leaves them to Qt's other factories. The object's type decides;
// the class name is ignored.
QAccessibleInterface* ChartAccessibleFactory(const QString&, QObject* Object)
{
    auto* widget = dynamic_cast<TChartWidget*>(Object);
    return widget ? new TChartWidgetAccessible(widget) : nullptr;
}

// Null when the chart has no view or the view has no widget; the functions below then do nothing
// or return null.
QWidget* ChartWidgetOf(TCustomChart& Chart)
{
    TChartView* view = ChartViewOf(&Chart);
    return view ? view->Widget() : nullptr;
}

}  // namespace

void SetChartBarDescriber(TCustomChart& Chart, TChartBarDescriber Describer)
{
    QWidget* widget = ChartWidgetOf(Chart);
    if (!widget)
        return;
    // The old holder goes first, since both share one name and a lookup must find the new one.
    // This also resets the current bar to none.
    delete HolderOf(widget);
    new TDescriberHolder(widget, std::move(Describer));
}

void InstallChartAccessibility()
{
    // A static local is initialised once, so repeated calls install a single factory.
    static const bool installed = [] {
        QAccessible::installFactory(ChartAccessibleFactory);
        return true;
    }();
    (void)installed;
}

// Turns a position among all series into a child index among the active ones. Gives null for an
// inactive series or an index out of range.
QAccessibleInterface* ChartBarAccessible(TCustomChart& Chart, int SeriesIndex, int ValueIndex)
{
    QWidget* widget = ChartWidgetOf(Chart);
    QAccessibleInterface* chart = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    if (!chart || SeriesIndex < 0 || SeriesIndex >= Chart.SeriesCount())
        return nullptr;
    const std::vector<int> shown = ShownSeries(Chart);
    const auto at = std::find(shown.begin(), shown.end(), SeriesIndex);
    if (at == shown.end())
        return nullptr;
    QAccessibleInterface* series = chart->child(static_cast<int>(at - shown.begin()));
    return series ? series->child(ValueIndex) : nullptr;
}

void NotifyCurrentChartBar(TCustomChart& Chart, int SeriesIndex, int ValueIndex)
{
    QWidget* widget = ChartWidgetOf(Chart);
    if (!widget)
        return;
    TDescriberHolder* holder = HolderOf(widget);
    if (!holder)
        holder = new TDescriberHolder(widget, nullptr);
    // Stored before the check below, so a reader started later still finds the right bar focused,
    // and before the event, since state() compares against this pair.
    holder->CurrentSeries = SeriesIndex;
    holder->CurrentValue = ValueIndex;
    // Without a reader listening, no items are built.
    if (!QAccessible::isActive())
        return;
    if (QAccessibleInterface* bar = ChartBarAccessible(Chart, SeriesIndex, ValueIndex)) {
        QAccessibleEvent focus(bar, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}
