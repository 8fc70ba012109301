// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include "SnapshotCapture.h"
#include "SnapshotDescribe.h"

#include "app/ProgramStart.h"
#include "platform/chart/ChartSeries.h"
#include "platform/chartui/view/Chart.h"
#include "platform/chartui/view/ChartWidget.h"
#include "platform/forms/Application.h"

#include <QWidget>

// Builds the main window over a fixture database, drives it, and turns its charts into plain
// values to compare. Both Open overloads end in CreateMainWindowAndPaint, which hooks the error
// box before the window is made and paints afterwards. Painting, mouse moves and chart reading all
// go through Form1, so they need a successful Open first. TearDown frees the window before the
// database under it.
void MainWindowTest::Open(const std::vector<TOrderRow>& Rows)
{
    // The database before goes first: it puts back the aliases it found when it was made.
    Database.reset();
    Open(std::make_unique<TOrdersDatabase>(Rows));
}

void MainWindowTest::Open(std::unique_ptr<TOrdersDatabase> Prepared)
{
    Database = std::move(Prepared);
    CreateMainWindowAndPaint();
}

void MainWindowTest::CreateMainWindowAndPaint()
{
    // Set before the window is made, so errors raised while it is being built are recorded too.
    Application.OnShowErrorBox = [this](const QString& Caption, const QString& Text) {
        Errors << Text;
        ErrorCaptions << Caption;
        // Form1 may still be null here; such an early error is recorded as false.
        WindowShownAtError.push_back(Form1 && Form1->Window() && Form1->Window()->isVisible());
    };
    CreateMainWindow();
    ASSERT_NE(Form1, nullptr);
    Form1->Show();
    Paint();
}

void MainWindowTest::TearDown()
{
    if (Form1)
        Form1->Free();
    // The handler captures this fixture, so it must not outlive it.
    Application.OnShowErrorBox = nullptr;
    Database.reset();
}

void MainWindowTest::Paint() const
{
    // Queued events go first; repaint() then draws at once, so the bars are up to date on return.
    Application.ProcessMessages();
    Form1->Window()->repaint();
}

QWidget* MainWindowTest::Chart1Widget() const
{
    return Form1->Chart1->Widget();
}

void MainWindowTest::MoveTo(int X, int Y) const
{
    SendMouseMove(Chart1Widget(), X, Y);
    Paint();
}

QPoint MainWindowTest::BarCentre(int SeriesIndex, int ValueIndex) const
{
    const auto Bar = DrawnBar(*Form1->Chart1->Series(SeriesIndex), ValueIndex);
    // An ASSERT cannot be used in a function that returns a value, so a missing bar is reported
    // here and NoBar() is returned.
    EXPECT_TRUE(Bar.has_value()) << "bar " << ValueIndex << " of series " << SeriesIndex << " was not drawn";
    if (!Bar)
        return NoBar();
    return QPoint((Bar->Left + Bar->Right) / 2, (Bar->Top + Bar->Bottom) / 2);
}

QPoint MainWindowTest::NoBar() const
{
    return QPoint(1, 1);
}

QStringList MainWindowTest::Chart1Text() const
{
    QStringList Lines;
    for (TChartSeries* Series : Form1->Chart1->SeriesList()) {
        QStringList Points;
        const std::vector<double> Values = ValuesOf(*Series);
        const QStringList Labels = LabelsOf(*Series);
        const std::vector<bool> Nulls = NullsOf(*Series);
        // The three lists run in parallel. A null point prints as "null" whatever value it stores.
        for (size_t i = 0; i < Values.size(); ++i)
            Points << Labels[static_cast<qsizetype>(i)] + u'=' +
                          (Nulls[i] ? QStringLiteral("null") : QString::number(Values[i]));
        Lines << Series->Title() + QStringLiteral(": ") + Points.join(u' ');
    }
    return Lines;
}

std::vector<double> ValuesOf(const TChartSeries& Series)
{
    std::vector<double> Values;
    for (int j = 0; j < Series.Count(); ++j)
        Values.push_back(Series.YValues()->Value(j));
    return Values;
}

QStringList LabelsOf(const TChartSeries& Series)
{
    QStringList Labels;
    for (int j = 0; j < Series.Count(); ++j)
        Labels << Series.Labels().Label(j);
    return Labels;
}

std::vector<bool> NullsOf(const TChartSeries& Series)
{
    std::vector<bool> Nulls;
    for (int j = 0; j < Series.Count(); ++j)
        Nulls.push_back(Series.IsNull(j));
    return Nulls;
}
