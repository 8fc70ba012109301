// SPDX-License-Identifier: MIT
#pragma once

#include "sources/SeriesSource.h"

#include <QChar>
#include <QString>

// A source that reads its series from a spreadsheet export: a delimited text file of
// "label,value" rows. A first row whose value is not a number is a heading and skipped;
// an empty value gives a null point; columns after the second are ignored. Numbers are
// read in the C notation ("1234.5") or, failing that, with the process locale's decimal
// separator; thousands separators are refused in both.
class TSpreadsheetSource : public TSeriesSource {
    CC_SOURCE_CLASS(TSpreadsheetSource)
public:
    explicit TSpreadsheetSource(TComponent* AOwner);

    static void DefineProperties(TMetaClass& meta);
    static QString ClassDescription();

    const QString& FileName() const { return FFileName; }
    // Closes the source first, as every setting of what to read does.
    void SetFileName(const QString& Value);

    QChar Delimiter() const { return FDelimiter; }
    void SetDelimiter(QChar Value);

    // Reads the whole file first, so that a missing file or a bad row leaves the series
    // as it was; then replaces the series' points.
    void Load() override;

private:
    QString FFileName;
    QChar FDelimiter = u',';
};

// Registers TSpreadsheetSource for streaming and in SeriesSourceClasses; safe to call
// more than once. The registration is undone at shutdown.
void RegisterSpreadsheetSource();
