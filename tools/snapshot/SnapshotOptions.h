// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// One step of a snapshot session, done in the order given on the command line.
struct TSnapshotStep {
    enum TKind {
        skMove,      // a mouse move to client position (A, B) of Chart1
        skHoverBar,  // a mouse move to the centre of bar B of the series at position A
    };
    TKind Kind = skMove;
    int A = 0;
    int B = 0;

    bool operator==(const TSnapshotStep&) const = default;
};

struct TSnapshotOptions {
    std::vector<TSnapshotStep> Steps;
    QString PngFile;        // empty: no picture
    QString SaveChartFile;  // Chart1 saved there after the moves, as the toolbar's Save does
    QString OpenChartFile;  // the chart window of that file instead of the main window
    bool Json = false;
    bool Timings = false;  // phase times to standard error
    bool Dark = false;     // the window under a dark desktop's palette
    // After the moves, this menu of the menu bar opened (its title without the "&", in the
    // window's language, or its position from 0) and drawn over the window; empty: none.
    QString Menu;
    bool Tooltip = false;  // the tooltip the last hover shows drawn over the window
    // After the moves, keep the event loop running until the chart reloads because the
    // database changed, or this many seconds have passed; negative: not at all.
    double FollowSeconds = -1;
    bool Help = false;
};

// Reads the tool's arguments (without the program name). A bad argument raises Exception
// with a message that names it; nothing is half-read.
TSnapshotOptions ParseSnapshotArguments(const QStringList& Arguments);

// The text printed for --help and after a bad argument.
QString SnapshotUsage();
