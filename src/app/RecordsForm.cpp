/*
 * Shows the records behind one chart cell in an editable grid. OpenCell opens a second, filtered
 * table on the source's database table, and BuildWindow puts a TDataSetModel between it and the
 * grid. Edits go through the model; after a successful Post, OnPosted lets the owner reload the
 * chart before the caption reads the total again. Work that must wait for the current event to
 * finish is queued on FLater, so it is dropped when the form goes.
 */
#include "app/RecordsForm.h"

#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/OutputFile.h"
#include "platform/core/TryFinally.h"
#include "platform/data/DataSetCsv.h"
#include "platform/data/Table.h"
#include "platform/forms/Application.h"
#include "platform/forms/DataSetModel.h"
#include "sources/CrossTabSource.h"

#include <QAction>
#include <QFileDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

CC_DEFINE_CLASS(TRecordsForm, TForm)

QString RecordsCaption(const TCrossTabCell& Cell, bool HasLabel, int Records, double Total)
{
    // Without a label, one record and a total of 80.5 give "UPS: 1 order, 80.5" where the decimal
    // sign is a point.
    QString caption = Cell.Group;
    if (HasLabel)
        caption += QStringLiteral(" on ") + Cell.Label;
    caption += QStringLiteral(": ") + QString::number(Records) +
               (Records == 1 ? QStringLiteral(" order, ") : QStringLiteral(" orders, ")) +
               FormatFloat(QStringLiteral("#,##0.##"), Total);
    return caption;
}

TRecordsForm::TRecordsForm(TComponent* AOwner) : TForm(AOwner), FLater(std::make_unique<QObject>())
{
    SetClientWidth(760);
    SetClientHeight(420);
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
    // The model holds a reference to the table, so it goes before TForm::Destroy frees the
    // components.
    FModel.reset();
    // Drops the timers still waiting, whose lambdas hold this form.
    FLater.reset();
    if (FSource) {
        RemoveFreeNotification(FSource);
        FSource = nullptr;
    }
    TForm::Destroy();
}

// The source belongs to others and may be freed while this window is open. Forgetting it here
// keeps UpdateCaption and Destroy from using a dead pointer.
void TRecordsForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FSource)
        FSource = nullptr;
}

// Using a table of its own keeps the filter and the edits here away from the chart's data set.
// Call it once per form, as BuildWindow adds a toolbar, a grid and a layout each time.
void TRecordsForm::OpenCell(TDBCrossTabSource& Source, const TCrossTabCell& Cell)
{
    const TCrossTabCellFilter filter = CrossTabCellFilter(Source, Cell);
    // Only a TTable has the database and table names needed to open it a second time. A source
    // without a data set gives null here too and raises the same error.
    const auto* main = dynamic_cast<const TTable*>(Source.DataSet());
    if (!main)
        throw Exception(QStringLiteral("The records of this chart cannot be shown"));

    auto* table = new TTable(this);
    table->SetDatabaseName(main->DatabaseName());
    table->SetTableName(main->TableName());
    table->SetFilter(filter.Filter);
    table->SetFilterOptions(filter.Options);
    table->SetFiltered(true);
    // A failed Open frees the new table and passes the error on. The fields are set only after
    // this, so none of them points to the freed table.
    TryOrUndo([&] { table->Open(); }, [&] { table->Free(); });
    FTable = table;
    FCell = Cell;
    FSource = &Source;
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
        // The error travels as an exception_ptr because the exception is no longer being handled
        // when the timer fires.
        QTimer::singleShot(0, FLater.get(), [this, Error] { Application.HandleException(this, Error); });
    };

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* tools = new QToolBar(window);
    FEditAction = tools->addAction(QStringLiteral("Edit"));
    FEditAction->setCheckable(true);
    FEditAction->setToolTip(QStringLiteral("Allow changing the records"));
    FPostAction = tools->addAction(QStringLiteral("Post"));
    FPostAction->setToolTip(QStringLiteral("Write the edited record"));
    FCancelAction = tools->addAction(QStringLiteral("Cancel"));
    FCancelAction->setToolTip(QStringLiteral("Drop the edits of the record"));
    tools->addSeparator();
    FExportAction = tools->addAction(QStringLiteral("Export CSV..."));
    FExportAction->setToolTip(QStringLiteral("Save the records shown as comma-separated values"));
    layout->addWidget(tools);

    FGrid = new QTableView(window);
    FGrid->setModel(FModel.get());
    FGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 6);
    layout->addWidget(FGrid);

    QObject::connect(FEditAction, &QAction::toggled, window, [this](bool On) {
        FModel->SetReadOnly(!On);
        UpdateActions();
    });
    QObject::connect(FPostAction, &QAction::triggered, window, [this] { Post(); });
    QObject::connect(FCancelAction, &QAction::triggered, window, [this] {
        FModel->Cancel();
        UpdateActions();
    });
    QObject::connect(FExportAction, &QAction::triggered, window, [this] { AskAndExport(); });
    // Typing in the grid starts an edit without passing through any action, so Post and Cancel
    // follow the model's signals.
    QObject::connect(FModel.get(), &QAbstractItemModel::dataChanged, window, [this] { UpdateActions(); });
    QObject::connect(FModel.get(), &QAbstractItemModel::modelReset, window, [this] { UpdateActions(); });
    UpdateActions();
}

void TRecordsForm::UpdateActions()
{
    if (!FModel)
        return;
    // Row 0 can be the one being edited; a negative number means none is.
    const bool pending = FModel->EditingRow() >= 0;
    FPostAction->setEnabled(pending);
    FCancelAction->setEnabled(pending);
}

void TRecordsForm::UpdateCaption()
{
    // Stays 0 once the source is gone, and the label is then left out of the caption as well.
    double total = 0;
    if (FSource)
        CrossTabCellValue(*FSource, FCell, total);
    const bool hasLabel = FSource && !FSource->LabelField().isEmpty();
    SetCaption(RecordsCaption(FCell, hasLabel, FModel ? FModel->rowCount() : 0, total));
}

void TRecordsForm::Refresh()
{
    if (!FModel)
        return;
    // A reload would lose the edits, so it waits while a row is being edited. The caption is
    // brought up to date either way.
    if (FModel->EditingRow() < 0)
        FModel->Reload();
    UpdateCaption();
}

void TRecordsForm::Post()
{
    try {
        // OnPosted runs only when the model reports a written record, and inside the try, so an
        // error from the chart's reload ends in the error box too.
        if (FModel->Post() && OnPosted)
            OnPosted();
    } catch (...) {
        Application.HandleException(this);
    }
    UpdateCaption();
    UpdateActions();
}

void TRecordsForm::ExportCsv(const QString& FileName)
{
    // Writes the form's own table, so the filter of the cell applies to the file as well. Errors
    // are raised to the caller; AskAndExport is the one that shows them.
    WriteOutputFile(FileName, DataSetCsv(*FTable));
}

void TRecordsForm::AskAndExport()
{
    const QString name = QFileDialog::getSaveFileName(Window(), QStringLiteral("Export records"), QString(),
                                                      QStringLiteral("Comma-separated values (*.csv)"));
    // The dialog returns an empty name when it is cancelled.
    if (name.isEmpty())
        return;
    try {
        ExportCsv(name);
    } catch (...) {
        Application.HandleException(this);
    }
}
