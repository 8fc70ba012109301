// SPDX-License-Identifier: MIT
#include "app/LoadProgressWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QProgressDialog>

TLoadProgressWindow::TLoadProgressWindow(qint64 ShowAfterMsecs, qint64 UpdateEveryMsecs)
    : FShowAfterMsecs(ShowAfterMsecs), FUpdateEveryMsecs(UpdateEveryMsecs)
{}

TLoadProgressWindow::~TLoadProgressWindow()
{
    Close();
}

void TLoadProgressWindow::Install()
{
    // A watcher set before (a test's stand-in for the user) stays.
    static TLoadProgressWindow window;
    if (!LoadProgress())
        SetLoadProgress(&window);
}

void TLoadProgressWindow::LoadBegins(qint64 Total)
{
    if (FDepth++ > 0)
        return;
    FMeter.Begin(Total);
    FLastUpdate = 0;
    FTimer.start();
}

void TLoadProgressWindow::LoadShareDone(double Share)
{
    if (FDepth > 0)
        FMeter.SetShareDone(Share);
}

void TLoadProgressWindow::LoadAdvanced(qint64 Read)
{
    if (FDepth == 0)
        return;
    FMeter.SetRead(Read);
    const qint64 now = FTimer.elapsed();
    if ((!FDialog && now < FShowAfterMsecs) || (FDialog && now - FLastUpdate < FUpdateEveryMsecs))
        return;
    FLastUpdate = now;
    if (!FDialog) {
        FDialog = std::make_unique<QProgressDialog>();
        FDialog->setWindowTitle(QCoreApplication::applicationName());
        FDialog->setWindowModality(Qt::ApplicationModal);
        FDialog->setMinimumDuration(0);
        FDialog->setAutoClose(false);
        FDialog->setAutoReset(false);
        FDialog->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    FDialog->setLabelText(FMeter.Label());
    // A range of 0 to 0 makes the bar a busy indicator; a share may come to be known once
    // the walk has begun (its first slice), and the bar turns into a measure then.
    const double share = FMeter.Share();
    const int maximum = share < 0 ? 0 : 1000;
    if (FDialog->maximum() != maximum)
        FDialog->setRange(0, maximum);
    if (share >= 0)
        FDialog->setValue(static_cast<int>(share * 1000));
    // Paints the window and takes the click on Cancel; the modality keeps every other
    // window's input away from the half-built series.
    QCoreApplication::processEvents();
    if (FDialog->wasCanceled())
        throw ELoadCancelled();
}

void TLoadProgressWindow::LoadEnds()
{
    if (FDepth == 0 || --FDepth > 0)
        return;
    Close();
}

void TLoadProgressWindow::Close()
{
    if (!FDialog)
        return;
    FDialog.reset();
    QApplication::restoreOverrideCursor();
}
