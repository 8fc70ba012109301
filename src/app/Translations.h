// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>

// The program's own texts and Qt's (its dialogs, its buttons) in the language of Locale,
// where translations for it exist; English otherwise. Called again, it switches language.
void InstallTranslations(const QLocale& Locale = QLocale());

// The manual in the language the program speaks (the last InstallTranslations chose), or
// in English where there is none in that language.
QString ProgramManualHtml();
