// SPDX-License-Identifier: MIT
#include "app/Unit1.h"

#include "app/BarKeys.h"
#include "app/HoverMarks.h"
#include "app/RecordsWindows.h"
#include "platform/chart/BarSeries.h"
#include "platform/chart/ChartLegend.h"
#include "platform/chart/ChartTitle.h"
#include "platform/chart/SeriesClone.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/toolbar/ChartCommander.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartAccessible.h"
#include "platform/chartui/view/ChartWidget.h"
#include "platform/core/Exception.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Publish.h"
#include "platform/core/TryFinally.h"
#include "platform/data/Table.h"
#include "platform/forms/Application.h"
#include "series/SeriesDetail.h"
#include "sources/LoadProgress.h"
#include "sources/crosstab/DBCrossTabSource.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

TForm1* Form1 = nullptr;
TTable* OrdersTable = nullptr;
TDBCrossTabSource* OrdersCrossTab = nullptr;
std::int32_t HoverSeriesIndex = 0;
std::int32_t HoverValueIndex = 0;

const QString HoverPrompt = QStringLiteral("Move the mouse over a bar in the chart...");

namespace {

// The checked cast of the language the design comes from: a wrong class is an error, not
// a null pointer.
template <class T, class S>
T* CheckedCast(S* Object)
{
    if (!Object)
        return nullptr;
    T* Typed = dynamic_cast<T*>(Object);
    if (!Typed)
        throw Exception(QStringLiteral("Invalid class typecast"));
    return Typed;
}

}  // namespace

CC_DEFINE_CLASS_PROPS(TForm1, TForm)

// Every load of the source ends with Chart1 announcing the parent series (seAdd), also a
// failed or cancelled one, and whoever started it: start-up, F5, a followed commit, a
// post from a records window.
class TForm1::TLoadWatch : public IChartEventListener, public QObject {
public:
    explicit TLoadWatch(TForm1& Form) : FForm(Form) {}
    void ChartEvent(const TChartEvent& AEvent) override
    {
        if (!AEvent.InheritsFrom(TSeriesEvent::StaticClass()))
            return;
        const auto& e = static_cast<const TSeriesEvent&>(AEvent);
        if (e.Event == seAdd && FForm.Chart1 && FForm.Chart1->SeriesCount() > 0 && e.Series == FForm.Chart1->Series(0))
            FForm.LoadEnded();
    }
    // The pointer leaving Chart1 leaves no position to hover again.
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Leave)
            FForm.FPointer.reset();
        return QObject::eventFilter(Watched, Event);
    }

private:
    TForm1& FForm;
};

void TForm1::DefineProperties(TMetaClass& Meta)
{
    PublishField(Meta, QStringLiteral("Chart1"), &TForm1::Chart1);
    PublishField(Meta, QStringLiteral("ChartCommander1"), &TForm1::ChartCommander1);
    PublishField(Meta, QStringLiteral("Chart2"), &TForm1::Chart2);
    PublishField(Meta, QStringLiteral("ChartGrid1"), &TForm1::ChartGrid1);
    PublishField(Meta, QStringLiteral("ChartGrid2"), &TForm1::ChartGrid2);
    PublishMethod(Meta, QStringLiteral("FormCreate"), &TForm1::FormCreate);
}

// How often the follower asks whether another program committed: a change shows within
// about a second.
constexpr int FollowIntervalMs = 500;

TForm1::TForm1(TComponent* AOwner)
    : TForm(AOwner), FRecords(std::make_unique<TRecordsWindows>(*this, THoverBar{&HoverSeriesIndex, &HoverValueIndex}))
{
    FRecords->OnPosted = [this] { RefreshOrders(); };
    // The records windows belong to this window's session: they go when it closes.
    // Records windows go with the main window: edits they hold unposted are settled first.
    OnCloseQuery = [this](TObject*) { return FRecords->SettleAll(); };
    OnClose = [this](TObject*) { FRecords->CloseAll(); };
}

TForm1::~TForm1() = default;

QString TForm1::DesignText() const
{
    return Form1DesignText();
}

void TForm1::Loaded()
{
    TForm::Loaded();
    // The reader bound the published fields by name; a design without one of them (or with
    // it of another class) is an error here rather than a null pointer in FormCreate.
    const std::pair<const TComponent*, const char*> Fields[] = {
        {Chart1, "Chart1"},         {ChartCommander1, "ChartCommander1"}, {Chart2, "Chart2"},
        {ChartGrid1, "ChartGrid1"}, {ChartGrid2, "ChartGrid2"},
    };
    for (const auto& [Field, Name] : Fields)
        if (!Field)
            throw EComponentError(QStringLiteral("The design of %1 has no component %2 of its class")
                                      .arg(ClassName(), QString::fromLatin1(Name)));
}

void TForm1::Destroy()
{
    // The unit's variables name this form and what it owns; none of it outlives the form.
    if (Form1 == this) {
        Form1 = nullptr;
        OrdersTable = nullptr;
        OrdersCrossTab = nullptr;
        HoverSeriesIndex = 0;
        HoverValueIndex = 0;
    }
    FChart2Copy = nullptr;
    FFollower.reset();
    FRecords->CloseAll();
    if (FLoadWatch && Chart1)
        Chart1->RemoveListener(FLoadWatch.get());
    FLoadWatch.reset();
    TForm::Destroy();
}

void TForm1::Notification(TComponent* AComponent, TOperation Operation)
{
    TForm::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == FChart2Copy)
        FChart2Copy = nullptr;
    if (AComponent == OrdersTable) {
        FFollower.reset();
        OrdersTable = nullptr;
    }
    if (AComponent == OrdersCrossTab) {
        OrdersCrossTab = nullptr;
        FRecords->Bind(nullptr, nullptr);
    }
}

void TForm1::SetFollowingChanges(bool On)
{
    if (!FFollower || On == FollowingChanges())
        return;
    if (!On) {
        FFollower->Stop();
        return;
    }
    FFollower->Start(FollowIntervalMs);
    FFollower->Check();
}

void TForm1::FormCreate(TObject* /*Sender*/)
{
    Chart1->SetView3D(false);
    Chart2->SetView3D(false);
    Chart2->Legend()->SetVisible(false);
    FLoadWatch = std::make_unique<TLoadWatch>(*this);
    Chart1->AddListener(FLoadWatch.get());

    OrdersTable = new TTable(this);
    OrdersTable->SetDatabaseName(QStringLiteral("SALESDEMO"));
    OrdersTable->SetTableName(QStringLiteral("orders"));
    OrdersTable->SetFilter(QStringLiteral("SaleDate > 01-12-1994"));
    OrdersTable->SetFiltered(true);
    FFollower = std::make_unique<TChangeFollower>(*OrdersTable, [this] { RefreshOrdersShowingErrors(false); });
    FFollower->Start(FollowIntervalMs);
    BindRefreshKey();

    OrdersCrossTab = new TDBCrossTabSource(this);
    OrdersCrossTab->SetGroupField(QStringLiteral("ShipVIA"));
    OrdersCrossTab->SetLabelField(QStringLiteral("SaleDate"));
    OrdersCrossTab->SetValueField(QStringLiteral("AmountPaid"));
    OrdersCrossTab->SetDataSet(OrdersTable);
    FRecords->Bind(Chart1, OrdersCrossTab);

    OrdersTable->SetActive(true);
    OrdersCrossTab->SetActive(true);

    // The user's Cancel of the first load is no failure: the window opens with the chart
    // empty, styled and hovering, and F5 loads it.
    try {
        AttachParent();
    } catch (const ELoadCancelled&) {
    }
    StyleBars();
    ArmHover();
}

void TForm1::AttachParent()
{
    // Attaching the active source loads it; afterwards Chart1 holds the hidden parent
    // followed by one detail series per shipping method.
    TChartSeries* ParentSeries = Chart1->AddSeries(TBarSeries::StaticClass());
    ParentSeries->SetDataSource(OrdersCrossTab);
}

void TForm1::ArmHover()
{
    HoverSeriesIndex = -1;
    HoverValueIndex = -1;
    Chart1->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        Chart1MouseMove(Sender, Shift, X, Y);
    };
    Chart1->OnDblClick = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
        Chart1DblClick(Sender, Shift, X, Y);
    };
    // Enter opens the records of the bar the hover (or an arrow key) made current.
    if (QWidget* chart = Chart1->Widget()) {
        FRecords->OpenOnEnter(*chart);
        InstallBarKeys(*this, *chart);
        if (FLoadWatch)
            chart->installEventFilter(FLoadWatch.get());
    }
    InstallHoverMarks(*this);
}

void TForm1::BindRefreshKey()
{
    // Set before anything is opened, so F5 also works after a start-up that the database
    // cut short.
    ChartCommander1->OnRefreshData = [this] { RefreshOrdersShowingErrors(); };
}

void TForm1::RefreshOrdersShowingErrors(bool Repeated)
{
    try {
        RefreshOrders();
        FShownFailure.clear();
    } catch (...) {
        const QString failure = ExceptionMessage(std::current_exception());
        if (!Repeated && failure == FShownFailure)
            return;
        FShownFailure = failure;
        Application.HandleException(this);
    }
}

void TForm1::StyleBars()
{
    const int Count = Chart1->SeriesCount();
    for (int i = 0; i < Count; ++i) {
        auto* Bar = CheckedCast<TBarSeries>(Chart1->Series(i));
        Bar->Marks()->SetStyle(smsValue);
        Bar->SetAutoBarSize(true);
        Bar->OnGetMarkText = [this](TChartSeries* Sender, int ValueIndex, QString& MarkText) {
            BarSeriesGetMarkText(Sender, ValueIndex, MarkText);
        };
    }
}

void TForm1::RefreshOrders()
{
    // The user's Cancel of the reload is no failure: the chart stays as it was and the
    // status line says so.
    try {
        ReloadOrders();
    } catch (const ELoadCancelled&) {
    }
}

void TForm1::ReloadOrders()
{
    if (!OrdersTable || !OrdersCrossTab)
        return;
    if (OrdersTable->Active() && OrdersCrossTab->Active() && Chart1->OnMouseMove) {
        // The chart stays up while the table reopens, so that a cancelled reload can leave
        // it as it was; the load itself replaces it.
        const bool keep = OrdersCrossTab->KeepDataOnClose;
        OrdersCrossTab->KeepDataOnClose = true;
        TryFinally(
            [&] {
                TryFinally([&] { OrdersTable->Reopen(); }, [&] { OrdersCrossTab->KeepDataOnClose = keep; });
                ++FReloadCount;
            },
            [&] { StyleBars(); });
        FRecords->RefreshAll();
        return;
    }
    // The start-up was cut short (the server was down, a load failed): the steps that did
    // not run, run now, each of them as start-up runs it.
    ++FReloadCount;
    if (!OrdersTable->Active())
        OrdersTable->SetActive(true);
    if (!OrdersCrossTab->Active())
        OrdersCrossTab->SetActive(true);
    if (Chart1->SeriesCount() == 0)
        AttachParent();
    StyleBars();
    if (!Chart1->OnMouseMove)
        ArmHover();
    FRecords->RefreshAll();
}

void TForm1::LoadEnded()
{
    ShowStatus(OrdersCrossTab && OrdersCrossTab->LastLoadCancelled()
                   ? QCoreApplication::translate("LoadProgress", "Loading cancelled.")
                   : QString());
    // After the load's caller has styled the new bars and the chart has drawn them.
    if (FHoverRedoQueued || (!FPointer && !FBarFromKeys) || !Chart1->Widget())
        return;
    FHoverRedoQueued = true;
    QTimer::singleShot(0, FLoadWatch.get(), [this] {
        FHoverRedoQueued = false;
        RedoHover();
    });
}

void TForm1::ShowStatus(const QString& Text)
{
    FStatusText = Text;
    // The client area the designed components live in (below the menu bar, when the
    // window has one, which may come after the line was made).
    QWidget* client = Chart1->Widget() ? Chart1->Widget()->parentWidget() : nullptr;
    if (!client || (!FStatusLine && Text.isEmpty()))
        return;
    if (!FStatusLine)
        FStatusLine = new QLabel(client);
    else if (FStatusLine->parentWidget() != client)
        FStatusLine->setParent(client);
    // In the band between the toolbar and the charts, where nothing else is drawn.
    FStatusLine->setGeometry(8, 35, 569, 19);
    FStatusLine->setText(Text);
    FStatusLine->setVisible(!Text.isEmpty());
}

void TForm1::RedoHover()
{
    if ((!FPointer && !FBarFromKeys) || !Chart1->OnMouseMove)
        return;
    // The bars are hit by where they were last drawn: draw the new ones first.
    if (QWidget* chart = Chart1->Widget())
        chart->repaint();
    const int keyedSeries = HoverSeriesIndex;
    const int keyedValue = HoverValueIndex;
    HoverSeriesIndex = -1;
    HoverValueIndex = -1;
    if (FBarFromKeys) {
        // The bar the keys chose, where the load left one at its place.
        const TChartSeries* series = keyedSeries >= 0 && keyedSeries < Chart1->SeriesCount()
                                         ? Chart1->Series(keyedSeries)
                                         : nullptr;
        if (series && series->Active() && keyedValue >= 0 && keyedValue < series->Count()) {
            ReportKeyedBar(keyedSeries, keyedValue);
        } else {
            FBarFromKeys = false;
            SetCaption(HoverPrompt);
            ShowHoverMarks(*this);
        }
    } else {
        const QPoint at = *FPointer;
        Chart1MouseMove(Chart1, {}, at.x(), at.y());
    }
    // Over no bar now: Chart2 still shows the series hovered last, with the values from
    // before the load; it shows that method's series as the load left it, or nothing.
    if (HoverSeriesIndex == -1 && FChart2Copy) {
        const QString title = FChart2Copy->Title();
        Chart2->RemoveAllSeries();
        FreeAndNil(FChart2Copy);
        TSeriesDetail& Detail = DetailOf(*Chart1->Series(0));
        for (int k = 0; k < Detail.Count(); ++k)
            if (Detail.Items(k)->Title() == title) {
                TChartSeries* Copy = CloneChartSeries(Detail.Items(k));
                FChart2Copy = Copy;
                FreeNotification(Copy);
                Chart2->AddSeries(Copy);
                break;
            }
        if (!FChart2Copy)
            Chart2->Title()->SetCaption(QString());
    }
}

void TForm1::Chart1DblClick(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y)
{
    // Raised from the chart widget's event: an error is shown here, not thrown into Qt.
    try {
        FRecords->OpenAt(X, Y);
    } catch (...) {
        Application.HandleException(this);
    }
}

void TForm1::BarSeriesGetMarkText(TChartSeries* /*Sender*/, int /*ValueIndex*/, QString& MarkText)
{
    if (MarkText == QLatin1String("0"))
        MarkText.clear();
}

QString TForm1::HoverReport(int SeriesIndex, int ValueIndex) const
{
    const TChartSeries* Hovered = Chart1->Series(SeriesIndex);
    return QStringLiteral("Series ") + QString::number(SeriesIndex) + QStringLiteral(", ValueIndex: ") +
           QString::number(ValueIndex) + QStringLiteral(", Value: ") +
           FormatFloat(QStringLiteral("#,##0.##"), Hovered->YValues()->Value(ValueIndex)) +
           QStringLiteral(", Label: ") + Hovered->Labels().Label(ValueIndex);
}

void TForm1::ReportBar(int SeriesIndex, int ValueIndex)
{
    SetCaption(HoverReport(SeriesIndex, ValueIndex));
    NotifyCurrentChartBar(*Chart1, SeriesIndex, ValueIndex);

    Chart2->RemoveAllSeries();
    // The previous copy is out of Chart2 now and nothing reads it again.
    FreeAndNil(FChart2Copy);

    // Chart1 holds the parent at position 0 and its detail series after it, so the
    // series at position SeriesIndex stands for detail series SeriesIndex - 1. Positions only: the handler
    // never compares the hovered series with the detail series.
    TSeriesDetail& Detail = DetailOf(*Chart1->Series(0));
    if (SeriesIndex >= 1 && SeriesIndex - 1 < Detail.Count()) {
        TChartSeries* Source = Detail.Items(SeriesIndex - 1);
        // The copy passes through Chart1 on its way to Chart2: Chart1 keeps its picture.
        Chart1->PassSeriesThrough([&] {
            TChartSeries* Copy = CloneChartSeries(Source);
            FChart2Copy = Copy;
            FreeNotification(Copy);
            Chart2->AddSeries(Copy);
        });
        Chart2->Title()->SetCaption(Source->Title());
    }

    HoverSeriesIndex = SeriesIndex;
    HoverValueIndex = ValueIndex;
    ShowHoverMarks(*this);
}

void TForm1::ReportKeyedBar(int SeriesIndex, int ValueIndex)
{
    ReportBar(SeriesIndex, ValueIndex);
    FBarFromKeys = true;
}

void TForm1::Chart1MouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y)
{
    FPointer = QPoint(X, Y);
    const int Count = Chart1->SeriesCount();
    for (int i = 0; i < Count; ++i) {
        TChartSeries* Hovered = Chart1->Series(i);
        const int j = Hovered->Clicked(X, Y);
        if (j < 0)
            continue;

        // Entering a bar reports it once; moves over bars while one is current do nothing.
        if (HoverSeriesIndex != -1 || HoverValueIndex != -1)
            return;

        ReportBar(i, j);
        FBarFromKeys = false;
        return;
    }

    const bool wasOnABar = HoverSeriesIndex != -1;
    HoverSeriesIndex = -1;
    HoverValueIndex = -1;
    FBarFromKeys = false;
    SetCaption(HoverPrompt);
    if (wasOnABar)
        ShowHoverMarks(*this);
}
