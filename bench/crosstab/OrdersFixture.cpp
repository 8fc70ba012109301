// SPDX-License-Identifier: MIT
#include "OrdersFixture.h"

#include <QProcess>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#ifndef CROSSCHART_SAMPLEDB
#error "CROSSCHART_SAMPLEDB must name the sample database generator"
#endif

namespace fs = std::filesystem;

// Creates a uniquely named temporary folder, has the generator write orders.db into it and removes
// the folder on destruction. The constructor blocks until the generator ends and throws on
// failure, so a constructed fixture has its generator run behind it.
TOrdersFixture::TOrdersFixture(std::int64_t Rows, int SaleDates, std::uint32_t Seed, const QStringList& Options)
    : FRows(Rows)
{
    std::string pattern = (fs::temp_directory_path() / "crosstab-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    FFolder = pattern;
    FFile = (fs::path(FFolder) / "orders.db").string();

    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    generator.start(QStringLiteral(CROSSCHART_SAMPLEDB),
                    QStringList{QStringLiteral("--out"), QString::fromStdString(FFile), QStringLiteral("--rows"),
                                QString::number(Rows), QStringLiteral("--seed"), QString::number(Seed),
                                QStringLiteral("--dates"), QString::number(SaleDates)} +
                        Options);
    // -1 waits without a time limit; a generator that never started, crashed or returned a nonzero
    // code ends up here.
    if (!generator.waitForFinished(-1) || generator.exitStatus() != QProcess::NormalExit || generator.exitCode() != 0)
        throw std::runtime_error("the sample database generator failed");
}

TOrdersFixture::~TOrdersFixture()
{
    std::error_code ignored;
    // The error_code overload reports file system errors without throwing, which matters in a
    // destructor.
    fs::remove_all(FFolder, ignored);
}
