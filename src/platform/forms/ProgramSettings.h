#pragma once

#include <QByteArray>
#include <QString>

// What the program remembers between runs, and nothing else: the folder last saved or
// exported to, and where the user left its dialogs. An INI file of its own,
// crosschart/settings.ini in the user's configuration folder ($XDG_CONFIG_HOME,
// ~/.config); a file that cannot be written just means nothing is remembered.
QString ProgramSettingsFile();

// The folder of the last save or export, or empty.
QString RememberedSaveFolder();
void RememberSaveFolder(const QString& Folder);

// The saved geometry of a dialog (QWidget::saveGeometry), or empty.
QByteArray RememberedGeometry(const QString& Dialog);
void RememberGeometry(const QString& Dialog, const QByteArray& Geometry);
