// SPDX-License-Identifier: MIT
#include "SnapshotCapture.h"

#include "SnapshotDescribe.h"

#include "app/ChartFileWindow.h"
#include "app/ProgramStart.h"
#include "app/Unit1.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chartui/file/ChartFile.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartWidget.h"
#include "platform/core/Exception.h"
#include "platform/forms/Application.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include "platform/data/Engine.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {

// Appends a line per finished phase to a list owned by the caller, which has to outlive the clock.
// Mark restarts the timer, so a line covers only the time since the previous mark, and work
// without a mark of its own counts toward the next one.
class TPhaseClock {
public:
    explicit TPhaseClock(QStringList& Lines) : FLines(Lines) { FTimer.start(); }
    void Mark(const char* Phase)
    {
        FLines << QStringLiteral("%1: %2 ms")
                      .arg(QString::fromLatin1(Phase),
                           QString::number(static_cast<double>(FTimer.nsecsElapsed()) / 1e6, 'f', 1));
        FTimer.restart();
    }

private:
    QStringList& FLines;
    QElapsedTimer FTimer;
};

// What an event loop turn does after input: handle what is queued, then paint.
void LetWindowPaint(QWidget* Window)
{
    Application.ProcessMessages();
    Window->repaint();
}

// The off-screen platform draws no window frame, so the caption, which carries the hover
// report, is drawn as a title bar above the client area.
QImage WithTitleBar(const QImage& Client, const QString& Caption)
{
    const int BarHeight = 28;
    // The bar is added to the height, not taken from the client: an 800 by 600 client gives an 800
    // by 628 image.
    QImage Out(Client.width(), Client.height() + BarHeight, QImage::Format_RGB32);
    Out.fill(Qt::white);
    QPainter Painter(&Out);
    QLinearGradient Shade(0, 0, 0, BarHeight);
    Shade.setColorAt(0, QColor(0x4a, 0x55, 0x68));
    Shade.setColorAt(1, QColor(0x2f, 0x37, 0x45));
    Painter.fillRect(QRect(0, 0, Out.width(), BarHeight), Shade);
    QFont Font = Painter.font();
    Font.setPixelSize(13);
    Font.setBold(true);
    Painter.setFont(Font);
    Painter.setPen(Qt::white);
    // Leaves 10 pixels free on each side, so an 800 pixel wide image has 780 for the caption
    // before it is elided.
    const QRect TextRect(10, 0, Out.width() - 20, BarHeight);
    Painter.drawText(TextRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(Font).elidedText(Caption, Qt::ElideRight, TextRect.width()));
    Painter.drawImage(0, BarHeight, Client);
    return Out;
}

QPoint BarCentre(TChart& Chart, int SeriesIndex, int ValueIndex)
{
    if (SeriesIndex >= Chart.SeriesCount())
        throw Exception(QStringLiteral("Chart1 has no series at position %1 (it has %2)")
                            .arg(QString::number(SeriesIndex), QString::number(Chart.SeriesCount())));
    const TChartSeries& Series = *Chart.Series(SeriesIndex);
    const auto Bar = DrawnBar(Series, ValueIndex);
    if (!Bar) {
        // Bars one pixel wide side by side show only where the later ones leave room.
        const bool Hidden = Series.FirstValueIndex() >= 0 && ValueIndex >= Series.FirstValueIndex() &&
                            ValueIndex <= std::min(Series.LastValueIndex(), Series.Count() - 1);
        const QString Text = Hidden ? QStringLiteral(
                                          "Bar %1 of the series at position %2 is hidden by the bars drawn over it")
                                    : QStringLiteral("Bar %1 of the series at position %2 was not drawn");
        throw Exception(Text.arg(QString::number(ValueIndex), QString::number(SeriesIndex)));
    }
    return QPoint((Bar->Left + Bar->Right) / 2, (Bar->Top + Bar->Bottom) / 2);
}

// Opens the menu bar's menu named by its title (without the "&", in any letter case) or by
// its position, as a click on its title does.
void OpenMenu(QWidget* Window, const QString& Name)
{
    QMenuBar* Bar = Window->findChild<QMenuBar*>();
    const QList<QAction*> Menus = Bar ? Bar->actions() : QList<QAction*>();
    bool IsPosition = false;
    const int Position = Name.toInt(&IsPosition);
    QAction* Found = nullptr;
    for (int i = 0; i < Menus.size() && !Found; ++i)
        if (Menus[i]->menu() &&
            (IsPosition ? i == Position
                        : QString(Menus[i]->text()).remove(u'&').compare(Name, Qt::CaseInsensitive) == 0))
            Found = Menus[i];
    if (!Found) {
        QStringList Titles;
        for (QAction* Menu : Menus)
            Titles << QString(Menu->text()).remove(u'&');
        throw Exception(QStringLiteral("The window has no menu '%1' (its menus: %2)")
                            .arg(Name, Titles.isEmpty() ? QStringLiteral("none") : Titles.join(QStringLiteral(", "))));
    }
    Bar->setActiveAction(Found);
    if (!Found->menu()->isVisible())
        Found->menu()->popup(Bar->mapToGlobal(Bar->actionGeometry(Found).bottomLeft()));
    Application.ProcessMessages();
}

// The window's own picture with the popups that stand over it (an open menu, a tooltip):
// each is a window of its own, which a grab of the main window leaves out.
QImage WithPopups(QWidget* Window, bool Menus, bool Tooltips)
{
    QImage Picture = Window->grab().toImage();
    QPainter Painter(&Picture);
    const QPoint Origin = Window->mapToGlobal(QPoint(0, 0));
    for (const Qt::WindowType Type : {Qt::Popup, Qt::ToolTip}) {
        if ((Type == Qt::Popup && !Menus) || (Type == Qt::ToolTip && !Tooltips))
            continue;
        for (QWidget* Popup : QApplication::topLevelWidgets())
            if (Popup != Window && Popup->isVisible() && Popup->windowType() == Type)
                Painter.drawImage(Popup->mapToGlobal(QPoint(0, 0)) - Origin, Popup->grab().toImage());
    }
    return Picture;
}

// Runs the event loop, as the program would while the user looks, until the window has
// reloaded or the time is up.
void FollowChanges(double Seconds)
{
    QEventLoop Loop;
    QTimer Deadline;
    Deadline.setSingleShot(true);
    QObject::connect(&Deadline, &QTimer::timeout, &Loop, &QEventLoop::quit);
    QTimer Watch;
    QObject::connect(&Watch, &QTimer::timeout, &Loop, [&Loop] {
        // Tests for any reload counted so far, not for a new one, so a reload during the mouse
        // moves ends the wait at the first tick, as does the absence of Form1.
        if (!Form1 || Form1->ReloadCount() > 0)
            Loop.quit();
    });
    // The option parser caps the value at 86400 seconds, and the resulting 86,400,000 ms fit an
    // int.
    Deadline.start(static_cast<int>(Seconds * 1000));
    Watch.start(20);
    Loop.exec();
}

}  // namespace

void SendMouseMove(QWidget* Widget, int X, int Y)
{
    const QPointF Local(X, Y);
    QMouseEvent Move(QEvent::MouseMove, Local, Widget->mapToGlobal(Local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers synchronously, so the widget has handled the move when this returns.
    QApplication::sendEvent(Widget, &Move);
}

TSnapshotResult RunSnapshot(const TSnapshotOptions& Options)
{
    TSnapshotResult Result;
    TPhaseClock Clock(Result.Timings);

    Application.OnShowErrorBox = [&Result](const QString& /*Caption*/, const QString& Text) {
        Result.Report.Errors << Text;
        std::fprintf(stderr, "%s\n", qPrintable(Text));
    };

    // The main window, or the chart window of a chart file: either way its Chart1 is the
    // chart the moves go to.
    TForm* Form = nullptr;
    TChart* Chart1 = nullptr;
    if (Options.OpenChartFile.isEmpty()) {
        CreateMainWindow();
        Form = Form1;
        Chart1 = Form1 ? Form1->Chart1 : nullptr;
    } else {
        CreateChartFileWindow();
        Form = ChartFileForm;
        Chart1 = ChartFileForm ? ChartFileForm->Chart1 : nullptr;
        if (ChartFileForm) {
            try {
                ChartFileForm->OpenChartFile(Options.OpenChartFile);
            } catch (...) {
                Application.HandleException(ChartFileForm);
            }
        }
    }
    if (!Form || !Chart1)
        throw Exception(QStringLiteral("The main window was not made"));
    Clock.Mark("create window (design, FormCreate)");
    // Each one round trip to a server: what the start-up benchmarks count.
    Result.Timings << QStringLiteral("statements sent to database servers while the window was made: %1")
                          .arg(ServerStatementsSent());

    Form->Show();
    QWidget* Window = Form->Window();
    LetWindowPaint(Window);
    Clock.Mark("first paint");

    QWidget* ChartWidget = Chart1->Widget();
    for (const TSnapshotStep& Step : Options.Steps) {
        const QPoint At = Step.Kind == TSnapshotStep::skMove ? QPoint(Step.A, Step.B)
                                                             : BarCentre(*Chart1, Step.A, Step.B);
        SendMouseMove(ChartWidget, At.x(), At.y());
        LetWindowPaint(Window);
    }
    if (!Options.Steps.empty())
        Clock.Mark("mouse moves");
    if (Options.FollowSeconds >= 0) {
        FollowChanges(Options.FollowSeconds);
        LetWindowPaint(Window);
        Clock.Mark("follow");
    }
    if (!Options.SaveChartFile.isEmpty())
        SaveChartFile(*Chart1, Options.SaveChartFile);
    if (!Options.Menu.isEmpty())
        OpenMenu(Window, Options.Menu);

    if (!Options.PngFile.isEmpty()) {
        Result.Picture = WithTitleBar(WithPopups(Window, !Options.Menu.isEmpty(), Options.Tooltip), Form->Caption());
        Clock.Mark("picture");
    }

    TSnapshotReport& Report = Result.Report;
    Report.Caption = Form->Caption();
    if (Form == Form1) {
        Report.HoverSeriesIndex = HoverSeriesIndex;
        Report.HoverValueIndex = HoverValueIndex;
        Report.Reloads = Form1->ReloadCount();
        Report.Charts = {{QStringLiteral("Chart1"), DescribeChart(*Form1->Chart1)},
                         {QStringLiteral("Chart2"), DescribeChart(*Form1->Chart2)}};
    } else {
        Report.Charts = {{QStringLiteral("Chart1"), DescribeChart(*Chart1)}};
    }
    return Result;
}
