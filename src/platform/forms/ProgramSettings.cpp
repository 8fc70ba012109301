// SPDX-License-Identifier: MIT
#include "platform/forms/ProgramSettings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
const QString SaveFolderKey = QStringLiteral("Files/LastSaveFolder");
const QString RecentFilesKey = QStringLiteral("Files/RecentChartFiles");
constexpr int RecentFilesKept = 8;

QString GeometryKey(const QString& Dialog)
{
    return QStringLiteral("Geometry/") + Dialog;
}
}  // namespace

// Each function here opens this file through a temporary QSettings, whose destructor writes
// changes out, so the next call reads them.
QString ProgramSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/crosschart/settings.ini");
}

// Empty when no folder has been stored yet.
QString RememberedSaveFolder()
{
    return QSettings(ProgramSettingsFile(), QSettings::IniFormat).value(SaveFolderKey).toString();
}

void RememberSaveFolder(const QString& Folder)
{
    QSettings(ProgramSettingsFile(), QSettings::IniFormat).setValue(SaveFolderKey, Folder);
}

QByteArray RememberedGeometry(const QString& Dialog)
{
    return QSettings(ProgramSettingsFile(), QSettings::IniFormat).value(GeometryKey(Dialog)).toByteArray();
}

void RememberGeometry(const QString& Dialog, const QByteArray& Geometry)
{
    QSettings(ProgramSettingsFile(), QSettings::IniFormat).setValue(GeometryKey(Dialog), Geometry);
}

// Files that no longer exist are left out of the result, but stay stored until
// RememberRecentChartFile writes the filtered list back.
QStringList RecentChartFiles()
{
    QStringList files;
    for (const QString& file :
         QSettings(ProgramSettingsFile(), QSettings::IniFormat).value(RecentFilesKey).toStringList())
        if (QFileInfo(file).isFile())
            files << file;
    return files;
}

void RememberRecentChartFile(const QString& FileName)
{
    QStringList files = RecentChartFiles();
    // Entries are compared as text, so the absolute path lets a file named relatively match its
    // earlier entry.
    const QString file = QFileInfo(FileName).absoluteFilePath();
    // A file already listed moves to the front instead of appearing twice. With eight others
    // listed, a new one makes nine and the oldest drops off.
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > RecentFilesKept)
        files.removeLast();
    QSettings(ProgramSettingsFile(), QSettings::IniFormat).setValue(RecentFilesKey, files);
}

void ForgetRecentChartFiles()
{
    QSettings(ProgramSettingsFile(), QSettings::IniFormat).remove(RecentFilesKey);
}
