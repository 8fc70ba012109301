#include "Alias.h"

#include "DBError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <optional>

namespace {

const QString SampleAlias = QStringLiteral("SALESDEMO");

QString ExecutableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).absolutePath();
}

using TSection = QList<QPair<QString, QString>>;

QString Unquote(QString value)
{
    value = value.trimmed();
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
        value = value.mid(1, value.size() - 2);
    return value;
}

// The keys of one section of an INI file: "[NAME]" lines open sections, "key=value" lines
// fill them, lines starting with ";" or "#" are comments. Section names compare without
// case; keys are lower-cased.
std::optional<TSection> ReadSection(const QString& FileName, const QString& SectionName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EDatabaseError(QStringLiteral("Cannot read the aliases file %1: %2").arg(FileName, file.errorString()));
    QTextStream in(&file);
    std::optional<TSection> found;
    bool inSection = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            if (found)
                break;  // the first section of that name counts
            inSection = line.mid(1, line.size() - 2).trimmed().compare(SectionName, Qt::CaseInsensitive) == 0;
            if (inSection)
                found = TSection();
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inSection && eq > 0)
            found->append({line.left(eq).trimmed().toLower(), Unquote(line.mid(eq + 1))});
    }
    return found;
}

QString Value(const TSection& Section, const QString& Key)
{
    for (const auto& [key, value] : Section)
        if (key == Key)
            return value;
    return {};
}

QString RelativeTo(const QString& BaseFile, const QString& Path)
{
    if (Path.isEmpty() || QDir::isAbsolutePath(Path))
        return Path;
    return QDir::cleanPath(QFileInfo(BaseFile).absoluteDir().filePath(Path));
}

TDatabaseAlias FromSection(const QString& Name, const TSection& Section, const QString& FileName)
{
    TDatabaseAlias alias;
    alias.Name = Name;
    const QString driver = Value(Section, QStringLiteral("driver")).toLower();
    if (driver == u"sqlite" || driver == u"sqlite3" || driver == u"qsqlite")
        alias.Driver = TDatabaseAlias::drSqlite;
    else if (driver == u"postgresql" || driver == u"postgres" || driver == u"pgsql" || driver == u"qpsql")
        alias.Driver = TDatabaseAlias::drPostgreSQL;
    else if (driver == u"clickhouse")
        alias.Driver = TDatabaseAlias::drClickHouse;
    else
        throw EDatabaseError(
            QStringLiteral("Alias %1: unknown driver '%2' (use sqlite, postgresql or clickhouse)").arg(Name, driver));

    alias.Database = Value(Section, QStringLiteral("database"));
    if (alias.Database.isEmpty())
        throw EDatabaseError(QStringLiteral("Alias %1 names no database").arg(Name));
    if (alias.Driver == TDatabaseAlias::drSqlite) {
        alias.Database = RelativeTo(FileName, alias.Database);
        return alias;
    }

    alias.Host = Value(Section, QStringLiteral("host"));
    const QString port = Value(Section, QStringLiteral("port"));
    if (!port.isEmpty()) {
        bool ok = false;
        alias.Port = port.toInt(&ok);
        if (!ok || alias.Port <= 0 || alias.Port > 65535)
            throw EDatabaseError(QStringLiteral("Alias %1: '%2' is not a valid port").arg(Name, port));
    }
    const QString timeout = Value(Section, QStringLiteral("timeout"));
    if (!timeout.isEmpty()) {
        bool ok = false;
        alias.Timeout = timeout.toInt(&ok);
        if (!ok || alias.Timeout <= 0 || alias.Timeout > 86400)
            throw EDatabaseError(QStringLiteral("Alias %1: '%2' is not a valid timeout in seconds").arg(Name, timeout));
    }
    alias.User = Value(Section, QStringLiteral("user"));
    alias.Password = Value(Section, QStringLiteral("password"));
    const QString passwordFile = RelativeTo(FileName, Value(Section, QStringLiteral("password_file")));
    if (alias.Password.isEmpty() && !passwordFile.isEmpty()) {
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            throw EDatabaseError(
                QStringLiteral("Alias %1: cannot read the password file %2: %3").arg(Name, passwordFile, file.errorString()));
        // The first line is the password; a trailing line break is not part of it.
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        alias.Password = QString::fromUtf8(line);
    }
    return alias;
}

}  // namespace

QString SampleDatabasePath()
{
    const QString overridden = qEnvironmentVariable("CROSSCHART_SALESDEMO");
    if (!overridden.isEmpty())
        return overridden;
    return QDir::cleanPath(ExecutableDir() + QStringLiteral("/../share/crosschart/salesdemo.db"));
}

QString AliasesFilePath()
{
    const QString named = qEnvironmentVariable("CROSSCHART_ALIASES");
    if (!named.isEmpty())
        return named;
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty())
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/crosschart/aliases.ini");
}

TDatabaseAlias ResolveAlias(const QString& AliasName)
{
    const QString file = AliasesFilePath();
    const bool named = !qEnvironmentVariable("CROSSCHART_ALIASES").isEmpty();
    if (QFileInfo::exists(file)) {
        if (const auto section = ReadSection(file, AliasName))
            return FromSection(AliasName.toUpper() == SampleAlias ? SampleAlias : AliasName, *section, file);
    } else if (named) {
        throw EDatabaseError(QStringLiteral("The aliases file %1 does not exist").arg(file));
    }
    if (AliasName.compare(SampleAlias, Qt::CaseInsensitive) == 0) {
        TDatabaseAlias alias;
        alias.Name = SampleAlias;
        alias.Driver = TDatabaseAlias::drSqlite;
        alias.Database = SampleDatabasePath();
        return alias;
    }
    if (AliasName.trimmed().isEmpty())
        throw EDBEngineError(EngineErrorLines(QStringLiteral("Missing database alias name."), 0), 0);
    throw EDBEngineError(EngineErrorLines(QStringLiteral("Unknown database alias."), 0, {QStringLiteral("Alias: ") + AliasName}), 0);
}
