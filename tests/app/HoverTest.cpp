// SPDX-License-Identifier: MIT
// The hover drill-down, through real mouse moves over Chart1.
#include "MainWindowFixture.h"

#include "SnapshotDescribe.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartEvents.h"
#include "platform/chart/ChartLegend.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartView.h"
#include "platform/core/DateText.h"
#include "platform/core/Exception.h"

#include <QLocale>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <optional>

namespace {

// Adds nothing to the fixture. The separate name keeps the mouse tests apart from the
// caption-format tests, which switch the default locale or load their own orders.
class Hover : public MainWindowTest {};
class ReportFormat : public MainWindowTest {};

// The text comes from DateToStr instead of being spelled out, so the expected labels follow
// whatever default locale is set when this is called.
QString Day(int Year, int Month, int DayOfMonth)
{
    return DateToStr(QDate(Year, Month, DayOfMonth));
}

// Value must arrive already formatted. The four-argument arg() fills all the places in one pass,
// so a percent sign inside a value or label is not taken for another placeholder.
QString Report(int Series, int Index, const QString& Value, const QString& Label)
{
    return QStringLiteral("Series %1, ValueIndex: %2, Value: %3, Label: %4")
        .arg(QString::number(Series), QString::number(Index), Value, Label);
}

// A bar that was not drawn records a failure but does not stop the test: the caller gets a default
// TSnapshotBar and goes on. Callers that do arithmetic on the edges check them first where it
// matters.
TSnapshotBar BarOf(const TForm1& Form, int Series, int Index)
{
    const auto Bar = DrawnBar(*Form.Chart1->Series(Series), Index);
    EXPECT_TRUE(Bar.has_value());
    return Bar.value_or(TSnapshotBar{});
}

TEST_F(Hover, FirstMoveOntoABarFillsCaptionAndChart2)
{
    Open();
    MoveTo(BarCentre(1, 0));
    EXPECT_EQ(Form().Caption(), Report(1, 0, QStringLiteral("1,234.5"), Day(1994, 12, 5)));
    EXPECT_EQ(HoverSeriesIndex, 1);
    EXPECT_EQ(HoverValueIndex, 0);

    TChart& Chart2 = *Form().Chart2;
    ASSERT_EQ(Chart2.SeriesCount(), 1);
    EXPECT_EQ(Chart2.Title()->Text(), QStringList{QStringLiteral("UPS")});
    EXPECT_FALSE(Chart2.Legend()->Visible());
    auto* Copy = dynamic_cast<TBarSeries*>(Chart2.Series(0));
    ASSERT_NE(Copy, nullptr);
    TChartSeries& Ups = *Form().Chart1->Series(1);
    // The drill-down must show a second object with equal data, not move the series itself out of
    // Chart1.
    EXPECT_NE(Copy, &Ups);
    EXPECT_EQ(Copy->Title(), QStringLiteral("UPS"));
    EXPECT_EQ(ValuesOf(*Copy), ValuesOf(Ups));
    EXPECT_EQ(LabelsOf(*Copy), LabelsOf(Ups));
    EXPECT_EQ(NullsOf(*Copy), NullsOf(Ups));
    EXPECT_EQ(Copy->SeriesColor(), Ups.SeriesColor());
    // Bar sizing and the mark-text handler are not carried over to the copy. The missing handler
    // is why the copy shows marks that Chart1 leaves blank.
    EXPECT_FALSE(Copy->AutoBarSize());
    EXPECT_FALSE(static_cast<bool>(Copy->OnGetMarkText));
    // Owner and chart differ on purpose: the copy is drawn by Chart2 but belongs to the hidden
    // series at position 0 of Chart1. Leftover copies would therefore show up in that series'
    // component count.
    EXPECT_EQ(Copy->Owner(), Form().Chart1->Series(0));
    EXPECT_EQ(Copy->ParentChart(), &Chart2);
    // Chart1's list is as it was.
    EXPECT_EQ(Form().Chart1->SeriesCount(), 4);
    EXPECT_EQ(Form().Chart1->Series(1), &Ups);
}

// The hover state is written last: a step that fails on the way leaves no bar current,
// so the next move over a bar does the whole update again.
TEST_F(Hover, AFailingStepLeavesNoBarCurrent)
{
    // Makes the drill-down fail halfway by throwing while Chart2 announces an added series, so the
    // exception travels back through the code that adds the copy.
    struct TRefusingListener : IChartEventListener {
        bool Refuse = true;
        void ChartEvent(const TChartEvent& AEvent) override
        {
            const auto* added = dynamic_cast<const TSeriesEvent*>(&AEvent);
            // The cast gives null for events that are not about series, so it has to be tested
            // before Event is read.
            if (Refuse && added && added->Event == seAdd)
                throw Exception(QStringLiteral("no series wanted here"));
        }
    } refusing;
    Open();
    TChart& Chart2 = *Form().Chart2;
    Chart2.AddListener(&refusing);
    // The handler itself, not a mouse event: an exception must not unwind through Qt's
    // event delivery, which is not made for it (it leaks the event's parts).
    const QPoint Bar = BarCentre(1, 0);
    EXPECT_THROW(Form().Chart1MouseMove(Form().Chart1, TShiftState(), Bar.x(), Bar.y()), Exception);
    EXPECT_EQ(HoverSeriesIndex, -1);
    EXPECT_EQ(HoverValueIndex, -1);

    refusing.Refuse = false;
    MoveTo(BarCentre(2, 0));  // no move over nothing in between: nothing is current
    EXPECT_EQ(HoverSeriesIndex, 2);
    EXPECT_EQ(HoverValueIndex, 0);
    // Had the failed attempt left bar (1, 0) current, this move would have changed nothing, since
    // a move straight from one bar to another is ignored.
    EXPECT_TRUE(Form().Caption().startsWith(QStringLiteral("Series 2, ValueIndex: 0,")))
        << Form().Caption().toStdString();
    ASSERT_EQ(Chart2.SeriesCount(), 1);
    EXPECT_EQ(Chart2.Series(0)->Title(), Form().Chart1->Series(2)->Title());
    // The listener is a local that dies with the test body, before the fixture's TearDown runs, so
    // Chart2 must let go of it here.
    Chart2.RemoveListener(&refusing);
}

TEST_F(Hover, TheCopyShowsTheZeroMarksChart1Hides)
{
    Open();
    TChartSeries& FedEx = *Form().Chart1->Series(3);
    // FedEx has a zero at point 0. Chart1 turns its mark into an empty text, while the copy
    // further down gives "0" for the same point.
    EXPECT_EQ(FedEx.GetMarkText(0), QString());
    MoveTo(BarCentre(3, 2));
    EXPECT_EQ(Form().Caption(), Report(3, 2, QStringLiteral("0"), Day(1994, 12, 7)));
    ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
    TChartSeries& Copy = *Form().Chart2->Series(0);
    EXPECT_EQ(Copy.Title(), QStringLiteral("FedEx"));
    EXPECT_EQ(Copy.GetMarkText(0), QStringLiteral("0"));
    EXPECT_EQ(Copy.GetMarkText(2), QStringLiteral("0"));
}

// The hover latches: the first bar entered stays current while the pointer goes from bar to bar,
// and only a move over no bar sets both indexes back to -1 and lets the next bar in. This is why
// the other tests put MoveTo(NoBar()) between two bars.
TEST_F(Hover, OtherBarsChangeNothingUntilAMoveOverNoBar)
{
    Open();
    MoveTo(BarCentre(1, 0));
    const QString First = Form().Caption();
    TChartSeries* FirstCopy = Form().Chart2->Series(0);

    for (const QPoint At : {BarCentre(1, 0), BarCentre(2, 1), BarCentre(1, 3), BarCentre(3, 0)}) {
        MoveTo(At);
        EXPECT_EQ(Form().Caption(), First);
        ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
        // The pointer is compared, not the title, because a rebuilt copy of the same series would
        // carry the same title.
        EXPECT_EQ(Form().Chart2->Series(0), FirstCopy);
        EXPECT_EQ(HoverSeriesIndex, 1);
        EXPECT_EQ(HoverValueIndex, 0);
    }

    MoveTo(NoBar());
    EXPECT_EQ(Form().Caption(), HoverPrompt);
    EXPECT_EQ(HoverSeriesIndex, -1);
    EXPECT_EQ(HoverValueIndex, -1);
    // Chart2 keeps showing the last copy.
    ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
    EXPECT_EQ(Form().Chart2->Title()->Text(), QStringList{QStringLiteral("UPS")});

    MoveTo(BarCentre(2, 1));
    EXPECT_EQ(Form().Caption(), Report(2, 1, QStringLiteral("2,000"), Day(1994, 12, 6)));
    ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
    EXPECT_EQ(Form().Chart2->Series(0)->Title(), QStringLiteral("DHL"));
    EXPECT_EQ(Form().Chart2->Title()->Text(), QStringList{QStringLiteral("DHL")});
}

TEST_F(Hover, AMoveOverNoBarAlwaysWritesThePrompt)
{
    Open();
    EXPECT_EQ(Form().Caption(), QStringLiteral("Form1"));
    // No bar is current yet at this point, so the prompt is written even though the hover state
    // does not change. The second round overwrites a foreign caption in the same way.
    MoveTo(NoBar());
    EXPECT_EQ(Form().Caption(), HoverPrompt);
    Form().SetCaption(QStringLiteral("something else"));
    MoveTo(NoBar());
    EXPECT_EQ(Form().Caption(), HoverPrompt);
    EXPECT_EQ(Form().Chart2->SeriesCount(), 0);
    // With no bar entered so far, Chart2 still has the title it started with.
    EXPECT_EQ(Form().Chart2->Title()->Text(), QStringList{QStringLiteral("TChart")});
}

TEST_F(Hover, TheOutlineOfABarBelongsToIt)
{
    Open();
    const TSnapshotBar Bar = BarOf(Form(), 1, 0);
    // The bar needs some height, or MidY would fall on the top edge and the left-side cases would
    // test nothing new.
    ASSERT_LT(Bar.Top, Bar.Bottom);
    const int MidX = (Bar.Left + Bar.Right) / 2;
    const int MidY = (Bar.Top + Bar.Bottom) / 2;
    struct Case {
        QPoint At;
        bool Hit;
    };
    // Right and Bottom belong to the bar, and one pixel beyond the top, bottom or left misses. The
    // column after Right is not in the table because the neighbouring bar begins on that edge; the
    // next test covers it.
    const Case Cases[] = {
        {{Bar.Left, Bar.Top}, true},     {{Bar.Right, Bar.Top}, true},    {{Bar.Left, Bar.Bottom}, true},
        {{Bar.Right, Bar.Bottom}, true}, {{MidX, Bar.Top}, true},         {{Bar.Left, MidY}, true},
        {{MidX, Bar.Top - 1}, false},    {{MidX, Bar.Bottom + 1}, false}, {{Bar.Left - 1, MidY}, false},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(C.At.x()).arg(C.At.y()).toStdString());
        // Without leaving the bars first, a hit would find its expected caption already there from
        // the case before and pass without being a hit.
        MoveTo(NoBar());
        MoveTo(C.At);
        if (C.Hit)
            EXPECT_EQ(Form().Caption(), Report(1, 0, QStringLiteral("1,234.5"), Day(1994, 12, 5)));
        else
            EXPECT_EQ(Form().Caption(), HoverPrompt);
    }
}

TEST_F(Hover, ASharedEdgeColumnGoesToTheLowerSeriesPosition)
{
    Open();
    const TSnapshotBar Ups = BarOf(Form(), 1, 0);
    const TSnapshotBar Dhl = BarOf(Form(), 2, 0);
    ASSERT_EQ(Ups.Right, Dhl.Left) << "side-by-side bars of a sale date stand edge to edge";
    // Rows count downwards, so the larger Top is the first row both bars cover: with tops at 50
    // and 200, say, row 200. The assertion below makes sure neither bar has ended by then.
    const int Row = std::max(Ups.Top, Dhl.Top);
    ASSERT_LE(Row, std::min(Ups.Bottom, Dhl.Bottom));
    MoveTo(Ups.Right, Row);
    EXPECT_EQ(Form().Caption(), Report(1, 0, QStringLiteral("1,234.5"), Day(1994, 12, 5)));
    MoveTo(NoBar());
    // One column further only DHL's bar is left, so the same row now answers for series 2.
    MoveTo(Ups.Right + 1, Row);
    EXPECT_EQ(Form().Caption(), Report(2, 0, QStringLiteral("100"), Day(1994, 12, 5)));
}

TEST_F(Hover, FillerAndZeroPointsAnswerOnTheirOnePixelRow)
{
    Open();
    struct Case {
        int Series;
        int Index;
        const char* What;
    };
    const Case Cases[] = {{1, 2, "UPS filler"}, {2, 3, "DHL filler"}, {3, 0, "FedEx zero point"}};
    // Indexed by point and not in calendar order: the June date is point 3, so the DHL filler at
    // index 3 expects 15 June.
    const QStringList Dates{Day(1994, 12, 5), Day(1994, 12, 6), Day(1994, 12, 7), Day(1994, 6, 15)};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.What);
        const TSnapshotBar Bar = BarOf(Form(), C.Series, C.Index);
        // A point without height still has a bar one row high. That row answers with the value 0,
        // and the row just above it is already a miss.
        EXPECT_EQ(Bar.Top, Bar.Bottom);
        MoveTo(NoBar());
        MoveTo((Bar.Left + Bar.Right) / 2, Bar.Top);
        EXPECT_EQ(Form().Caption(), Report(C.Series, C.Index, QStringLiteral("0"), Dates[C.Index]));
        MoveTo(NoBar());
        MoveTo((Bar.Left + Bar.Right) / 2, Bar.Top - 1);
        EXPECT_EQ(Form().Caption(), HoverPrompt);
    }
}

TEST_F(Hover, ChartGrid2FollowsTheCopy)
{
    Open();
    const TChartGrid& Grid = *Form().ChartGrid2;
    // Without a series the grid has its two leading columns and three rows; each series adds a
    // column at index 2.
    EXPECT_EQ(Grid.ColCount(), 2);
    EXPECT_EQ(Grid.RowCount(), 3);

    MoveTo(BarCentre(1, 0));
    ASSERT_EQ(Grid.ColCount(), 3);
    EXPECT_EQ(Grid.Cells(2, 0), QStringLiteral("UPS"));
    EXPECT_EQ(Grid.Cells(2, 1), QStringLiteral("Bar"));
    // Two heading rows, then one row per point, so point i stands in row 2 + i.
    ASSERT_EQ(Grid.RowCount(), 2 + 4);
    EXPECT_EQ(Grid.Cells(1, 2), Day(1994, 12, 5));
    EXPECT_EQ(Grid.Cells(2, 2), QStringLiteral("1,234.5"));
    // Row 4 is point 2, the UPS filler. The grid leaves it blank, although the hover reports the
    // same point as 0.
    EXPECT_EQ(Grid.Cells(2, 4), QString());

    MoveTo(NoBar());
    MoveTo(BarCentre(3, 2));
    ASSERT_EQ(Grid.ColCount(), 3);
    EXPECT_EQ(Grid.Cells(2, 0), QStringLiteral("FedEx"));
}

// Entering a bar changes the caption, Chart2 and ChartGrid2; Chart1 only lends the copy a
// place on its way, so it keeps its picture and ChartGrid1 its layout, entry after entry.
TEST_F(Hover, EnteringABarRedrawsOnlyWhatChanged)
{
    Open();
    TChart& Chart1 = *Form().Chart1;
    TChart& Chart2 = *Form().Chart2;
    // Chart1's counts are taken once and must hold over all three entries, whereas Chart2's are
    // taken anew in each round, so that every single entry has to redraw it.
    const int Chart1Draws = Chart1.DrawCount();
    const int Grid1Layouts = Form().ChartGrid1->LayoutCount();
    for (const QPoint At : {BarCentre(1, 0), BarCentre(3, 2), BarCentre(2, 1)}) {
        const int Chart2Draws = Chart2.DrawCount();
        const int Grid2Layouts = Form().ChartGrid2->LayoutCount();
        MoveTo(NoBar());
        MoveTo(At);
        EXPECT_NE(HoverSeriesIndex, -1);
        EXPECT_GT(Chart2.DrawCount(), Chart2Draws);
        EXPECT_GT(Form().ChartGrid2->LayoutCount(), Grid2Layouts);
    }
    EXPECT_EQ(Chart1.DrawCount(), Chart1Draws);
    EXPECT_EQ(Form().ChartGrid1->LayoutCount(), Grid1Layouts);
    // Chart1 still answers for what it shows, and a real change draws it again.
    EXPECT_EQ(Form().Caption().left(9), QStringLiteral("Series 2,"));
    Chart1.Series(1)->SetTitle(QStringLiteral("renamed"));
    Paint();
    // Exactly one more draw shows that the hovers left no redraw of Chart1 pending.
    EXPECT_EQ(Chart1.DrawCount(), Chart1Draws + 1);
}

// The bar the hover entered is framed over Chart1's picture, and its report shows as a
// tooltip; both go when the pointer leaves the bars. Chart1 is not drawn again for either.
TEST_F(Hover, TheHoveredBarIsHighlightedAndItsReportShownAsATooltip)
{
    Open();
    TChart& Chart1 = *Form().Chart1;
    QWidget* widget = Chart1Widget();
    const auto* ups = dynamic_cast<const TBarSeries*>(Chart1.Series(1));
    ASSERT_NE(ups, nullptr);
    const QRect bar = ups->ShownBar(0);
    ASSERT_FALSE(bar.isEmpty());
    // One pixel outside the bar, so the bar's own fill cannot be mistaken for the frame.
    const QPoint frame(bar.left() - 1, bar.center().y());  // the frame's left side
    // Grabs the widget afresh on each call, so the pixel includes whatever is painted over the
    // chart's picture at that moment.
    auto shown = [&] { return widget->grab().toImage().pixelColor(frame); };
    const QColor before = shown();
    const int draws = Chart1.DrawCount();

    MoveTo(BarCentre(1, 0));
    EXPECT_EQ(shown(), QColor(0, 120, 215));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), Form().Caption());

    MoveTo(NoBar());
    EXPECT_EQ(shown(), before);
    // Qt lets a tooltip linger a moment before it goes.
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    EXPECT_EQ(Chart1.DrawCount(), draws);
}

// A click on a legend entry hides its series, which keeps its entry, and the hover no
// longer finds its bars; a second click shows it again.
TEST_F(Hover, ALegendClickHidesAndShowsItsSeries)
{
    Open();
    TChart& Chart1 = *Form().Chart1;
    TChartSeries& ups = *Chart1.Series(1);
    // Taken while the series is still shown, since the place has to be tried again after it is
    // hidden.
    const QPoint upsBar = BarCentre(1, 0);
    // Finds the entry by the series' address in the last painted layout and returns nothing if
    // there is none. It is asked again before each click because the entry may have moved.
    auto entryOf = [&](const TChartSeries& Series) {
        for (const TLegendItem& item : ChartViewOf(&Chart1)->LastLayout().Legend.Items)
            if (item.Series == &Series)
                return std::optional<QPoint>(item.TextRect.center());
        return std::optional<QPoint>();
    };
    // Paints after the click so that LastLayout() describes the new state before anyone reads it.
    auto click = [&](QPoint At) {
        QWidget* widget = Chart1Widget();
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, At);
        Paint();
    };
    const size_t entries = ChartViewOf(&Chart1)->LastLayout().Legend.Items.size();
    ASSERT_TRUE(entryOf(ups).has_value());
    click(*entryOf(ups));
    EXPECT_FALSE(ups.Active());
    EXPECT_EQ(ChartViewOf(&Chart1)->LastLayout().Legend.Items.size(), entries) << "its entry stays";
    ASSERT_TRUE(entryOf(ups).has_value());
    MoveTo(NoBar());
    MoveTo(upsBar);
    // Only series 1 is ruled out, not every hit, because another series' bar may now cover this
    // place.
    EXPECT_NE(HoverSeriesIndex, 1) << "a hidden series' bar was found";

    click(*entryOf(ups));
    EXPECT_TRUE(ups.Active());
    MoveTo(NoBar());
    MoveTo(BarCentre(1, 0));
    EXPECT_EQ(HoverSeriesIndex, 1);
}

TEST_F(Hover, CopiesDoNotPileUpOverALongSession)
{
    Open();
    TChartSeries& Parent = *Form().Chart1->Series(0);
    MoveTo(BarCentre(1, 0));
    // Counted with one copy already in place, so an equal count at the end means each new copy
    // replaced the one before.
    const int Owned = Parent.ComponentCount();
    for (int Round = 0; Round < 6; ++Round) {
        MoveTo(NoBar());
        // The rounds visit (1,0), (2,1), (3,2), (1,3), (2,0) and (3,1), so every group is copied
        // twice and bars without height are among them.
        MoveTo(BarCentre(1 + Round % 3, Round % 4));
    }
    EXPECT_EQ(Parent.ComponentCount(), Owned);
    EXPECT_EQ(Form().Chart2->SeriesCount(), 1);
}

TEST_F(Hover, TheParentAnswersOnceItIsShownAndLeavesChart2Empty)
{
    Open();
    MoveTo(BarCentre(1, 0));
    MoveTo(NoBar());
    TChartSeries& Parent = *Form().Chart1->Series(0);
    Parent.SetActive(true);
    Paint();
    MoveTo(BarCentre(0, 1));
    // Position 0 holds one point per group, labelled with the group's name: DHL's 2,100 is its 100
    // and 2,000 together.
    EXPECT_EQ(Form().Caption(), Report(0, 1, QStringLiteral("2,100"), QStringLiteral("DHL")));
    // The series at position 0 has no detail series to copy. The old copy is removed, but the
    // title of the last group shown stays.
    EXPECT_EQ(Form().Chart2->SeriesCount(), 0);
    EXPECT_EQ(Form().Chart2->Title()->Text(), QStringList{QStringLiteral("UPS")});

    // Hidden again, its last drawn bars keep answering.
    const QPoint OnParent = BarCentre(0, 1);
    Parent.SetActive(false);
    Paint();
    MoveTo(NoBar());
    MoveTo(OnParent);
    // The move over no bar had reset the index to -1, so 0 can only come from this last move.
    EXPECT_EQ(HoverSeriesIndex, 0);
}

TEST_F(Hover, PositionsDecideTheCopyEvenAfterAReorder)
{
    Open();
    // Only Chart1's own list changes. The report reads that list by position, while the copy is
    // looked up in the separate detail list at position minus one, which keeps its order.
    Form().Chart1->ExchangeSeries(1, 2);
    Paint();
    MoveTo(BarCentre(1, 1));
    // The series now at position 1 is DHL; the copy is detail series 0, UPS.
    EXPECT_EQ(Form().Caption(), Report(1, 1, QStringLiteral("2,000"), Day(1994, 12, 6)));
    ASSERT_EQ(Form().Chart2->SeriesCount(), 1);
    EXPECT_EQ(Form().Chart2->Series(0)->Title(), QStringLiteral("UPS"));
}

TEST_F(Hover, ASeriesBeyondTheDetailListGetsAReportOnly)
{
    Open();
    MoveTo(BarCentre(2, 0));
    MoveTo(NoBar());
    // Lands at position 4, which would need detail series 3, but the three groups only fill 0 to
    // 2. The hover reports the bar and empties Chart2 without touching its title.
    TChartSeries* Extra = Form().Chart1->AddSeries(TBarSeries::StaticClass());
    Extra->Add(500, QStringLiteral("extra"));
    Paint();
    MoveTo(BarCentre(4, 0));
    EXPECT_EQ(Form().Caption(), Report(4, 0, QStringLiteral("500"), QStringLiteral("extra")));
    EXPECT_EQ(Form().Chart2->SeriesCount(), 0);
    EXPECT_EQ(Form().Chart2->Title()->Text(), QStringList{QStringLiteral("DHL")});
}

TEST_F(ReportFormat, FollowsTheProcessLocale)
{
    struct Case {
        QLocale Locale;
        int Series;
        int Index;
        const char* Value;
        // Kept as a date and turned into text inside the loop, when the case's locale is already
        // the default.
        QDate Date;
    };
    const Case Cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), 1, 0, "1,234.5", QDate(1994, 12, 5)},
        {QLocale(QLocale::English, QLocale::UnitedStates), 2, 1, "2,000", QDate(1994, 12, 6)},
        {QLocale(QLocale::German, QLocale::Germany), 1, 0, "1.234,5", QDate(1994, 12, 5)},
        {QLocale(QLocale::German, QLocale::Germany), 2, 1, "2.000", QDate(1994, 12, 6)},
    };
    // A default-constructed QLocale copies the current default. That default is shared by the
    // whole process, so it is put back at the end for the tests that follow.
    const QLocale Saved;
    for (const Case& C : Cases) {
        SCOPED_TRACE((C.Locale.name() + QLatin1Char(' ') + QString::fromLatin1(C.Value)).toStdString());
        // Set before the window opens, so that loading, labels and caption all work under the same
        // locale.
        QLocale::setDefault(C.Locale);
        Open();
        MoveTo(BarCentre(C.Series, C.Index));
        EXPECT_EQ(Form().Caption(), Report(C.Series, C.Index, QString::fromLatin1(C.Value), DateToStr(C.Date)));
        // Closes this case's window so the next Open() starts afresh. The framework calls TearDown
        // once more after the body, so it has to bear being called twice.
        TearDown();
    }
    QLocale::setDefault(Saved);
}

TEST_F(ReportFormat, RoundsToTwoDecimals)
{
    Open({{QStringLiteral("UPS"), QStringLiteral("1994-12-05 00:00:00"), 3.14159},
          {QStringLiteral("UPS"), QStringLiteral("1994-12-06 00:00:00"), 0.004},
          {QStringLiteral("UPS"), QStringLiteral("1994-12-07 00:00:00"), -1234.567}});
    // Trailing zeros are dropped, so 0.004 becomes "0" and not "0.00", and a negative number
    // rounds by its size: -1234.567 gives -1,234.57. The texts assume a default locale with a
    // decimal point and grouping commas.
    const char* Expected[] = {"3.14", "0", "-1,234.57"};
    for (int j = 0; j < 3; ++j) {
        MoveTo(NoBar());
        MoveTo(BarCentre(1, j));
        // The comma after the value marks its end: an unrounded 3.14159 would not match "Value:
        // 3.14,".
        EXPECT_TRUE(Form().Caption().contains(QStringLiteral("Value: %1,").arg(QString::fromLatin1(Expected[j]))))
            << Form().Caption().toStdString();
    }
}

}  // namespace
