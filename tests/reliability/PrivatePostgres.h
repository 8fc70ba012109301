// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A PostgreSQL cluster of the test's own, in a temporary folder and reachable only through
// a socket there, so that a test can stop the server under a running walk and start it
// again. Under root the server runs as the system user postgres, as PostgreSQL demands.
class TPrivatePostgres {
public:
    // Whether initdb and pg_ctl are installed; Reason says why not.
    static bool Available(QString& Reason);

    TPrivatePostgres();
    ~TPrivatePostgres();
    TPrivatePostgres(const TPrivatePostgres&) = delete;
    TPrivatePostgres& operator=(const TPrivatePostgres&) = delete;

    // initdb, start and a database "faults"; false with Error filled when any step fails.
    bool Create(QString& Error);
    // Stops at once, as a crash or a pulled cable would: backends die mid-query.
    bool Kill();
    bool Start();
    // Runs SQL through psql; false when psql reports an error.
    bool Psql(const QString& Sql, QString* Output = nullptr);
    // The postmaster's process id (0 when it is not running), and the process ids of the
    // server processes that serve the program (its sessions name themselves crosschart).
    qint64 PostmasterPid() const;
    QList<qint64> ProgramBackends();
    // Stops (SIGSTOP) or continues (SIGCONT) a server process, as a hung machine would.
    static bool Freeze(qint64 Pid);
    static bool Thaw(qint64 Pid);

    // A test suite's cluster: created, started, and Sql run in it. Null when PostgreSQL is
    // not installed (SkipReason says why) or a step failed (Error says which).
    static std::unique_ptr<TPrivatePostgres> CreateWith(const QString& Sql, QString& SkipReason, QString& Error);

    QString SocketFolder() const { return FDir.path(); }
    int Port() const { return FPort; }
    static QString User() { return QStringLiteral("faults"); }
    static QString Database() { return QStringLiteral("faults"); }
    // An aliases file section naming this server.
    QString AliasSection(const QString& Alias) const;

private:
    bool Run(const QString& Program, const QStringList& Arguments, bool AsOwner, QString* Output = nullptr,
             const QByteArray& Input = {});
    QString Bin(const QString& Name) const;

    QTemporaryDir FDir;
    QString FBinDir;
    int FPort = 0;
    bool FCreated = false;
};

// A stopped server process goes on again however the test ends.
struct TThawGuard {
    qint64 Pid = 0;
    ~TThawGuard() { TPrivatePostgres::Thaw(Pid); }
};
