// SPDX-License-Identifier: MIT
#include "CrossTabPointBudget.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// What one point costs in a load, measured: its value, label, colour and null flag in the
// series, its label's entry in the labels index, and what painting it takes (3,000 groups
// over 8,500 labels took 4.3 GB, about 170 bytes a point); with some room to spare.
constexpr qint64 BytesPerPoint = 200;

std::atomic<qint64> GivenBudget{0};

// The process's address space in use now.
qint64 MappedBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readLine().split(' ').value(0).toLongLong() * qint64(::sysconf(_SC_PAGESIZE));
}

// The memory the program may use: the machine's, or the process's limit where lower.
qint64 UsableBytes()
{
    qint64 bytes = qint64(::sysconf(_SC_PHYS_PAGES)) * qint64(::sysconf(_SC_PAGESIZE));
    if (bytes <= 0)
        bytes = qint64(4) << 30;
    // Under a limit of the address space, what is mapped already counts against it.
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        bytes = std::min<qint64>(bytes, qint64(limit.rlim_cur) - MappedBytes());
    if (::getrlimit(RLIMIT_DATA, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        bytes = std::min<qint64>(bytes, qint64(limit.rlim_cur));
    return std::max<qint64>(bytes, 0);
}

}  // namespace

EPointBudget::EPointBudget(qint64 Points, qint64 Budget)
    : Exception(QCoreApplication::translate("CrossTabPointBudget",
                                            "The cross-tab needs %1 points, more than the memory allows (%2).")
                    .arg(Points)
                    .arg(Budget))
{}

qint64 CrossTabPointBudget()
{
    if (const qint64 given = GivenBudget.load(); given > 0)
        return given;
    bool ok = false;
    const qint64 set = qEnvironmentVariable("CROSSCHART_MAX_POINTS").toLongLong(&ok);
    if (ok && set > 0)
        return set;
    // Half: the rest is for the program itself, the table's reading and the other windows.
    return std::max<qint64>(1, UsableBytes() / 2 / BytesPerPoint);
}

void SetCrossTabPointBudget(qint64 Points)
{
    GivenBudget = std::max<qint64>(0, Points);
}

void CheckCrossTabPoints(qint64 Groups, qint64 Labels, qint64 Budget)
{
    const qint64 points = Groups * Labels;
    if (Budget <= 0 && points > 0)
        Budget = CrossTabPointBudget();
    if (points > Budget)
        throw EPointBudget(points, Budget);
}

void RaiseOutOfMemory(qint64 Points)
{
    throw EPointBudget(Points + 1, Points);
}
