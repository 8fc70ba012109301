// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/SourceClassCatalog.h"
#include "platform/core/Component.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDialog;
class QPushButton;
class TDataSet;
class TDBCrossTabSource;

// The editing dialog of a cross-tab source: its data set, the group, label and value
// fields chosen among the data set's fields, the formula, case sensitivity and whether it
// is active. Every change goes to the source at once through its property setters, so
// their rules hold: a different setting closes the source, and the Active box shows it
// unticked until the user ticks it again, which loads the series anew.
//
// The source class names it by its registered name, so the chart editor makes it through
// the class registry without knowing it.
class TDBChartCrossTabEditor : public TComponent, public ISourceEditorForm {
    CC_CLASS(TDBChartCrossTabEditor)
public:
    explicit TDBChartCrossTabEditor(TComponent* AOwner);
    ~TDBChartCrossTabEditor() override;

    // The source edited; anything but a cross-tab source raises EComponentError.
    void SetEditedSource(TComponent* Source) override;
    TDBCrossTabSource* Source() const { return FSource; }
    // Modal, over the active window, until closed with Enter or Escape or the button.
    void ShowModal() override;
    TComponent& EditorComponent() override { return *this; }

    // Shows the source's settings in the controls again.
    void LoadSettings();

    QDialog* Dialog() const { return FDialog.get(); }
    QComboBox* DataSetCombo() const { return FDataSetCombo; }
    QComboBox* GroupFieldCombo() const { return FGroupCombo; }
    QComboBox* LabelFieldCombo() const { return FLabelCombo; }
    QComboBox* ValueFieldCombo() const { return FValueCombo; }
    QComboBox* FormulaCombo() const { return FFormulaCombo; }
    QCheckBox* CaseSensitiveCheck() const { return FCaseCheck; }
    QCheckBox* ActiveCheck() const { return FActiveCheck; }
    QPushButton* CloseButton() const { return FCloseButton; }

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void Destroy() override;

private:
    void BuildDialog();
    // Lists the data sets the user may choose: those the source's owner holds, and the
    // current one wherever it lives.
    QList<TDataSet*> CandidateDataSets() const;
    // Writes one setting; an error (a field the data set lacks, say) goes to the error box
    // and the controls show the source as it is afterwards.
    void Apply(const std::function<void(TDBCrossTabSource&)>& Write);
    void EnableSettings(bool On);
    void FillFieldCombo(QComboBox* Combo, const QStringList& Fields, const QString& Current);

    TDBCrossTabSource* FSource = nullptr;
    std::unique_ptr<QDialog> FDialog;  // parented only while shown
    bool FLoading = false;
    QList<TDataSet*> FDataSets;  // in the order of the data set box
    QComboBox* FDataSetCombo = nullptr;
    QComboBox* FGroupCombo = nullptr;
    QComboBox* FLabelCombo = nullptr;
    QComboBox* FValueCombo = nullptr;
    QComboBox* FFormulaCombo = nullptr;
    QCheckBox* FCaseCheck = nullptr;
    QCheckBox* FActiveCheck = nullptr;
    QPushButton* FCloseButton = nullptr;
};

// Registers TDBChartCrossTabEditor by name, once; the cross-tab source class finds its
// editor there.
void RegisterDBChartCrossTabEditor();
