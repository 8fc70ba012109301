// SPDX-License-Identifier: MIT
#include "PrivatePostgres.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QVersionNumber>

#include <unistd.h>
#include <csignal>

namespace {

// Finds the bin folder of the newest version under /usr/lib/postgresql that has initdb; empty when
// there is none.
QString FindBinDir()
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    for (const QString& v : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QVersionNumber version = QVersionNumber::fromString(v);
        // Versions are compared as numbers: 16 beats 9.6, though as text "9.6" sorts later. A
        // folder whose name is no number gives a null version, which is not greater than the
        // initial one and so is passed over.
        if (QFile::exists(root.filePath(v + QStringLiteral("/bin/initdb"))) && version > bestVersion) {
            bestVersion = version;
            best = root.filePath(v + QStringLiteral("/bin"));
        }
    }
    return best;
}

bool IsRoot()
{
    return ::geteuid() == 0;
}

}  // namespace

bool TPrivatePostgres::Available(QString& Reason)
{
    if (FindBinDir().isEmpty()) {
        Reason = QStringLiteral("PostgreSQL's initdb is not installed");
        return false;
    }
    // The id tool exits with an error for an unknown user. Run() needs this account to hand the
    // server's programs to runuser.
    if (IsRoot() && QProcess::execute(QStringLiteral("id"), {QStringLiteral("postgres")}) != 0) {
        Reason = QStringLiteral("running as root, but there is no user postgres to run the server");
        return false;
    }
    return true;
}

// The port is 40000 to 59999: process id 123456 gives 123456 % 20000 = 3456, so port 43456. No TCP
// port is opened; the number becomes part of the socket's file name.
TPrivatePostgres::TPrivatePostgres() : FBinDir(FindBinDir())
{
    // A port number of our own keeps the socket's lock file apart from other clusters'.
    FPort = 40000 + int(QCoreApplication::applicationPid() % 20000);
}

TPrivatePostgres::~TPrivatePostgres()
{
    // FCreated is set before the first start, so a server that came up too slowly for Start() is
    // stopped as well. With -w pg_ctl waits for the shutdown, and FDir deletes the folder after
    // that.
    if (FCreated)
        Run(Bin(QStringLiteral("pg_ctl")),
            {QStringLiteral("-D"), FDir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
            true);
}

QString TPrivatePostgres::Bin(const QString& Name) const
{
    return FBinDir + u'/' + Name;
}

// Runs a program to its end, with no time limit, and gives its stdout and stderr together in
// Output. AsOwner matters under root: the server's programs refuse to run as root, so they go
// through runuser as postgres. For other users the program starts directly either way.
bool TPrivatePostgres::Run(const QString& Program, const QStringList& Arguments, bool AsOwner, QString* Output,
                           const QByteArray& Input)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (AsOwner && IsRoot())
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), Program} +
                          Arguments);
    else
        process.start(Program, Arguments);
    if (!process.waitForStarted(-1))
        return false;
    if (!Input.isEmpty())
        process.write(Input);
    // Ends the input, so that psql sees the end of its script and exits.
    process.closeWriteChannel();
    process.waitForFinished(-1);
    const QString out = QString::fromLocal8Bit(process.readAll());
    if (Output)
        *Output = out;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool TPrivatePostgres::Create(QString& Error)
{
    if (!FDir.isValid()) {
        Error = QStringLiteral("no temporary folder");
        return false;
    }
    // The temporary folder belongs to root and is closed to others, so postgres could not create
    // the data folder in it. The chown itself must run as root, hence AsOwner is false.
    if (IsRoot() && !Run(QStringLiteral("chown"), {QStringLiteral("postgres:"), FDir.path()}, false, &Error))
        return false;
    // The user named by -U becomes the cluster's superuser, and "trust" lets it in without a
    // password, so the clients can log in from whatever account runs the test.
    if (!Run(Bin(QStringLiteral("initdb")),
             {QStringLiteral("-D"), FDir.filePath(QStringLiteral("data")), QStringLiteral("-U"), User(),
              QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--no-sync")},
             true, &Error))
        return false;
    FCreated = true;
    if (!Start()) {
        Error = QStringLiteral("the server did not start");
        return false;
    }
    // A client need not run as the server's owner. Root can still enter the folder that now
    // belongs to postgres.
    return Run(Bin(QStringLiteral("createdb")),
               {QStringLiteral("-h"), SocketFolder(), QStringLiteral("-p"), QString::number(FPort),
                QStringLiteral("-U"), User(), Database()},
               false, &Error);
}

bool TPrivatePostgres::Kill()
{
    // The immediate mode skips the shutdown checkpoint, so the next Start() goes through crash
    // recovery. The data folder stays as it is.
    return Run(Bin(QStringLiteral("pg_ctl")),
               {QStringLiteral("-D"), FDir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")},
               true);
}

bool TPrivatePostgres::Start()
{
    // No TCP: the socket in our own folder is the only way in.
    const QString options = QStringLiteral("-k %1 -p %2 -c listen_addresses= -c fsync=off -c full_page_writes=off")
                                .arg(SocketFolder())
                                .arg(FPort);
    // With fsync off, committed data still outlives Kill(): the operating system holds the written
    // pages, and just the server's processes die. The -l file keeps the server's output out of the
    // pipe that Run() reads. The -w and -t options wait up to 60 seconds for the server to accept
    // connections.
    return Run(Bin(QStringLiteral("pg_ctl")),
               {QStringLiteral("-D"), FDir.filePath(QStringLiteral("data")), QStringLiteral("-l"),
                FDir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                QStringLiteral("60"), QStringLiteral("-o"), options, QStringLiteral("start")},
               true);
}

bool TPrivatePostgres::Psql(const QString& Sql, QString* Output)
{
    // ON_ERROR_STOP makes psql exit with an error when a statement fails; otherwise a script from
    // stdin would run on and end with 0. The -X option keeps a personal psqlrc out, and -q, -A and
    // -t leave bare rows, which ProgramBackends() parses.
    return Run(Bin(QStringLiteral("psql")),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), SocketFolder(),
                QStringLiteral("-p"), QString::number(FPort), QStringLiteral("-U"), User(), QStringLiteral("-d"),
                Database()},
               false, Output, Sql.toUtf8());
}

QString TPrivatePostgres::AliasSection(const QString& Alias) const
{
    // The host is the folder, not the socket file; PostgreSQL clients find the file in it by the
    // port number.
    return QStringLiteral("[%1]\ndriver=postgresql\nhost=%2\nport=%3\ndatabase=%4\nuser=%5\n")
        .arg(Alias, SocketFolder())
        .arg(FPort)
        .arg(Database(), User());
}

qint64 TPrivatePostgres::PostmasterPid() const
{
    QFile file(FDir.filePath(QStringLiteral("data/postmaster.pid")));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The first line of postmaster.pid is the process id; the lines after it hold other data.
    return file.readLine().trimmed().toLongLong();
}

QList<qint64> TPrivatePostgres::ProgramBackends()
{
    QString out;
    QList<qint64> pids;
    // A failed query gives the same empty list as a server without such sessions.
    if (!Psql(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = 'crosschart';"), &out))
        return pids;
    // Rows "4711" and "4712" give those two ids; a line that is no number, such as a warning from
    // the merged stderr, parses to 0 and is dropped.
    for (const QString& line : out.split(u'\n', Qt::SkipEmptyParts))
        if (const qint64 pid = line.trimmed().toLongLong(); pid > 0)
            pids << pid;
    return pids;
}

bool TPrivatePostgres::Freeze(qint64 Pid)
{
    // The check matters: kill() with 0 would stop the test's own process group, and with -1 every
    // process it may signal.
    return Pid > 0 && ::kill(static_cast<pid_t>(Pid), SIGSTOP) == 0;
}

bool TPrivatePostgres::Thaw(qint64 Pid)
{
    // An id of 0 does nothing, so a TThawGuard that was not given a process is harmless.
    return Pid > 0 && ::kill(static_cast<pid_t>(Pid), SIGCONT) == 0;
}

std::unique_ptr<TPrivatePostgres> TPrivatePostgres::CreateWith(const QString& Sql, QString& SkipReason, QString& Error)
{
    if (!Available(SkipReason))
        return nullptr;
    auto server = std::make_unique<TPrivatePostgres>();
    // When a step fails, the destructor stops the cluster if initdb had succeeded, and the caller
    // finds the reason in Error rather than SkipReason.
    if (!server->Create(Error) || !server->Psql(Sql, &Error))
        return nullptr;
    return server;
}
