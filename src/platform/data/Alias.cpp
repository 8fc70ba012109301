// SPDX-License-Identifier: MIT
#include "Alias.h"

#include "DBError.h"
#include "EngineRegistry.h"
#include "IniSections.h"

#include "platform/core/SmallFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

#include <optional>

namespace {

// One key of an alias's section: its name lower-cased, its value, its line in the file.
struct TSectionKey {
    QString Key;
    QString Value;
    int Line = 0;
};
using TSection = QList<TSectionKey>;

// The bytes of an aliases file, checked and capped before anything parses them.
QByteArray ReadAliasesFile(const QString& FileName)
{
    const TSmallFile file = ReadSmallFile(FileName, SmallFileLimits::SettingsBytes);
    if (!file.Ok())
        throw EDatabaseError(
            QCoreApplication::translate("Alias", "Cannot read the aliases file %1: %2").arg(FileName, file.Error));
    return file.Bytes;
}

// One section of an aliases file, read the way INI files are meant: "; comment" after a
// value, double quotes, a byte order mark and CRLF line ends all mean what they usually
// do. The bytes already checked are parsed where they are, in memory: a password in them
// is never copied to a file. Section names compare without case; keys are lower-cased. A
// section given twice is one section, its later keys winning.
std::optional<TSection> ReadSection(const QString& FileName, const QString& SectionName)
{
    int badLine = 0;
    const std::optional<QList<TIniSection>> sections = ParseIniSections(ReadAliasesFile(FileName), &badLine);
    if (!sections)
        throw EDatabaseError(badLine == 0
                                 ? QCoreApplication::translate("Alias",
                                                               "Cannot read the aliases file %1: it is not an INI file "
                                                               "(not text in UTF-8)")
                                       .arg(FileName)
                                 : QCoreApplication::translate("Alias",
                                                               "Cannot read the aliases file %1: it is not an INI file "
                                                               "(line %2 is no section, key or comment)")
                                       .arg(FileName)
                                       .arg(badLine));
    std::optional<TSection> found;
    for (const TIniSection& group : *sections) {
        if (group.Name.compare(SectionName, Qt::CaseInsensitive) != 0)
            continue;
        if (!found)
            found.emplace();
        for (const auto& [key, value] : group.Keys) {
            // An unquoted comma makes a list: a value with one must be quoted, so that
            // no password or path is silently cut at its commas.
            if (value.HasList)
                throw EDatabaseError(QStringLiteral("%1, line %2: Alias %3: the value of %4 holds a comma; "
                                                    "put it in double quotes")
                                         .arg(FileName)
                                         .arg(value.Line)
                                         .arg(group.Name, key));
            const QString lower = key.toLower();
            found->removeIf([&](const TSectionKey& entry) { return entry.Key == lower; });
            found->append({lower, value.Text.trimmed(), value.Line});
        }
    }
    return found;
}

const TSectionKey* Find(const TSection& Section, const QString& Key)
{
    for (const TSectionKey& entry : Section)
        if (entry.Key == Key)
            return &entry;
    return nullptr;
}

QString Value(const TSection& Section, const QString& Key)
{
    const TSectionKey* entry = Find(Section, Key);
    return entry ? entry->Value : QString();
}

// A key's fault, said with the file and line it stands on, so the user finds it at once.
EDatabaseError KeyError(const QString& FileName, const TSectionKey& Entry, const QString& Name, const QString& What)
{
    return EDatabaseError(QCoreApplication::translate("Alias", "%1, line %2: Alias %3: %4")
                              .arg(FileName)
                              .arg(Entry.Line)
                              .arg(Name, What));
}

// The value of Key as a whole number from 1 to Max, Fallback where the section has none;
// anything else is refused, naming What the value should be.
int WholeNumber(const QString& FileName, const QString& Name, const TSection& Section, const QString& Key, int Max,
                int Fallback, const QString& What)
{
    const TSectionKey* entry = Find(Section, Key);
    if (!entry || entry->Value.isEmpty())
        return Fallback;
    bool ok = false;
    const int number = entry->Value.toInt(&ok);
    if (!ok || number <= 0 || number > Max)
        throw KeyError(
            FileName, *entry, Name,
            QCoreApplication::translate("Alias", "'%1' is not a valid %2 (key %3)").arg(entry->Value, What, Key));
    return number;
}

// Every key of the section must be one the alias's driver reads: a misspelt "pasword" or a
// "host" on a file's alias would otherwise be passed over without a word.
void CheckKeys(const QString& FileName, const QString& Name, const TSection& Section, const QString& Driver,
               const QStringList& Known)
{
    for (const TSectionKey& entry : Section)
        if (!Known.contains(entry.Key))
            throw KeyError(FileName, entry, Name,
                           QCoreApplication::translate("Alias", "the key '%1' is not one a %2 alias takes (%3)")
                               .arg(entry.Key, Driver, Known.join(QStringLiteral(", "))));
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
        throw EDatabaseError(QCoreApplication::translate("Alias", "Alias %1: cannot read the password file %2: %3")
                                 .arg(Name, FileName, file.Error));
    if (OthersMayAccess(file.Permissions))
        throw EDatabaseError(QCoreApplication::translate("Alias",
                                                         "Alias %1: the password file %2 has group or world access; "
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
    alias.Driver = Value(Section, QStringLiteral("driver")).toLower();
    const TEngineKind& engine = EngineOf(alias);
    alias.Driver = engine.Name();

    alias.Database = Value(Section, QStringLiteral("database"));
    if (alias.Database.isEmpty())
        throw EDatabaseError(QCoreApplication::translate("Alias", "Alias %1 names no database").arg(Name));
    // A file's locks are waited for up to the alias's timeout too, by default for less
    // time than a server's answer: a read that waits holds the window.
    alias.Timeout = WholeNumber(FileName, Name, Section, QStringLiteral("timeout"), 86400, engine.DefaultTimeout,
                                QCoreApplication::translate("Alias", "timeout in seconds"));
    QStringList keys = {QStringLiteral("driver"), QStringLiteral("database"), QStringLiteral("timeout")};
    if (!engine.FileDatabase)
        keys << QStringLiteral("host") << QStringLiteral("port") << QStringLiteral("user") << QStringLiteral("password")
             << QStringLiteral("password_file");
    CheckKeys(FileName, Name, Section, engine.Name(), keys + engine.ExtraKeys);
    if (engine.FileDatabase) {
        alias.Database = RelativeTo(FileName, alias.Database);
        return alias;
    }

    alias.Host = Value(Section, QStringLiteral("host"));
    alias.Port = WholeNumber(FileName, Name, Section, QStringLiteral("port"), 65535, alias.Port,
                             QStringLiteral("port"));
    alias.Notify = Value(Section, QStringLiteral("notify"));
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
        if ((QFileInfo::exists(file) || QFileInfo(file).isSymLink()) && !files.contains(file))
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
    if (named && !QFileInfo::exists(AliasesFilePath())) {
        // A link that leads nowhere or round in a circle is not "missing": say which.
        const QString why = NotARegularFile(AliasesFilePath());
        throw EDatabaseError(
            why.isEmpty()
                ? QCoreApplication::translate("Alias", "The aliases file %1 does not exist").arg(AliasesFilePath())
                : QCoreApplication::translate("Alias", "Cannot read the aliases file %1: %2")
                      .arg(AliasesFilePath(), why));
    }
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
