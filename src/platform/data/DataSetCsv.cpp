// SPDX-License-Identifier: MIT
#include "DataSetCsv.h"

#include "DataSet.h"
#include "platform/core/CsvText.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QTime>

namespace {

// Writes a data set as CSV bytes by walking its records with the data set's own cursor. Each
// field's value becomes text that does not depend on the locale, is quoted where needed, and joins
// its neighbours in one UTF-8 line added to a growing buffer. Since the walk moves the caller's
// data set, the current record is bookmarked first and returned to at the end, with controls
// disabled meanwhile.
QString PortableText(const TField& Field)
{
    const QVariant value = Field.Value();
    if (!value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Double:
        // As the chart's CSV writes them: 37807.92, not 37807.919999999998.
        return CsvNumber(value.toDouble(), cnPortable);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime at = value.toDateTime();
        // Only an exact midnight loses its time: 2024-03-05 00:00:00 gives 2024-03-05, while half
        // a second later still gives 2024-03-05 00:00:00.
        return at.time() == QTime(0, 0) ? at.date().toString(Qt::ISODate)
                                        : at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

void AppendLine(QByteArray& Out, const QStringList& Fields)
{
    QStringList quoted;
    for (const QString& field : Fields)
        quoted << CsvField(field);
    Out += quoted.join(QLatin1Char(',')).toUtf8();
    Out += "\r\n";
}

}  // namespace

QByteArray DataSetCsv(TDataSet& DataSet)
{
    DataSet.CheckBrowseMode();
    const TFields& fields = DataSet.Fields();
    QByteArray out;
    QStringList names;
    for (int f = 0; f < fields.Count(); ++f)
        names << fields[f]->FieldName();
    AppendLine(out, names);

    TBookmark place = DataSet.GetBookmark();
    WithControlsDisabled(DataSet, [&] {
        // The jump back to the bookmark belongs inside the disabled stretch too, or controls would
        // follow it.
        TryFinally(
            [&] {
                for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
                    QStringList values;
                    for (int f = 0; f < fields.Count(); ++f)
                        values << PortableText(*fields[f]);
                    AppendLine(out, values);
                }
            },
            [&] { DataSet.GotoBookmark(place); });
    });
    return out;
}
