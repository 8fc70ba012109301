// SPDX-License-Identifier: MIT
#pragma once

// Random records for cross-tab tests: group and label texts that differ only in the case of
// ASCII letters or in a letter outside a to z, labels in no particular order, amounts in
// cents both sides of zero.
#include <QString>
#include <QStringList>

#include <random>
#include <vector>

struct TRecordRow {
    QString Group;
    QString Label;
    double Value;
};

// Texts that differ only in the case of ASCII letters, and some that differ only in a
// letter outside a to z, so both case modes have something to merge and something to keep.
inline std::vector<TRecordRow> RandomRows(std::mt19937& Random, int Count)
{
    static const QStringList groupTexts = {QStringLiteral("UPS"),     QStringLiteral("ups"),
                                           QStringLiteral("Ups"),     QStringLiteral("DHL"),
                                           QStringLiteral("dhl"),     QStringLiteral("FedEx"),
                                           QStringLiteral("FEDEX"),   QStringLiteral("Émery"),
                                           QStringLiteral("émery"),   QStringLiteral("US Mail"),
                                           QStringLiteral("us mail"), QStringLiteral("Über")};
    static const QStringList labelStems = {QStringLiteral("Jan"), QStringLiteral("Äpr"), QStringLiteral("mai"),
                                           QStringLiteral("Déc")};
    std::uniform_int_distribution<int> pickGroup(0, static_cast<int>(groupTexts.size()) - 1);
    std::uniform_int_distribution<int> pickStem(0, static_cast<int>(labelStems.size()) - 1);
    std::uniform_int_distribution<int> pickDay(1, 40);
    std::uniform_int_distribution<int> pickCase(0, 3);
    std::uniform_int_distribution<int> pickCents(-50000, 150000);
    std::vector<TRecordRow> rows;
    rows.reserve(static_cast<size_t>(Count));
    for (int i = 0; i < Count; ++i) {
        QString label = labelStems[pickStem(Random)] + QString::number(pickDay(Random));
        if (pickCase(Random) == 0)
            label = label.toUpper();  // folds Ä and É too: those must stay apart
        rows.push_back({groupTexts[pickGroup(Random)], label, pickCents(Random) / 100.0});
    }
    return rows;
}
