// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A MariaDB server of the test's own, in a temporary folder and reachable only through a
// socket there, so that a test can stop it under a running walk and start it again. It runs
// as whoever runs the test (root too, which the server must be told). The test's user
// "faults" logs in by password.
class TPrivateMariaDb {
public:
    // Whether the server and its tools are installed; Reason says why not.
    static bool Available(QString& Reason);

    TPrivateMariaDb() = default;
    ~TPrivateMariaDb();
    TPrivateMariaDb(const TPrivateMariaDb&) = delete;
    TPrivateMariaDb& operator=(const TPrivateMariaDb&) = delete;

    // The data folder, the server started, the user and database "faults"; false with
    // Error filled when any step fails.
    bool Create(QString& Error);
    // Stops at once, as a crash or a pulled cable would: connections die mid-query.
    bool Kill();
    bool Start(QString* Error = nullptr);
    bool Answers();
    // Runs SQL as the server's administrator; false (Output: the client's words) on error.
    bool Sql(const QString& Sql, QString* Output = nullptr);
    // The server's process id, 0 when it is not running.
    qint64 Pid() const;

    // A test suite's server: created, started, and Sql run in it. Null when MariaDB is not
    // installed (SkipReason says why) or a step failed (Error says which).
    static std::unique_ptr<TPrivateMariaDb> CreateWith(const QString& Sql, QString& SkipReason, QString& Error);

    QString Socket() const { return FDir.filePath(QStringLiteral("mysqld.sock")); }
    static QString Password() { return QStringLiteral("faults-secret"); }
    // An aliases file section naming this server, with the given password.
    QString AliasSection(const QString& Alias, const QString& Password = TPrivateMariaDb::Password()) const;

private:
    QTemporaryDir FDir;
    bool FCreated = false;
};
