// SPDX-License-Identifier: MIT
// Spreadsheet text: any text splits into records or raises the conversion error for an
// open quote, and records written back with every field quoted split into the same fields.
#include "FuzzInput.h"

#include "platform/core/Exception.h"
#include "sources/CsvReader.h"

namespace {

// Doubles inner quotes before wrapping, so a"b becomes "a""b".
QString Quoted(const QString& Field)
{
    QString doubled = Field;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    TFuzzInput input(Data, Size);
    static const QChar Delimiters[] = {u',', u';', u'\t', u'|'};
    // Empty input gives byte 0, hence a comma and empty text.
    const QChar delimiter = Delimiters[input.Byte() % 4];
    const QString text = input.RestAsText();

    std::vector<TCsvRecord> records;
    try {
        records = ParseCsv(text, delimiter);
    } catch (const EConvertError&) {
        return 0;
    }
    QString written;
    int lastLine = 0;
    for (const TCsvRecord& record : records) {
        if (record.Fields.isEmpty() || record.Line <= lastLine)
            FuzzFailure("records are not empty and start on later lines", text);
        lastLine = record.Line;
        QStringList fields;
        for (const QString& field : record.Fields)
            fields << Quoted(field);
        // With every field quoted, a lone empty field is written as "" and not as a blank line.
        written += fields.join(delimiter) + u'\n';
    }
    // Outside the try: every quote written is closed, so a conversion error here escapes and ends
    // the run as a finding.
    std::vector<TCsvRecord> again = ParseCsv(written, delimiter);
    // Comparing sizes first keeps again[i] in range; only fields are compared, not line numbers.
    bool same = again.size() == records.size();
    for (std::size_t i = 0; same && i < records.size(); ++i)
        same = again[i].Fields == records[i].Fields;
    if (!same)
        FuzzFailure("quoted records read back as the same fields", text + QStringLiteral("\n---\n") + written);
    return 0;
}
