// SPDX-License-Identifier: MIT
#pragma once

#include "app/LoadProgressMeter.h"
#include "sources/LoadProgress.h"

#include <QElapsedTimer>

#include <memory>

class QProgressDialog;

// The window a long load shows: once a walk over the records has run for half a second,
// a small window with the records read so far (of about how many, where the engine could
// tell), a bar of the share done (a busy indicator where nothing tells it), a Cancel
// button, and a busy cursor, until the walk ends. Cancel ends the walk with an abort: the chart goes back to what the
// load replaced and the main window's status line says "Loading cancelled.". While it
// shows, only it takes input, so nothing else can touch the series being built.
class TLoadProgressWindow : public ILoadProgress {
public:
    // ShowAfterMsecs: how long a walk runs before the window shows, so that quicker loads
    // never flash it. UpdateEveryMsecs: how often it is brought up to date, often enough to
    // follow, seldom enough that the event loop's other work (grids catching up, repaints)
    // costs the walk nothing much.
    explicit TLoadProgressWindow(qint64 ShowAfterMsecs = 500, qint64 UpdateEveryMsecs = 100);
    ~TLoadProgressWindow() override;

    void LoadBegins(qint64 Total) override;
    void LoadAdvanced(qint64 Read) override;
    void LoadShareDone(double Share) override;
    void LoadEnds() override;

    // Installs one window for every load of the program, unless a watcher is set already.
    static void Install();

private:
    void Close();

    qint64 FShowAfterMsecs;
    qint64 FUpdateEveryMsecs;
    QElapsedTimer FTimer;
    TLoadProgressMeter FMeter;
    qint64 FLastUpdate = 0;
    int FDepth = 0;
    std::unique_ptr<QProgressDialog> FDialog;
};
