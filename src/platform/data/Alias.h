// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// A database alias: a name that stands for a connection. The program registers its own
// aliases at start-up (built in: SALESDEMO, its sample SQLite database); an aliases file
// can define more, or redefine a built-in one:
//
//   [SALESDEMO]              [SALES]
//   driver=sqlite            driver=postgresql
//   database=/path/a.db      host=/run/postgresql   (a socket directory or a host name)
//                            port=5432
//                            database=sales
//                            user=reader
//                            password_file=/home/me/.sales-password
//                            timeout=30             (seconds; bounds every wait)
//
// The aliases file is the one named by CROSSCHART_ALIASES, else crosschart/aliases.ini in
// the user's configuration folder ($XDG_CONFIG_HOME, $HOME/.config when unset) and then in
// the system's ($XDG_CONFIG_DIRS, /etc/xdg when unset): an alias the user's file defines
// wins, one only the system's file defines still resolves. The files are INI files as Qt
// reads them ("; comment" after a value, "double quotes" around one with a comma in it).
// Relative database and password file paths count from the folder of the file that
// defines the alias. A password file must be a regular file only its owner may read.
struct TDatabaseAlias {
    QString Name;
    // The engine, by the first of its driver names (see EngineRegistry.h).
    QString Driver = QStringLiteral("sqlite");
    QString Database;  // the file of a file engine (SQLite), else the server's database name
    QString Host;
    int Port = 0;  // 0: the driver's default
    QString User;
    QString Password;  // never shown, logged or put into a message
    int Timeout = 30;  // seconds that any wait for a server may last (key "timeout")
    // A PostgreSQL channel the program listens on, for writers that NOTIFY it of their
    // commits (key "notify"); empty: none.
    QString Notify;
};

// Raises EDatabaseError for an unknown alias, an unreadable aliases file, an unknown
// driver or an unreadable password file. Alias names compare without case.
TDatabaseAlias ResolveAlias(const QString& AliasName);

// The aliases file in force: CROSSCHART_ALIASES or the user's own (which need not exist).
QString AliasesFilePath();
// The aliases files read, in the order they are asked: CROSSCHART_ALIASES alone, else
// those of the user's and the system's configuration folders that exist.
QStringList AliasesFilePaths();

// A built-in alias: what Alias.Name resolves to when no aliases file defines that name.
// Registering a name again replaces what it stood for. The name resolves spelt as
// registered, also when a file redefines it under another case.
void RegisterBuiltInAlias(const TDatabaseAlias& Alias);
// Makes Alias.Name resolve to Alias whatever the aliases files say (a command line that
// names the database), until ClearAliasOverride takes it back.
void OverrideAlias(const TDatabaseAlias& Alias);
void ClearAliasOverride(const QString& Name);
