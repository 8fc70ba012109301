#pragma once

#include "platform/forms/Form.h"
#include "sources/CrossTabCell.h"

#include <QString>

#include <functional>
#include <memory>

class QAction;
class QObject;
class QTableView;
class TDataSetModel;
class TDBCrossTabSource;
class TTable;

// A window of the records behind one bar of the cross-tab chart: a table of its own over
// the same database table, filtered to the program's filter and the bar's group and label,
// shown in a grid. Read-only until the Edit switch is on; Post writes the edited record,
// Cancel drops the edits. The window goes away (with its table) when it is closed.
class TRecordsForm : public TForm {
    CC_CLASS(TRecordsForm)
public:
    explicit TRecordsForm(TComponent* AOwner);
    ~TRecordsForm() override;

    // Opens the records of Cell of the source's data set; raises the data layer's error
    // (and stays closed) when they cannot be read.
    void OpenCell(TDBCrossTabSource& Source, const TCrossTabCell& Cell);

    // After a record was written here: the program reloads its chart.
    std::function<void()> OnPosted;

    // Reads the records and the chart's total again, unless edits are pending.
    void Refresh();

    // Writes the records shown to a file of comma-separated values.
    void ExportCsv(const QString& FileName);

    const TCrossTabCell& Cell() const { return FCell; }
    TTable* Table() const { return FTable; }
    TDataSetModel* Model() const { return FModel.get(); }
    QTableView* Grid() const { return FGrid; }
    QAction* EditAction() const { return FEditAction; }
    QAction* PostAction() const { return FPostAction; }
    QAction* CancelAction() const { return FCancelAction; }
    QAction* ExportAction() const { return FExportAction; }

    void Notification(TComponent* AComponent, TOperation Operation) override;

protected:
    void Destroy() override;

private:
    void BuildWindow();
    void UpdateCaption();
    void UpdateActions();
    void Post();
    void AskAndExport();

    TCrossTabCell FCell;
    TDBCrossTabSource* FSource = nullptr;
    TTable* FTable = nullptr;
    std::unique_ptr<TDataSetModel> FModel;  // made with the window, freed before the table
    QTableView* FGrid = nullptr;
    QAction* FEditAction = nullptr;
    QAction* FPostAction = nullptr;
    QAction* FCancelAction = nullptr;
    QAction* FExportAction = nullptr;
    // The context of the deferred free after closing: it goes with the form, and the
    // pending free with it.
    std::unique_ptr<QObject> FLater;
};

// "UPS on 21/12/1994: 17 orders, 22,241.92": what a records window shows, by its cell,
// its number of records and the bar's value.
QString RecordsCaption(const TCrossTabCell& Cell, bool HasLabel, int Records, double Total);
