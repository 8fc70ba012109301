// SPDX-License-Identifier: MIT
#include "platform/chart/BarSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/grid/ChartGridModel.h"
#include "platform/chartui/grid/ChartGridView.h"
#include "platform/core/DateText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A form-like owner with a chart and a grid bound to it.
class ChartGridFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The owner holds both the chart and the grid, so freeing it in TearDown frees them too. A
        // test that frees the chart early clears Chart afterwards.
        Owner = new TComponent(nullptr);
        Chart = new TCustomChart(Owner);
        Chart->SetName("Chart1");
        Grid = new TChartGrid(Owner);
        Grid->SetName("ChartGrid1");
        Grid->SetChart(Chart);
    }
    void TearDown() override { FreeAndNil(Owner); }

    // Appends a bar series to the chart and fills it point by point. Labels may be shorter than
    // Values: the index moves on while labels remain, and later points get an empty label. With
    // values {5, 6} and no labels, both points are unlabelled.
    TBarSeries* AddBars(const QString& Title, std::initializer_list<double> Values, QStringList Labels = {})
    {
        // AddSeries creates the object from the class it is given, so the static cast matches what
        // was just asked for.
        auto* s = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
        s->SetTitle(Title);
        int i = 0;
        for (double v : Values)
            s->Add(v, i < Labels.size() ? Labels[i++] : QString());
        return s;
    }

    // Row r of the grid as texts, every column.
    QStringList Row(int r) const
    {
        // Reads through Cells in grid coordinates: the index column is 0 and, with both header
        // rows shown, the data starts at row 2. Row(3) is therefore the point at index 1.
        QStringList out;
        for (int c = 0; c < Grid->ColCount(); ++c)
            out << Grid->Cells(c, r);
        return out;
    }

    TComponent* Owner = nullptr;
    TCustomChart* Chart = nullptr;
    TChartGrid* Grid = nullptr;
};

// The smallest layout the grid falls back to: the index and text columns, two header rows and one
// data row numbered 0 although there is no point behind it.
TEST_F(ChartGridFixture, EmptyChartHasTwoHeaderRowsAndOneEmptyDataRow)
{
    EXPECT_EQ(Grid->ColCount(), 2);
    EXPECT_EQ(Grid->RowCount(), 3);
    EXPECT_EQ(Grid->FixedRows(), 2);
    EXPECT_EQ(Row(0), QStringList({"", ""}));
    EXPECT_EQ(Row(1), QStringList({"#", "Text"}));
    EXPECT_EQ(Row(2), QStringList({"0", ""}));
    // No series exists that could take a label, so the text cell of the placeholder row refuses
    // edits and SetCellText reports that nothing changed.
    EXPECT_FALSE(Grid->Layout().IsEditable(1, 2));
    EXPECT_FALSE(Grid->SetCellText(1, 2, "x"));
    // The view shows the same: one data row, the index column and the text column.
    EXPECT_EQ(Grid->Model()->rowCount(), 1);
    // The model leaves out the index column and the header rows, which the view draws as headers.
    // Model cell (0, 0) is thus grid column 1, row 2.
    EXPECT_EQ(Grid->Model()->columnCount(), 1);

    // A grid without a chart keeps the same minimal layout as one bound to an empty chart.
    Grid->SetChart(nullptr);
    EXPECT_EQ(Row(1), QStringList({"#", "Text"}));
    EXPECT_EQ(Grid->RowCount(), 3);
}

TEST_F(ChartGridFixture, HiddenParentAndDetailSeriesEachGetTheirColumns)
{
    // As the program builds it: an inactive parent with one point per group, then the
    // group series with one point per date.
    TBarSeries* parent = AddBars("", {1500.5, 20}, {"UPS", "FedEx"});
    // An inactive series still gets its column; being hidden in the chart does not take it out of
    // the grid.
    parent->SetActive(false);
    TBarSeries* ups = AddBars("UPS", {1000, 0.0004, 500.5}, {"1/2/1995", "", "1/9/1995"});
    AddBars("FedEx", {1234.5678}, {"1/3/1995"});
    // The null point keeps its stored 0.0004, yet its cell must come out empty, as the row of
    // index 1 shows below.
    ups->SetNull(1, true);

    // Two leading columns plus one value column for each of the three series. The row count
    // follows the longest series, here the three points of ups.
    ASSERT_EQ(Grid->ColCount(), 5);
    EXPECT_EQ(Grid->RowCount(), 2 + 3);
    // The parent has an empty title, so its header falls back to the component name.
    EXPECT_EQ(Row(0), QStringList({"", "", parent->Name(), "UPS", "FedEx"}));
    EXPECT_EQ(Row(1), QStringList({"#", "Text", "Bar", "Bar", "Bar"}));
    // Text: the first series in chart order with a label at that index.
    EXPECT_EQ(Row(2), QStringList({"0", "UPS", "1,500.5", "1,000", "1,234.568"}));
    EXPECT_EQ(Row(3), QStringList({"1", "FedEx", "20", "", ""}));
    // The parent ends after two points, so index 2 takes its label from ups. Cells past the end of
    // a series stay empty.
    EXPECT_EQ(Row(4), QStringList({"2", "1/9/1995", "", "500.5", ""}));

    const TChartGridLayout& layout = Grid->Layout();
    EXPECT_TRUE(layout.Column(2).FirstOfSeries);
    EXPECT_EQ(layout.Column(3).Series, ups);
    EXPECT_EQ(layout.SymbolColor(3), ups->SeriesColor());
    // The text column belongs to no single series and so has no symbol colour.
    EXPECT_EQ(layout.SymbolColor(1), clNone);
    EXPECT_EQ(Grid->ColWidths(0), TChartGridView::IndexColumnWidth);
}

// In automatic mode a series gets an X column when its X values differ from the point indexes.
// Plain holds 0 and 1 and needs none; Shifted holds 10 and 20. Unordered holds 1 and 0, the same
// numbers as the indexes but in other places, so the comparison goes position by position.
TEST_F(ChartGridFixture, XColumnsOnlyWhenXValuesAreNotTheIndexes)
{
    TBarSeries* plain = AddBars("Plain", {5, 6});
    TBarSeries* shifted = AddBars("Shifted", {});
    shifted->AddXY(10, 1);
    shifted->AddXY(20, 2);
    TBarSeries* unordered = AddBars("Unordered", {});
    unordered->AddXY(1, 7);
    unordered->AddXY(0, 8);

    struct Case {
        TChartGridShow Show;
        QStringList Captions;
    };
    const Case cases[] = {
        {cgsAuto, {"#", "Text", "Bar", "X", "Bar", "X", "Bar"}},
        {cgsYes, {"#", "Text", "X", "Bar", "X", "Bar", "X", "Bar"}},
        {cgsNo, {"#", "Text", "Bar", "Bar", "Bar"}},
    };
    // The same grid is switched through the settings, so each pass also checks that a new setting
    // rebuilds the columns of the previous one.
    for (const Case& c : cases) {
        Grid->SetShowXValues(c.Show);
        EXPECT_EQ(Row(1), c.Captions) << c.Show;
    }
    Grid->SetShowXValues(cgsAuto);
    // The title stands over the first column of a series. With an X column that is the X column,
    // and the value column beside it stays untitled.
    EXPECT_EQ(Row(0), QStringList({"", "", "Plain", "Shifted", "", "Unordered", ""}));
    // Points appear in the order they were added: Unordered shows X 1 with value 7 first, then X 0
    // with value 8 in the next row.
    EXPECT_EQ(Row(2), QStringList({"0", "", "5", "10", "1", "1", "7"}));
    EXPECT_EQ(Row(3), QStringList({"1", "", "6", "20", "2", "0", "8"}));
    (void)plain;
}

// Whether a series needs an X column is remembered between layouts; every way its X
// values can change makes the next layout ask again.
TEST_F(ChartGridFixture, AnXColumnFollowsEveryChangeOfTheXValues)
{
    // Other has the X values 0 and 1 throughout, so any X column that appears belongs to the
    // changed series and stands just before the last Bar.
    const QStringList plainCaptions{"#", "Text", "Bar", "Bar"};
    const QStringList xCaptions{"#", "Text", "Bar", "X", "Bar"};
    // Each series starts with the X values 0, 1, 2. Writing 7 gives 0, 7, 2; AddXY puts a 9 at
    // index 3; deleting the first point leaves 1, 2 at the indexes 0, 1. A plain Add puts 3 at
    // index 3, which still matches and needs no column.
    const struct {
        const char* What;
        std::function<void(TBarSeries&)> Change;
        bool XColumn;
    } cases[] = {
        {"an X value written", [](TBarSeries& s) { s.XValues()->SetValue(1, 7); }, true},
        {"a point added off the index", [](TBarSeries& s) { s.AddXY(9, 1); }, true},
        {"a point deleted from the middle", [](TBarSeries& s) { s.Delete(0); }, true},
        {"a point added on the index", [](TBarSeries& s) { s.Add(4); }, false},
        {"the points changed inside an update",
         [](TBarSeries& s) {
             // The change is made while updates are held back, so what the grid remembers must be
             // dropped by the time EndUpdate returns.
             s.BeginUpdate();
             s.XValues()->SetValue(0, 3);
             s.EndUpdate();
         },
         true},
    };
    AddBars("Other", {1, 2});
    for (const auto& c : cases) {
        TBarSeries* changed = AddBars("Changed", {5, 6, 7});
        // Reading the row before the change is needed: it forces a layout, which stores the answer
        // that no X column is needed. Without it there would be nothing remembered for the change
        // to invalidate.
        ASSERT_EQ(Row(1), plainCaptions) << c.What;
        c.Change(*changed);
        EXPECT_EQ(Row(1), c.XColumn ? xCaptions : plainCaptions) << c.What;
        // Freeing the series brings the chart back to Other alone, so the next case starts from
        // the same state.
        changed->Free();
        EXPECT_EQ(Row(1), QStringList({"#", "Text", "Bar"})) << c.What;
    }
}

TEST_F(ChartGridFixture, SettingsShapeTheColumnsAndRows)
{
    TBarSeries* s = AddBars("S", {1, 2}, {"a", "b"});
    s->SetSeriesColor(clRed);
    // Point 1 gets a colour of its own while point 0 keeps following the series colour; the colour
    // column has to tell the two apart.
    s->SetValueColor(1, clBlue);

    Grid->SetShowLabels(false);
    // Without the text column the value columns move one to the left, so column numbers depend on
    // the settings.
    EXPECT_EQ(Row(1), QStringList({"#", "Bar"}));
    Grid->SetShowLabels(true);

    Grid->SetShowColors(true);
    EXPECT_EQ(Row(1), QStringList({"#", "Text", "Bar", "Color"}));
    // Column 3 is the colour column. Row 2 is point 0 and shows the series' red, row 3 is point 1
    // with its own blue.
    EXPECT_EQ(Grid->Layout().CellColor(3, 2), clRed);
    EXPECT_EQ(Grid->Layout().CellColor(3, 3), clBlue);
    Grid->SetShowColors(false);

    // Turning the visuals off removes the symbol from the header, not the colour from the series:
    // automatic mode brings the red back.
    Grid->SetShowVisuals(cgsNo);
    EXPECT_EQ(Grid->Layout().SymbolColor(2), clNone);
    Grid->SetShowVisuals(cgsAuto);
    EXPECT_EQ(Grid->Layout().SymbolColor(2), clRed);

    // Hiding the fields drops the caption row and keeps the title row, so the first data row moves
    // up from 2 to 1.
    Grid->SetShowFields(false);
    EXPECT_EQ(Grid->FixedRows(), 1);
    EXPECT_EQ(Row(0), QStringList({"", "", "S"}));
    EXPECT_EQ(Row(1), QStringList({"0", "a", "1"}));
}

TEST_F(ChartGridFixture, ValueTextsFollowFormatDatesAndLineBreaks)
{
    TBarSeries* s = AddBars("S", {1234.5, -0.25, 3}, {"two\nlines", "cr\r\nlf", "plain"});
    s->SetValueFormat("0.0");
    TBarSeries* when = AddBars("When", {});
    // Marks the values as dates, which makes the grid write them as date and time texts instead of
    // formatted numbers.
    when->YValues()->SetDateTime(true);
    // A serial counts days and its fraction is the time of day, so adding 0.5 means noon of the
    // same date.
    const double day = DateToSerial(QDate(1995, 1, 2));
    when->Add(day);
    when->Add(day + 0.5);
    when->Add(0.25);

    // The series' own format replaces the default one: without a grouping sign in it, 1234.5 is
    // written without a comma.
    EXPECT_EQ(Grid->Cells(2, 2), "1234.5");
    // The half is rounded away from zero: -0.25 becomes -0.3, where rounding to even would give
    // -0.2.
    EXPECT_EQ(Grid->Cells(2, 3), "-0.3");
    // A line break becomes one space, and a carriage return with its line feed counts as a single
    // break.
    EXPECT_EQ(Grid->Cells(1, 2), "two lines");
    EXPECT_EQ(Grid->Cells(1, 3), "cr lf");
    EXPECT_EQ(Grid->Cells(3, 2), DateTimeToStr(SerialToDateTime(day)));
    EXPECT_EQ(Grid->Cells(3, 3), DateTimeToStr(SerialToDateTime(day + 0.5)));
    // A serial below one day has no date part and is shown as a time alone: 0.25 of 24 hours is
    // 06:00.
    EXPECT_EQ(Grid->Cells(3, 4), TimeToStr(QTime(6, 0)));
}

TEST_F(ChartGridFixture, EditsStoreIntoThePointsAndIgnoreWhatIsNoNumber)
{
    TBarSeries* a = AddBars("A", {1, 2, 3}, {"x", "y", "z"});
    TBarSeries* b = AddBars("B", {10}, {"bx"});

    // The cases run in order on the same two series, and later ones build on earlier results: the
    // null point made by the second case is the one the third case fills. Changed is the expected
    // return value of SetCellText.
    struct Case {
        const char* What;
        int Col, Row;
        QString Text;
        bool Changed;
        std::function<void()> Check;
    };
    const std::vector<Case> cases = {
        {"a number", 2, 3, "42.5", true,
         [&] {
             EXPECT_EQ(a->YValue(1), 42.5);
             EXPECT_FALSE(a->IsNull(1));
         }},
        {"an empty text makes it null", 2, 4, "  ", true,
         [&] {
             // A text of blanks counts as empty. The point is flagged null and its old value 3
             // stays stored underneath.
             EXPECT_TRUE(a->IsNull(2));
             EXPECT_EQ(a->YValue(2), 3);
         }},
        {"a number into a null point", 2, 4, "7", true,
         [&] {
             // Storing a number also clears the null flag; otherwise the cell would stay empty
             // despite its new value.
             EXPECT_FALSE(a->IsNull(2));
             EXPECT_EQ(a->YValue(2), 7);
         }},
        {"not a number", 2, 2, "abc", false,
         [&] {
             EXPECT_EQ(a->YValue(0), 1);
             EXPECT_FALSE(a->IsNull(0));
         }},
        {"the same number", 2, 2, "1", false, [&] { EXPECT_EQ(a->YValue(0), 1); }},
        {"past the series' end", 3, 3, "5", false, [&] { EXPECT_EQ(b->Count(), 1); }},
        {"a label for every series", 1, 2, "first", true,
         [&] {
             // A label edit goes to every series that has a point at that index, since the text
             // column is shared. Index 0 exists in both series.
             EXPECT_EQ(a->Labels()[0], "first");
             EXPECT_EQ(b->Labels()[0], "first");
         }},
        {"a label where one series ends", 1, 3, "second", true,
         [&] {
             // B has one point, so the label for index 1 goes to A alone. The edit must not append
             // a point to B.
             EXPECT_EQ(a->Labels()[1], "second");
             EXPECT_EQ(b->Count(), 1);
         }},
        {"the index column", 0, 2, "9", false, [&] { EXPECT_EQ(Grid->Cells(0, 2), "0"); }},
        {"a header row", 2, 1, "9", false, [&] { EXPECT_EQ(Grid->Cells(2, 1), "Bar"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // Storing the value already there returns false like a refused edit: the result tells
        // whether something changed, not whether the text was valid.
        EXPECT_EQ(Grid->SetCellText(c.Col, c.Row, c.Text), c.Changed);
        c.Check();
    }
    // The grid shows what the series now hold.
    EXPECT_EQ(Grid->Cells(2, 3), "42.5");
    EXPECT_EQ(Grid->Cells(1, 2), "first");

    // Through the item model, as the view's editor stores.
    TChartGridModel* model = Grid->Model();
    const QModelIndex cell = model->index(0, 1);  // row 2, column 2
    EXPECT_EQ(model->data(cell, Qt::EditRole).toString(), "1");
    EXPECT_TRUE(model->flags(cell) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->setData(cell, "1234.5"));
    EXPECT_EQ(a->YValue(0), 1234.5);
    // The display text is grouped while the edit text is the plain number, so the editor opens
    // with a text that holds no thousands separators.
    EXPECT_EQ(model->data(cell, Qt::DisplayRole).toString(), "1,234.5");
    EXPECT_EQ(model->data(cell, Qt::EditRole).toString(), "1234.5");

    // Without goEditing nothing is stored.
    Grid->SetOptions(Grid->Options() & ~GridOptionBit(goEditing));
    EXPECT_FALSE(Grid->SetCellText(2, 2, "5"));
    // The item flag has to follow the option as well, since the view asks the flags before it
    // opens an editor.
    EXPECT_FALSE(model->flags(cell) & Qt::ItemIsEditable);
    EXPECT_EQ(a->YValue(0), 1234.5);
}

// Each read of the grid after a change to the chart must give the new state, with no refresh call
// in between.
TEST_F(ChartGridFixture, FollowsEverySeriesChangeOfItsChart)
{
    TBarSeries* a = AddBars("A", {1});
    EXPECT_EQ(Grid->ColCount(), 3);
    TBarSeries* b = AddBars("B", {1, 2, 3});
    EXPECT_EQ(Grid->ColCount(), 4);
    EXPECT_EQ(Grid->RowCount(), 5);
    // The fourth point makes B the longest series by one more: two header rows plus four data
    // rows.
    b->Add(4);
    EXPECT_EQ(Grid->RowCount(), 6);
    b->SetTitle("Renamed");
    EXPECT_EQ(Grid->Cells(3, 0), "Renamed");
    a->YValues()->SetValue(0, 99);
    EXPECT_EQ(Grid->Cells(2, 2), "99");

    // RemoveSeries takes the series out of the chart but leaves the object alive, so the test
    // frees it itself further down.
    Chart->RemoveSeries(a);
    EXPECT_EQ(Row(0), QStringList({"", "", "Renamed"}));
    // B is freed while still in the chart, so its destruction has to take its column out as well.
    // The grid is then back to its empty layout of three rows.
    b->Free();
    EXPECT_EQ(Grid->ColCount(), 2);
    EXPECT_EQ(Grid->RowCount(), 3);
    a->Free();

    // A chart freed before the grid leaves the grid empty and unbound.
    AddBars("C", {1});
    Chart->Free();
    // The fixture's pointer would dangle after Free; the owner later frees what remains.
    Chart = nullptr;
    EXPECT_EQ(Grid->Chart(), nullptr);
    EXPECT_EQ(Grid->ColCount(), 2);
}

TEST_F(ChartGridFixture, ColumnsWidenToTheirHeaders)
{
    AddBars("A title far too long for the default sixty-four pixels", {1});
    AddBars("B", {1});
    const QFontMetrics metrics(Grid->View()->horizontalHeader()->font());
    // Strictly wider than the text, as the header needs room beside it. Short headers such as B
    // and Text keep the default width.
    EXPECT_GT(Grid->ColWidths(2), metrics.horizontalAdvance("A title far too long for the default sixty-four pixels"));
    EXPECT_EQ(Grid->ColWidths(3), TChartGridView::DefaultColumnWidth);
    EXPECT_EQ(Grid->ColWidths(1), TChartGridView::DefaultColumnWidth);
}

TEST(ChartGridOptions, DefaultsAndPublishedSettings)
{
    TComponent* owner = new TComponent(nullptr);
    auto* grid = new TChartGrid(owner);
    const TGridOptions expected = GridOptionBit(goVertLine) | GridOptionBit(goHorzLine) | GridOptionBit(goRangeSelect) |
                                  GridOptionBit(goDrawFocusSelected) | GridOptionBit(goRowSizing) |
                                  GridOptionBit(goColSizing) | GridOptionBit(goEditing) | GridOptionBit(goTabs) |
                                  GridOptionBit(goThumbTracking);
    EXPECT_EQ(grid->Options(), expected);
    EXPECT_TRUE(grid->ShowLabels());
    EXPECT_FALSE(grid->ShowColors());
    EXPECT_EQ(grid->ShowXValues(), cgsAuto);
    EXPECT_EQ(grid->ShowVisuals(), cgsAuto);
    // A stored design sets these by name, so each must be found as a property of the class.
    for (const char* name : {"Chart", "Options", "ShowLabels", "ShowColors", "ShowXValues", "ShowVisuals"})
        EXPECT_NE(grid->ClassType().FindProperty(name), nullptr) << name;
    // The names are indexed by the option's enum value, and goThumbTracking is the last one, hence
    // the size of its value plus one.
    EXPECT_EQ(GridOptionNames().size(), goThumbTracking + 1);
    EXPECT_EQ(GridOptionNames()[goEditing], "goEditing");

    // The view follows the options.
    TChartGridView* view = grid->View();
    // Extended selection comes from goRangeSelect and tab navigation from goTabs, both in the
    // default set.
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(view->tabKeyNavigation());
    // Replaces the whole set with one option, so range selection, editing and tabs all go off
    // while whole rows are selected.
    grid->SetOptions(GridOptionBit(goRowSelect));
    EXPECT_EQ(view->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(view->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(view->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(view->tabKeyNavigation());
    owner->Free();
}

}  // namespace

namespace {

TEST_F(ChartGridFixture, HeaderPaintsTheSymbolBoxFourPixelsIn)
{
    TBarSeries* s = AddBars("Red", {1, 2});
    s->SetSeriesColor(clRed);
    TChartGridView* view = Grid->View();
    view->resize(400, 200);
    const QImage header = view->ColumnHeader()->grab().toImage();
    // Section 1 of the header is model column 1, that is grid column 2, because the index column
    // is not part of the model.
    const int left = view->ColumnHeader()->sectionViewportPosition(1);  // the series' first column
    const QColor red(255, 0, 0);
    // Inside the 12 by 12 box (its border is drawn in a darker line).
    EXPECT_EQ(header.pixelColor(left + ChartGridSymbolInset + 6, ChartGridSymbolInset + 6), red);
    // A second sample close to the lower left corner shows that the fill reaches the edges of the
    // box and not just its middle.
    EXPECT_EQ(header.pixelColor(left + ChartGridSymbolInset + 1, ChartGridSymbolInset + 10), red);
    // Outside it: the header's own face.
    EXPECT_NE(header.pixelColor(left + ChartGridSymbolInset + ChartGridSymbolSize + 1, ChartGridSymbolInset + 6), red);
    EXPECT_NE(header.pixelColor(left + ChartGridSymbolInset + 6, ChartGridSymbolInset + ChartGridSymbolSize + 1), red);
    // This sample lies in the margin before the box and would turn red if the inset were lost.
    EXPECT_NE(header.pixelColor(left + 2, ChartGridSymbolInset + 6), red);
    // Two rows: the caption row lies below the title row.
    EXPECT_EQ(view->ColumnHeader()->height(), 2 * view->ColumnHeader()->RowHeight());
    EXPECT_EQ(view->verticalHeader()->width(), TChartGridView::IndexColumnWidth);
}

}  // namespace

namespace {

// Typing into a cell as a user does: the view opens its editor, the text is committed.
TEST_F(ChartGridFixture, TheViewsEditorStoresTypedValuesAndLabels)
{
    TBarSeries* s = AddBars("S", {1.5, 2}, {"a", "b"});
    TChartGridView* view = Grid->View();
    view->resize(400, 200);
    view->show();
    TChartGridModel* model = Grid->Model();
    // Takes model coordinates, so (0, 1) is grid column 2, row 2. A failed ASSERT leaves just this
    // lambda, and the test body goes on.
    auto type = [&](int row, int column, const QString& text) {
        const QModelIndex index = model->index(row, column);
        view->setCurrentIndex(index);
        view->edit(index);
        // Opening the editor gives it the focus within the view, which is how the test gets hold
        // of it.
        auto* editor = view->focusWidget();
        ASSERT_NE(editor, nullptr);
        auto* line = qobject_cast<QLineEdit*>(editor);
        ASSERT_NE(line, nullptr) << "no line editor opened";
        // The editor must start with the edit text, not with the grouped display text.
        EXPECT_EQ(line->text(), model->data(index, Qt::EditRole).toString());
        line->setText(text);
        // Enter commits and closes the editor (the delegate does it from the event queue).
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(line, &press);
        QApplication::processEvents();
    };
    type(0, 1, "12.25");
    EXPECT_EQ(s->YValue(0), 12.25);
    type(1, 1, "");
    EXPECT_TRUE(s->IsNull(1));
    // A text that is no number is dropped on commit and the point keeps the 12.25 stored before.
    type(0, 1, "twelve");
    EXPECT_EQ(s->YValue(0), 12.25);
    type(1, 0, "second");
    EXPECT_EQ(s->Labels()[1], "second");
    EXPECT_EQ(Grid->Cells(2, 2), "12.25");
    view->hide();
}

}  // namespace

namespace {

// A load appends point after point, each raising the data change: the grid lays out once.
TEST_F(ChartGridFixture, BurstsOfPointChangesLayOutOnceFromTheEventLoop)
{
    TBarSeries* s = AddBars("S", {1});
    // Runs the layout still waiting from AddBars, so that the count below starts from a settled
    // grid.
    QApplication::processEvents();
    int resets = 0;
    QObject::connect(Grid->Model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    for (int i = 0; i < 500; ++i)
        s->Add(i);
    // None of the 500 additions has laid out the grid yet; the one waiting request is served by
    // processEvents.
    EXPECT_EQ(resets, 0);
    QApplication::processEvents();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(Grid->Model()->rowCount(), 501);

    // Whoever asks before the event loop ran gets the current layout.
    s->Add(7);
    // Asking for the row count lays out at once. The request still queued then finds nothing to
    // do, so the reset count stays at 2 after the events have run.
    EXPECT_EQ(Grid->RowCount(), 2 + 502);
    EXPECT_EQ(resets, 2);
    QApplication::processEvents();
    EXPECT_EQ(resets, 2);

    // A series leaving is taken out at once, whatever is pending.
    s->Add(8);
    s->Free();
    // The freed series is gone from the model before any event is processed; one model column, the
    // text, is left.
    EXPECT_EQ(Grid->Model()->columnCount(), 1);
    QApplication::processEvents();
    EXPECT_EQ(Grid->ColCount(), 2);
}

}  // namespace

namespace {

// What a hover does to the chart it copies from: a series joins, takes its settings and
// points, and leaves again, all before the event loop runs. The grid never had it.
TEST_F(ChartGridFixture, ASeriesThatComesAndGoesBeforeTheEventLoopCostsNoLayout)
{
    AddBars("A", {1, 2});
    QApplication::processEvents();
    // Taken after the pending events have run, so any later increase comes from the passing
    // series.
    const int Before = Grid->LayoutCount();
    TChartGridView* view = Grid->View();

    auto* passing = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
    passing->SetTitle("Passing");
    passing->Add(5);
    Chart->RemoveSeries(passing);
    passing->Free();
    QApplication::processEvents();
    // By the time the loop runs, the chart holds what was last laid out, so the waiting request is
    // dropped without a layout.
    EXPECT_EQ(Grid->LayoutCount(), Before);

    // A laid out series freed with a layout still waiting: whatever paints in between
    // finds no trace of it, and the next layout closes the gap.
    TBarSeries* leaving = AddBars("Leaving", {7, 8, 9});
    // This read does more than check: it forces the layout that puts Leaving into the grid, which
    // the rest of the test depends on.
    EXPECT_EQ(Grid->ColCount(), 4);
    // The new title leaves a layout waiting, so the series is freed between a request and its
    // layout.
    leaving->SetTitle("Renamed");
    leaving->Free();
    view->resize(300, 150);
    (void)view->grab();
    EXPECT_EQ(Row(0), QStringList({"", "", "A"}));
    // Two rows for the two points of A, not the three that Leaving had.
    EXPECT_EQ(Grid->RowCount(), 2 + 2);
}

TEST_F(ChartGridFixture, OnlyTheColumnsInViewAreFittedUntilTheyComeIntoView)
{
    constexpr int Series = 200;
    for (int s = 0; s < Series; ++s)
        AddBars(QString("A title of series %1 wider than the default").arg(s), {1});
    TChartGridView* view = Grid->View();
    view->resize(400, 150);
    view->show();
    QApplication::processEvents();
    // Counts the series columns wider than the default. It asks the view directly, because
    // Grid->ColWidths would fit the column it is asked about and spoil the count. Model column 0
    // is the text column, hence the offset of 1.
    const auto Fitted = [&] {
        int n = 0;
        for (int c = 0; c < Series; ++c)
            n += view->columnWidth(1 + c) > TChartGridView::DefaultColumnWidth;
        return n;
    };
    // The view is 400 pixels wide: a few columns, not two hundred.
    const int InView = Fitted();
    EXPECT_GE(InView, 1);
    EXPECT_LE(InView, 3);

    // Scrolled to the far end: the columns there are fitted as they come into view.
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    const int AtLeft = view->horizontalHeader()->logicalIndexAt(0);
    // Confirms that the scrolling really reached the far half, otherwise the width check below
    // would look at columns fitted earlier.
    EXPECT_GT(AtLeft, Series / 2);
    EXPECT_GT(view->columnWidth(AtLeft), TChartGridView::DefaultColumnWidth);
    // The columns passed over by the jump are still unfitted.
    EXPECT_LT(Fitted(), Series / 2);

    // A column asked for its width is fitted first.
    const QFontMetrics metrics(view->horizontalHeader()->font());
    // Grid column 102 belongs to series 100, counted from 0. It lies in the middle and was in view
    // at neither end, so its width can come only from this request.
    EXPECT_GT(Grid->ColWidths(2 + Series / 2),
              metrics.horizontalAdvance("A title of series 100 wider than the default"));
    view->hide();
}

}  // namespace
