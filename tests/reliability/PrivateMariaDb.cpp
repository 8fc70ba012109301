// SPDX-License-Identifier: MIT
#include "PrivateMariaDb.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <unistd.h>
#include <csignal>

namespace {

// The first of the names installed, in the path or in /usr/sbin.
QString Program(const QStringList& Names)
{
    // The order of names outranks the folders: mariadbd in /usr/bin is taken before mysqld in
    // /usr/sbin.
    for (const QString& name : Names) {
        // Given a list of folders, findExecutable looks there and leaves PATH alone, so a server
        // unpacked elsewhere counts as not installed.
        const QString found = QStandardPaths::findExecutable(name,
                                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString Server()
{
    return Program({QStringLiteral("mariadbd"), QStringLiteral("mysqld")});
}
QString InstallDb()
{
    return Program({QStringLiteral("mariadb-install-db"), QStringLiteral("mysql_install_db")});
}
QString Client()
{
    return Program({QStringLiteral("mariadb"), QStringLiteral("mysql")});
}

QString UserName()
{
    // USER wins when it is set, even for root; the fallback applies when the variable is missing,
    // as it can be in a bare container.
    return qEnvironmentVariable("USER", ::geteuid() == 0 ? QStringLiteral("root") : QString());
}

// Succeeds when the tool starts within 10 seconds, ends within 120 and exits with 0. Output then
// holds stdout and stderr together, which is why callers can pass their Error straight in; it is
// left untouched when the tool does not start.
bool RunTool(const QString& Tool, const QStringList& Arguments, QString* Output, const QByteArray& Input = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(Tool, Arguments);
    if (!process.waitForStarted(10000))
        return false;
    process.write(Input);
    // The client reads its SQL up to end of file, so without this it would wait for more until the
    // timeout.
    process.closeWriteChannel();
    const bool done = process.waitForFinished(120000);
    if (Output)
        *Output = QString::fromLocal8Bit(process.readAll());
    return done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

}  // namespace

bool TPrivateMariaDb::Available(QString& Reason)
{
    if (Server().isEmpty() || InstallDb().isEmpty() || Client().isEmpty()) {
        Reason = QStringLiteral("the MariaDB server is not installed");
        return false;
    }
    return true;
}

TPrivateMariaDb::~TPrivateMariaDb()
{
    // SIGCONT comes first because a stopped process would not act on SIGTERM. The server gets 300
    // × 100 ms, about 30 seconds, to shut down before SIGKILL. FDir is destroyed after this body,
    // so the data folder goes once the wait is over.
    if (const qint64 pid = Pid()) {
        ::kill(static_cast<pid_t>(pid), SIGCONT);
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        for (int i = 0; i < 300 && ::kill(static_cast<pid_t>(pid), 0) == 0; ++i)
            QThread::msleep(100);
        ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
}

bool TPrivateMariaDb::Create(QString& Error)
{
    if (!FDir.isValid()) {
        Error = QStringLiteral("no temporary folder");
        return false;
    }
    // The "normal" method gives root a login without a password, which Sql() relies on whoever
    // runs the test. The data folder must be the one Start() passes.
    if (!RunTool(InstallDb(),
                 {QStringLiteral("--no-defaults"), QStringLiteral("--datadir=") + FDir.filePath(QStringLiteral("data")),
                  QStringLiteral("--user=") + UserName(), QStringLiteral("--auth-root-authentication-method=normal"),
                  QStringLiteral("--skip-test-db"), QStringLiteral("--skip-name-resolve")},
                 &Error))
        return false;
    // Set before Start(), which refuses to run without it.
    FCreated = true;
    if (!Start(&Error))
        return false;
    // A connection through the socket counts as 'localhost', so this account matches the one
    // AliasSection() names.
    return Sql(QStringLiteral("CREATE DATABASE faults CHARACTER SET utf8mb4; "
                              "CREATE USER 'faults'@'localhost' IDENTIFIED BY '%1'; "
                              "GRANT ALL ON faults.* TO 'faults'@'localhost';")
                   .arg(Password()),
               &Error);
}

bool TPrivateMariaDb::Start(QString* Error)
{
    if (!FCreated)
        return false;
    // A second call while the server runs is harmless: no second server is started on the same
    // data folder.
    if (Answers())
        return true;
    // The server detaches from the test; its pid file says where it is.
    QProcess server;
    server.setProgram(Server());
    // The socket and pid file paths are the ones Answers(), Sql() and Pid() look at; change them
    // together.
    server.setArguments({QStringLiteral("--no-defaults"),
                         QStringLiteral("--datadir=") + FDir.filePath(QStringLiteral("data")),
                         QStringLiteral("--socket=") + Socket(),
                         QStringLiteral("--pid-file=") + FDir.filePath(QStringLiteral("mysqld.pid")),
                         QStringLiteral("--tmpdir=") + FDir.path(), QStringLiteral("--skip-networking"),
                         QStringLiteral("--user=") + UserName(),
                         QStringLiteral("--log-error=") + FDir.filePath(QStringLiteral("server.log")),
                         // Every commit reaches the log at once: the tests kill the server.
                         QStringLiteral("--innodb-buffer-pool-size=64M"), QStringLiteral("--skip-name-resolve")});
    // A detached server would otherwise inherit the test's own output and could hold it open after
    // the test ends.
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    if (!server.startDetached()) {
        if (Error)
            *Error = QStringLiteral("mariadbd did not start");
        return false;
    }
    // Up to 600 rounds with a pause of 100 ms, so at least a minute passes before giving up; the
    // time the client itself takes comes on top.
    for (int i = 0; i < 600; ++i) {
        if (Answers())
            return true;
        QThread::msleep(100);
    }
    if (Error) {
        // The last 2000 bytes of the log go into the message, since the server's reason for
        // stopping stands near the end.
        QFile log(FDir.filePath(QStringLiteral("server.log")));
        log.open(QIODevice::ReadOnly);
        *Error = QStringLiteral("the MariaDB server did not answer: ") +
                 QString::fromLocal8Bit(log.readAll().right(2000));
    }
    return false;
}

bool TPrivateMariaDb::Answers()
{
    // The file check is cheap and spares starting a client before the socket is there. The query
    // is still needed, because a socket file can exist without a server behind it.
    return QFile::exists(Socket()) && Sql(QStringLiteral("SELECT 1"));
}

bool TPrivateMariaDb::Kill()
{
    const qint64 pid = Pid();
    if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0)
        return false;
    for (int i = 0; i < 300 && ::kill(static_cast<pid_t>(pid), 0) == 0; ++i)
        QThread::msleep(50);
    // The socket and pid file a killed server leaves behind would be taken for it.
    QFile::remove(Socket());
    QFile::remove(FDir.filePath(QStringLiteral("mysqld.pid")));
    return true;
}

bool TPrivateMariaDb::Sql(const QString& Sql, QString* Output)
{
    // The text goes in through stdin, so one call may hold several statements; the client stops at
    // the first that fails and exits with an error.
    return RunTool(Client(),
                   {QStringLiteral("--no-defaults"), QStringLiteral("-S"), Socket(), QStringLiteral("-u"),
                    QStringLiteral("root"), QStringLiteral("--connect-timeout=5")},
                   Output, Sql.toUtf8());
}

qint64 TPrivateMariaDb::Pid() const
{
    QFile file(FDir.filePath(QStringLiteral("mysqld.pid")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const qint64 pid = file.readAll().trimmed().toLongLong();
    // Signal 0 sends nothing and just tests that the process can be signalled. An empty or
    // unreadable number parses to 0, and a leftover file whose process is gone gives 0 too.
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0 ? pid : 0;
}

std::unique_ptr<TPrivateMariaDb> TPrivateMariaDb::CreateWith(const QString& Sql, QString& SkipReason, QString& Error)
{
    if (!Available(SkipReason))
        return nullptr;
    auto server = std::make_unique<TPrivateMariaDb>();
    // On failure the unique_ptr destroys the object, which stops a server that was already
    // started.
    if (!server->Create(Error) || !server->Sql(Sql, &Error))
        return nullptr;
    return server;
}

QString TPrivateMariaDb::AliasSection(const QString& Alias, const QString& Password) const
{
    // One arg() call fills all three markers, so a percent sign in a value is not taken for a
    // marker. The host is the path of the socket file.
    return QStringLiteral("[%1]\ndriver=mariadb\nhost=%2\ndatabase=faults\nuser=faults\npassword=\"%3\"\n")
        .arg(Alias, Socket(), Password);
}
