#pragma once

#include <QString>

// A database alias: a name that stands for a connection. SALESDEMO is built in and names
// the sample SQLite database installed next to the program; an aliases file can define
// more, or redefine SALESDEMO:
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
// The aliases file is the one named by CROSSCHART_ALIASES, else
// $XDG_CONFIG_HOME/crosschart/aliases.ini ($HOME/.config when XDG_CONFIG_HOME is unset).
// Relative database and password file paths count from the aliases file's folder.
struct TDatabaseAlias {
    enum TDriver { drSqlite, drPostgreSQL, drClickHouse };

    QString Name;
    TDriver Driver = drSqlite;
    QString Database;  // the file for SQLite, the database name for PostgreSQL and ClickHouse
    QString Host;
    int Port = 0;      // 0: the driver's default
    QString User;
    QString Password;  // never shown, logged or put into a message
    int Timeout = 30;  // seconds that any wait for a server may last (key "timeout")
};

// Raises EDatabaseError for an unknown alias, an unreadable aliases file, an unknown
// driver or an unreadable password file. Alias names compare without case.
TDatabaseAlias ResolveAlias(const QString& AliasName);

// The sample database: CROSSCHART_SALESDEMO when set, else
// <folder of the executable>/../share/crosschart/salesdemo.db.
QString SampleDatabasePath();

// The aliases file in force (which need not exist).
QString AliasesFilePath();
