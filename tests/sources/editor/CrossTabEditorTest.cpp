// SPDX-License-Identifier: MIT
#include "../CrossTabFixture.h"

#include "platform/core/Exception.h"
#include "platform/core/MetaClass.h"
#include "platform/data/DataSet.h"
#include "platform/forms/Application.h"
#include "sources/editor/DBChartCrossTabEditor_p.h"
#include "sources/editor/SourceCatalog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// What a load leaves in a chart, in a form two loads can be compared by.
struct TPointShot {
    QString Label;
    double Value;
    bool Null;
    // Values compare exactly, without a tolerance: two loads of the same rows have to give the
    // same doubles.
    bool operator==(const TPointShot&) const = default;
};
// Two shots are equal only if the titles match and the points agree in number and order.
struct TSeriesShot {
    QString Title;
    std::vector<TPointShot> Points;
    bool operator==(const TSeriesShot&) const = default;
};

// Takes the null flag beside the value, so a null point stays distinct from a real one that holds
// the same number.
TSeriesShot SeriesShot(const TChartSeries& Series)
{
    TSeriesShot shot{Series.Title(), {}};
    for (int i = 0; i < Series.Count(); ++i)
        shot.Points.push_back({Series.Labels().Label(i), Series.MandatoryValueList()->Value(i), Series.IsNull(i)});
    return shot;
}

// The source series itself, then its group series.
std::vector<TSeriesShot> LoadShot(TChartSeries& Parent)
{
    // Everything is copied by value, so a shot outlives the group series, which go when the source
    // closes.
    std::vector<TSeriesShot> shots{SeriesShot(Parent)};
    for (TChartSeries* group : DetailOf(Parent))
        shots.push_back(SeriesShot(*group));
    return shots;
}

// UPS has two orders on d1, which is where the formulas part: Count gives 2, Sum 13, Min 3 and Max
// 10. The groups first appear as UPS, DHL, FedEx, the order in which the tests expect their
// titles.
const std::vector<TOrderRow> Orders = {
    {"UPS", "d1", 10.0}, {"DHL", "d2", 5.0},   {"UPS", "d2", 7.0},
    {"UPS", "d1", 3.0},  {"FedEx", "d3", 2.0}, {"DHL", "d1", 8.0},
};

// Turns any escaping error into its message, as the error box would show it.
class TErrorCatcher {
public:
    TErrorCatcher()
    {
        // The handler keeps a pointer to this object, so a catcher has to stay where it was made.
        // Only Exception and its descendants become messages; another type leaves the handler
        // again.
        Application.OnException = [this](TObject*, std::exception_ptr Error) {
            try {
                std::rethrow_exception(Error);
            } catch (const Exception& E) {
                Messages << E.Message();
            }
        };
    }
    // Clears the handler, which would otherwise point to a dead object. An earlier handler is not
    // brought back, so catchers cannot be nested.
    ~TErrorCatcher() { Application.OnException = nullptr; }
    QStringList Messages;
};

// OpenEditor hands Source on as it stands, so a test first calls Attach, or OpenTable and
// MakeSource, and only then opens the editor.
class CrossTabEditorTest : public TCrossTabFixture {
protected:
    void SetUp() override
    {
        TCrossTabFixture::SetUp();
        InstallSourceCatalog();
        MakeTable(Orders);
    }
    void TearDown() override
    {
        // The editor refers to Source, so it goes before the base fixture is torn down.
        Editor.reset();
        TCrossTabFixture::TearDown();
    }

    // The editor as the chart editor makes it: through the class the source names.
    TDBChartCrossTabEditor& OpenEditor()
    {
        const TMetaClass* cls = TDBCrossTabSource::StaticClass().Editor();
        EXPECT_NE(cls, nullptr);
        // The new holder is built before the assignment destroys an old one; a test that wants no
        // overlap resets Editor first.
        Editor = std::make_unique<TSourceEditorHolder>(*cls, Source);
        // The reference lasts as long as Editor holds this form. A form of another class makes the
        // cast throw, which fails the test.
        return dynamic_cast<TDBChartCrossTabEditor&>(Editor->Form());
    }

    // The same source settings loaded straight into a chart of its own.
    std::vector<TSeriesShot> DirectLoad(TGroupFormula Formula)
    {
        // A chart of its own keeps these series out of the titles a test reads from the fixture's
        // chart, while the shared table gives both loads the same rows.
        auto* chart = new TCustomChart(Form);
        auto* source = new TDBCrossTabSource(Form);
        source->SetGroupField(QStringLiteral("ShipVIA"));
        source->SetLabelField(QStringLiteral("SaleDate"));
        source->SetValueField(QStringLiteral("AmountPaid"));
        source->SetFormula(Formula);
        source->SetDataSet(Table);
        // Active with no series to fill yet; attaching the series below is what brings the points.
        source->SetActive(true);
        TChartSeries* series = chart->AddSeries(TBarSeries::StaticClass());
        series->SetDataSource(source);
        return LoadShot(*series);
    }

    static QStringList Items(const QComboBox* Combo)
    {
        QStringList items;
        for (int i = 0; i < Combo->count(); ++i)
            items << Combo->itemText(i);
        return items;
    }

    std::unique_ptr<TSourceEditorHolder> Editor;
};

TEST_F(CrossTabEditorTest, OpeningShowsTheSettingsAndChangesNothing)
{
    Attach();
    // Taken before the editor exists, so a setting written back while the controls are being
    // filled would show up as a difference.
    const auto before = LoadShot(*Parent);
    const int seriesBefore = Chart->SeriesCount();
    TDBChartCrossTabEditor& form = OpenEditor();

    EXPECT_EQ(form.Source(), Source);
    EXPECT_EQ(Items(form.GroupFieldCombo()), QStringList({"(none)", "OrderNo", "ShipVIA", "SaleDate", "AmountPaid"}));
    // A data set without a name is listed under its class name.
    EXPECT_EQ(form.DataSetCombo()->currentText(), Table->Name().isEmpty() ? Table->ClassName() : Table->Name());
    EXPECT_EQ(form.GroupFieldCombo()->currentText(), QStringLiteral("ShipVIA"));
    EXPECT_EQ(form.LabelFieldCombo()->currentText(), QStringLiteral("SaleDate"));
    EXPECT_EQ(form.ValueFieldCombo()->currentText(), QStringLiteral("AmountPaid"));
    EXPECT_EQ(form.FormulaCombo()->currentText(), QStringLiteral("Sum"));
    EXPECT_TRUE(form.CaseSensitiveCheck()->isChecked());
    EXPECT_TRUE(form.ActiveCheck()->isChecked());
    EXPECT_TRUE(Source->Active());
    EXPECT_EQ(LoadShot(*Parent), before);
    EXPECT_EQ(Chart->SeriesCount(), seriesBefore);
}

TEST_F(CrossTabEditorTest, AFieldNameTheDataSetLacksStaysShownAsItIs)
{
    OpenTable();
    MakeSource();
    // The combo must take in a name that is not among the fields. Falling back to another item
    // could write that item to the source and lose the setting just by opening the editor.
    Source->SetLabelField(QStringLiteral("Gone"));
    TDBChartCrossTabEditor& form = OpenEditor();
    EXPECT_EQ(form.LabelFieldCombo()->currentText(), QStringLiteral("Gone"));
    EXPECT_EQ(Source->LabelField(), QStringLiteral("Gone"));
}

class CrossTabEditorFormulaTest : public CrossTabEditorTest, public ::testing::WithParamInterface<TGroupFormula> {};

TEST_P(CrossTabEditorFormulaTest, ANewFormulaClosesTheSourceAndActivatingLoadsAsADirectLoadWould)
{
    const TGroupFormula formula = GetParam();
    Attach();
    const auto expected = DirectLoad(formula);
    // The fixture's own load by Sum, kept as a contrast: the check against it at the end shows
    // that the new formula took effect and the old points did not simply come back.
    const auto summed = LoadShot(*Parent);
    TDBChartCrossTabEditor& form = OpenEditor();

    // The combo lists the formulas in the order of the enum, so the enum value serves as the
    // index.
    form.FormulaCombo()->setCurrentIndex(static_cast<int>(formula));
    EXPECT_EQ(Source->Formula(), formula);
    EXPECT_FALSE(Source->Active());
    EXPECT_FALSE(form.ActiveCheck()->isChecked());
    // Closed: the chart shows nothing new, the group series are gone.
    EXPECT_EQ(Detail().Count(), 0);
    EXPECT_EQ(Parent->Count(), 0);
    // Only the parent is left, and its title is empty.
    EXPECT_EQ(ChartTitles(), QStringList({""}));

    form.ActiveCheck()->click();
    EXPECT_TRUE(Source->Active());
    EXPECT_TRUE(form.ActiveCheck()->isChecked());
    EXPECT_EQ(LoadShot(*Parent), expected);
    EXPECT_NE(LoadShot(*Parent), summed);
    EXPECT_EQ(ChartTitles(), QStringList({"", "UPS", "DHL", "FedEx"}));
}

// Indexed by the enum value, so the names must follow the order of TGroupFormula.
std::string FormulaName(const ::testing::TestParamInfo<TGroupFormula>& Info)
{
    static const char* const names[] = {"Count", "Sum", "Min", "Max"};
    return names[Info.param];
}

// Sum is left out because the source already uses it: choosing it again would be no change, and
// its load could not differ from the first one.
INSTANTIATE_TEST_SUITE_P(Formulas, CrossTabEditorFormulaTest, ::testing::Values(gfCount, gfMin, gfMax), FormulaName);

TEST_F(CrossTabEditorTest, EverySettingClosesTheSourceWhenChangedAndTheNewOneLoadsOnActivation)
{
    struct TCase {
        const char* Name;
        std::function<void(TDBChartCrossTabEditor&)> Change;
        // Looks at Source when called, not when the table of cases is built, because Attach runs
        // only inside the loop.
        std::function<bool()> Stored;
        QStringList TitlesAfterActivation;
    };
    // Without a group field, all orders form one series titled after the value field. No two
    // methods in Orders differ by case alone, so the case-insensitive load keeps the same three
    // groups, and that case is about storing the setting and closing the source.
    const std::vector<TCase> cases = {
        {"no group field",
         [](auto& F) { F.GroupFieldCombo()->setCurrentIndex(0); },
         [this] { return Source->GroupField().isEmpty(); },
         {"", "AmountPaid"}},
        {"another label field",
         [](auto& F) { F.LabelFieldCombo()->setCurrentText(QStringLiteral("OrderNo")); },
         [this] { return Source->LabelField() == QStringLiteral("OrderNo"); },
         {"", "UPS", "DHL", "FedEx"}},
        {"another value field",
         [](auto& F) { F.ValueFieldCombo()->setCurrentText(QStringLiteral("OrderNo")); },
         [this] { return Source->ValueField() == QStringLiteral("OrderNo"); },
         {"", "UPS", "DHL", "FedEx"}},
        {"case insensitive",
         [](auto& F) { F.CaseSensitiveCheck()->click(); },
         [this] { return !Source->CaseSensitive(); },
         {"", "UPS", "DHL", "FedEx"}},
        {"group by the dates",
         [](auto& F) { F.GroupFieldCombo()->setCurrentText(QStringLiteral("SaleDate")); },
         [this] { return Source->GroupField() == QStringLiteral("SaleDate"); },
         {"", "d1", "d2", "d3"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Editor.reset();
        Attach();
        TDBChartCrossTabEditor& form = OpenEditor();
        c.Change(form);
        EXPECT_TRUE(c.Stored());
        EXPECT_FALSE(Source->Active());
        EXPECT_FALSE(form.ActiveCheck()->isChecked());
        EXPECT_EQ(Detail().Count(), 0);
        form.ActiveCheck()->click();
        EXPECT_TRUE(Source->Active());
        EXPECT_EQ(ChartTitles(), c.TitlesAfterActivation);
        // The next case gets a chart of its own.
        Editor.reset();
        Parent->Free();
        // Cleared so that nothing reaches the freed series through the fixture.
        Parent = nullptr;
    }
}

TEST_F(CrossTabEditorTest, ALoadThatFailsIsReportedAndTheSourceStaysOff)
{
    OpenTable();
    MakeSource();
    Source->SetLabelField(QStringLiteral("Gone"));
    Parent = AddBarSeries();
    // The source is not active yet, so attaching loads nothing and the wrong field name goes
    // unnoticed until the click.
    Parent->SetDataSource(Source);
    TDBChartCrossTabEditor& form = OpenEditor();
    TErrorCatcher errors;

    // The error arrives through the application's handler and not as an exception in the test,
    // hence the catcher.
    form.ActiveCheck()->click();
    EXPECT_EQ(errors.Messages, QStringList({"Field 'Gone' not found"}));
    EXPECT_FALSE(Source->Active());
    // The click has ticked the box before the load fails, so the form has to take the tick back to
    // agree with the source.
    EXPECT_FALSE(form.ActiveCheck()->isChecked());
}

TEST_F(CrossTabEditorTest, ChoosingTheDataSetAmongTheOwnersOnes)
{
    OpenTable();
    Table->SetName(QStringLiteral("OrdersTable"));
    // Never opened, so it can be chosen but has no fields to list.
    auto* other = new TTable(Form);
    other->SetName(QStringLiteral("OtherTable"));
    MakeSource();
    TDBChartCrossTabEditor& form = OpenEditor();
    // Here the entry for no data set comes last, while the group field combo has it first, at
    // index 0.
    EXPECT_EQ(Items(form.DataSetCombo()), QStringList({"OrdersTable", "OtherTable", "(none)"}));
    EXPECT_EQ(form.DataSetCombo()->currentText(), QStringLiteral("OrdersTable"));

    form.DataSetCombo()->setCurrentText(QStringLiteral("OtherTable"));
    EXPECT_EQ(Source->DataSet(), other);
    // Closed, so it has no fields to offer; the names chosen before stay.
    EXPECT_EQ(form.GroupFieldCombo()->currentText(), QStringLiteral("ShipVIA"));

    form.DataSetCombo()->setCurrentText(QStringLiteral("(none)"));
    EXPECT_EQ(Source->DataSet(), nullptr);

    // The open form has to drop a data set that is freed, even one that is not the current choice.
    other->Free();
    EXPECT_EQ(Items(form.DataSetCombo()), QStringList({"OrdersTable", "(none)"}));
}

TEST_F(CrossTabEditorTest, ASourceThatGoesLeavesTheFormEmptyAndClosed)
{
    Attach();
    TDBChartCrossTabEditor& form = OpenEditor();
    form.Dialog()->show();
    Source->Free();
    // The form learns by itself that the source has gone, but the fixture's plain pointer would
    // dangle.
    Source = nullptr;
    EXPECT_EQ(form.Source(), nullptr);
    EXPECT_FALSE(form.Dialog()->isVisible());
    EXPECT_FALSE(form.FormulaCombo()->isEnabled());
    form.FormulaCombo()->setCurrentIndex(0);  // nothing to write to, and no crash
}

TEST_F(CrossTabEditorTest, AnythingButACrossTabSourceIsRefused)
{
    OpenTable();
    const TMetaClass* cls = TDBCrossTabSource::StaticClass().Editor();
    ASSERT_NE(cls, nullptr);
    try {
        // The refusal comes from the holder's constructor, so the line after it is reached only if
        // the table was accepted.
        TSourceEditorHolder holder(*cls, Table);
        FAIL() << "a table was taken as a cross-tab source";
    } catch (const EComponentError& E) {
        EXPECT_EQ(E.Message(), QStringLiteral("TTable is not a cross-tab source"));
    }
}

TEST_F(CrossTabEditorTest, KeyboardAloneSuffices)
{
    Attach();
    TDBChartCrossTabEditor& form = OpenEditor();
    QDialog* dialog = form.Dialog();
    // The expected Tab order, which is also the list of controls that need a hint.
    const std::vector<QWidget*> order = {form.DataSetCombo(),    form.GroupFieldCombo(), form.LabelFieldCombo(),
                                         form.ValueFieldCombo(), form.FormulaCombo(),    form.CaseSensitiveCheck(),
                                         form.ActiveCheck(),     form.CloseButton()};
    {
        SCOPED_TRACE("hints, and Tab walks the controls in order");
        for (QWidget* w : order)
            EXPECT_FALSE(w->toolTip().isEmpty()) << w->metaObject()->className();
        dialog->show();
        // Qt reports a focus widget only within the active window, so the dialog is activated
        // before the first control gets the focus.
        QApplication::setActiveWindow(dialog);
        order.front()->setFocus();
        for (size_t i = 1; i < order.size(); ++i) {
            // The key goes to whichever widget has the focus now, so each step starts from where
            // the last one really ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
        }
        dialog->hide();
    }
    {
        SCOPED_TRACE("mnemonics: every combo has a labelled buddy, all letters differ");
        QString letters;
        // Gives the letter after the first ampersand in upper case, so that two mnemonics
        // differing only in case count as the same. Without one it gives a null character, which
        // the check below finds.
        auto letterOf = [](const QString& Text) {
            const int at = static_cast<int>(Text.indexOf(QLatin1Char('&')));
            return at >= 0 && at + 1 < Text.size() ? Text.at(at + 1).toUpper() : QChar();
        };
        for (QLabel* label : dialog->findChildren<QLabel*>())
            if (label->buddy())
                letters += letterOf(label->text());
        for (QAbstractButton* button :
             {static_cast<QAbstractButton*>(form.CaseSensitiveCheck()),
              static_cast<QAbstractButton*>(form.ActiveCheck()), static_cast<QAbstractButton*>(form.CloseButton())})
            letters += letterOf(button->text());
        // Five combos, through their labels, and three buttons make eight letters.
        EXPECT_EQ(letters.size(), 8);
        EXPECT_FALSE(letters.contains(QChar()));
        for (QChar c : letters)
            EXPECT_EQ(letters.count(c), 1) << QString(c).toStdString();
    }
    struct TCase {
        const char* Name;
        Qt::Key Key;
        int Result;
    };
    for (const TCase& c :
         {TCase{"Escape", Qt::Key_Escape, QDialog::Rejected}, TCase{"Enter", Qt::Key_Return, QDialog::Accepted}}) {
        SCOPED_TRACE(c.Name);
        // Neither Rejected, which is 0, nor Accepted, which is 1, so a result left over from an
        // earlier close cannot pass for this one.
        dialog->setResult(-1);
        dialog->show();
        // The keys are sent to a combo, not to the dialog, to show that they still close it from
        // there.
        form.FormulaCombo()->setFocus();
        QTest::keyClick(form.FormulaCombo(), c.Key);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), c.Result);
    }
    {
        SCOPED_TRACE("space on the focused Active box switches the source");
        dialog->show();
        form.ActiveCheck()->setFocus();
        QTest::keyClick(form.ActiveCheck(), Qt::Key_Space);
        // Attach left the source active, so one press switches it off.
        EXPECT_FALSE(Source->Active());
        dialog->hide();
    }
}

TEST_F(CrossTabEditorTest, ShownModallyOverTheActiveWindowWhichNeverOwnsIt)
{
    Attach();
    TDBChartCrossTabEditor& form = OpenEditor();
    auto over = std::make_unique<QWidget>();
    over->show();
    QApplication::setActiveWindow(over.get());
    QWidget* parentWhileShown = nullptr;
    // ShowModal does not return until the dialog closes, so the look at its parent and the closing
    // are queued beforehand and run from the modal event loop.
    QTimer::singleShot(0, form.Dialog(), [&] {
        parentWhileShown = form.Dialog()->parentWidget();
        form.Dialog()->reject();
    });
    form.ShowModal();
    EXPECT_EQ(parentWhileShown, over.get());
    // A Qt parent deletes its children, so the borrowed parent must be given back before the
    // window is destroyed below.
    EXPECT_EQ(form.Dialog()->parentWidget(), nullptr);
    // The window going first leaves the dialog to the editor.
    over.reset();
    EXPECT_NE(form.Dialog(), nullptr);
    // The form still writes to the source after the window it was shown over has gone.
    form.FormulaCombo()->setCurrentIndex(static_cast<int>(gfCount));
    EXPECT_EQ(Source->Formula(), gfCount);
}

}  // namespace
