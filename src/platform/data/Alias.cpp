#include "Alias.h"

#include "DBError.h"

#include "platform/core/SmallFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <optional>

namespace {

using TSection = QList<QPair<QString, QString>>;

// The bytes of an aliases file, checked and capped before anything parses them.
QByteArray ReadAliasesFile(const QString& FileName)
{
    const TSmallFile file = ReadSmallFile(FileName, SmallFileLimits::SettingsBytes);
    if (!file.Ok())
        throw EDatabaseError(QStringLiteral("Cannot read the aliases file %1: %2").arg(FileName, file.Error));
    return file.Bytes;
}

// One section of an aliases file, read the way Qt reads INI files: "; comment" after a
// value, double quotes, a byte order mark and CRLF line ends all mean what they usually
// do. QSettings parses the bytes already checked, from a private copy, so the file named
// is read exactly once. Section names compare without case; keys are lower-cased. A
// section given twice is one section, its later keys winning.
std::optional<TSection> ReadSection(const QString& FileName, const QString& SectionName)
{
    const QByteArray bytes = ReadAliasesFile(FileName);
    QTemporaryFile copy;
    if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
        throw EDatabaseError(QStringLiteral("Cannot read the aliases file %1: %2").arg(FileName, copy.errorString()));
    QSettings settings(copy.fileName(), QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        throw EDatabaseError(QStringLiteral("Cannot read the aliases file %1: it is not an INI file").arg(FileName));
    for (const QString& group : settings.childGroups()) {
        if (group.compare(SectionName, Qt::CaseInsensitive) != 0)
            continue;
        settings.beginGroup(group);
        TSection section;
        for (const QString& key : settings.childKeys()) {
            const QVariant value = settings.value(key);
            // An unquoted comma makes a list: a value with one must be quoted, so that
            // no password or path is silently cut at its commas.
            if (value.typeId() == QMetaType::QStringList)
                throw EDatabaseError(
                    QStringLiteral("Alias %1: the value of %2 holds a comma; put it in double quotes").arg(group, key));
            section.append({key.toLower(), value.toString().trimmed()});
        }
        return section;
    }
    return std::nullopt;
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

// The first line of a password file, which must be a regular file that only its owner
// may read: a password others can read is no secret, so the file is refused as the
// PostgreSQL client refuses its own.
QString ReadPasswordFile(const QString& Name, const QString& FileName)
{
    const TSmallFile file = ReadSmallFile(FileName, SmallFileLimits::SecretBytes);
    if (!file.Ok())
        throw EDatabaseError(
            QStringLiteral("Alias %1: cannot read the password file %2: %3").arg(Name, FileName, file.Error));
    if (OthersMayAccess(file.Permissions))
        throw EDatabaseError(QStringLiteral("Alias %1: the password file %2 has group or world access; "
                                            "permissions should be u=rw (0600) or less")
                                 .arg(Name, FileName));
    // The first line is the password; a trailing line break is not part of it.
    QByteArray line = file.Bytes.left(file.Bytes.indexOf('\n'));
    while (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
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
    // A file's locks are waited for as long as a server's answer.
    const QString timeout = Value(Section, QStringLiteral("timeout"));
    if (!timeout.isEmpty()) {
        bool ok = false;
        alias.Timeout = timeout.toInt(&ok);
        if (!ok || alias.Timeout <= 0 || alias.Timeout > 86400)
            throw EDatabaseError(QStringLiteral("Alias %1: '%2' is not a valid timeout in seconds").arg(Name, timeout));
    }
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
    alias.User = Value(Section, QStringLiteral("user"));
    alias.Password = Value(Section, QStringLiteral("password"));
    const QString passwordFile = RelativeTo(FileName, Value(Section, QStringLiteral("password_file")));
    if (alias.Password.isEmpty() && !passwordFile.isEmpty())
        alias.Password = ReadPasswordFile(Name, passwordFile);
    return alias;
}

// Aliases the program gave by name (case-folded): the built-in ones, below the files, and
// the overrides, above them.
using TAliasTable = QHash<QString, TDatabaseAlias>;
TAliasTable& BuiltInAliases()
{
    static TAliasTable aliases;
    return aliases;
}
TAliasTable& AliasOverrides()
{
    static TAliasTable aliases;
    return aliases;
}

const TDatabaseAlias* Find(const TAliasTable& Table, const QString& Name)
{
    const auto found = Table.constFind(Name.toCaseFolded());
    return found == Table.constEnd() ? nullptr : &*found;
}

const QString AliasesFileInConfig = QStringLiteral("crosschart/aliases.ini");
}  // namespace

void RegisterBuiltInAlias(const TDatabaseAlias& Alias)
{
    BuiltInAliases().insert(Alias.Name.toCaseFolded(), Alias);
}

void OverrideAlias(const TDatabaseAlias& Alias)
{
    AliasOverrides().insert(Alias.Name.toCaseFolded(), Alias);
}

void ClearAliasOverride(const QString& Name)
{
    AliasOverrides().remove(Name.toCaseFolded());
}

QString AliasesFilePath()
{
    const QString named = qEnvironmentVariable("CROSSCHART_ALIASES");
    if (!named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' + AliasesFileInConfig;
}

QStringList AliasesFilePaths()
{
    if (!qEnvironmentVariable("CROSSCHART_ALIASES").isEmpty())
        return {AliasesFilePath()};
    // The user's own folder comes first, then $XDG_CONFIG_DIRS (/etc/xdg) in their order.
    // Whatever exists there counts, not only regular files, so that a FIFO or a device in
    // its place is refused with a message instead of being passed over unseen.
    QStringList files;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString file = folder + u'/' + AliasesFileInConfig;
        if (QFileInfo::exists(file) && !files.contains(file))
            files << file;
    }
    return files;
}

TDatabaseAlias ResolveAlias(const QString& AliasName)
{
    if (const TDatabaseAlias* overridden = Find(AliasOverrides(), AliasName))
        return *overridden;
    const TDatabaseAlias* builtIn = Find(BuiltInAliases(), AliasName);
    const bool named = !qEnvironmentVariable("CROSSCHART_ALIASES").isEmpty();
    if (named && !QFileInfo::exists(AliasesFilePath()))
        throw EDatabaseError(QStringLiteral("The aliases file %1 does not exist").arg(AliasesFilePath()));
    for (const QString& file : AliasesFilePaths())
        if (const auto section = ReadSection(file, AliasName))
            return FromSection(builtIn ? builtIn->Name : AliasName, *section, file);
    if (builtIn)
        return *builtIn;
    if (AliasName.trimmed().isEmpty())
        throw EDBEngineError(EngineErrorLines(QStringLiteral("Missing database alias name."), 0), 0);
    throw EDBEngineError(EngineErrorLines(QStringLiteral("Unknown database alias."), 0,
                                          {QStringLiteral("Alias: ") + AliasName}),
                         0);
}
