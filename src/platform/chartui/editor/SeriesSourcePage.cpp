// SPDX-License-Identifier: MIT
#include "platform/chartui/editor/SeriesSourcePage.h"

#include "platform/chart/ChartSeries.h"
#include "platform/chart/SourceClassCatalog.h"
#include "platform/chartui/editor/ChartEditor.h"
#include "platform/core/Component.h"
#include "platform/core/Exception.h"
#include "platform/core/MetaClass.h"
#include "platform/core/TryFinally.h"
#include "platform/forms/Application.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// An unnamed component shows under its class name, so the "Current:" label has something to say
// for it too.
QString ComponentCaption(const TComponent& Component)
{
    return Component.Name().isEmpty() ? Component.ClassName() : Component.Name();
}

// "TDBCrossTabSource" -> "DBCrossTabSource", the stem of a new source's name.
QString NameStem(const QString& ClassName)
{
    // The length test keeps a class named just "T" whole, so cutting the prefix cannot leave an
    // empty stem.
    return ClassName.startsWith(QLatin1Char('T')) && ClassName.size() > 1 ? ClassName.mid(1) : ClassName;
}
}  // namespace

TSeriesSourcePage::TSeriesSourcePage(TChartSeries& Series, QWidget* Parent) : QWidget(Parent), FSeries(Series)
{
    ShowEditorForm = [](ISourceEditorForm& Form) { Form.ShowModal(); };

    auto* caption = new QLabel(QCoreApplication::translate("SeriesSourcePage", "&Sources:"), this);
    FList = new QListWidget(this);
    caption->setBuddy(FList);
    FList->setToolTip(
        QCoreApplication::translate("SeriesSourcePage", "The kinds of data source that can feed this series"));
    FCurrent = new QLabel(this);
    FCurrent->setToolTip(QCoreApplication::translate("SeriesSourcePage", "The data source that feeds this series now"));
    FNew = new QPushButton(QCoreApplication::translate("SeriesSourcePage", "&New..."), this);
    FNew->setToolTip(
        QCoreApplication::translate("SeriesSourcePage", "Make a new data source of the selected kind for this series"));
    FEdit = new QPushButton(QCoreApplication::translate("SeriesSourcePage", "&Edit..."), this);
    FEdit->setToolTip(
        QCoreApplication::translate("SeriesSourcePage", "Change the settings of this series' data source"));
    FDelete = new QPushButton(QCoreApplication::translate("SeriesSourcePage", "&Delete"), this);
    FDelete->setToolTip(QCoreApplication::translate("SeriesSourcePage", "Take the data source off this series"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in
    // another field of the chart editor could then click one of these.
    for (QPushButton* button : {FNew, FEdit, FDelete})
        button->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FNew);
    buttons->addWidget(FEdit);
    buttons->addWidget(FDelete);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption);
    layout->addWidget(FList, 1);
    layout->addWidget(FCurrent);
    layout->addLayout(buttons);
    setTabOrder(FList, FNew);
    setTabOrder(FNew, FEdit);
    setTabOrder(FEdit, FDelete);

    connect(FList, &QListWidget::currentRowChanged, this, [this](int) { ShowButtons(); });
    // The clicks go through Guarded, while code that calls NewSource, EditSource or DeleteSource
    // directly gets the exception itself.
    connect(FNew, &QPushButton::clicked, this, [this] { Guarded([this] { NewSource(); }); });
    connect(FEdit, &QPushButton::clicked, this, [this] { Guarded([this] { EditSource(); }); });
    connect(FDelete, &QPushButton::clicked, this, [this] { Guarded([this] { DeleteSource(); }); });
    // Comes last because it fills the list and the label and sets the state of the buttons, so all
    // of them must exist by now.
    Reload();
}

void TSeriesSourcePage::Reload()
{
    // Clearing and refilling the list would emit currentRowChanged while FRows and FCurrentRow are
    // only half rebuilt, and ShowButtons would read them in that state.
    const QSignalBlocker quiet(FList);
    FList->clear();
    FRows.clear();
    FCurrentRow = -1;
    TComponent* source = FSeries.DataSource();
    if (ISourceClassCatalog* catalog = SourceClassCatalog()) {
        for (int i = 0; i < catalog->Count(); ++i) {
            // Skipped classes make rows and catalog indexes differ. With classes 0, 1 and 2 and
            // class 1 unavailable, FRows becomes {0, 2}, so row 1 stands for index 2.
            if (!catalog->Available(i, FSeries.ParentChart()))
                continue;
            // The size of FRows before the push is the row this class is about to get. The first
            // class that accepts the series wins, and a series without a source has no current
            // row.
            if (FCurrentRow < 0 && source && catalog->HasSeries(i, &FSeries))
                FCurrentRow = static_cast<int>(FRows.size());
            FRows.push_back(i);
            FList->addItem(catalog->Description(i));
        }
    }
    // Each reload moves the selection to the class of the series' source. With -1 nothing is
    // selected.
    FList->setCurrentRow(FCurrentRow);
    FCurrent->setText(
        source ? QCoreApplication::translate("SeriesSourcePage", "Current: %1").arg(ComponentCaption(*source))
               : QCoreApplication::translate("SeriesSourcePage", "Current: none"));
    // Called by hand, since the blocked list did not report its new row.
    ShowButtons();
}

int TSeriesSourcePage::CatalogIndexAt(int Row) const
{
    // A list without a selection reports row -1, which comes out here as index -1, so callers need
    // to test only the index.
    return Row >= 0 && Row < static_cast<int>(FRows.size()) ? FRows[static_cast<size_t>(Row)] : -1;
}

const TMetaClass* TSeriesSourcePage::EditorAt(int Row) const
{
    const int index = CatalogIndexAt(Row);
    ISourceClassCatalog* catalog = SourceClassCatalog();
    return index >= 0 && catalog ? catalog->Editor(index) : nullptr;
}

void TSeriesSourcePage::ShowButtons()
{
    const int row = FList->currentRow();
    const int index = CatalogIndexAt(row);
    ISourceClassCatalog* catalog = SourceClassCatalog();
    const bool offered = index >= 0 && catalog && catalog->HasNew(index);
    // Testing offered first matters: with nothing selected and no current class both rows are -1
    // and would compare equal.
    const bool ownSource = offered && row == FCurrentRow;
    for (QPushButton* button : {FNew, FEdit, FDelete})
        button->setVisible(offered);
    FNew->setEnabled(offered);
    FEdit->setEnabled(ownSource && EditorAt(row) != nullptr);
    FDelete->setEnabled(ownSource);
}

void TSeriesSourcePage::NewSource()
{
    // Checked again although the button is hidden in these cases, because the method is public and
    // can be called with any selection.
    const int index = CatalogIndexAt(FList->currentRow());
    ISourceClassCatalog* catalog = SourceClassCatalog();
    if (index < 0 || !catalog || !catalog->HasNew(index))
        return;
    // The series' owner keeps the source, as it keeps the series; an unowned series
    // keeps it itself, and hands it on should the source move.
    TComponent* owner = FSeries.Owner() ? FSeries.Owner() : &FSeries;
    TComponent* source = catalog->CreateSource(index, owner);
    // The inner step frees the new source if naming or attaching it fails. The outer one reloads
    // in either case, so the page shows what the series really holds.
    TryFinally(
        [&] {
            TryOrUndo(
                [&] {
                    // The name must be unique within the same owner that CreateSource was given,
                    // hence the shared variable.
                    source->SetName(UniqueComponentName(owner, NameStem(source->ClassName())));
                    FSeries.SetDataSource(source);
                },
                [&] { source->Free(); });
        },
        [&] { Reload(); });
    // Looked up by the catalog index taken at the start, not by row, because Reload may have moved
    // the selection.
    if (const TMetaClass* editor = catalog->Editor(index))
        OpenEditor(*editor);
}

void TSeriesSourcePage::EditSource()
{
    // Edits only while the series' own class is selected. A selection on another class does
    // nothing, even though the series has a source.
    if (FCurrentRow < 0 || FList->currentRow() != FCurrentRow)
        return;
    if (const TMetaClass* editor = EditorAt(FCurrentRow))
        OpenEditor(*editor);
}

void TSeriesSourcePage::DeleteSource()
{
    if (FCurrentRow < 0 || FList->currentRow() != FCurrentRow)
        return;
    // Detached, not freed: whoever owns the source may still hold it.
    FSeries.SetDataSource(nullptr);
    Reload();
}

void TSeriesSourcePage::OpenEditor(const TMetaClass& EditorClass)
{
    // The form may have changed or replaced the source, also when it failed.
    TryFinally(
        [&] {
            // Made inside the work step, so the holder is gone before Reload runs. If
            // ShowEditorForm is empty, the holder is made and dropped with nothing shown.
            TSourceEditorHolder editor(EditorClass, FSeries.DataSource());
            if (ShowEditorForm)
                ShowEditorForm(editor.Form());
        },
        [&] { Reload(); });
}

void TSeriesSourcePage::Guarded(const std::function<void()>& Work)
{
    try {
        Work();
    } catch (...) {
        // Called within the catch block, where the exception being handled is still the current
        // one.
        Application.HandleException(nullptr);
    }
}

void RegisterSeriesSourcePage()
{
    // A local static is initialised once, so the page is registered on the first call and later
    // calls add no second tab.
    static const bool registered = [] {
        RegisterChartEditorSeriesPage({[] { return QCoreApplication::translate("SeriesSourcePage", "Data Source"); },
                                       [](TChartSeries& Series, QWidget* Parent) {
                                           return static_cast<QWidget*>(new TSeriesSourcePage(Series, Parent));
                                       }});
        return true;
    }();
    (void)registered;
}
