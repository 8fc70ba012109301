// SPDX-License-Identifier: MIT
#include "sources/SpreadsheetSource.h"

#include "platform/chart/ChartSeries.h"
#include "platform/core/Color.h"
#include "platform/core/Exception.h"
#include "platform/core/FiniteNumber.h"
#include "platform/core/Publish.h"
#include "platform/core/SmallFile.h"
#include "platform/core/TryFinally.h"
#include "sources/CsvReader.h"
#include "sources/SeriesSourceClasses.h"

#include <QCoreApplication>
#include <QLocale>

#include <optional>

// Fills a series from a delimited file in stages: the file is read as text, ParseCsv splits it
// into records, ReadRows turns those into labels and optional numbers, and Load puts them into the
// series. Failures in the reading stages surface as exceptions before the series is touched.
// Changing the file name or delimiter closes the source, so it must be opened again to show the
// new data.
CC_DEFINE_SOURCE_CLASS_PROPS(TSpreadsheetSource, TSeriesSource)

namespace {
struct TSheetRow {
    QString Label;
    std::optional<double> Value;  // none: a null point
};

// The C notation first, then the process locale's decimal separator. Thousands
// separators are refused in both: "1,5" must not quietly become 15.
std::optional<double> ReadNumber(const QString& Text)
{
    const QString trimmed = Text.trimmed();
    // With a decimal-comma locale, "1,5" fails in the C notation and then reads as 1.5, while
    // "1.234" is taken by the C notation first and stays 1.234.
    for (QLocale locale : {QLocale::c(), QLocale()}) {
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        if (const std::optional<double> value = LocaleToFiniteDouble(locale, trimmed))
            return value;
    }
    return std::nullopt;
}

// The file name comes from a chart file anyone may hand over: a FIFO or a device named
// there is refused instead of read for ever.
QString ReadFileText(const QString& FileName)
{
    const TSmallFile file = ReadSmallFile(FileName, SmallFileLimits::SheetBytes);
    if (!file.Ok())
        throw Exception(
            QCoreApplication::translate("SpreadsheetSource", "Cannot open file \"%1\": %2").arg(FileName, file.Error));
    return QString::fromUtf8(file.Bytes);
}

std::vector<TSheetRow> ReadRows(const QString& FileName, QChar Delimiter)
{
    std::vector<TSheetRow> rows;
    const std::vector<TCsvRecord> records = ParseCsv(ReadFileText(FileName), Delimiter);
    for (size_t i = 0; i < records.size(); ++i) {
        const TCsvRecord& record = records[i];
        TSheetRow row;
        // A missing column reads as empty text, so a record with just a label becomes a null
        // point.
        row.Label = record.Fields.value(0);
        const QString valueText = record.Fields.value(1);
        if (!valueText.trimmed().isEmpty()) {
            row.Value = ReadNumber(valueText);
            if (!row.Value) {
                if (i == 0)
                    continue;  // a heading row
                throw EConvertError(QCoreApplication::translate("SpreadsheetSource",
                                                                "%1, line %2: '%3' is not a valid floating point value")
                                        .arg(FileName)
                                        .arg(record.Line)
                                        .arg(valueText));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}
}  // namespace

TSpreadsheetSource::TSpreadsheetSource(TComponent* AOwner) : TSeriesSource(AOwner) {}

void TSpreadsheetSource::DefineProperties(TMetaClass& meta)
{
    // During streaming SetActive does not load and Close does nothing, so a FileName read after
    // Active leaves the source on; Loaded then does the load.
    Publish(meta, QStringLiteral("Active"), &TSeriesSource::Active, &TSeriesSource::SetActive, false);
    PublishComponent(meta, QStringLiteral("Series"), &TSeriesSource::Series, &TSeriesSource::SetSeries);
    Publish(meta, QStringLiteral("FileName"), &TSpreadsheetSource::FileName, &TSpreadsheetSource::SetFileName,
            QString());
}

QString TSpreadsheetSource::ClassDescription()
{
    return QStringLiteral("Spreadsheet file");
}

void TSpreadsheetSource::SetFileName(const QString& Value)
{
    if (Value == FFileName)
        return;
    // Closes while the old name still stands. This also clears the series unless KeepDataOnClose
    // or lmAppend prevents it. Setting the same name again returns above and does not reread the
    // file; Refresh does that.
    Close();
    FFileName = Value;
}

void TSpreadsheetSource::SetDelimiter(QChar Value)
{
    if (Value == FDelimiter)
        return;
    Close();
    FDelimiter = Value;
}

void TSpreadsheetSource::Load()
{
    TChartSeries* series = Series();
    // Having nothing to read is no error, so the source can be switched on before it has a file
    // name.
    if (!series || FFileName.isEmpty())
        return;
    // Must stay ahead of BeginUpdate and Clear: an exception here keeps the old points, and
    // SetActive then leaves the source off.
    const std::vector<TSheetRow> rows = ReadRows(FFileName, FDelimiter);
    series->BeginUpdate();
    // EndUpdate has to run even if adding a point throws, or the series would stay in its updating
    // state.
    TryFinally(
        [&] {
            series->Clear();
            for (const TSheetRow& row : rows) {
                if (row.Value)
                    series->Add(*row.Value, row.Label, clDefault);
                else
                    series->AddNull(row.Label);
            }
        },
        [&] { series->EndUpdate(); });
}

void RegisterSpreadsheetSource()
{
    static TSourceClassRegistration registration(TSpreadsheetSource::StaticClass());
}
