// SPDX-License-Identifier: MIT
#include "SnapshotJson.h"

#include <charconv>
#include <cmath>

// Builds the report's JSON text from the inside out: SnapshotToJson joins the charts, each chart
// joins its series, and each series joins its points and bars. Free text goes through JsonString
// and point values through JsonNumber, so the pieces put into the templates are already valid
// JSON. The templates fix the order of the keys, and the functions share no state.
QString JsonString(const QString& Text)
{
    QString Out;
    Out.reserve(Text.size() + 2);
    Out += QLatin1Char('"');
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        switch (U) {
        case u'"':
            Out += QLatin1String("\\\"");
            break;
        case u'\\':
            Out += QLatin1String("\\\\");
            break;
        case u'\n':
            Out += QLatin1String("\\n");
            break;
        case u'\r':
            Out += QLatin1String("\\r");
            break;
        case u'\t':
            Out += QLatin1String("\\t");
            break;
        case u'\b':
            Out += QLatin1String("\\b");
            break;
        case u'\f':
            Out += QLatin1String("\\f");
            break;
        default:
            if (U < 0x20)
                Out += QStringLiteral("\\u%1").arg(static_cast<unsigned>(U), 4, 16, QLatin1Char('0'));
            else
                Out += C;
        }
    }
    Out += QLatin1Char('"');
    return Out;
}

QString JsonNumber(double Value)
{
    if (!std::isfinite(Value))
        return QStringLiteral("null");
    if (Value == 0.0)
        return QStringLiteral("0.0");  // also for -0.0, which no reader needs to see
    // Without a precision, to_chars gives the shortest text that reads back to the same double,
    // with a point whatever the locale. That takes at most 24 characters, so the buffer has room.
    // No terminator is written, hence the length taken from Result.ptr.
    char Buffer[64];
    const auto Result = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
    QString Text = QString::fromLatin1(Buffer, static_cast<int>(Result.ptr - Buffer));
    // A whole number comes out bare, so 3 becomes 3.0, while 0.5 and 1e+30 already read as floats
    // and stay as they are.
    if (!Text.contains(QLatin1Char('.')) && !Text.contains(QLatin1Char('e')))
        Text += QLatin1String(".0");
    return Text;
}

namespace {

QString JsonBool(bool Value)
{
    return Value ? QStringLiteral("true") : QStringLiteral("false");
}

QString BarToJson(const std::optional<TSnapshotBar>& Bar)
{
    // The null keeps the place of a bar that was not drawn; leaving it out would shift the later
    // bars away from their points.
    if (!Bar)
        return QStringLiteral("null");
    return QStringLiteral("[%1, %2, %3, %4]")
        .arg(QString::number(Bar->Left), QString::number(Bar->Top), QString::number(Bar->Right),
             QString::number(Bar->Bottom));
}

QString SeriesToJson(const TSnapshotSeries& Series)
{
    QStringList Points;
    for (const TSnapshotPoint& P : Series.Points)
        Points << QStringLiteral("{\"label\": %1, \"value\": %2, \"null\": %3}")
                      .arg(JsonString(P.Label), JsonNumber(P.Value), JsonBool(P.Null));
    QStringList Bars;
    for (const auto& Bar : Series.Bars)
        Bars << BarToJson(Bar);
    // Points and bars are joined beforehand, so a series without points still gives two valid
    // empty arrays.
    return QStringLiteral(
               "{\"title\": %1, \"class\": %2, \"active\": %3, \"color\": %4, \"points\": [%5], "
               "\"bars\": [%6]}")
        .arg(JsonString(Series.Title), JsonString(Series.ClassName), JsonBool(Series.Active), JsonString(Series.Color),
             Points.join(QLatin1String(", ")), Bars.join(QLatin1String(", ")));
}

QString ChartToJson(const TSnapshotChart& Chart)
{
    QStringList Series;
    for (const TSnapshotSeries& S : Chart.Series)
        Series << SeriesToJson(S);
    return QStringLiteral("{\"title\": %1, \"view3d\": %2, \"legend\": %3, \"series\": [%4]}")
        .arg(JsonString(Chart.Title), JsonBool(Chart.View3D), JsonBool(Chart.Legend), Series.join(QLatin1String(", ")));
}

}  // namespace

QString SnapshotToJson(const TSnapshotReport& Report)
{
    QStringList Errors;
    for (const QString& E : Report.Errors)
        Errors << JsonString(E);
    QStringList Charts;
    // The charts become members of one object, in the order of the vector, with the name as the
    // key.
    for (const auto& [Name, Chart] : Report.Charts)
        Charts << JsonString(Name) + QStringLiteral(": ") + ChartToJson(Chart);
    // One multi-argument arg() call: a caption holding "%1" must come out as it is.
    return QStringLiteral("{\"caption\": %1, \"errors\": [%2], \"hover\": [%3, %4], \"reloads\": %5, \"charts\": {%6}}")
        .arg(JsonString(Report.Caption), Errors.join(QLatin1String(", ")), QString::number(Report.HoverSeriesIndex),
             QString::number(Report.HoverValueIndex), QString::number(Report.Reloads),
             Charts.join(QLatin1String(", ")));
}
