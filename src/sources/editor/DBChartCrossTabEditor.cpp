// SPDX-License-Identifier: MIT
#include "sources/editor/DBChartCrossTabEditor_p.h"

#include "platform/core/Exception.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/forms/Application.h"
#include "sources/crosstab/DBCrossTabSource.h"

// This layer reaches Qt Widgets through the qualified paths; the widget library itself is
// linked by the programs and tests that show the dialog.
#include <QCoreApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

// Shows the settings of one cross-tab source in a dialog and writes a change to the source as soon
// as a control reports it. SetEditedSource chooses the source and ShowModal runs the dialog; a
// control's handler hands its setter to Apply, which then has LoadSettings read the controls back
// from the source. FLoading is true while code fills the controls, so their signals are not taken
// for the user's choices. A data set's position in FDataSets is also its index in the data set
// box. Free notifications tell the editor when the source or a listed data set goes.
CC_DEFINE_CLASS(TDBChartCrossTabEditor, TComponent)

namespace {
QString CaptionOf(const TComponent& Component)
{
    return Component.Name().isEmpty() ? Component.ClassName() : Component.Name();
}

// In the order of TGroupFormula.
const QStringList& FormulaNames()
{
    // Translated at the first call and kept, so a translator installed later does not change these
    // names. The box index is cast to and from TGroupFormula, so moving an entry here would select
    // another formula.
    static const QStringList names = {QCoreApplication::translate("CrossTabEditor", "Count"),
                                      QCoreApplication::translate("CrossTabEditor", "Sum"),
                                      QCoreApplication::translate("CrossTabEditor", "Minimum"),
                                      QCoreApplication::translate("CrossTabEditor", "Maximum")};
    return names;
}

// The buddy makes the letter after the ampersand in Text a shortcut that moves the focus to Buddy.
QLabel* BuddyLabel(const QString& Text, QWidget* Buddy, QWidget* Parent)
{
    auto* label = new QLabel(Text, Parent);
    label->setBuddy(Buddy);
    return label;
}
}  // namespace

TDBChartCrossTabEditor::TDBChartCrossTabEditor(TComponent* AOwner) : TComponent(AOwner)
{
    BuildDialog();
}

TDBChartCrossTabEditor::~TDBChartCrossTabEditor() = default;

// The dialog is the parent of the controls and the context of the connections, so both end with
// it. The handlers capture this and read the member pointers set here.
void TDBChartCrossTabEditor::BuildDialog()
{
    FDialog = std::make_unique<QDialog>();
    QDialog* dialog = FDialog.get();
    dialog->setWindowTitle(QStringLiteral("CrossTab"));
    dialog->setMinimumWidth(340);

    FDataSetCombo = new QComboBox(dialog);
    FDataSetCombo->setToolTip(
        QCoreApplication::translate("CrossTabEditor", "The data set whose records are cross-tabulated"));
    FGroupCombo = new QComboBox(dialog);
    FGroupCombo->setToolTip(
        QCoreApplication::translate("CrossTabEditor", "Each distinct text of this field becomes one series"));
    FLabelCombo = new QComboBox(dialog);
    FLabelCombo->setToolTip(
        QCoreApplication::translate("CrossTabEditor",
                                    "Each distinct text of this field becomes one point of every series"));
    FValueCombo = new QComboBox(dialog);
    FValueCombo->setToolTip(
        QCoreApplication::translate("CrossTabEditor", "The field whose values are counted, added up or compared"));
    FFormulaCombo = new QComboBox(dialog);
    FFormulaCombo->addItems(FormulaNames());
    FFormulaCombo->setToolTip(
        QCoreApplication::translate("CrossTabEditor", "What a point holds of the values of its records"));
    FCaseCheck = new QCheckBox(QCoreApplication::translate("CrossTabEditor", "Case &sensitive"), dialog);
    FCaseCheck->setToolTip(
        QCoreApplication::translate("CrossTabEditor",
                                    "Texts that differ only in letter case make separate series and points"));
    FActiveCheck = new QCheckBox(QCoreApplication::translate("CrossTabEditor", "&Active"), dialog);
    FActiveCheck->setToolTip(QCoreApplication::translate(
        "CrossTabEditor", "Fill the series from the data set; a changed setting switches this off until ticked again"));

    // Made without a parent; adding it to the dialog's layout below hands over its ownership.
    auto* form = new QFormLayout;
    form->addRow(BuddyLabel(QCoreApplication::translate("CrossTabEditor", "&Data set:"), FDataSetCombo, dialog),
                 FDataSetCombo);
    form->addRow(BuddyLabel(QCoreApplication::translate("CrossTabEditor", "&Group field:"), FGroupCombo, dialog),
                 FGroupCombo);
    form->addRow(BuddyLabel(QCoreApplication::translate("CrossTabEditor", "&Label field:"), FLabelCombo, dialog),
                 FLabelCombo);
    form->addRow(BuddyLabel(QCoreApplication::translate("CrossTabEditor", "&Value field:"), FValueCombo, dialog),
                 FValueCombo);
    form->addRow(BuddyLabel(QCoreApplication::translate("CrossTabEditor", "&Formula:"), FFormulaCombo, dialog),
                 FFormulaCombo);
    form->addRow(QString(), FCaseCheck);
    form->addRow(QString(), FActiveCheck);

    // Changes are applied as they are made, so Enter and Escape both just close.
    auto* buttons = new QDialogButtonBox(dialog);
    FCloseButton = buttons->addButton(QCoreApplication::translate("CrossTabEditor", "Cl&ose"),
                                      QDialogButtonBox::AcceptRole);
    FCloseButton->setDefault(true);
    FCloseButton->setToolTip(
        QCoreApplication::translate("CrossTabEditor", "Close this dialog; the changes are already made"));
    // Only the accept role needs a connection: QDialog itself turns Escape into a reject.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);

    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Links neighbours pair by pair, so Tab follows the order of this array whatever order the
    // widgets were made in.
    QWidget* order[] = {FDataSetCombo, FGroupCombo, FLabelCombo,  FValueCombo,
                        FFormulaCombo, FCaseCheck,  FActiveCheck, FCloseButton};
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // An index of -1 means the box has no current entry, which is no choice of the user's.
    QObject::connect(FDataSetCombo, &QComboBox::currentIndexChanged, dialog, [this](int Index) {
        if (FLoading || Index < 0)
            return;
        // The entry past the last data set is "(none)": with two data sets, indexes 0 and 1 pick
        // one and index 2 gives null, which unbinds the source.
        TDataSet* chosen = Index < FDataSets.size() ? FDataSets.at(Index) : nullptr;
        Apply([chosen](TDBCrossTabSource& Source) { Source.SetDataSet(chosen); });
    });
    // A field box's first entry is "(none)", an empty field name.
    auto fieldOf = [](QComboBox* Combo) { return Combo->currentIndex() <= 0 ? QString() : Combo->currentText(); };
    // The name is read from the box before Apply runs, because Apply ends by clearing and
    // refilling this same box.
    QObject::connect(FGroupCombo, &QComboBox::currentIndexChanged, dialog, [this, fieldOf](int) {
        if (!FLoading)
            Apply([name = fieldOf(FGroupCombo)](TDBCrossTabSource& Source) { Source.SetGroupField(name); });
    });
    QObject::connect(FLabelCombo, &QComboBox::currentIndexChanged, dialog, [this, fieldOf](int) {
        if (!FLoading)
            Apply([name = fieldOf(FLabelCombo)](TDBCrossTabSource& Source) { Source.SetLabelField(name); });
    });
    QObject::connect(FValueCombo, &QComboBox::currentIndexChanged, dialog, [this, fieldOf](int) {
        if (!FLoading)
            Apply([name = fieldOf(FValueCombo)](TDBCrossTabSource& Source) { Source.SetValueField(name); });
    });
    QObject::connect(FFormulaCombo, &QComboBox::currentIndexChanged, dialog, [this](int Index) {
        if (!FLoading && Index >= 0)
            Apply([Index](TDBCrossTabSource& Source) { Source.SetFormula(static_cast<TGroupFormula>(Index)); });
    });
    QObject::connect(FCaseCheck, &QCheckBox::toggled, dialog, [this](bool On) {
        if (!FLoading)
            Apply([On](TDBCrossTabSource& Source) { Source.SetCaseSensitive(On); });
    });
    QObject::connect(FActiveCheck, &QCheckBox::toggled, dialog, [this](bool On) {
        if (!FLoading)
            Apply([On](TDBCrossTabSource& Source) { Source.SetActive(On); });
    });
    LoadSettings();
}

void TDBChartCrossTabEditor::SetEditedSource(TComponent* Source)
{
    // The cast gives null both for no source and for a component of another class, so Source is
    // tested as well to tell them apart. The refusal comes before anything is changed, so the
    // editor keeps the source it had.
    auto* crossTab = dynamic_cast<TDBCrossTabSource*>(Source);
    if (Source && !crossTab)
        throw EComponentError(QCoreApplication::translate("DBChartCrossTabEditor", "%1 is not a cross-tab source")
                                  .arg(CaptionOf(*Source)));
    if (crossTab == FSource)
        return;
    // The old source must stop reporting to this editor before the pointer to it is replaced.
    if (FSource)
        FSource->RemoveFreeNotification(this);
    FSource = crossTab;
    if (FSource) {
        FSource->FreeNotification(this);
        FDialog->setWindowTitle(QStringLiteral("CrossTab: %1").arg(CaptionOf(*FSource)));
    }
    LoadSettings();
}

// Lists the data sets that share the source's owner, in the owner's order. Without a source the
// list is empty.
QList<TDataSet*> TDBChartCrossTabEditor::CandidateDataSets() const
{
    QList<TDataSet*> sets;
    if (!FSource)
        return sets;
    if (TComponent* owner = FSource->Owner())
        for (int i = 0; i < owner->ComponentCount(); ++i)
            if (auto* set = dynamic_cast<TDataSet*>(owner->Components(i)))
                sets << set;
    // A data set with another owner, or none, is added at the end, so the one in use is listed and
    // LoadSettings can find its index.
    if (FSource->DataSet() && !sets.contains(FSource->DataSet()))
        sets << FSource->DataSet();
    return sets;
}

void TDBChartCrossTabEditor::FillFieldCombo(QComboBox* Combo, const QStringList& Fields, const QString& Current)
{
    Combo->clear();
    Combo->addItem(QCoreApplication::translate("CrossTabEditor", "(none)"));
    Combo->addItems(Fields);
    // A name the data set does not show (closed, or not a field of it) stays visible as
    // it is, so that opening the editor changes nothing.
    int index = 0;
    if (!Current.isEmpty()) {
        // This match ignores case: with the fields Region and Month, "month" selects index 2,
        // after "(none)" and Region. "Year" is not found and is appended as index 3.
        index = Combo->findText(Current, Qt::MatchFixedString);
        if (index < 0) {
            Combo->addItem(Current);
            index = Combo->count() - 1;
        }
    }
    Combo->setCurrentIndex(index);
}

// Makes the dialog mirror the source as it is now. It can run inside a control's own signal, by
// way of Apply, and FLoading keeps the refilling from starting another write.
void TDBChartCrossTabEditor::LoadSettings()
{
    FLoading = true;
    // The notifications of the old list are withdrawn before the list is replaced, since
    // afterwards nothing would say which data sets had been asked.
    for (TDataSet* set : std::as_const(FDataSets))
        set->RemoveFreeNotification(this);
    FDataSets = CandidateDataSets();
    FDataSetCombo->clear();
    for (TDataSet* set : std::as_const(FDataSets)) {
        // Asked for each listed data set, not only the one in use, because FDataSets holds plain
        // pointers that must be dropped when a data set is freed.
        set->FreeNotification(this);
        FDataSetCombo->addItem(CaptionOf(*set));
    }
    FDataSetCombo->addItem(QCoreApplication::translate("CrossTabEditor", "(none)"));

    TDataSet* dataSet = FSource ? FSource->DataSet() : nullptr;
    // "(none)" was added last, so its index is the count less one: 2 when two data sets are
    // listed.
    FDataSetCombo->setCurrentIndex(dataSet ? static_cast<int>(FDataSets.indexOf(dataSet)) : FDataSetCombo->count() - 1);
    QStringList fields;
    if (dataSet)
        for (int i = 0; i < dataSet->Fields().Count(); ++i)
            fields << dataSet->Fields()[i]->FieldName();
    FillFieldCombo(FGroupCombo, fields, FSource ? FSource->GroupField() : QString());
    FillFieldCombo(FLabelCombo, fields, FSource ? FSource->LabelField() : QString());
    FillFieldCombo(FValueCombo, fields, FSource ? FSource->ValueField() : QString());
    // Without a source the controls show Sum, case sensitive and not active, and are disabled
    // below.
    FFormulaCombo->setCurrentIndex(FSource ? static_cast<int>(FSource->Formula()) : static_cast<int>(gfSum));
    FCaseCheck->setChecked(FSource ? FSource->CaseSensitive() : true);
    FActiveCheck->setChecked(FSource && FSource->Active());
    EnableSettings(FSource != nullptr);
    FLoading = false;
}

// The Close button is left out, so the dialog can be closed even when there is nothing to edit.
void TDBChartCrossTabEditor::EnableSettings(bool On)
{
    for (QWidget* control : std::initializer_list<QWidget*>{FDataSetCombo, FGroupCombo, FLabelCombo, FValueCombo,
                                                            FFormulaCombo, FCaseCheck, FActiveCheck})
        control->setEnabled(On);
}

// The one path by which the controls write to the source. Without a source it does nothing.
void TDBChartCrossTabEditor::Apply(const std::function<void(TDBCrossTabSource&)>& Write)
{
    if (!FSource)
        return;
    try {
        Write(*FSource);
    } catch (...) {
        // Not into Qt's event loop: the error box shows it, the controls show the outcome.
        Application.HandleException(this);
    }
    // Runs after a failure too, so a refused value does not stay on show. It reloads every control
    // because one setter can change another setting: a changed field, for example, can switch
    // Active off.
    LoadSettings();
}

void TDBChartCrossTabEditor::ShowModal()
{
    // Over the window that opened it, but never owned by it: the editor frees the dialog.
    const Qt::WindowFlags flags = FDialog->windowFlags() | Qt::Dialog;
    // The flags are passed along because setParent without them would clear the window flags and
    // embed the dialog in the other window as a plain child. The dialog is not made its own parent
    // when it is the active window already.
    if (QWidget* over = QApplication::activeWindow(); over && over != FDialog.get())
        FDialog->setParent(over, flags);
    // The source or its data sets may have changed since the controls were last filled.
    LoadSettings();
    FDialog->exec();
    // Taking the parent away again keeps that window, when it is destroyed later, from deleting a
    // dialog that FDialog owns.
    FDialog->setParent(nullptr, flags);
}

void TDBChartCrossTabEditor::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation != opRemove || !AComponent)
        return;
    // The going component may still be listed by its owner, so the boxes drop it here
    // rather than being filled afresh.
    FLoading = true;
    // Runs backwards so that a removal does not shift the entries still to be checked. List and
    // box lose the same index, which keeps them in step. Removing the current entry makes the box
    // select another, and FLoading, set above, keeps that from being written to the source.
    for (qsizetype i = FDataSets.size() - 1; i >= 0; --i)
        if (static_cast<TComponent*>(FDataSets.at(i)) == AComponent) {
            FDataSets.removeAt(i);
            FDataSetCombo->removeItem(static_cast<int>(i));
        }
    FLoading = false;
    if (AComponent == FSource) {
        // Cleared before the dialog is closed, so Apply finds no source from here on. The reject
        // ends the exec that ShowModal may be waiting in.
        FSource = nullptr;
        EnableSettings(false);
        FDialog->reject();
    }
}

// Withdraws the notifications while the pointers to their components are still held, then frees
// the dialog with its controls and connections before the base class is torn down.
void TDBChartCrossTabEditor::Destroy()
{
    if (FSource)
        FSource->RemoveFreeNotification(this);
    for (TDataSet* set : std::as_const(FDataSets))
        set->RemoveFreeNotification(this);
    FDataSets.clear();
    FSource = nullptr;
    FDialog.reset();
    TComponent::Destroy();
}

void RegisterDBChartCrossTabEditor()
{
    // TDBCrossTabSource::ClassEditor looks this class up by its name, so the editor can be found
    // that way only once it is registered.
    RegisterClass(TDBChartCrossTabEditor::StaticClass());
}
