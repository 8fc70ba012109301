// SPDX-License-Identifier: MIT
#include "../CrossTabFixture.h"
#include "EditorTestClasses.h"

#include "platform/chartui/editor/ChartEditor.h"
#include "platform/chartui/editor/SeriesSourcePage.h"
#include "platform/core/MetaClass.h"
#include "sources/SeriesSourceClasses.h"
#include "sources/editor/DBChartCrossTabEditor_p.h"
#include "sources/editor/SourceCatalog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

// Checks how the source catalog answers for each registered source class, and how the series
// source page and the chart editor use those answers. The fixture registers two extra classes next
// to the cross-tab, so each test can contrast a class with an editor, a plain one and one that
// refuses charts. Tests either ask the catalog by index or build a page on a series, select a row
// and look at its buttons. Class and editor registrations are shared outside the fixture, so
// whatever a test changes there has to be put back.
CC_DEFINE_SOURCE_CLASS(TChartRejectingSource, TSeriesSource)
CC_DEFINE_SOURCE_CLASS(TPlainTestSource, TSeriesSource)

namespace {

class SourceCatalogTest : public TCrossTabFixture {
protected:
    void SetUp() override
    {
        TCrossTabFixture::SetUp();
        InstallSourceCatalog();
        // Registration order matters: the tests expect the rejecting class before the plain one,
        // and both after the cross-tab.
        Rejecting = std::make_unique<TSourceClassRegistration>(TChartRejectingSource::StaticClass());
        Plain = std::make_unique<TSourceClassRegistration>(TPlainTestSource::StaticClass());
        // UPS has rows on both days and DHL only on d2, so a cross-tab yields two groups, UPS
        // first.
        MakeTable({{"UPS", "d1", 10.0}, {"DHL", "d2", 5.0}, {"UPS", "d2", 7.0}});
    }
    void TearDown() override
    {
        // The page was built on a reference to a series, so it goes before the base fixture is
        // torn down. The registrations then end in reverse order.
        Page.reset();
        Plain.reset();
        Rejecting.reset();
        TCrossTabFixture::TearDown();
    }

    // Replaces any earlier page; the returned reference holds until the next call or TearDown.
    TSeriesSourcePage& MakePage(TChartSeries& Series)
    {
        Page = std::make_unique<TSeriesSourcePage>(Series);
        return *Page;
    }
    // Gives a row of the page's list, or -1 when the text is absent; needs MakePage first. Rows
    // are not catalog indexes, because the page leaves out classes the chart cannot take.
    int RowOf(const QString& Description) const
    {
        for (int i = 0; i < Page->SourceList()->count(); ++i)
            if (Page->SourceList()->item(i)->text() == Description)
                return i;
        return -1;
    }
    int CatalogIndexOf(const TSeriesSourceClass& Cls) const { return SeriesSourceClasses().IndexOf(Cls); }

    TSourceCatalog Catalog;
    std::unique_ptr<TSourceClassRegistration> Rejecting;
    std::unique_ptr<TSourceClassRegistration> Plain;
    std::unique_ptr<TSeriesSourcePage> Page;
};

TEST_F(SourceCatalogTest, AnswersWithTheRegisteredClassesInTheirOrder)
{
    ASSERT_EQ(Catalog.Count(), SeriesSourceClasses().Count());
    const int crossTab = CatalogIndexOf(TDBCrossTabSource::StaticClass());
    const int rejecting = CatalogIndexOf(TChartRejectingSource::StaticClass());
    const int plain = CatalogIndexOf(TPlainTestSource::StaticClass());
    // With the first index not negative and the next two strictly larger, all three are usable
    // below.
    ASSERT_GE(crossTab, 0);
    ASSERT_LT(crossTab, rejecting);
    ASSERT_LT(rejecting, plain);
    struct TCase {
        int Index;
        QString Description;
        bool Available;
        bool HasNew;
    };
    for (const TCase& c :
         {TCase{crossTab, "CrossTab", true, true}, TCase{rejecting, "Rejects every chart", false, false},
          TCase{plain, "Plain test source", true, false}}) {
        SCOPED_TRACE(c.Description.toStdString());
        EXPECT_EQ(Catalog.Description(c.Index), c.Description);
        EXPECT_EQ(Catalog.Available(c.Index, Chart), c.Available);
        EXPECT_EQ(Catalog.HasNew(c.Index), c.HasNew);
    }
}

TEST_F(SourceCatalogTest, ThePageListsWhatTheSeriesChartTakesAndMarksTheCrossTab)
{
    Attach();
    MakePage(*Parent);
    EXPECT_GE(RowOf("CrossTab"), 0);
    EXPECT_GE(RowOf("Plain test source"), 0);
    EXPECT_EQ(RowOf("Rejects every chart"), -1);
    EXPECT_LT(RowOf("CrossTab"), RowOf("Plain test source"));
    EXPECT_EQ(Page->CurrentClassRow(), RowOf("CrossTab"));

    struct TCase {
        const char* Row;
        bool Shown;
    };
    for (const TCase& c : {TCase{"CrossTab", true}, TCase{"Plain test source", false}}) {
        SCOPED_TRACE(c.Row);
        Page->SourceList()->setCurrentRow(RowOf(c.Row));
        // The page itself is never shown, so isVisible() would be false for every button;
        // isVisibleTo() tells whether the button would appear along with the page.
        EXPECT_EQ(Page->NewButton()->isVisibleTo(Page.get()), c.Shown);
        EXPECT_EQ(Page->EditButton()->isVisibleTo(Page.get()), c.Shown);
        EXPECT_EQ(Page->DeleteButton()->isVisibleTo(Page.get()), c.Shown);
    }
}

TEST_F(SourceCatalogTest, HasSeriesOfTheCrossTabTakesOnlyItsOwnSources)
{
    Parent = AddBarSeries();
    auto* plain = new TPlainTestSource(Form);
    Parent->SetDataSource(plain);
    const int crossTab = CatalogIndexOf(TDBCrossTabSource::StaticClass());
    const int plainIndex = CatalogIndexOf(TPlainTestSource::StaticClass());
    // Both questions concern the same series, so only the class of its source can make the answers
    // differ.
    EXPECT_FALSE(Catalog.HasSeries(crossTab, Parent));
    EXPECT_TRUE(Catalog.HasSeries(plainIndex, Parent));
    MakePage(*Parent);
    EXPECT_EQ(Page->CurrentClassRow(), RowOf("Plain test source"));
}

TEST_F(SourceCatalogTest, TheEditorIsFoundByItsRegisteredNameOrIsNone)
{
    const int crossTab = CatalogIndexOf(TDBCrossTabSource::StaticClass());
    EXPECT_EQ(Catalog.Editor(crossTab), &TDBChartCrossTabEditor::StaticClass());
    EXPECT_EQ(Catalog.Editor(CatalogIndexOf(TPlainTestSource::StaticClass())), nullptr);

    Attach();
    UnRegisterClass(TDBChartCrossTabEditor::StaticClass());
    // The same catalog object found the editor a moment ago, so the lookup must follow the current
    // registration rather than a remembered result.
    EXPECT_EQ(Catalog.Editor(crossTab), nullptr);
    MakePage(*Parent);
    // A missing editor disables the button but does not hide it.
    EXPECT_TRUE(Page->EditButton()->isVisibleTo(Page.get()));
    EXPECT_FALSE(Page->EditButton()->isEnabled());

    // Also restores the registration for tests that run later in the same process.
    RegisterDBChartCrossTabEditor();
    Page->Reload();
    EXPECT_EQ(Catalog.Editor(crossTab), &TDBChartCrossTabEditor::StaticClass());
    EXPECT_TRUE(Page->EditButton()->isEnabled());
}

TEST_F(SourceCatalogTest, CreateSourceMakesOneOfTheClassOwnedAsAsked)
{
    TComponent* made = Catalog.CreateSource(CatalogIndexOf(TDBCrossTabSource::StaticClass()), Form);
    // Stops on null or another class, which keeps the static_cast below valid.
    ASSERT_NE(dynamic_cast<TDBCrossTabSource*>(made), nullptr);
    EXPECT_EQ(made->Owner(), Form);
    EXPECT_FALSE(static_cast<TDBCrossTabSource*>(made)->Active());
}

TEST_F(SourceCatalogTest, ANewCrossTabSetUpInItsEditorFillsTheSeries)
{
    OpenTable();
    Table->SetName(QStringLiteral("OrdersTable"));
    Parent = AddBarSeries();
    MakePage(*Parent);
    // Stands in for the user at the editor form, and must be set before New is clicked. The data
    // set is chosen before its fields, and Active comes last, when the source is fully described.
    // The parameter hides the fixture's Form inside the lambda.
    Page->ShowEditorForm = [](ISourceEditorForm& Form) {
        auto& editor = dynamic_cast<TDBChartCrossTabEditor&>(Form);
        editor.DataSetCombo()->setCurrentText(QStringLiteral("OrdersTable"));
        editor.GroupFieldCombo()->setCurrentText(QStringLiteral("ShipVIA"));
        editor.LabelFieldCombo()->setCurrentText(QStringLiteral("SaleDate"));
        editor.ValueFieldCombo()->setCurrentText(QStringLiteral("AmountPaid"));
        // A click toggles the box; a new source starts inactive, so one click turns it on.
        editor.ActiveCheck()->click();
    };
    Page->SourceList()->setCurrentRow(RowOf("CrossTab"));
    Page->NewButton()->click();

    auto* source = dynamic_cast<TDBCrossTabSource*>(Parent->DataSource());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->Name(), QStringLiteral("DBCrossTabSource1"));
    EXPECT_EQ(source->Owner(), Form);
    EXPECT_TRUE(source->Active());
    // The untitled entry comes first, then one series per ShipVIA value in the order the rows
    // bring them.
    EXPECT_EQ(ChartTitles(), QStringList({"", "UPS", "DHL"}));
    // UPS sold 10 on d1 and 7 on d2; DHL's 5 on d2 must not be mixed in.
    ExpectCells(*Detail().Items(0), {{"d1", 10, TPointKind::Value}, {"d2", 7, TPointKind::Value}});
    EXPECT_EQ(Page->CurrentClassRow(), RowOf("CrossTab"));
}

TEST_F(SourceCatalogTest, TheChartEditorShowsTheCrossTabAsTheSourceOfItsSeries)
{
    Attach();
    TChartEditor editor(*Chart);
    editor.SelectSeries(Chart->SeriesList().IndexOf(Parent));
    QTabWidget* pages = editor.SeriesPages();
    // Stays null if no tab has this caption or its widget is of another type, and the assertion
    // below then ends the test.
    TSeriesSourcePage* page = nullptr;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->tabText(i) == QStringLiteral("Data Source"))
            page = dynamic_cast<TSeriesSourcePage*>(pages->widget(i));
    ASSERT_NE(page, nullptr);
    // A row of -1 would make item() return null, which the next line dereferences.
    ASSERT_GE(page->CurrentClassRow(), 0);
    EXPECT_EQ(page->SourceList()->item(page->CurrentClassRow())->text(), QStringLiteral("CrossTab"));
    EXPECT_TRUE(page->EditButton()->isEnabled());
}

}  // namespace
