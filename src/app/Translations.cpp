// SPDX-License-Identifier: MIT
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Loaded once per language and kept for the program's run.
QTranslator& Translator(int Which)
{
    static QTranslator translators[2];
    return translators[Which];
}

void Load(QTranslator& Translator, const QLocale& Locale, const QString& Name, const QString& Folder)
{
    QCoreApplication::removeTranslator(&Translator);
    if (Translator.load(Locale, Name, QStringLiteral("_"), Folder))
        QCoreApplication::installTranslator(&Translator);
}

}  // namespace

void InstallTranslations(const QLocale& Locale)
{
    Load(Translator(0), Locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Built into the program, so it speaks the user's language wherever it was copied to.
    Load(Translator(1), Locale, QStringLiteral("crosschart"), QStringLiteral(":/crosschart/translations"));
}
