// SPDX-License-Identifier: MIT
#pragma once

#include "OrdersDatabase.h"

#include "app/Unit1.h"

#include <QPoint>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class TChartSeries;
class QWidget;

// The real main window over a fixture database: made as the program makes it, shown off
// screen and painted, driven by real mouse events sent to Chart1's widget. The error box's
// texts are recorded instead of shown. Freed after each test.
class MainWindowTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Builds the window over these rows (or a prepared database) and paints it once.
    void Open(const std::vector<TOrderRow>& Rows = StandardOrders());
    void Open(std::unique_ptr<TOrdersDatabase> Database);
    // Builds the window over whatever SALESDEMO names now.
    void CreateMainWindowAndPaint();

    TForm1& Form() const { return *Form1; }
    // Handles what is queued and paints the window, as a turn of the event loop does.
    void Paint() const;
    // A real mouse move to client position (X, Y) of Chart1, then a paint.
    void MoveTo(int X, int Y) const;
    void MoveTo(QPoint At) const { MoveTo(At.x(), At.y()); }
    // The centre of bar ValueIndex of the series at SeriesIndex of Chart1, as last drawn;
    // fails the test when it was not drawn.
    QPoint BarCentre(int SeriesIndex, int ValueIndex) const;
    // A position of Chart1 that lies on no bar (the top left corner, above the title).
    QPoint NoBar() const;

    QWidget* Chart1Widget() const;
    // Every series of Chart1 as text: its title, then its points (label=value, or null).
    QStringList Chart1Text() const;

    QStringList Errors;
    QStringList ErrorCaptions;
    // For each error box: whether the window was on screen already when it came.
    std::vector<bool> WindowShownAtError;
    std::unique_ptr<TOrdersDatabase> Database;
};

// The values of a series' points, for comparing whole series at once.
std::vector<double> ValuesOf(const TChartSeries& Series);
QStringList LabelsOf(const TChartSeries& Series);
std::vector<bool> NullsOf(const TChartSeries& Series);
