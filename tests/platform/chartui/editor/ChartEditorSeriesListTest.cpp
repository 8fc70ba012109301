// SPDX-License-Identifier: MIT
// The chart editor's series list while the chart's series come and go under it.
#include "platform/chart/BarSeries.h"
#include "platform/chartui/editor/ChartEditor.h"
#include "platform/chartui/view/Chart.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks that the chart editor's series list, its rows and its selection stay in step with the
// chart while series are hidden, added, freed or detached. The fixture builds a chart holding A,
// Hidden and B in that order, so B has chart position 2 but list row 1. Tests open the editor
// themselves, change the chart, and read the list back as text. Settle delivers the posted events,
// which separates what has to hold at once from what may wait for the event loop.
class EditorSeriesList : public ::testing::Test {
protected:
    void SetUp() override
    {
        Owner = new TComponent(nullptr);
        Chart = new TChart(Owner);
        Chart->SetName("Chart1");
        A = AddSeries("A");
        Hidden = AddSeries("Hidden");
        Hidden->SetShowInEditor(false);
        B = AddSeries("B");
    }
    void TearDown() override
    {
        // The editor listens to the chart, so it goes before the owner that the chart was created
        // with.
        Editor.reset();
        FreeAndNil(Owner);
    }

    TChartSeries* AddSeries(const QString& Title) const
    {
        TChartSeries* s = Chart->AddSeries(TBarSeries::StaticClass());
        s->SetTitle(Title);
        return s;
    }
    // Opening is left to the test, so that it can change series beforehand and see what the editor
    // makes of them at construction.
    TChartEditor& OpenEditor()
    {
        Editor = std::make_unique<TChartEditor>(*Chart);
        return *Editor;
    }
    // Reads through Editor without a check, so OpenEditor has to come first.
    QStringList Rows() const
    {
        QStringList out;
        for (int i = 0; i < Editor->SeriesList()->count(); ++i)
            out << Editor->SeriesList()->item(i)->text();
        return out;
    }
    // What the event loop would do before the user can act again.
    static void Settle() { QCoreApplication::sendPostedEvents(); }

    TComponent* Owner = nullptr;
    TChart* Chart = nullptr;
    TChartSeries* A = nullptr;
    TChartSeries* Hidden = nullptr;
    TChartSeries* B = nullptr;
    std::unique_ptr<TChartEditor> Editor;
};

TEST_F(EditorSeriesList, LeavesOutHiddenSeriesAndMapsRowsToTheListedOnes)
{
    TChartEditor& editor = OpenEditor();
    EXPECT_EQ(Rows(), QStringList({"A", "B"}));
    EXPECT_EQ(editor.SelectedSeries(), A);
    EXPECT_EQ(editor.ListedSeries(1), B);
    // A row past the last listed series gives null.
    EXPECT_EQ(editor.ListedSeries(2), nullptr);

    editor.SeriesList()->setCurrentRow(1);  // as a click on the second row
    EXPECT_EQ(editor.SelectedSeries(), B);

    editor.SelectSeries(0);  // a chart position
    EXPECT_EQ(editor.SelectedSeries(), A);
    EXPECT_EQ(editor.SeriesList()->currentRow(), 0);
    // Position 2 is B. Hidden holds position 1 without taking a row, so B is found on row 1.
    editor.SelectSeries(2);
    EXPECT_EQ(editor.SelectedSeries(), B);
    EXPECT_EQ(editor.SeriesList()->currentRow(), 1);
}

TEST_F(EditorSeriesList, TheFirstListedSeriesIsShownAtOpening)
{
    A->SetShowInEditor(false);
    TChartEditor& editor = OpenEditor();
    EXPECT_EQ(Rows(), QStringList({"B"}));
    EXPECT_EQ(editor.SelectedSeries(), B);
    EXPECT_EQ(editor.SeriesList()->currentRow(), 0);
}

TEST_F(EditorSeriesList, SeriesAddedWhileOpenAreListedAsTheyEndUpKeepingTheSelection)
{
    TChartEditor& editor = OpenEditor();
    editor.SelectSeries(2);
    // Set up after the chart has them, as a data source makes its series.
    TChartSeries* shown = AddSeries("C");
    TChartSeries* hidden = AddSeries("D");
    // D joins the chart before it is hidden, so the list must reflect its state when the queued
    // refill runs, not when it was added.
    hidden->SetShowInEditor(false);
    Settle();
    EXPECT_EQ(Rows(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(editor.SelectedSeries(), B);
    EXPECT_EQ(editor.SeriesList()->currentRow(), 1);
    editor.SeriesList()->setCurrentRow(2);
    EXPECT_EQ(editor.SelectedSeries(), shown);
}

TEST_F(EditorSeriesList, FreeingTheShownSeriesDropsItAtOnce)
{
    TChartEditor& editor = OpenEditor();
    editor.SelectSeries(2);
    B->Free();
    // Before the event loop runs: nothing names the freed series any more.
    EXPECT_EQ(editor.SelectedSeries(), nullptr);
    EXPECT_EQ(Rows(), QStringList({"A"}));
    // A is still listed, but the selection must not jump to it: no row is current until one is
    // chosen.
    EXPECT_EQ(editor.SeriesList()->currentRow(), -1);
    // With no series selected, a single disabled page remains.
    EXPECT_EQ(editor.SeriesPages()->count(), 1);
    EXPECT_FALSE(editor.SeriesPages()->widget(0)->isEnabled());
    // The pending events must not bring the freed series back or select another one.
    Settle();
    EXPECT_EQ(Rows(), QStringList({"A"}));
    EXPECT_EQ(editor.SelectedSeries(), nullptr);
    editor.SeriesList()->setCurrentRow(0);
    EXPECT_EQ(editor.SelectedSeries(), A);
}

TEST_F(EditorSeriesList, FreeingAnotherSeriesKeepsTheShownOneOnItsNewRow)
{
    TChartEditor& editor = OpenEditor();
    editor.SelectSeries(2);
    // B moves from row 1 to row 0. The selection follows the series, not the row number.
    A->Free();
    EXPECT_EQ(editor.SelectedSeries(), B);
    EXPECT_EQ(Rows(), QStringList({"B"}));
    EXPECT_EQ(editor.SeriesList()->currentRow(), 0);
    EXPECT_EQ(editor.ListedSeries(0), B);
    Settle();
    EXPECT_EQ(editor.SelectedSeries(), B);
    EXPECT_EQ(editor.SeriesList()->currentRow(), 0);
}

TEST_F(EditorSeriesList, ASeriesTakenOffTheChartLeavesTheList)
{
    TChartEditor& editor = OpenEditor();
    A->SetParentChart(nullptr);
    Settle();
    EXPECT_EQ(Rows(), QStringList({"B"}));
    // A was the selected series from opening, so detaching it clears the selection just as freeing
    // it would.
    EXPECT_EQ(editor.SelectedSeries(), nullptr);
    A->SetParentChart(Chart);
    Settle();
    // A series that rejoins the chart goes to the end, so A now follows B.
    EXPECT_EQ(Rows(), QStringList({"B", "A"}));
}

TEST_F(EditorSeriesList, AClosedEditorHearsNothingMore)
{
    // Taken as a baseline, so the test does not depend on how many listeners the chart has without
    // an editor.
    const int listeners = Chart->ListenerCount();
    OpenEditor();
    EXPECT_EQ(Chart->ListenerCount(), listeners + 1);
    AddSeries("C");  // a refill is queued
    Editor.reset();
    EXPECT_EQ(Chart->ListenerCount(), listeners);
    // Delivers whatever the closed editor left queued; neither this nor freeing A may reach it.
    Settle();
    A->Free();
}

}  // namespace

namespace {

// A screen reader reads a check box alone, without its row's label: no two may say the same.
TEST_F(EditorSeriesList, EveryCheckBoxSaysWhatItSwitches)
{
    OpenEditor();
    QStringList names;
    // The accessible name counts first, and the box's own text is the fallback.
    for (const QCheckBox* box : Editor->findChildren<QCheckBox*>())
        names << (box->accessibleName().isEmpty() ? box->text() : box->accessibleName());
    names.sort();
    QStringList unique = names;
    unique.removeDuplicates();
    EXPECT_EQ(names, unique);
    // Also proves that check boxes were found at all, since an empty list would pass the
    // comparison above.
    EXPECT_TRUE(names.contains(QStringLiteral("Legend visible")));
}

}  // namespace
