// SPDX-License-Identifier: MIT
#include "app/LoadProgressMeter.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {
// Up to this share of the estimate the bar follows the records read as they are; beyond it
// the rest is taken as less certain, and the bar slows down so that it never fills before
// the walk ends, however far the estimate was off.
constexpr double Sure = 0.9;
// The bar's highest stand before the end: a full bar would say the walk is over.
constexpr double Highest = 0.999;
}  // namespace

void TLoadProgressMeter::Begin(qint64 Expected)
{
    FExpected = Expected > 0 ? Expected : -1;
    FRead = 0;
    FShareDone = -1;
}

void TLoadProgressMeter::SetRead(qint64 Read)
{
    FRead = std::max(FRead, Read);
}

void TLoadProgressMeter::SetShareDone(double Share)
{
    if (std::isfinite(Share))
        FShareDone = std::max(FShareDone, std::clamp(Share, 0.0, 1.0));
}

double TLoadProgressMeter::CountShare() const
{
    const double expected = static_cast<double>(FExpected);
    const double read = static_cast<double>(FRead);
    if (read <= Sure * expected)
        return read / expected;
    // A tail that meets the straight line at Sure with the same slope and rises towards 1
    // without reaching it: 1 - (1 - Sure)^2 E / (read - (2 Sure - 1) E).
    const double rest = 1.0 - Sure;
    return 1.0 - rest * rest * expected / (read - (2.0 * Sure - 1.0) * expected);
}

double TLoadProgressMeter::Share() const
{
    if (FShareDone >= 0)
        return std::min(FShareDone, Highest);
    if (FExpected <= 0)
        return -1;
    return std::min(CountShare(), Highest);
}

qint64 TLoadProgressMeter::Total() const
{
    if (FExpected <= 0)
        return -1;
    const double share = CountShare();
    if (FRead <= FExpected * Sure || share <= 0)
        return FExpected;
    return std::max({FExpected, FRead, static_cast<qint64>(std::llround(static_cast<double>(FRead) / share))});
}

QString TLoadProgressMeter::Label() const
{
    const QLocale locale;
    const qint64 total = Total();
    if (total > 0)
        return QCoreApplication::translate("LoadProgress", "%1 of about %2 records read")
            .arg(locale.toString(FRead), locale.toString(total));
    return QCoreApplication::translate("LoadProgress", "%1 records read").arg(locale.toString(FRead));
}
