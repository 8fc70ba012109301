// SPDX-License-Identifier: MIT
#include "app/SampleAlias.h"

#include "platform/data/Alias.h"
#include "platform/data/EngineRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Works out where the sample database lies and registers it as an SQLite alias, either as the
// built-in default or as an override. Both routes build the alias in SqliteAlias, so they differ
// only in file name and precedence.
QString ExecutableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object Qt cannot give the folder, so Linux's link to the running
    // executable is read.
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

TDatabaseAlias SqliteAlias(const QString& FileName)
{
    TDatabaseAlias alias;
    alias.Name = SampleAliasName();
    alias.Driver = QStringLiteral("sqlite");
    alias.Database = FileName;
    // Set last because EngineOf is handed the alias as filled so far.
    alias.Timeout = EngineOf(alias).DefaultTimeout;
    return alias;
}

}  // namespace

QString SampleAliasName()
{
    return QStringLiteral("SALESDEMO");
}

QString SampleDatabasePath()
{
    const QString overridden = qEnvironmentVariable("CROSSCHART_SALESDEMO");
    if (!overridden.isEmpty())
        return overridden;
    // Programs sit in bin/, helpers one level deeper in libexec/crosschart/.
    const QString beside = QDir::cleanPath(ExecutableDir() + QStringLiteral("/../share/crosschart/salesdemo.db"));
    const QString fromHelper = QDir::cleanPath(ExecutableDir() +
                                               QStringLiteral("/../../share/crosschart/salesdemo.db"));
    // From /usr/libexec/crosschart the first path is /usr/libexec/share/..., the second
    // /usr/share/.... With neither present, the first is returned.
    if (!QFileInfo::exists(beside) && QFileInfo::exists(fromHelper))
        return fromHelper;
    return beside;
}

void RegisterSampleAlias()
{
    RegisterBuiltInAlias(SqliteAlias(SampleDatabasePath()));
}

void SetSampleDatabase(const QString& FileName)
{
    // Registered first, so clearing the override leaves a built-in alias to fall back on.
    RegisterSampleAlias();
    if (FileName.isEmpty())
        ClearAliasOverride(SampleAliasName());
    else
        OverrideAlias(SqliteAlias(QFileInfo(FileName).absoluteFilePath()));
}
