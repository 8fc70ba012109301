// SPDX-License-Identifier: MIT
#include "platform/chartui/editor/ChartEditor.h"

#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chart/ColorPalettes.h"
#include "platform/chart/CustomChart.h"
#include "platform/forms/ProgramSettings.h"
#include "platform/forms/WidgetPeer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The static inside the function is built on the first call, so other files can register pages
// from their static initializers, whatever order those run in.
std::vector<TChartEditorSeriesPage>& SeriesPageRegistry()
{
    static std::vector<TChartEditorSeriesPage> pages;
    return pages;
}

QString SeriesCaption(const TChartSeries& Series)
{
    return Series.Title().isEmpty() ? Series.Name() : Series.Title();
}

// The order must match TSeriesMarksStyle, because the combo box row is cast straight to the enum
// and back: row 1, "Percent", is smsPercent. A new style needs its name at the same position.
const QStringList& MarksStyleNames()
{
    static const QStringList names = {"Value",           "Percent", "Label",         "Label and percent",
                                      "Label and value", "Legend",  "Percent total", "Label and percent total",
                                      "X value"};
    return names;
}
}  // namespace

void RegisterChartEditorSeriesPage(TChartEditorSeriesPage Page)
{
    // Pages keep their order of registration, and registering one twice gives two tabs. An open
    // editor picks up a new page at its next ShowSeries, which walks the registry again.
    SeriesPageRegistry().push_back(std::move(Page));
}

const std::vector<TChartEditorSeriesPage>& ChartEditorSeriesPages()
{
    return SeriesPageRegistry();
}

TChartEditor::TChartEditor(TCustomChart& Chart, QWidget* Parent) : QDialog(Parent), FChart(Chart)
{
    // ChooseColor calls the picker through this member, so another function can take the dialog's
    // place. A replacement must return an invalid color to mean that nothing was chosen.
    PickColor = [](const QColor& Current, QWidget* Parent) {
        return QColorDialog::getColor(Current, Parent, QCoreApplication::translate("ChartEditor", "Series color"));
    };
    setWindowTitle(QCoreApplication::translate("ChartEditor", "Editing %1")
                       .arg(Chart.Name().isEmpty() ? Chart.ClassName() : Chart.Name()));
    auto* tabs = new QTabWidget(this);
    tabs->addTab(MakeChartPage(), QCoreApplication::translate("ChartEditor", "Chart"));
    tabs->addTab(MakeSeriesPage(), QCoreApplication::translate("ChartEditor", "Series"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so the box emits rejected; closing with it still ends
    // the dialog as accepted, since edits are applied as they are made and there is nothing to
    // cancel.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    LoadChart();
    // The list is filled before ShowSeries because the first selection is taken from
    // FListedSeries. A chart with no listed series selects null, which disables the Format page.
    FillSeriesList();
    ShowSeries(FListedSeries.empty() ? nullptr : FListedSeries.front());
    resize(520, 420);
    // Listening starts last, so that ChartEvent cannot run before the widgets and lists it changes
    // exist.
    FChart.AddListener(this);
}

TChartEditor::~TChartEditor()
{
    FChart.RemoveListener(this);
}

void TChartEditor::ChartEvent(const TChartEvent& AEvent)
{
    const auto* event = dynamic_cast<const TSeriesEvent*>(&AEvent);
    if (!event)
        return;
    switch (event->Event) {
    case seAdd:
        // Whoever adds a series sets it up after the chart has it (whether the editor
        // shows it, its title), so the list is made again once that work is done.
        ScheduleRefill();
        break;
    case seRemove:
    case seAfterRemove:
        // At once: the series may be freed before the event loop runs again.
        ForgetSeries(event->Series);
        // ForgetSeries has already taken the row out; the refill then brings the rest in line with
        // the chart. A second removal event for the same series finds no selection and no row, and
        // does no harm.
        ScheduleRefill();
        break;
    default:
        break;
    }
}

void TChartEditor::ScheduleRefill()
{
    // Events that arrive before the event loop runs share one queued call: five series added in a
    // row rebuild the list once.
    if (FRefillPending)
        return;
    FRefillPending = true;
    // With the editor as context object, Qt drops the queued call if the editor is destroyed
    // first, so the lambda cannot run on a dead dialog.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FRefillPending = false;
            FillSeriesList();
        },
        Qt::QueuedConnection);
}

// Drops the editor's selection and row for a series that is leaving the chart. The pointer is only
// compared, never dereferenced. The selection goes first, so that the controls no longer act on
// the series when its row disappears.
void TChartEditor::ForgetSeries(TChartSeries* Series)
{
    if (Series == FSeries)
        ShowSeries(nullptr);
    const int row = RowOf(Series);
    if (row < 0)
        return;
    // Set only after ShowSeries, which leaves the flag off. Without it, taking out the current
    // item would make Qt move to another row, and currentRowChanged would select that series.
    FLoading = true;
    // FListedSeries and the rows of the list widget must change together, since a row is turned
    // into a series by its position. takeItem hands the item to the caller, hence the delete.
    FListedSeries.erase(FListedSeries.begin() + row);
    delete FSeriesList->takeItem(row);
    FSeriesList->setCurrentRow(RowOf(FSeries));
    FLoading = false;
}

QWidget* TChartEditor::MakeChartPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    FTitle = new QLineEdit(page);
    FView3D = new QCheckBox(QCoreApplication::translate("ChartEditor", "3D"), page);
    FLegend = new QCheckBox(QCoreApplication::translate("ChartEditor", "Visible"), page);
    FPalette = new QComboBox(page);
    // Rows are added in palette order, so the combo box row and the chart's ColorPaletteIndex are
    // the same number.
    for (int i = 0; i < TColorPalettes::Count(); ++i)
        FPalette->addItem(TColorPalettes::Name(i));
    FWalls = new QCheckBox(QCoreApplication::translate("ChartEditor", "Visible"), page);
    FGradient = new QCheckBox(QCoreApplication::translate("ChartEditor", "Visible"), page);
    form->addRow(QCoreApplication::translate("ChartEditor", "Title:"), FTitle);
    form->addRow(QCoreApplication::translate("ChartEditor", "View:"), FView3D);
    form->addRow(QCoreApplication::translate("ChartEditor", "Legend:"), FLegend);
    form->addRow(QCoreApplication::translate("ChartEditor", "Palette:"), FPalette);
    form->addRow(QCoreApplication::translate("ChartEditor", "Walls:"), FWalls);
    form->addRow(QCoreApplication::translate("ChartEditor", "Gradient:"), FGradient);
    // Three boxes say "Visible" beside their row's label; a screen reader reads the box
    // alone, so each says what it makes visible.
    FLegend->setAccessibleName(QCoreApplication::translate("ChartEditor", "Legend visible"));
    FWalls->setAccessibleName(QCoreApplication::translate("ChartEditor", "Walls visible"));
    FGradient->setAccessibleName(QCoreApplication::translate("ChartEditor", "Gradient visible"));

    // textEdited fires for typing but not for setText, so this handler needs no FLoading test when
    // LoadChart fills the box.
    connect(FTitle, &QLineEdit::textEdited, this, [this](const QString& Text) { FChart.Title()->SetCaption(Text); });
    connect(FView3D, &QCheckBox::toggled, this, [this](bool On) {
        if (!FLoading)
            FChart.SetView3D(On);
    });
    connect(FLegend, &QCheckBox::toggled, this, [this](bool On) {
        if (!FLoading)
            FChart.Legend()->SetVisible(On);
    });
    connect(FPalette, &QComboBox::currentIndexChanged, this, [this](int Index) {
        if (!FLoading && Index >= 0) {
            // The displayed series may take another color from the new palette, so its swatch is
            // drawn again.
            FChart.SetColorPaletteIndex(Index);
            ShowSeriesColor();
        }
    });
    connect(FWalls, &QCheckBox::toggled, this, [this](bool On) {
        if (FLoading)
            return;
        // One box drives four walls, while LoadChart reads only the back wall. If the back wall
        // shows and the left one is hidden, the box starts checked and the left wall stays hidden
        // until the box is toggled.
        for (TChartWall* wall : {FChart.BackWall(), FChart.LeftWall(), FChart.RightWall(), FChart.BottomWall()})
            wall->SetVisible(On);
    });
    connect(FGradient, &QCheckBox::toggled, this, [this](bool On) {
        if (!FLoading)
            FChart.Gradient()->SetVisible(On);
    });
    return page;
}

QWidget* TChartEditor::MakeFormatPage()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    FActive = new QCheckBox(QCoreApplication::translate("ChartEditor", "Active"), page);
    FSeriesTitle = new QLineEdit(page);
    FColor = new QPushButton(QCoreApplication::translate("ChartEditor", "Color..."), page);
    FMarksVisible = new QCheckBox(QCoreApplication::translate("ChartEditor", "Visible"), page);
    FMarksStyle = new QComboBox(page);
    FMarksStyle->addItems(MarksStyleNames());
    FBarWidth = new QSpinBox(page);
    FBarWidth->setRange(1, 100);
    FBarWidth->setSuffix(QStringLiteral(" %"));
    form->addRow(QString(), FActive);
    form->addRow(QCoreApplication::translate("ChartEditor", "Title:"), FSeriesTitle);
    form->addRow(QCoreApplication::translate("ChartEditor", "Color:"), FColor);
    form->addRow(QCoreApplication::translate("ChartEditor", "Marks:"), FMarksVisible);
    FMarksVisible->setAccessibleName(QCoreApplication::translate("ChartEditor", "Marks visible"));
    form->addRow(QCoreApplication::translate("ChartEditor", "Marks style:"), FMarksStyle);
    form->addRow(QCoreApplication::translate("ChartEditor", "Bar width:"), FBarWidth);

    connect(FActive, &QCheckBox::toggled, this, [this](bool On) {
        if (!FLoading && FSeries)
            FSeries->SetActive(On);
    });
    connect(FSeriesTitle, &QLineEdit::textEdited, this, [this](const QString& Text) {
        if (!FSeries)
            return;
        FSeries->SetTitle(Text);
        // There may be no current item: SelectSeries can show a series that the list leaves out.
        // When the title is emptied, SeriesCaption falls back to the name, so the row does not go
        // blank.
        if (QListWidgetItem* item = FSeriesList->currentItem())
            item->setText(SeriesCaption(*FSeries));
    });
    connect(FColor, &QPushButton::clicked, this, &TChartEditor::ChooseColor);
    connect(FMarksVisible, &QCheckBox::toggled, this, [this](bool On) {
        if (!FLoading && FSeries)
            FSeries->Marks()->SetVisible(On);
    });
    connect(FMarksStyle, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // Index is -1 when LoadSeries clears the box for lack of a series, and that must not be
        // cast to a style.
        if (!FLoading && FSeries && Index >= 0)
            FSeries->Marks()->SetStyle(static_cast<TSeriesMarksStyle>(Index));
    });
    connect(FBarWidth, &QSpinBox::valueChanged, this, [this](int Value) {
        // dynamic_cast of a null pointer gives null, so this one test covers both no selection and
        // a series that is not a bar series.
        if (auto* bars = dynamic_cast<TBarSeries*>(FSeries); bars && !FLoading)
            bars->SetBarWidthPercent(Value);
    });
    return page;
}

QWidget* TChartEditor::MakeSeriesPage()
{
    auto* page = new QWidget(this);
    auto* row = new QHBoxLayout(page);
    FSeriesList = new QListWidget(page);
    FSeriesList->setMaximumWidth(170);
    // One tab widget per series selection: "Format" first, then the registered pages.
    FSeriesPages = new QTabWidget(page);
    // The Format page is made once and kept for the editor's life; ShowSeries takes it out of the
    // tabs and puts it back.
    FFormatPage = MakeFormatPage();
    row->addWidget(FSeriesList);
    row->addWidget(FSeriesPages, 1);
    connect(FSeriesList, &QListWidget::currentRowChanged, this, [this](int Row) {
        if (!FLoading)
            ShowSeries(ListedSeries(Row));
    });
    return page;
}

void TChartEditor::LoadChart()
{
    // setChecked and setCurrentIndex emit the same signals as a user's click. Without the flag,
    // loading would write back into the chart, and for the walls it could spread the back wall's
    // state to the other three.
    FLoading = true;
    FTitle->setText(FChart.Title()->Caption());
    FView3D->setChecked(FChart.View3D());
    FLegend->setChecked(FChart.Legend()->Visible());
    FPalette->setCurrentIndex(FChart.ColorPaletteIndex());
    FWalls->setChecked(FChart.BackWall()->Visible());
    FGradient->setChecked(FChart.Gradient()->Visible());
    FLoading = false;
}

// Rebuilds the rows but keeps the selection by pointer, not by row number, so a series stays
// selected when others are added or removed before it. FSeries itself does not change here.
void TChartEditor::FillSeriesList()
{
    FLoading = true;
    FSeriesList->clear();
    FListedSeries.clear();
    for (int i = 0; i < FChart.SeriesCount(); ++i) {
        TChartSeries* series = FChart.Series(i);
        // Skipping a series makes rows and chart indexes differ: if series 0 is hidden from the
        // editor, chart series 1 is in row 0. Code that starts from a row must go through
        // ListedSeries.
        if (!series->ShowInEditor())
            continue;
        FListedSeries.push_back(series);
        FSeriesList->addItem(SeriesCaption(*series));
    }
    FSeriesList->setCurrentRow(RowOf(FSeries));
    FLoading = false;
}

TChartSeries* TChartEditor::ListedSeries(int Row) const
{
    return Row >= 0 && Row < static_cast<int>(FListedSeries.size()) ? FListedSeries[Row] : nullptr;
}

int TChartEditor::RowOf(const TChartSeries* Series) const
{
    if (!Series)
        return -1;
    const auto found = std::find(FListedSeries.begin(), FListedSeries.end(), Series);
    return found == FListedSeries.end() ? -1 : static_cast<int>(found - FListedSeries.begin());
}

void TChartEditor::SelectSeries(int Index)
{
    // Index counts the chart's series, not the rows of the list, so a series that the list leaves
    // out can be selected too; no row is then highlighted. An index out of range selects nothing.
    ShowSeries(Index >= 0 && Index < FChart.SeriesCount() ? FChart.Series(Index) : nullptr);
}

// Makes Series the one being edited, or none when null. FSeries is set first because the control
// handlers and LoadSeries read it; the tabs are then rebuilt and the Format page loaded.
void TChartEditor::ShowSeries(TChartSeries* Series)
{
    FSeries = Series;
    FLoading = true;
    // The flag keeps currentRowChanged from calling ShowSeries again from within itself.
    FSeriesList->setCurrentRow(RowOf(FSeries));
    // FLoading is a plain flag, not a count: it is off again when this method returns, so a caller
    // that sets it must do so after calling ShowSeries.
    FLoading = false;
    // The extra pages belong to one series: made again for each selection.
    while (FSeriesPages->count() > 0) {
        QWidget* page = FSeriesPages->widget(FSeriesPages->count() - 1);
        // removeTab takes a page out without deleting it. Extra pages are therefore deleted
        // explicitly, but later, in case one of them is still handling an event; the Format page
        // survives for reuse.
        FSeriesPages->removeTab(FSeriesPages->count() - 1);
        if (page != FFormatPage)
            page->deleteLater();
    }
    FSeriesPages->addTab(FFormatPage, QCoreApplication::translate("ChartEditor", "Format"));
    if (FSeries) {
        // A page with no Create function, or whose Create returns null for this series, gets no
        // tab, so a page can limit itself to the series it can edit.
        for (const TChartEditorSeriesPage& extra : ChartEditorSeriesPages())
            if (extra.Create)
                if (QWidget* w = extra.Create(*FSeries, FSeriesPages))
                    FSeriesPages->addTab(w, extra.Title());
    }
    LoadSeries();
}

// Copies the selected series into the Format page, with neutral values when there is none.
// FLoading keeps the handlers from writing these values back.
void TChartEditor::LoadSeries()
{
    FLoading = true;
    FFormatPage->setEnabled(FSeries != nullptr);
    auto* bars = dynamic_cast<TBarSeries*>(FSeries);
    FActive->setChecked(FSeries && FSeries->Active());
    FSeriesTitle->setText(FSeries ? FSeries->Title() : QString());
    FMarksVisible->setChecked(FSeries && FSeries->Marks()->Visible());
    FMarksStyle->setCurrentIndex(FSeries ? static_cast<int>(FSeries->Marks()->Style()) : -1);
    FBarWidth->setEnabled(bars != nullptr);
    // The 70 only fills the box while it is disabled; no series receives it.
    FBarWidth->setValue(bars ? bars->BarWidthPercent() : 70);
    ShowSeriesColor();
    FLoading = false;
}

void TChartEditor::ShowSeriesColor()
{
    QPixmap swatch(16, 16);
    // A series at clDefault has no color of its own to show, so the swatch stays transparent, as
    // it does without a selection.
    swatch.fill(FSeries && FSeries->SeriesColor() != clDefault ? ColorToQColor(FSeries->SeriesColor())
                                                               : QColor(Qt::transparent));
    FColor->setIcon(QIcon(swatch));
}

void TChartEditor::ChooseColor()
{
    if (!FSeries || !PickColor)
        return;
    const TColor current = FSeries->SeriesColor();
    // clDefault is not a color the dialog can start from, so white stands in as the starting
    // color.
    const QColor chosen = PickColor(current == clDefault ? QColor(Qt::white) : ColorToQColor(current), this);
    // An invalid color means the dialog was cancelled. Returning here leaves a series at clDefault
    // as it was, instead of fixing it to the white shown.
    if (!chosen.isValid())
        return;
    FSeries->SetSeriesColor(QColorToColor(chosen));
    ShowSeriesColor();
}

void ShowChartEditor(TCustomChart& Chart)
{
    TChartEditor editor(Chart, WidgetOf(&Chart));
    // The editor opens where and as large as the user left it last time.
    const QString name = QStringLiteral("ChartEditor");
    // The constructor has already set 520 by 420. restoreGeometry changes nothing when the bytes
    // hold no valid geometry, so that size then stands.
    editor.restoreGeometry(RememberedGeometry(name));
    editor.exec();
    // exec returns once the dialog is closed, by whatever means, and the editor object is still
    // alive here, so its last position and size can be read.
    RememberGeometry(name, editor.saveGeometry());
}
