// SPDX-License-Identifier: MIT
#include "app/Translations.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Loaded once per language and kept for the program's run.
QTranslator& Translator(int Which)
{
    static QTranslator translators[2];
    return translators[Which];
}

QLocale& Spoken()
{
    static QLocale locale;
    return locale;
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
    Spoken() = Locale;
    Load(Translator(0), Locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Built into the program, so it speaks the user's language wherever it was copied to.
    Load(Translator(1), Locale, QStringLiteral("crosschart"), QStringLiteral(":/crosschart/translations"));
}

QString ProgramManualHtml()
{
    // manual_de.html for German, as the translations are named; the English one otherwise.
    QStringList names;
    for (const QString& language : Spoken().uiLanguages())
        names << QStringLiteral("manual_") + QString(language).replace(u'-', u'_') + QStringLiteral(".html")
              << QStringLiteral("manual_") + language.section(u'-', 0, 0) + QStringLiteral(".html");
    names << QStringLiteral("manual.html");
    for (const QString& name : names) {
        QFile manual(QStringLiteral(":/crosschart/") + name);
        if (manual.open(QIODevice::ReadOnly))
            return QString::fromUtf8(manual.readAll());
    }
    return {};
}
