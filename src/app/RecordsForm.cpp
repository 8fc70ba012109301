// SPDX-License-Identifier: MIT
#include "app/RecordsForm.h"

#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/OutputFile.h"
#include "platform/core/TryFinally.h"
#include "platform/data/DataSetCsv.h"
#include "platform/data/Table.h"
#include "platform/forms/Application.h"
#include "platform/forms/DataSetDelegate.h"
#include "platform/forms/DataSetModel.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

// Shows the table records behind one chart cell in a grid where they can be edited, posted and
// exported. OpenCell opens a table of the form's own, narrowed to the cell, and BuildWindow puts
// the model, grid and toolbar on it. Edits wait in the model until Post writes them or they are
// cancelled; closing the window or switching Edit off goes through SettlePendingEdits first.
// FPosting marks a running post, during which events are still processed. The source can go before
// the form does, so later steps test FSource for null.
CC_DEFINE_CLASS(TRecordsForm, TForm)

QString RecordsCaption(const TCrossTabCell& Cell, bool HasLabel, int Records, double Total)
{
    // Whole sentences, so that a language can put the parts where it wants them.
    const QString total = FormatFloat(QStringLiteral("#,##0.##"), Total);
    const QString count = QString::number(Records);
    // The one-order sentences have no place for the count: passing it too makes Qt warn.
    if (HasLabel)
        return Records == 1 ? QCoreApplication::translate("RecordsForm", "%1 on %2: 1 order, %3")
                                  .arg(Cell.Group, Cell.Label, total)
                            : QCoreApplication::translate("RecordsForm", "%1 on %2: %4 orders, %3")
                                  .arg(Cell.Group, Cell.Label, total, count);
    // The arg() with several strings fills all places in one pass, so a "%2" inside a group name
    // stays as it is. Group "Air" with 3 records and a total of 300 gives "Air: 3 orders, 300";
    // zero records also take the plural sentence.
    return Records == 1 ? QCoreApplication::translate("RecordsForm", "%1: 1 order, %2").arg(Cell.Group, total)
                        : QCoreApplication::translate("RecordsForm", "%1: %3 orders, %2").arg(Cell.Group, total, count);
}

// FLater is the context object of the delayed calls. Deleting it drops those still waiting, so
// none of them reaches a form that is gone.
TRecordsForm::TRecordsForm(TComponent* AOwner) : TForm(AOwner), FLater(std::make_unique<QObject>())
{
    SetClientWidth(760);
    SetClientHeight(420);
    // A false answer keeps the window open, with the edits still in it.
    OnCloseQuery = [this](TObject*) { return SettlePendingEdits(); };
    OnClose = [this](TObject*) {
        // The window is in the middle of its own close event: the form, and its window,
        // go once that has returned.
        QTimer::singleShot(0, FLater.get(), [this] { Free(); });
    };
}

TRecordsForm::~TRecordsForm() = default;

void TRecordsForm::Destroy()
{
    // The grid's model reads the table, which goes with the form's components.
    if (FGrid)
        FGrid->setModel(nullptr);
    // The model goes after the grid has let go of it and before the inherited Destroy, which takes
    // the table it reads.
    FModel.reset();
    FLater.reset();
    // Ends the notification asked for in OpenCell, so the source does not report to a form that no
    // longer exists.
    if (FSource) {
        RemoveFreeNotification(FSource);
        FSource = nullptr;
    }
    TForm::Destroy();
}

void TRecordsForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    // The source is being freed while this window is still open. From here on Refresh and
    // UpdateCaption do without it.
    if (Operation == opRemove && AComponent == FSource)
        FSource = nullptr;
}

// Works only for a source that reads a TTable; any other data set, or none, throws before anything
// has changed. BuildWindow lays out the window from scratch, so this is called once per form.
void TRecordsForm::OpenCell(TDBCrossTabSource& Source, const TCrossTabCell& Cell)
{
    const auto* main = dynamic_cast<const TTable*>(Source.DataSet());
    if (!main)
        throw Exception(QStringLiteral("The records of this chart cannot be shown"));
    // Found before the table is created, so an exception here leaves nothing to undo.
    std::vector<TCellMatch> matches = CrossTabCellMatches(Source, Cell);

    // A separate table with the same database, name and filter leaves the chart's own data set,
    // its position and its state alone.
    auto* table = new TTable(this);
    table->SetDatabaseName(main->DatabaseName());
    table->SetTableName(main->TableName());
    table->SetFilter(main->Filter());
    table->SetFilterOptions(CrossTabCellFilterOptions(Source));
    table->SetFiltered(main->Filtered());
    table->SetCellMatches(std::move(matches));
    // When opening fails the table is freed and the exception goes on. The members are set only
    // after this, so they never point to a table that did not open.
    TryOrUndo([&] { table->Open(); }, [&] { table->Free(); });
    FTable = table;
    FCell = Cell;
    FSource = &Source;
    // Makes the source call Notification when it is freed, which clears FSource.
    FreeNotification(FSource);
    BuildWindow();
    UpdateCaption();
}

void TRecordsForm::BuildWindow()
{
    QWidget* window = Window();
    FModel = std::make_unique<TDataSetModel>(*FTable);
    // The model reports from inside the grid's painting and editing: the error box comes
    // once that is over.
    FModel->OnError = [this](std::exception_ptr Error) {
        QTimer::singleShot(0, FLater.get(), [this, Error] { Application.HandleException(this, Error); });
    };

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* tools = new QToolBar(window);
    FEditAction = tools->addAction(QCoreApplication::translate("RecordsForm", "Edit"));
    FEditAction->setCheckable(true);
    FEditAction->setToolTip(QCoreApplication::translate("RecordsForm", "Allow changing the records"));
    FPostAction = tools->addAction(QCoreApplication::translate("RecordsForm", "Post"));
    FPostAction->setToolTip(QCoreApplication::translate("RecordsForm", "Write the edited records"));
    FCancelAction = tools->addAction(QCoreApplication::translate("RecordsForm", "Cancel"));
    FCancelAction->setToolTip(QCoreApplication::translate("RecordsForm", "Drop the edits that are not posted"));
    tools->addSeparator();
    FExportAction = tools->addAction(QCoreApplication::translate("RecordsForm", "Export CSV..."));
    FExportAction->setToolTip(
        QCoreApplication::translate("RecordsForm", "Save the records shown as comma-separated values"));
    // Keys for each, shown in their hints: Edit as the main window's, Post as a save, Cancel
    // as an undo of what is not posted (a cell's editor takes its own undo first).
    const std::pair<QAction*, QKeySequence> keys[] = {
        {FEditAction, QKeySequence(Qt::CTRL | Qt::Key_E)},
        {FPostAction, QKeySequence(QKeySequence::Save)},
        {FCancelAction, QKeySequence(QKeySequence::Undo)},
        {FExportAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E)},
    };
    for (const auto& [action, key] : keys) {
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        // Adds the key to the hint, as in "Write the edited records (Ctrl+S)". The plain tool tips
        // must therefore be set before this loop.
        action->setToolTip(QStringLiteral("%1 (%2)").arg(action->toolTip(), key.toString(QKeySequence::NativeText)));
        window->addAction(action);
    }
    layout->addWidget(tools);

    FGrid = new QTableView(window);
    // A view does not own its model: FModel stays with the form, and Destroy has to detach it.
    FGrid->setModel(FModel.get());
    // The view does not take ownership of a delegate either, so the grid is given as its parent.
    FGrid->setItemDelegate(new TDataSetDelegate(FGrid));
    FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 6);
    layout->addWidget(FGrid);
    FStatus = new QLabel(window);
    layout->addWidget(FStatus);
    // A text here is the model's reason for not allowing edits. Edit is then disabled and the
    // reason shown in the status line.
    if (!FModel->EditRefusal().isEmpty()) {
        FEditAction->setEnabled(false);
        SetStatus(FModel->EditRefusal());
    }

    QObject::connect(FEditAction, &QAction::toggled, window, [this](bool On) {
        // toggled comes after the switch has already moved, so a refusal has to move it back.
        if (!On && !SettlePendingEdits()) {
            // The user went back to the edits: the switch stays on.
            const QSignalBlocker block(FEditAction);
            FEditAction->setChecked(true);
            return;
        }
        FModel->SetReadOnly(!On);
        UpdateActions();
    });
    QObject::connect(FPostAction, &QAction::triggered, window, [this] { Post(); });
    QObject::connect(FCancelAction, &QAction::triggered, window, [this] {
        FModel->Cancel();
        UpdateActions();
    });
    // Edits made in the grid go straight to the model, without a call to this form. The model's
    // signals are what keeps Post and Cancel in step with them.
    QObject::connect(FModel.get(), &QAbstractItemModel::headerDataChanged, window, [this] { UpdateActions(); });
    QObject::connect(FExportAction, &QAction::triggered, window, [this] { AskAndExport(); });
    QObject::connect(FModel.get(), &QAbstractItemModel::dataChanged, window, [this] { UpdateActions(); });
    QObject::connect(FModel.get(), &QAbstractItemModel::modelReset, window, [this] { UpdateActions(); });
    UpdateActions();
}

void TRecordsForm::UpdateActions()
{
    if (!FModel)
        return;
    // During a post the edits still count as pending, but both buttons stay off until it is over.
    const bool pending = FModel->HasPendingEdits() && !FPosting;
    FPostAction->setEnabled(pending);
    FCancelAction->setEnabled(pending);
}

void TRecordsForm::UpdateCaption()
{
    double total = 0;
    // Without the source the total stays 0 and the label is left out of the caption.
    if (FSource)
        CrossTabCellValue(*FSource, FCell, total);
    const bool hasLabel = FSource && !FSource->LabelField().isEmpty();
    SetCaption(RecordsCaption(FCell, hasLabel, FModel ? FModel->rowCount() : 0, total));
}

void TRecordsForm::Refresh()
{
    if (!FModel)
        return;
    // With edits pending the records are not read again, as that would lose them; only the caption
    // is renewed.
    if (!FModel->HasPendingEdits()) {
        // The cell's records may take other forms now (a method in another letter case,
        // a time to the millisecond): they are found again.
        if (FSource && FSource->DataSet() && FSource->DataSet()->Active()) {
            // Found before the table is closed, so an exception here leaves the old records on
            // show.
            std::vector<TCellMatch> matches = CrossTabCellMatches(*FSource, FCell);
            FTable->Close();
            FTable->SetCellMatches(std::move(matches));
            FTable->Open();
        }
        // Runs without a source too: the table then keeps the matches it had.
        FModel->Reload();
    }
    UpdateCaption();
}

QString TRecordsForm::Status() const
{
    return FStatus ? FStatus->text() : QString();
}

void TRecordsForm::SetStatus(const QString& Text)
{
    if (FStatus)
        FStatus->setText(Text);
}

// Returns the index of the chosen text in Choices, or -1 when none of these buttons was clicked.
// Callers give index 0 to the main action and treat -1 like the choice that changes nothing.
int TRecordsForm::Ask(const QString& Text, const QStringList& Choices)
{
    // A handler takes the place of the message box and must answer with the same numbering.
    if (OnAsk)
        return OnAsk(Text, Choices);
    QMessageBox box(QMessageBox::Question, Caption(), Text, QMessageBox::NoButton, Window());
    std::vector<QPushButton*> buttons;
    for (const QString& choice : Choices)
        buttons.push_back(box.addButton(choice, buttons.empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    box.exec();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return static_cast<int>(i);
    return -1;
}

// True means that no edits are in the way and the caller may go on; false means it must stop.
bool TRecordsForm::SettlePendingEdits()
{
    if (!FModel || !FModel->HasPendingEdits())
        return true;
    // Reached when the window is asked to close while Post is processing events: refused without a
    // question.
    if (FPosting)
        return false;
    const int rows = FModel->PendingRows();
    const QString text = rows == 1
                             ? QCoreApplication::translate("RecordsForm", "One record has edits that are not posted.")
                             : QCoreApplication::translate("RecordsForm", "%1 records have edits that are not posted.")
                                   .arg(rows);
    switch (Ask(text, {QCoreApplication::translate("RecordsForm", "Post"),
                       QCoreApplication::translate("RecordsForm", "Discard"),
                       QCoreApplication::translate("RecordsForm", "Go back")})) {
    case 0:
        // A post that fails returns false, so the window stays open with the edits.
        return Post();
    case 1:
        FModel->Cancel();
        UpdateActions();
        return true;
    // Covers "Go back" as well as -1.
    default:
        return false;
    }
}

bool TRecordsForm::Post()
{
    // With nothing to write this counts as success; while another post is running it is a refusal.
    if (!FModel->HasPendingEdits() || FPosting)
        return !FPosting;
    bool posted = false;
    SetStatus(QString());
    // Set before UpdateActions, which reads it to switch the buttons off.
    FPosting = true;
    UpdateActions();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        // While the post waits for another program's lock the window paints; what the
        // user types waits until the post is over, so nothing starts a second one.
        posted = TryFinally(
            [&] { return FModel->Post([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }); },
            [&] {
                // Runs on success and on an exception alike, and before the handlers below, so
                // their boxes appear with the normal cursor and FPosting already cleared.
                QApplication::restoreOverrideCursor();
                FPosting = false;
            });
    } catch (const ERecordChanged& changed) {
        const int row = FModel->FailedRow();
        SetStatus(changed.Message());
        // The question comes in any case, but a reload needs a known row. Keeping the edits leaves
        // them pending, and Post can be tried again.
        if (Ask(changed.Message(), {QCoreApplication::translate("RecordsForm", "Reload the record"),
                                    QCoreApplication::translate("RecordsForm", "Keep my edits")}) == 0 &&
            row >= 0)
            FModel->ReloadRow(row);
    } catch (...) {
        SetStatus(QCoreApplication::translate("RecordsForm", "Nothing was written."));
        Application.HandleException(this);
    }
    UpdateActions();
    // Both handlers above leave posted false, so every failure ends here.
    if (!posted)
        return false;
    // The records are written: whatever the chart's reload meets is its own failure.
    SetStatus(QCoreApplication::translate("RecordsForm", "Posted."));
    // An exception from the handler changes the status text but not the result: the records are
    // written, so a close that waited for this post goes ahead.
    if (OnPosted) {
        try {
            OnPosted();
        } catch (...) {
            SetStatus(QCoreApplication::translate("RecordsForm", "Posted. The chart could not be read again."));
            Application.HandleException(this);
        }
    }
    // Comes after OnPosted, so that the total is taken from the source as the handler left it.
    UpdateCaption();
    UpdateActions();
    return true;
}

void TRecordsForm::ExportCsv(const QString& FileName)
{
    // Errors in writing go to the caller; AskAndExport turns them into an error box.
    WriteOutputFile(FileName, DataSetCsv(*FTable));
}

void TRecordsForm::AskAndExport()
{
    const QString name = QFileDialog::getSaveFileName(
        Window(), QCoreApplication::translate("RecordsForm", "Export records"), QString(),
        QCoreApplication::translate("RecordsForm", "Comma-separated values (*.csv)"));
    // An empty name means the dialog was cancelled.
    if (name.isEmpty())
        return;
    // This runs from a Qt signal, and an exception must not travel back through Qt's event loop.
    try {
        ExportCsv(name);
    } catch (...) {
        Application.HandleException(this);
    }
}
