// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the program remembers between runs, and nothing else: the folder last saved or
// exported to, the chart files last opened or saved, and where the user left its dialogs. An INI file of its own,
// crosschart/settings.ini in the user's configuration folder ($XDG_CONFIG_HOME,
// ~/.config); a file that cannot be written just means nothing is remembered.
QString ProgramSettingsFile();

// The folder of the last save or export, or empty.
QString RememberedSaveFolder();
void RememberSaveFolder(const QString& Folder);

// The saved geometry of a dialog (QWidget::saveGeometry), or empty.
QByteArray RememberedGeometry(const QString& Dialog);
void RememberGeometry(const QString& Dialog, const QByteArray& Geometry);

// Up to eight chart files, the last opened or saved first; files gone since are left out.
QStringList RecentChartFiles();
// Puts the file (as an absolute path) first.
void RememberRecentChartFile(const QString& FileName);
void ForgetRecentChartFiles();
