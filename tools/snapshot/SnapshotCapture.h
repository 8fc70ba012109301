// SPDX-License-Identifier: MIT
#pragma once

#include "SnapshotJson.h"
#include "SnapshotOptions.h"

#include <QImage>
#include <QStringList>

// One snapshot session: the main window built exactly as the program builds it (the same
// class, design and FormCreate), shown off screen and painted once, then the moves of the
// options sent to Chart1 as real mouse-move events, the window painting again after each
// as the event loop would. The error box's texts are collected instead of shown. With
// OpenChartFile the program's chart window on that file stands in for the main window.
struct TSnapshotResult {
    TSnapshotReport Report;
    QImage Picture;       // the whole window, with its caption above the client area
    QStringList Timings;  // "phase: N ms" lines
};

// Needs a QApplication on the offscreen platform. Raises Exception when the window cannot
// be built at all or a --hover-bar names a bar that was not drawn.
TSnapshotResult RunSnapshot(const TSnapshotOptions& Options);

// Sends a mouse move to client position (X, Y) of the widget as the window system would.
void SendMouseMove(QWidget* Widget, int X, int Y);
