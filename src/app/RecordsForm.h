// SPDX-License-Identifier: MIT
#pragma once

#include "platform/forms/Form.h"
#include "sources/crosstab/CrossTabCell.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QObject;
class QTableView;
class TDataSetModel;
class TDBCrossTabSource;
class TTable;

// A window of the records behind one bar of the cross-tab chart: a table of its own over
// the same database table, filtered to the program's filter and the bar's group and label,
// shown in a grid. Read-only until the Edit switch is on (and for good where the table
// cannot be written back, which the status line says); edits of any number of records
// stay pending, marked, until Post writes all of them at once, or Cancel drops them.
// Switching Edit off or closing the window with pending edits asks what to do with them.
// The window goes away (with its table) when it is closed.
class TRecordsForm : public TForm {
    CC_CLASS(TRecordsForm)
public:
    explicit TRecordsForm(TComponent* AOwner);
    ~TRecordsForm() override;

    // Opens the records of Cell of the source's data set; raises the data layer's error
    // (and stays closed) when they cannot be read.
    void OpenCell(TDBCrossTabSource& Source, const TCrossTabCell& Cell);

    // After records were written here: the program reloads its chart. Its failure is
    // told apart from the post, which has happened.
    std::function<void()> OnPosted;
    // Where the user must choose: the question and its choices; answers the index of the
    // choice, -1 when the question was closed. A message box unless set (tests set it).
    std::function<int(const QString& Text, const QStringList& Choices)> OnAsk;

    // The window's status line: "Posted.", why the records cannot be edited, and the like.
    QString Status() const;

    // Pending edits and the user leaves them (Edit off, closing this window or the main
    // one): post, discard or stay; true when the user may go on.
    bool SettlePendingEdits();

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
    // Writes the pending edits with a busy cursor, the window painting while a lock is
    // waited for; true when they were written (or there were none).
    bool Post();
    int Ask(const QString& Text, const QStringList& Choices);
    void SetStatus(const QString& Text);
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
    QLabel* FStatus = nullptr;
    bool FPosting = false;
    // The context of the deferred free after closing: it goes with the form, and the
    // pending free with it.
    std::unique_ptr<QObject> FLater;
};

// "UPS on 21/12/1994: 17 orders, 22,241.92": what a records window shows, by its cell,
// its number of records and the bar's value.
QString RecordsCaption(const TCrossTabCell& Cell, bool HasLabel, int Records, double Total);
