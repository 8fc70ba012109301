/*
 * Stores a few values in one INI file through a temporary QSettings per call, so no settings
 * object is held between calls and a change is written out when the temporary is destroyed.
 */
#include "platform/forms/ProgramSettings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {
const QString SaveFolderKey = QStringLiteral("Files/LastSaveFolder");

QString GeometryKey(const QString& Dialog)
{
    // Dialogs that pass the same name share one entry, and the last one saved wins.
    return QStringLiteral("Geometry/") + Dialog;
}
}  // namespace

QString ProgramSettingsFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/crosschart/settings.ini");
}

QString RememberedSaveFolder()
{
    // A missing key yields an invalid QVariant, which toString turns into an empty string.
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
