// SPDX-License-Identifier: MIT
#include "app/LoadProgressWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace {
// How long a walk runs before the window shows: quicker loads never flash it.
constexpr qint64 ShowAfterMsecs = 500;
// How often the window is brought up to date: often enough to follow, seldom enough that
// the event loop's other work (grids catching up, repaints) costs the walk nothing much.
constexpr qint64 UpdateEveryMsecs = 100;
}  // namespace

TLoadProgressWindow::TLoadProgressWindow() = default;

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
    FTotal = Total;
    FTimer.start();
}

void TLoadProgressWindow::LoadAdvanced(qint64 Read)
{
    const qint64 now = FTimer.elapsed();
    if (FDepth == 0 || (!FDialog && now < ShowAfterMsecs) || (FDialog && now - FLastUpdate < UpdateEveryMsecs))
        return;
    FLastUpdate = now;
    if (!FDialog) {
        FDialog = std::make_unique<QProgressDialog>();
        FDialog->setWindowTitle(QCoreApplication::applicationName());
        FDialog->setWindowModality(Qt::ApplicationModal);
        FDialog->setMinimumDuration(0);
        FDialog->setAutoClose(false);
        FDialog->setAutoReset(false);
        FDialog->setRange(0, FTotal > 0 ? 1000 : 0);
        FDialog->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    const QLocale locale;
    FDialog->setLabelText(
        FTotal > 0 ? QCoreApplication::translate("LoadProgress", "%1 of %2 records read")
                         .arg(locale.toString(Read), locale.toString(FTotal))
                   : QCoreApplication::translate("LoadProgress", "%1 records read").arg(locale.toString(Read)));
    if (FTotal > 0)
        FDialog->setValue(static_cast<int>(Read * 1000 / FTotal));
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
