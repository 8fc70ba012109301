// SPDX-License-Identifier: MIT
// The main window as designed and as FormCreate leaves it.
#include "MainWindowFixture.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartAxis.h"
#include "platform/chart/ChartBrush.h"
#include "platform/chart/ChartGradient.h"
#include "platform/chart/ChartLegend.h"
#include "platform/chart/ChartPen.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chart/ChartWall.h"
#include "platform/chart/SeriesMarks.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/view/Chart.h"
#include "platform/core/DateText.h"
#include "platform/data/Table.h"
#include "series/SeriesDetail.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <QMenuBar>
#include <QWidget>

namespace {

// Opens the real form through the shared fixture and compares what it then holds with fixed
// expectations. The four empty subclasses only sort the tests into suites, so Open, Form, Paint
// and the order data sources all come from MainWindowTest. Open has to come first in a test,
// because everything read afterwards belongs to the form it creates. Data is followed from order
// rows through the cross-tab into the series of Chart1, then into the mark texts and the cells of
// the bound grid. A second block at the end loads 300 groups and counts how often the grid lays
// itself out.
class StoredDesign : public MainWindowTest {};
class StartUp : public MainWindowTest {};
class MarkText : public MainWindowTest {};
class Grids : public MainWindowTest {};

// Builds expected labels with DateToStr instead of literals, so the tests compare dates without
// fixing one date format.
QString Day(int Year, int Month, int DayOfMonth)
{
    return DateToStr(QDate(Year, Month, DayOfMonth));
}

// The numbers are the stored design values, so a change to the design has to be repeated here.
// Client size is checked apart from window size because the menu bar adds its height only to the
// window.
TEST_F(StoredDesign, FormHasItsDesignedPlaceSizeAndLook)
{
    Open();
    EXPECT_EQ(Form().Caption(), QStringLiteral("Form1"));
    EXPECT_EQ(Form().Left(), 88);
    EXPECT_EQ(Form().Top(), 0);
    EXPECT_EQ(Form().ClientWidth(), 1174);
    EXPECT_EQ(Form().ClientHeight(), 717);
    EXPECT_EQ(Form().Position(), poDesigned);
    EXPECT_EQ(Form().Color(), clBtnFace);
    EXPECT_EQ(Form().Font()->Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(Form().Font()->Height(), -11);
    EXPECT_EQ(Form().Font()->Color(), clWindowText);
    EXPECT_EQ(Form().Font()->Style(), 0u);
    EXPECT_EQ(Form().PixelsPerInch(), 96);
    EXPECT_EQ(Form().TextHeight(), 13);
    EXPECT_FALSE(Form().OldCreateOrder());
    // The menu bar sits above the designed client area, which keeps its size.
    const QMenuBar* menu = Form().MenuBar();
    ASSERT_NE(menu, nullptr);
    const auto* client = Form().Window()->findChild<QWidget*>(QStringLiteral("ClientArea"));
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->size(), QSize(1174, 717));
    EXPECT_EQ(client->y(), menu->height());
    EXPECT_EQ(Form().Window()->size(), QSize(1174, 717 + menu->height()));
}

TEST_F(StoredDesign, ComponentsInCreationAndTabOrderAtTheirPlaces)
{
    Open();
    struct Expected {
        const char* Name;
        const char* Class;
        QRect Bounds;
        int TabOrder;
    };
    // Row order matters: row i is compared with Components(i), so the table states the creation
    // order, while the last column states the tab order on its own.
    const Expected Table[] = {
        {"Chart1", "TChart", QRect(8, 56, 569, 359), 0},
        {"ChartCommander1", "TChartCommander", QRect(0, 0, 1174, 33), 1},
        {"Chart2", "TChart", QRect(592, 56, 569, 359), 2},
        {"ChartGrid1", "TChartGrid", QRect(8, 440, 569, 265), 3},
        {"ChartGrid2", "TChartGrid", QRect(592, 440, 569, 265), 4},
    };
    // At least five, not exactly five, because the form also owns components made at start-up,
    // such as the orders table and its cross-tab. The assertion also keeps the loop from asking
    // for a component that is not there.
    ASSERT_GE(Form().ComponentCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const Expected& E = Table[i];
        SCOPED_TRACE(E.Name);
        // Bounds, tab order and parent belong to controls, so each entry must first prove to be
        // one; a plain component in the first five places ends the test here.
        auto* Control = dynamic_cast<TControl*>(Form().Components(i));
        ASSERT_NE(Control, nullptr);
        EXPECT_EQ(Control->Name(), QString::fromLatin1(E.Name));
        EXPECT_EQ(Control->ClassName(), QString::fromLatin1(E.Class));
        EXPECT_EQ(Control->BoundsRect(), E.Bounds);
        EXPECT_EQ(Control->TabOrder(), E.TabOrder);
        EXPECT_EQ(Control->Parent(), &Form());
    }
    // The names were right above; this checks that the form's own fields point to those very
    // objects, not to others that look the same.
    EXPECT_EQ(Form().Components(0), Form().Chart1);
    EXPECT_EQ(Form().Components(1), Form().ChartCommander1);
    EXPECT_EQ(Form().Components(2), Form().Chart2);
    EXPECT_EQ(Form().Components(3), Form().ChartGrid1);
    EXPECT_EQ(Form().Components(4), Form().ChartGrid2);
}

TEST_F(StoredDesign, ToolbarAndGridsAreBound)
{
    Open();
    EXPECT_EQ(Form().ChartCommander1->Panel(), Form().Chart1);
    EXPECT_EQ(Form().ChartCommander1->Align(), alTop);
    // The toolbar shows hints by its own setting. With ParentShowHint false, a change of the
    // form's ShowHint is not meant to reach it.
    EXPECT_FALSE(Form().ChartCommander1->ParentShowHint());
    EXPECT_TRUE(Form().ChartCommander1->ShowHint());
    EXPECT_EQ(Form().ChartGrid1->Chart(), Form().Chart1);
    EXPECT_EQ(Form().ChartGrid2->Chart(), Form().Chart2);
    // Both grids must keep the same defaults, so one loop covers them; a setting meant for one
    // grid alone would have to be taken out of it.
    for (TChartGrid* Grid : {Form().ChartGrid1, Form().ChartGrid2}) {
        EXPECT_EQ(Grid->Options(), DefaultChartGridOptions);
        EXPECT_TRUE(Grid->ShowLabels());
        EXPECT_FALSE(Grid->ShowColors());
    }
}

TEST_F(StoredDesign, OnlyTheToolbarFollowsTheWindowWidth)
{
    Open();
    // As the user does it: the window itself is resized.
    Form().Window()->resize(900, 717);
    // The window is painted before anything is measured, so the checks see the layout after the
    // resize and not the one before it.
    Paint();
    EXPECT_EQ(Form().ClientWidth(), 900);
    // Only the top-aligned toolbar shrinks, from 1174 to 900. Chart2 still reaches to 592 + 569 =
    // 1161, so its right part now lies beyond the window edge instead of being squeezed.
    EXPECT_EQ(Form().ChartCommander1->Width(), 900);
    EXPECT_EQ(Form().Chart1->BoundsRect(), QRect(8, 56, 569, 359));
    EXPECT_EQ(Form().Chart2->BoundsRect(), QRect(592, 56, 569, 359));
    EXPECT_EQ(Form().ChartGrid2->BoundsRect(), QRect(592, 440, 569, 265));
}

TEST_F(StoredDesign, BothChartsCarryTheDesignSettings)
{
    Open();
    // Serves as start and middle colour of the chart gradient and as start colour of the back wall
    // gradient, so both fade from the same gray to white.
    constexpr TColor LightGray = RGBColor(234, 234, 234);
    for (TChart* Chart : {Form().Chart1, Form().Chart2}) {
        SCOPED_TRACE(Chart->Name().toStdString());
        EXPECT_EQ(Chart->DefaultCanvas(), QStringLiteral("TSmoothCanvas"));
        EXPECT_EQ(Chart->ColorPaletteIndex(), 13);
        EXPECT_TRUE(Chart->Gradient()->Visible());
        EXPECT_EQ(Chart->Gradient()->Direction(), gdBottomTop);
        EXPECT_EQ(Chart->Gradient()->StartColor(), LightGray);
        EXPECT_EQ(Chart->Gradient()->MidColor(), LightGray);
        EXPECT_EQ(Chart->Gradient()->EndColor(), clWhite);
        EXPECT_FALSE(Chart->BackWall()->Transparent());
        EXPECT_TRUE(Chart->BackWall()->Brush()->Gradient()->Visible());
        EXPECT_EQ(Chart->BackWall()->Brush()->Gradient()->Direction(), gdBottomTop);
        EXPECT_EQ(Chart->BackWall()->Brush()->Gradient()->StartColor(), LightGray);
        EXPECT_EQ(Chart->BackWall()->Brush()->Gradient()->EndColor(), clWhite);
        EXPECT_EQ(Chart->LeftWall()->Color(), RGBColor(255, 255, 224));
        EXPECT_EQ(Chart->RightWall()->Color(), RGBColor(255, 255, 224));
        // Walks every axis the chart reports, not just the left and bottom ones, so an axis that
        // missed the common colours and fonts fails under its own index.
        for (int a = 0; a < Chart->AxisCount(); ++a) {
            SCOPED_TRACE(a);
            const TChartAxis* Axis = Chart->Axes(a);
            EXPECT_EQ(Axis->Axis()->Color(), RGBColor(64, 64, 64));
            EXPECT_EQ(Axis->Grid()->Color(), RGBColor(169, 169, 169));
            EXPECT_EQ(Axis->TicksInner()->Color(), RGBColor(169, 169, 169));
            EXPECT_EQ(Axis->LabelsFormat()->Font()->Name(), QStringLiteral("Verdana"));
            EXPECT_EQ(Axis->Title()->Font()->Name(), QStringLiteral("Verdana"));
        }
        EXPECT_EQ(Chart->Title()->Font()->Name(), QStringLiteral("Verdana"));
        EXPECT_EQ(Chart->Legend()->Font()->Name(), QStringLiteral("Verdana"));
        EXPECT_EQ(Chart->Legend()->Shadow()->Transparency(), 0);
        EXPECT_EQ(Chart->Foot()->Font()->Color(), clBlue);
        EXPECT_EQ(Chart->Foot()->Font()->Name(), QStringLiteral("Verdana"));
        EXPECT_TRUE(Chart->Foot()->Text().isEmpty());
    }
    // The title is still the default text; start-up sets no caption of its own on either chart.
    EXPECT_EQ(Form().Chart1->Title()->Text(), QStringList{QStringLiteral("TChart")});
    EXPECT_EQ(Form().Chart2->Title()->Text(), QStringList{QStringLiteral("TChart")});
    EXPECT_TRUE(Form().Chart1->Legend()->Visible());
}

TEST_F(StartUp, ChartsAreFlatAndChart2HasNoLegend)
{
    Open();
    // Collected error texts are printed on failure, which tells why a start-up went wrong before
    // the later checks fail as a consequence.
    EXPECT_TRUE(Errors.isEmpty()) << Errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Form().Chart1->View3D());
    EXPECT_FALSE(Form().Chart2->View3D());
    EXPECT_FALSE(Form().Chart2->Legend()->Visible());
    EXPECT_EQ(Form().Chart2->SeriesCount(), 0);
}

TEST_F(StartUp, Chart1HoldsTheHiddenParentThenOneSeriesPerMethod)
{
    Open();
    TChart& Chart = *Form().Chart1;
    ASSERT_EQ(Chart.SeriesCount(), 4);
    const std::vector<TColor>& Palette = Chart.ColorPalette();
    // The loop below reads Palette[k + 1] up to index 3, so four colours must exist before it
    // runs.
    ASSERT_GE(Palette.size(), 4u);
    EXPECT_EQ(Palette[0], RGBColor(68, 102, 163));

    TChartSeries& Parent = *Chart.Series(0);
    EXPECT_FALSE(Parent.Active());
    EXPECT_EQ(Parent.DataSource(), static_cast<TComponent*>(OrdersCrossTab));
    EXPECT_EQ(LabelsOf(Parent), (QStringList{QStringLiteral("UPS"), QStringLiteral("DHL"), QStringLiteral("FedEx")}));
    // Each parent value is the total of one method's row in the table below: UPS 1234.5 + 250 + 75
    // = 1559.5, DHL 100 + 2000 = 2100, FedEx 0.
    EXPECT_EQ(ValuesOf(Parent), (std::vector<double>{1559.5, 2100, 0}));
    EXPECT_EQ(Parent.SeriesColor(), Palette[0]);

    // The June date stands last although it is the earliest, so these labels are not in calendar
    // order. The values and null flags below follow the same four positions.
    const QStringList Dates{Day(1994, 12, 5), Day(1994, 12, 6), Day(1994, 12, 7), Day(1994, 6, 15)};
    struct Expected {
        const char* Title;
        std::vector<double> Values;
        std::vector<bool> Nulls;
    };
    // A null point also holds the value 0, so values alone cannot tell a missing cell from a real
    // zero. FedEx has four zeros but only the last is null; the first three are true zero amounts.
    const Expected Table[] = {
        {"UPS", {1234.5, 250, 0, 75}, {false, false, true, false}},
        {"DHL", {100, 2000, 0, 0}, {false, false, true, true}},
        {"FedEx", {0, 0, 0, 0}, {false, false, false, true}},
    };
    TSeriesDetail& Detail = DetailOf(Parent);
    ASSERT_EQ(Detail.Count(), 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(Table[k].Title);
        // Slot 0 belongs to the hidden parent, so detail item k is chart series k + 1. The same
        // shift picks its palette colour.
        TChartSeries& Series = *Chart.Series(k + 1);
        EXPECT_EQ(Detail.Items(k), &Series);
        EXPECT_EQ(Series.Title(), QString::fromLatin1(Table[k].Title));
        EXPECT_TRUE(Series.Active());
        EXPECT_EQ(Series.ClassName(), QStringLiteral("TBarSeries"));
        EXPECT_EQ(Series.SeriesColor(), Palette[static_cast<size_t>(k + 1)]);
        EXPECT_EQ(LabelsOf(Series), Dates);
        EXPECT_EQ(ValuesOf(Series), Table[k].Values);
        EXPECT_EQ(NullsOf(Series), Table[k].Nulls);
    }
}

TEST_F(StartUp, EverySeriesHasValueMarksAutoBarSizeAndTheHandler)
{
    Open();
    TChart& Chart = *Form().Chart1;
    ASSERT_EQ(Chart.SeriesCount(), 4);
    // Starts at 0 on purpose: the hidden parent must carry the same settings and handler as the
    // visible series.
    for (int i = 0; i < Chart.SeriesCount(); ++i) {
        SCOPED_TRACE(i);
        auto* Bar = dynamic_cast<TBarSeries*>(Chart.Series(i));
        ASSERT_NE(Bar, nullptr);
        EXPECT_EQ(Bar->Marks()->Style(), smsValue);
        EXPECT_TRUE(Bar->AutoBarSize());
        EXPECT_TRUE(static_cast<bool>(Bar->OnGetMarkText));
    }
}

TEST_F(StartUp, HoverIsArmedAndTheMouseHandlerBound)
{
    Open();
    // No series or point has index -1, so nothing counts as hovered until the mouse moves over a
    // bar.
    EXPECT_EQ(HoverSeriesIndex, -1);
    EXPECT_EQ(HoverValueIndex, -1);
    EXPECT_TRUE(static_cast<bool>(Form().Chart1->OnMouseMove));
    EXPECT_NE(OrdersTable, nullptr);
    EXPECT_TRUE(OrdersTable->Active());
    EXPECT_TRUE(OrdersCrossTab->Active());
    // Both objects are owned by the form, which therefore frees them with itself; neither may be
    // freed a second time elsewhere.
    EXPECT_EQ(OrdersTable->Owner(), &Form());
    EXPECT_EQ(OrdersCrossTab->Owner(), &Form());
    EXPECT_TRUE(OrdersTable->Name().isEmpty());
}

TEST_F(StartUp, OnlyTheParentIsLeftUndrawnSoItNeverAnswers)
{
    Open();
    TChart& Chart = *Form().Chart1;
    // A first index of -1 marks a series that was never drawn, and the hit test answers -1 for it.
    // The visible ones cover points 0 to 3, one for each of the four dates.
    EXPECT_EQ(Chart.Series(0)->FirstValueIndex(), -1);
    for (int i = 1; i < Chart.SeriesCount(); ++i) {
        EXPECT_EQ(Chart.Series(i)->FirstValueIndex(), 0);
        EXPECT_EQ(Chart.Series(i)->LastValueIndex(), 3);
    }
}

TEST_F(MarkText, OnlyTheExactTextZeroIsBlanked)
{
    Open();
    struct Case {
        const char* In;
        const char* Out;
    };
    // The comparison is on the text, not on the number: "0.0" and "00" are zero in value and still
    // stay, as does "0" with a space on either side.
    const Case Cases[] = {{"0", ""},    {"0.0", "0.0"}, {" 0", " 0"},          {"00", "00"},
                          {"0 ", "0 "}, {"", ""},       {"1,234.5", "1,234.5"}};
    for (const Case& C : Cases) {
        QString Text = QString::fromLatin1(C.In);
        // A null series and a fixed index are passed, so the outcome can depend on the text alone.
        Form().BarSeriesGetMarkText(nullptr, 0, Text);
        EXPECT_EQ(Text, QString::fromLatin1(C.Out)) << "'" << C.In << "'";
    }
}

TEST_F(MarkText, ZeroBarsOfChart1LoseTheirMarks)
{
    // The first amount is not zero, yet its mark comes out as "0" once formatted, and the handler
    // sees only that text. The parent's total, 0.0004 + 0 + 12.5 = 12.5004, is formatted to "12.5"
    // in the same way.
    Open({{QStringLiteral("UPS"), QStringLiteral("1994-12-05 00:00:00"), 0.0004},
          {QStringLiteral("UPS"), QStringLiteral("1994-12-06 00:00:00"), 0},
          {QStringLiteral("UPS"), QStringLiteral("1994-12-07 00:00:00"), 12.5}});
    TChartSeries& Ups = *Form().Chart1->Series(1);
    EXPECT_EQ(Ups.GetMarkText(0), QString());
    EXPECT_EQ(Ups.GetMarkText(1), QString());
    EXPECT_EQ(Ups.GetMarkText(2), QStringLiteral("12.5"));
    // The hidden parent got the handler too: its single total is not zero.
    EXPECT_EQ(Form().Chart1->Series(0)->GetMarkText(0), QStringLiteral("12.5"));
}

TEST_F(Grids, Grid1ShowsTheMethodsFirstThenSaleDates)
{
    Open();
    const TChartGrid& Grid = *Form().ChartGrid1;
    ASSERT_EQ(Grid.FixedRows(), 2);
    EXPECT_EQ(Grid.Cells(0, 1), QStringLiteral("#"));
    EXPECT_EQ(Grid.Cells(1, 1), QStringLiteral("Text"));
    // Two leading columns, for the number and the text, then one for each of the four series, the
    // hidden parent included.
    ASSERT_EQ(Grid.ColCount(), 2 + 4);
    for (int c = 2; c < Grid.ColCount(); ++c)
        EXPECT_EQ(Grid.Cells(c, 1), QStringLiteral("Bar"));
    ASSERT_EQ(Grid.RowCount(), 2 + 4);
    // Rows go by point index. The parent has three points, and its labels fill the first three
    // rows; only the fourth row, where the parent has no point, shows a date, the fourth one.
    const QStringList Texts{QStringLiteral("UPS"), QStringLiteral("DHL"), QStringLiteral("FedEx"), Day(1994, 6, 15)};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(Grid.Cells(1, 2 + r), Texts[r]) << "row " << r;
}

}  // namespace

namespace {

// Many shipping methods: a load frees the group series of the last one and adds, titles
// and colours one per method, each a series event of Chart1. The grid gathers them.
std::vector<TOrderRow> ManyMethods(int Methods)
{
    std::vector<TOrderRow> Rows;
    // Gives every method the same three days and one amount, 10 + m, per day. The number is padded
    // to three digits, so M000 to M299 sort the same as text and as numbers.
    for (int m = 0; m < Methods; ++m)
        for (int d = 2; d <= 4; ++d)
            Rows.push_back({QStringLiteral("M%1").arg(m, 3, 10, QLatin1Char('0')),
                            QStringLiteral("1995-01-0%1 00:00:00").arg(d), 10.0 + m});
    return Rows;
}

TEST_F(Grids, ALoadOfManyGroupsLaysTheGridOutOnceWhenItsUpdateEnds)
{
    // One layout when the load's update ends, and at most one more from the event loop
    // for whatever the window did afterwards; never one per series event.
    constexpr int LayoutsPerLoad = 2;
    constexpr int Methods = 300;
    // Measures the cost of an idle grid at run time, so the limits below count only layouts caused
    // by loading and hold even if construction gets cheaper or dearer.
    const int DesignLayouts = [] {
        // What a grid costs before any load: made, then bound to its chart.
        auto* Owner = new TComponent(nullptr);
        auto* Grid = new TChartGrid(Owner);
        Grid->SetChart(new TChart(Owner));
        // Read before Owner is freed, because the grid goes with its owner.
        const int Layouts = Grid->LayoutCount();
        Owner->Free();
        return Layouts;
    }();
    Open(ManyMethods(Methods));
    const TChartGrid& Grid = *Form().ChartGrid1;
    ASSERT_EQ(Form().Chart1->SeriesCount(), 1 + Methods);
    // Start-up loads twice (the attach).
    EXPECT_LE(Grid.LayoutCount(), DesignLayouts + 2 * LayoutsPerLoad);

    // Start-up is settled from here on, so the difference belongs to this single refresh. Exactly
    // one layout must have happened by the time Refresh returns; Paint may then add one more at
    // most.
    const int Before = Grid.LayoutCount();
    OrdersCrossTab->Refresh();
    EXPECT_EQ(Grid.LayoutCount() - Before, 1);
    Paint();
    EXPECT_LE(Grid.LayoutCount() - Before, LayoutsPerLoad);

    // And it shows them all, in chart order.
    ASSERT_EQ(Grid.ColCount(), 2 + 1 + Methods);
    // Column 2 is the hidden parent, so the first method is in column 3 and the last in column 2 +
    // 300 = 302. Its first data row, row 2, shows 10 + 299 = 309.
    EXPECT_EQ(Grid.Cells(3, 0), QStringLiteral("M000"));
    EXPECT_EQ(Grid.Cells(2 + Methods, 0), QStringLiteral("M299"));
    EXPECT_EQ(Grid.Cells(2 + Methods, 2), QStringLiteral("309"));
    // The row count comes from the longest series: the parent with 300 points, one per method,
    // against three points in each of the others.
    EXPECT_EQ(Grid.RowCount(), 2 + Methods);
}

}  // namespace
