// SPDX-License-Identifier: MIT
// Entering a bar: the whole hover update (caption, Chart2 emptied, the detail series
// copied into it, ChartGrid2 following) on the real window, with detail series of 20 000
// points: a generated database of 100 000 orders over 20 000 consecutive sale dates after
// the cut-off, five shipping methods.
//
//   bench_app_hover              20 000 points per detail series
//   bench_app_hover --dates=N    N sale dates instead
//   bench_app_hover --runs=N     N entries (default 30)
//   bench_app_hover --methods=N  N shipping methods named M00001, ... instead of the five
//
// Each entry is a mouse move off every bar, the event loop, then the move onto a bar of
// Chart1 (the handler), ChartGrid2's layout for the new copy, and the event loop turn after
// it (both charts and grids painted). Beside it, counted: how often each grid was laid out
// and each chart drawn per entry; and the first entry on its own, which pays whatever is
// built on first use.
#include "OrdersFixture.h"

#include "app/ProgramStart.h"
#include "app/Unit1.h"
#include "platform/chart/BarSeries.h"
#include "platform/chartui/grid/ChartGrid.h"
#include "platform/chartui/view/Chart.h"
#include "platform/forms/Application.h"
#include "platform/forms/QtApplication.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

double Milliseconds(const QElapsedTimer& Timer)
{
    return static_cast<double>(Timer.nsecsElapsed()) / 1e6;
}

// A bar of a detail series as last drawn, showing on at least a few pixel rows (bars
// crowded into one pixel column show only where the ones painted later leave room), and
// the position of its series in Chart1.
struct TBarToEnter {
    QPoint At;
    int Series = -1;
};

TBarToEnter BarToEnter()
{
    for (int s = 1; s < Form1->Chart1->SeriesCount(); ++s) {
        const auto* Series = dynamic_cast<const TBarSeries*>(Form1->Chart1->Series(s));
        if (!Series)
            continue;
        const TBarDrawGeometry& Drawn = Series->DrawGeometry();
        for (int k = 0; k < Drawn.Size(); ++k) {
            const auto i = static_cast<size_t>(k);
            const int Top = Drawn.Sparse() ? Drawn.ShownTop[i] : std::min(Drawn.YPos[i], Drawn.OriginPos[i]);
            const int Bottom = Drawn.Sparse() ? Drawn.ShownBottom[i] : std::max(Drawn.YPos[i], Drawn.OriginPos[i]);
            if (Bottom - Top > 4)
                return {{Drawn.XPos[i] + Drawn.BarWidth / 2, (Top + Bottom) / 2}, s};
        }
    }
    throw std::runtime_error("no bar of a detail series was drawn tall enough to hover");
}

struct TFigures {
    double Median = 0;
    double Best = 0;
};

TFigures Summarise(std::vector<double> Times)
{
    std::sort(Times.begin(), Times.end());
    return {Times[Times.size() / 2], Times.front()};
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TQtApplication App(argc, argv);
    int Dates = 20000;
    int Runs = 30;
    int Methods = 5;
    for (const QString& Argument : App.arguments().mid(1)) {
        if (Argument.startsWith(QLatin1String("--dates=")))
            Dates = std::max(1, Argument.mid(8).toInt());
        else if (Argument.startsWith(QLatin1String("--runs=")))
            Runs = std::max(1, Argument.mid(7).toInt());
        else if (Argument.startsWith(QLatin1String("--methods=")))
            Methods = std::max(1, Argument.mid(10).toInt());
        else {
            std::fprintf(stderr, "usage: bench_app_hover [--dates=N] [--runs=N] [--methods=N]\n");
            return 2;
        }
    }
    try {
        QStringList Options{QStringLiteral("--first-date"), QStringLiteral("1995-01-02")};
        // Without the option the generator's own five methods in their uneven shares.
        if (Methods != 5)
            Options << QStringLiteral("--methods") << QString::number(Methods);
        const TOrdersFixture Orders(Methods * static_cast<std::int64_t>(Dates), Dates, 7, Options);
        QTemporaryDir Folder;
        QFile Aliases(Folder.filePath(QStringLiteral("aliases.ini")));
        if (!Aliases.open(QIODevice::WriteOnly | QIODevice::Text))
            throw std::runtime_error("cannot write the aliases file");
        Aliases.write("[SALESDEMO]\ndriver=sqlite\ndatabase=" +
                      QFileInfo(QString::fromStdString(Orders.File())).absoluteFilePath().toUtf8() + "\n");
        Aliases.close();
        qputenv("CROSSCHART_ALIASES", Aliases.fileName().toUtf8());
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        Application.OnShowErrorBox = [](const QString&, const QString& Text) {
            throw std::runtime_error("the window reported: " + Text.toStdString());
        };

        CreateMainWindow();
        Form1->Show();
        Application.ProcessMessages();
        Form1->Window()->grab();
        const TBarToEnter Bar = BarToEnter();

        std::vector<double> Handler, Grid, Whole;
        const int Grid1Before = Form1->ChartGrid1->LayoutCount();
        const int Grid2Before = Form1->ChartGrid2->LayoutCount();
        const int Chart1Before = Form1->Chart1->DrawCount();
        const int Chart2Before = Form1->Chart2->DrawCount();
        for (int Run = 0; Run < Runs; ++Run) {
            Form1->Chart1->MouseMove(0, 0, 0);  // above the title: no bar
            Application.ProcessMessages();
            QElapsedTimer Timer;
            Timer.start();
            Form1->Chart1->MouseMove(0, Bar.At.x(), Bar.At.y());
            Handler.push_back(Milliseconds(Timer));
            (void)Form1->ChartGrid2->Layout();  // the layout the event loop would make
            Grid.push_back(Milliseconds(Timer));
            Application.ProcessMessages();
            Whole.push_back(Milliseconds(Timer));
            if (HoverSeriesIndex != Bar.Series)
                throw std::runtime_error("the move did not enter the bar");
        }
        const int Points = Form1->Chart2->SeriesCount() ? Form1->Chart2->Series(0)->Count() : 0;
        const TFigures H = Summarise(Handler), G = Summarise(Grid), W = Summarise(Whole);
        std::printf(
            "entering a bar, %d points in the copy (medians, best in brackets):\n"
            "    the handler (caption, Chart2 emptied, the copy made and moved in) %.2f ms (%.2f)\n"
            "    and ChartGrid2 laid out for it %.2f ms (%.2f)\n"
            "    and the event loop turn that paints both charts and grids %.2f ms (%.2f)\n"
            "    the first entry of all: handler %.2f ms, with the layout %.2f ms, whole %.2f ms\n",
            Points, H.Median, H.Best, G.Median, G.Best, W.Median, W.Best, Handler.front(), Grid.front(), Whole.front());
        std::printf("    drawings per entry: Chart1 %.2f, Chart2 %.2f\n",
                    double(Form1->Chart1->DrawCount() - Chart1Before) / Runs,
                    double(Form1->Chart2->DrawCount() - Chart2Before) / Runs);
        std::printf("    layouts per entry: ChartGrid2 %.2f, ChartGrid1 %.2f (%d entries)\n",
                    double(Form1->ChartGrid2->LayoutCount() - Grid2Before) / Runs,
                    double(Form1->ChartGrid1->LayoutCount() - Grid1Before) / Runs, Runs);
        Form1->Free();
        Application.OnShowErrorBox = nullptr;
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "bench_app_hover: %s\n", Error.what());
        return 1;
    }
    return 0;
}
