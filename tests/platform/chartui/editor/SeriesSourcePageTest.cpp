// SPDX-License-Identifier: MIT
#include "platform/chart/BarSeries.h"
#include "platform/chart/CustomChart.h"
#include "platform/chart/SourceClassCatalog.h"
#include "platform/chartui/editor/ChartEditor.h"
#include "platform/chartui/editor/SeriesSourcePage.h"
#include "platform/core/Exception.h"
#include "platform/forms/Application.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// An editor form that records what it was given and whether it was shown and freed.
class TRecordingEditor : public TComponent, public ISourceEditorForm {
    CC_CLASS(TRecordingEditor)
public:
    // Made is paired with Freed in Destroy: when the two are equal, no form has been left behind.
    explicit TRecordingEditor(TComponent* AOwner) : TComponent(AOwner) { ++Made; }
    void SetEditedSource(TComponent* Source) override { Edited = Source; }
    void ShowModal() override { ++Shown; }
    TComponent& EditorComponent() override { return *this; }

    // The counters are static because the page creates the form from its class and frees it again,
    // so a test has no instance left to ask.
    static inline int Made = 0;
    static inline int Shown = 0;
    static inline int Freed = 0;
    static inline TComponent* Edited = nullptr;
    // Static values outlive a test, so the fixture calls this in SetUp.
    static void Reset() { Made = Shown = Freed = 0, Edited = nullptr; }

protected:
    void Destroy() override
    {
        ++Freed;
        TComponent::Destroy();
    }
};
CC_DEFINE_CLASS(TRecordingEditor, TComponent)

// What one listed class answers. Its sources are series (a series fed by another series
// is something the chart accepts), or plain components the chart refuses.
struct TFakeClass {
    // The order of the fields matters: several tests fill them by position, as in {"Offers", true,
    // false, true, NeverFeeds}, which reads as available, no New, has an editor. Swapping two of
    // the bools would still compile and change what those tests check.
    QString Description;
    bool Available = true;
    bool HasNew = true;
    bool HasEditor = true;
    std::function<bool(TChartSeries*)> HasSeries = [](TChartSeries*) { return false; };
    bool MakesAcceptedSources = true;
};

// Answers from Classes, which a test fills before it makes the page, and notes some of the
// questions asked. The recording members are mutable because the interface's query methods are
// const.
class TFakeCatalog : public ISourceClassCatalog {
public:
    int Count() const override { return static_cast<int>(Classes.size()); }
    QString Description(int Index) const override { return At(Index).Description; }
    bool Available(int Index, TCustomAxisPanel* Chart) const override
    {
        AskedCharts.push_back(Chart);
        return At(Index).Available;
    }
    bool HasSeries(int Index, TChartSeries* Series) const override
    {
        ++HasSeriesCalls;
        return At(Index).HasSeries(Series);
    }
    bool HasNew(int Index) const override { return At(Index).HasNew; }
    const TMetaClass* Editor(int Index) const override
    {
        // Null tells the page that the class has no editor.
        return At(Index).HasEditor ? &TRecordingEditor::StaticClass() : nullptr;
    }
    // Both kinds of source belong to the Owner passed in, and neither is given a name here.
    TComponent* CreateSource(int Index, TComponent* Owner) const override
    {
        if (At(Index).MakesAcceptedSources)
            return new TBarSeries(Owner);
        return new TComponent(Owner);
    }

    std::vector<TFakeClass> Classes;
    mutable int HasSeriesCalls = 0;
    mutable std::vector<TCustomAxisPanel*> AskedCharts;

private:
    // The checked at() throws for an index out of range. A negative index turns into a huge size_t
    // and throws as well, so a row of -1 passed on by mistake cannot go unnoticed.
    const TFakeClass& At(int Index) const { return Classes.at(static_cast<size_t>(Index)); }
};

class SeriesSourcePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TRecordingEditor::Reset();
        Form = new TComponent(nullptr);
        Chart = new TCustomChart(Form);
        // The cast holds because AddSeries was asked for the TBarSeries class.
        Series = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
        Feeder = static_cast<TBarSeries*>(Chart->AddSeries(TBarSeries::StaticClass()));
        Feeder->Add(5, QStringLiteral("a"), clDefault);
        // The global setting points at a member of the fixture, so TearDown has to clear it before
        // the fixture is destroyed.
        SetSourceClassCatalog(&Catalog);
    }
    // The page goes first, as it was built on Series. The exception handler is cleared because a
    // test may have set one that refers to its own local variable. The form comes last, as the
    // chart was created with it as owner.
    void TearDown() override
    {
        Page.reset();
        SetSourceClassCatalog(nullptr);
        Application.OnException = nullptr;
        FreeAndNil(Form);
    }

    // Tests set the catalog's classes and the series' source before calling this, as the checks on
    // the list and the label follow directly. A second call replaces the page; the new one is
    // constructed before the old one is destroyed.
    TSeriesSourcePage& MakePage()
    {
        Page = std::make_unique<TSeriesSourcePage>(*Series);
        return *Page;
    }
    QStringList Listed() const
    {
        QStringList texts;
        for (int i = 0; i < Page->SourceList()->count(); ++i)
            texts << Page->SourceList()->item(i)->text();
        return texts;
    }
    // Buttons as the user sees them: shown or not, enabled or not.
    std::vector<bool> ButtonsShown() const
    {
        std::vector<bool> shown;
        // isVisibleTo asks whether a button would show if the page did. Most tests never show the
        // page, and isVisible would then be false for each button.
        for (QPushButton* b : {Page->NewButton(), Page->EditButton(), Page->DeleteButton()})
            shown.push_back(b->isVisibleTo(Page.get()));
        return shown;
    }
    std::vector<bool> ButtonsEnabled() const
    {
        return {Page->NewButton()->isEnabled(), Page->EditButton()->isEnabled(), Page->DeleteButton()->isEnabled()};
    }

    TFakeCatalog Catalog;
    TComponent* Form = nullptr;
    TCustomChart* Chart = nullptr;
    TBarSeries* Series = nullptr;
    TBarSeries* Feeder = nullptr;
    std::unique_ptr<TSeriesSourcePage> Page;
};

// The predicate keeps the address and reads the pointer when it is called, so the variable must
// outlive it. Tests copy the fixture's Feeder into a TChartSeries* local because the address of a
// TBarSeries* does not convert to TChartSeries**.
auto FedBy(TChartSeries** Feeder)
{
    return [Feeder](TChartSeries* S) { return S->DataSource() == *Feeder; };
}

bool NeverFeeds(TChartSeries*)
{
    return false;
}

TEST_F(SeriesSourcePageTest, ListsTheClassesTheSeriesChartCanTakeByTheirDescriptions)
{
    Catalog.Classes = {{.Description = "Alpha"},
                       {.Description = "Rejecting", .Available = false},
                       {.Description = "Gamma"}};
    MakePage();
    EXPECT_EQ(Listed(), QStringList({"Alpha", "Gamma"}));
    EXPECT_EQ(Page->CatalogIndexAt(0), 0);
    // Rows and catalog indexes part here: index 1 is unavailable and gets no row, so row 1 stands
    // for index 2.
    EXPECT_EQ(Page->CatalogIndexAt(1), 2);
    // A row past the end maps to -1, not to a catalog index.
    EXPECT_EQ(Page->CatalogIndexAt(2), -1);
    for (TCustomAxisPanel* asked : Catalog.AskedCharts)
        EXPECT_EQ(asked, Chart);
}

TEST_F(SeriesSourcePageTest, MarksTheFirstListedClassThatFeedsTheSeries)
{
    TChartSeries* feeder = Feeder;
    auto yes = [](TChartSeries*) { return true; };
    auto no = [](TChartSeries*) { return false; };
    struct TCase {
        const char* Name;
        std::vector<TFakeClass> Classes;
        int CurrentRow;
    };
    // The row counts listed classes only. In the last case A claims the series but is unavailable,
    // so B, at catalog index 1, is expected at row 0.
    const std::vector<TCase> cases = {
        {"no class feeds it", {{"A", true, true, true, no}, {"B", true, true, true, no}}, -1},
        {"the second feeds it", {{"A", true, true, true, no}, {"B", true, true, true, FedBy(&feeder)}}, 1},
        {"both feed it: the first wins", {{"A", true, true, true, yes}, {"B", true, true, true, yes}}, 0},
        {"an unlisted class is not current", {{"A", false, true, true, yes}, {"B", true, true, true, yes}}, 0},
    };
    // The source stays the same for all cases, so only the classes' answers decide which row is
    // current.
    Series->SetDataSource(Feeder);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Catalog.Classes = c.Classes;
        MakePage();
        EXPECT_EQ(Page->CurrentClassRow(), c.CurrentRow);
        // At opening the list selects the class that feeds the series. The two values may part
        // later, when the user selects another row.
        EXPECT_EQ(Page->SourceList()->currentRow(), c.CurrentRow);
        // The label names the source even when no listed class claims it, as in the first case.
        EXPECT_EQ(Page->CurrentSourceLabel()->text(), QStringLiteral("Current: %1").arg(Feeder->Name()));
    }
}

TEST_F(SeriesSourcePageTest, AsksNoClassAboutASeriesWithoutSource)
{
    // This class claims any series, so the row can stay at -1 only if the page does not act on its
    // answer.
    Catalog.Classes = {{.Description = "A", .HasSeries = [](TChartSeries*) { return true; }}};
    MakePage();
    EXPECT_EQ(Catalog.HasSeriesCalls, 0);
    EXPECT_EQ(Page->CurrentClassRow(), -1);
    EXPECT_EQ(Page->CurrentSourceLabel()->text(), QStringLiteral("Current: none"));
}

TEST_F(SeriesSourcePageTest, ButtonsFollowHasNewOfTheSelectedClass)
{
    TChartSeries* feeder = Feeder;
    Catalog.Classes = {{"Offers", true, true, true, FedBy(&feeder)},
                       {"Offers nothing", true, false, true, NeverFeeds},
                       {"Offers, no editor", true, true, false, NeverFeeds}};
    Series->SetDataSource(Feeder);
    MakePage();
    struct TCase {
        int Row;
        std::vector<bool> Shown;
        std::vector<bool> Enabled;
    };
    // New depends on the selected class alone, while Edit and Delete act on the source the series
    // has now. They are therefore enabled only on row 0, the class that feeds the series. Row 1
    // has no New and hides all three buttons.
    const std::vector<TCase> cases = {
        {0, {true, true, true}, {true, true, true}},  // the series' own class
        {1, {false, false, false}, {false, false, false}},
        {2, {true, true, true}, {true, false, false}},  // not the series' class: only New
        {-1, {false, false, false}, {false, false, false}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Row);
        // A row of -1 clears the list's selection.
        Page->SourceList()->setCurrentRow(c.Row);
        EXPECT_EQ(ButtonsShown(), c.Shown);
        EXPECT_EQ(ButtonsEnabled(), c.Enabled);
    }
}

TEST_F(SeriesSourcePageTest, NewMakesASourceOfTheClassForTheSeriesAndOpensItsEditor)
{
    Catalog.Classes = {{.Description = "Series feed"}};
    MakePage();
    // The series has no source yet, so no row is current and the class has to be selected first.
    Page->SourceList()->setCurrentRow(0);
    Page->NewButton()->click();

    TComponent* made = Series->DataSource();
    ASSERT_NE(made, nullptr);
    // The form owns the new source, not the page, so the source outlives the page that made it.
    EXPECT_EQ(made->Owner(), Form);
    EXPECT_EQ(made->Name(), QStringLiteral("BarSeries1"));
    EXPECT_EQ(TRecordingEditor::Edited, made);
    // No ShowEditorForm is set here, so the form is shown through its own ShowModal.
    EXPECT_EQ(TRecordingEditor::Shown, 1);
    // Equal counts mean that the page freed the editor form once it had been shown.
    EXPECT_EQ(TRecordingEditor::Freed, TRecordingEditor::Made);
    EXPECT_EQ(Page->CurrentSourceLabel()->text(), QStringLiteral("Current: BarSeries1"));
}

TEST_F(SeriesSourcePageTest, ASourceTheChartRefusesIsFreedAndReportedAndTheSeriesKeepsItsOwn)
{
    Catalog.Classes = {{.Description = "Refused", .MakesAcceptedSources = false}};
    Series->SetDataSource(Feeder);
    QString reported;
    // An error raised by the click arrives here as an exception_ptr, and rethrowing it is the way
    // to get at its message. The handler refers to the local string, so TearDown removes it.
    Application.OnException = [&reported](TObject*, std::exception_ptr Error) {
        try {
            std::rethrow_exception(Error);
        } catch (const Exception& E) {
            reported = E.Message();
        }
    };
    // Counted before the click, so that the same number afterwards shows the refused component is
    // no longer owned by the form.
    const int owned = Form->ComponentCount();
    MakePage();
    Page->SourceList()->setCurrentRow(0);
    Page->NewButton()->click();

    EXPECT_EQ(reported, QStringLiteral("No valid DataSource: Component1"));
    EXPECT_EQ(Series->DataSource(), Feeder);
    EXPECT_EQ(Form->ComponentCount(), owned);
    // The refusal comes before the editor step: no form is even created.
    EXPECT_EQ(TRecordingEditor::Made, 0);
}

TEST_F(SeriesSourcePageTest, EditOpensTheEditorOnTheSeriesSourceAndFreesItAfterwards)
{
    TChartSeries* feeder = Feeder;
    Catalog.Classes = {{"Feed", true, true, true, FedBy(&feeder)}};
    Series->SetDataSource(Feeder);
    MakePage();
    int shown = 0;
    // The hook takes the place of a modal form and returns at once, so the click comes back
    // without anyone closing a window.
    Page->ShowEditorForm = [&shown](ISourceEditorForm&) { ++shown; };
    // No row has to be selected first: the class feeds the series, so its row is current from the
    // start and Edit is enabled.
    Page->EditButton()->click();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(TRecordingEditor::Edited, Feeder);
    EXPECT_EQ(TRecordingEditor::Made, 1);
    // The page frees the form after the hook returns, whatever the hook did with it.
    EXPECT_EQ(TRecordingEditor::Freed, 1);
}

TEST_F(SeriesSourcePageTest, DeleteTakesTheSourceOffTheSeriesAndKeepsTheSource)
{
    TChartSeries* feeder = Feeder;
    Catalog.Classes = {{"Feed", true, true, true, FedBy(&feeder)}};
    Series->SetDataSource(Feeder);
    MakePage();
    Page->DeleteButton()->click();
    EXPECT_EQ(Series->DataSource(), nullptr);
    // Delete only unlinks: the feeder still exists and still belongs to the form.
    EXPECT_EQ(Feeder->Owner(), Form);
    EXPECT_EQ(Page->CurrentClassRow(), -1);
    EXPECT_EQ(Page->CurrentSourceLabel()->text(), QStringLiteral("Current: none"));
}

TEST_F(SeriesSourcePageTest, WithoutACatalogNothingIsOffered)
{
    // Undoes what SetUp installed, and has to happen before the page is made.
    SetSourceClassCatalog(nullptr);
    MakePage();
    EXPECT_EQ(Page->SourceList()->count(), 0);
    EXPECT_EQ(ButtonsShown(), std::vector<bool>({false, false, false}));
}

TEST_F(SeriesSourcePageTest, EveryControlHasAHintAndTheKeyboardReachesThemInOrder)
{
    TChartSeries* feeder = Feeder;
    // The class has to feed the series, because Tab skips disabled buttons and Edit and Delete are
    // enabled only for the series' own class.
    Catalog.Classes = {{"Feed", true, true, true, FedBy(&feeder)}};
    Series->SetDataSource(Feeder);
    MakePage();
    const std::vector<QWidget*> order = {Page->SourceList(), Page->NewButton(), Page->EditButton(),
                                         Page->DeleteButton()};
    for (QWidget* w : order)
        EXPECT_FALSE(w->toolTip().isEmpty()) << w->metaObject()->className();
    // Keyboard focus needs a visible page in the active window, so both are arranged before the
    // first setFocus.
    Page->show();
    QApplication::setActiveWindow(Page.get());
    order.front()->setFocus();
    // Each Tab goes to the widget that has the focus now, starting at the list, and must land on
    // the next one in the order.
    for (size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }
    for (QPushButton* b : {Page->NewButton(), Page->EditButton(), Page->DeleteButton()})
        EXPECT_TRUE(b->text().contains(QLatin1Char('&'))) << b->text().toStdString();
    // A list has no caption to carry a mnemonic, so the access key has to sit in a label whose
    // buddy is the list.
    bool listHasMnemonic = false;
    for (QLabel* label : Page->findChildren<QLabel*>())
        listHasMnemonic |= label->buddy() == Page->SourceList() && label->text().contains(QLatin1Char('&'));
    EXPECT_TRUE(listHasMnemonic);
}

TEST(SeriesSourcePageRegistration, AddsOneDataSourcePageToTheChartEditor)
{
    const auto pagesNamed = [] {
        int n = 0;
        for (const TChartEditorSeriesPage& p : ChartEditorSeriesPages())
            n += p.Title() == QStringLiteral("Data Source") ? 1 : 0;
        return n;
    };
    // Registering twice on purpose: the second call must not add another page with the same title.
    RegisterSeriesSourcePage();
    RegisterSeriesSourcePage();
    EXPECT_EQ(pagesNamed(), 1);

    TComponent* form = new TComponent(nullptr);
    auto* chart = new TCustomChart(form);
    // The editor builds its series pages for a selected series, so the chart needs at least one.
    chart->AddSeries(TBarSeries::StaticClass());
    {
        // The inner scope destroys the editor before the form and its chart are freed.
        TChartEditor editor(*chart);
        QTabWidget* pages = editor.SeriesPages();
        bool found = false;
        // The title alone would not tell this page from another one called the same, so the
        // widget's type is checked too.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == QStringLiteral("Data Source"))
                found = dynamic_cast<TSeriesSourcePage*>(pages->widget(i)) != nullptr;
        EXPECT_TRUE(found);
    }
    form->Free();
}

}  // namespace
