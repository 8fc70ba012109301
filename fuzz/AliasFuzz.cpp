// SPDX-License-Identifier: MIT
// The aliases file: any text either names the alias or raises the database layer's
// error; an alias that resolves names a driver and a database.
#include "FuzzInput.h"

#include "platform/data/Alias.h"
#include "platform/data/DBError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    static QTemporaryDir folder;
    static const QString file = QDir(folder.path()).filePath(QStringLiteral("aliases.ini"));
    static const bool pointed = qputenv("CROSSCHART_ALIASES", file.toUtf8());
    (void)pointed;
    // A built-in alias, registered as the program registers its own, that the text may redefine.
    static const bool registered = [] {
        TDatabaseAlias builtIn;
        builtIn.Name = QStringLiteral("SALESDEMO");
        builtIn.Database = QStringLiteral("salesdemo.db");
        RegisterBuiltInAlias(builtIn);
        return true;
    }();
    (void)registered;

    TFuzzInput input(Data, Size);
    const std::uint8_t choice = input.Byte();
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            FuzzFailure("the aliases file is written", file);
        out.write(reinterpret_cast<const char*>(input.RestBytes()), qint64(input.RestSize()));
    }
    // The built-in alias, one the text may define, and a name with odd characters.
    static const QString Names[] = {QStringLiteral("SALESDEMO"), QStringLiteral("SALES"), QStringLiteral("a b=[c]")};
    try {
        const TDatabaseAlias alias = ResolveAlias(Names[choice % 3]);
        if (alias.Driver == u"postgresql" && alias.Database.isEmpty())
            FuzzFailure("a PostgreSQL alias names its database", Names[choice % 3]);
    } catch (const EDatabaseError&) {
    }
    return 0;
}
