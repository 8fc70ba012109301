// SPDX-License-Identifier: MIT
#include "platform/chartui/grid/ChartGridLayout.h"

#include <QCoreApplication>

#include "platform/chart/ChartSeries.h"
#include "platform/chart/CustomAxisPanel.h"
#include "platform/core/DateText.h"
#include "platform/core/NumberFormat.h"

#include <algorithm>

namespace {
// Labels keep their line breaks; a grid cell shows them as blanks.
QString OneLine(QString Text)
{
    // The pair goes first, so a Windows line break becomes one blank and not two.
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    Text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return Text;
}

bool ValueIsPoint(const TChartGridColumn& Column, int Index)
{
    // Series is null in the index and text columns, and in columns whose series ForgetSeries has
    // let go. Callers rely on this test before they use Series or List.
    return Column.Series && Index >= 0 && Index < Column.Series->Count();
}
}  // namespace

// Plain means that the X values just count the points from 0: 0, 1, 2 is plain, while 1, 2, 3
// already fails at the first point. An empty series counts as plain.
bool TChartGridLayout::HasPlainXValues(const TChartSeries& Series)
{
    const std::vector<double>& x = Series.XValues()->Values();
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != static_cast<double>(i))
            return false;
    return true;
}

bool TPlainXValues::Of(const TChartSeries& Series)
{
    // A stored answer is returned without looking at the values again, so the entry has to be
    // dropped when the points of that series change.
    const auto found = FKnown.find(&Series);
    if (found != FKnown.end())
        return found->second;
    const bool plain = TChartGridLayout::HasPlainXValues(Series);
    FKnown.emplace(&Series, plain);
    return plain;
}

// Starts from nothing each time and also accepts a null Chart, which leaves the index column, the
// text column if labels are on, and one data row. Series in Exclude are passed over even though
// the chart still lists them.
void TChartGridLayout::Build(const TCustomAxisPanel* Chart, const TChartGridSettings& Settings,
                             const TExcluded& Exclude, TPlainXValues* PlainX)
{
    FSettings = Settings;
    FColumns.clear();
    FSeries.clear();
    FPlaces.clear();
    FColumns.push_back({gckIndex});
    if (FSettings.ShowLabels)
        FColumns.push_back({gckText});
    int largest = 0;
    const int count = Chart ? Chart->SeriesCount() : 0;
    for (int s = 0; s < count; ++s) {
        TChartSeries* series = Chart->Series(s);
        if (!series || Exclude.count(series) != 0)
            continue;
        // Noted before the series adds its columns, so FirstColumn is where they will begin.
        // SeriesIndex counts within FSeries, which differs from the chart's own index once a
        // series has been skipped. With labels on, the first series starts at column 2; if it adds
        // only one value column, the next starts at 3.
        FPlaces.emplace(series, TPlace{static_cast<int>(FSeries.size()), static_cast<int>(FColumns.size())});
        FSeries.push_back(series);
        largest = std::max(largest, series->Count());
        const size_t first = FColumns.size();
        // Automatic mode shows X only where it says more than the row number does. PlainX is
        // optional and merely saves scanning long series again.
        const bool showX = FSettings.ShowXValues == cgsYes ||
                           (FSettings.ShowXValues == cgsAuto &&
                            !(PlainX ? PlainX->Of(*series) : HasPlainXValues(*series)));
        if (showX)
            FColumns.push_back({gckX, series, series->XValues()});
        // List 0 is skipped because X has its own optional column above.
        for (int v = 1; v < series->ValuesListCount(); ++v)
            FColumns.push_back({gckValues, series, series->ValuesList(v)});
        if (FSettings.ShowColors)
            FColumns.push_back({gckColor, series});
        // The mark falls on whichever column came first, X or values, so the title has a place
        // even when X is hidden. The size check covers a series that added no column at all.
        if (FColumns.size() > first)
            FColumns[first].FirstOfSeries = true;
    }
    // At least one data row stays, even with no points to show.
    FDataRows = std::max(1, largest);
    // The header texts as they are now: a later rename shows as a change of the layout.
    FTitles.clear();
    FCaptions.clear();
    for (const TChartGridColumn& column : FColumns) {
        FTitles.push_back(MakeTitle(column));
        FCaptions.push_back(MakeCaption(column));
    }
}

bool TChartGridLayout::ForgetSeries(const TChartSeries* Series)
{
    const auto found = FPlaces.find(Series);
    if (found == FPlaces.end())
        return false;
    // The columns of a series lie side by side, so the walk ends at the first one that belongs to
    // another. Columns, titles and captions keep their number and order, which keeps the places of
    // the other series valid.
    for (size_t c = static_cast<size_t>(found->second.FirstColumn); c < FColumns.size() && FColumns[c].Series == Series;
         ++c) {
        FColumns[c].Series = nullptr;
        FColumns[c].List = nullptr;
    }
    // Nulled, not erased: a load frees thousands of series one by one.
    FSeries[static_cast<size_t>(found->second.SeriesIndex)] = nullptr;
    FPlaces.erase(found);
    return true;
}

QString TChartGridLayout::TitleText(int Col) const
{
    return (Col >= 0 && Col < ColCount()) ? FTitles[static_cast<size_t>(Col)] : QString();
}

QString TChartGridLayout::CaptionText(int Col) const
{
    return (Col >= 0 && Col < ColCount()) ? FCaptions[static_cast<size_t>(Col)] : QString();
}

QString TChartGridLayout::MakeTitle(const TChartGridColumn& Column)
{
    // Build sets FirstOfSeries only on columns that have a series, so Series is not null past this
    // test.
    if (!Column.FirstOfSeries)
        return {};
    return Column.Series->Title().isEmpty() ? Column.Series->Name() : Column.Series->Title();
}

QString TChartGridLayout::MakeCaption(const TChartGridColumn& Column)
{
    switch (Column.Kind) {
    case gckIndex:
        return QStringLiteral("#");
    case gckText:
        return QStringLiteral("Text");
    case gckX:
    case gckValues:
        return Column.List->Name();
    case gckColor:
        return QCoreApplication::translate("ChartGrid", "Color");
    }
    return {};
}

TColor TChartGridLayout::SymbolColor(int Col) const
{
    // Only cgsNo hides the symbol here; cgsAuto acts like cgsYes.
    if (FSettings.ShowVisuals == cgsNo || Col < 0 || Col >= ColCount() || !Column(Col).FirstOfSeries ||
        !Column(Col).Series)
        return clNone;
    const TChartSeries* series = Column(Col).Series;
    return series->SeriesColor() == clDefault ? clNone : series->SeriesColor();
}

TColor TChartGridLayout::CellColor(int Col, int Row) const
{
    if (Col < 0 || Col >= ColCount())
        return clNone;
    const TChartGridColumn& column = Column(Col);
    const int index = PointIndex(Row);
    if (column.Kind != gckColor || !ValueIsPoint(column, index) || column.Series->IsNull(index))
        return clNone;
    return column.Series->PointColor(index);
}

QString TChartGridLayout::RowLabel(int Index) const
{
    // All series share one text column, and the first one with a non-empty label at this point
    // supplies the text. If the first series has none and the second has "Q2", the row shows "Q2".
    for (const TChartSeries* series : FSeries)
        if (series && Index < series->Labels().Count() && !series->Labels().Label(Index).isEmpty())
            return OneLine(series->Labels().Label(Index));
    return {};
}

QString TChartGridLayout::ValueText(const TChartGridColumn& Column, int Index) const
{
    if (!ValueIsPoint(Column, Index) || Column.Series->IsNull(Index))
        return {};
    const double value = Column.List->Value(Index);
    if (Column.List->DateTime()) {
        const QDateTime when = SerialToDateTime(value);
        // Serials below 1 show as a time alone: 0.75 gives only a time, 1.75 a date and a time.
        return value < 1 ? TimeToStr(when.time()) : DateTimeToStr(when);
    }
    return FormatFloat(Column.Series->ValueFormat(), value);
}

QString TChartGridLayout::Cells(int Col, int Row) const
{
    if (Col < 0 || Col >= ColCount() || Row < 0 || Row >= RowCount())
        return {};
    if (Row == 0)
        return TitleText(Col);
    if (Row < FixedRows())
        return CaptionText(Col);
    const TChartGridColumn& column = Column(Col);
    const int index = PointIndex(Row);
    switch (column.Kind) {
    case gckIndex:
        return QString::number(index);
    case gckText:
        return RowLabel(index);
    case gckX:
    case gckValues:
        return ValueText(column, index);
    case gckColor:
        // A colour cell has no text; its colour comes from CellColor.
        return {};
    }
    return {};
}

bool TChartGridLayout::IsEditable(int Col, int Row) const
{
    if (Col < 0 || Col >= ColCount() || Row < FixedRows() || Row >= RowCount())
        return false;
    const TChartGridColumn& column = Column(Col);
    const int index = PointIndex(Row);
    switch (column.Kind) {
    case gckText:
        // One series with a point here is enough. With series of 3 and 5 points, the label at
        // index 4 can be edited but not the one at index 5, while a value cell depends on its own
        // series alone.
        return std::any_of(FSeries.begin(), FSeries.end(),
                           [index](const TChartSeries* s) { return s && index < s->Count(); });
    case gckX:
    case gckValues:
        return ValueIsPoint(column, index);
    case gckIndex:
    case gckColor:
        break;
    }
    return false;
}

QString TChartGridLayout::EditText(int Col, int Row) const
{
    if (!IsEditable(Col, Row))
        return {};
    const TChartGridColumn& column = Column(Col);
    const int index = PointIndex(Row);
    if (column.Kind == gckText)
        return RowLabel(index);
    // A null point opens as empty text, and storing that unchanged leaves it null.
    if (column.Series->IsNull(index) || column.List->DateTime())
        return ValueText(column, index);
    // The display format is bypassed on purpose: with two decimals, 1.2345 would open as 1.23, and
    // confirming it would store the rounded number.
    return FloatToStr(column.List->Value(index));
}

// Returns true only if the series was changed. Empty text makes the point null, and text that
// cannot be parsed leaves it as it was.
bool TChartGridLayout::StoreValue(TChartGridColumn Column, int Index, const QString& Text)
{
    TChartSeries& series = *Column.Series;
    const QString typed = Text.trimmed();
    if (typed.isEmpty()) {
        if (series.IsNull(Index))
            return false;
        series.SetNull(Index, true);
        series.Repaint();
        return true;
    }
    double value = 0;
    QDateTime when;
    // In a date list, text that is not a date is still tried as a number, so a raw serial can be
    // typed.
    if (Column.List->DateTime() && TryStrToDateTime(typed, when))
        value = DateTimeToSerial(when);
    else if (!TryStrToFloat(typed, value))
        return false;
    // Equal values count as no change only for a point that is not null. If a null point holds 0
    // underneath, typing 0 must still bring it back.
    const bool wasNull = series.IsNull(Index);
    if (!wasNull && Column.List->Value(Index) == value)
        return false;
    if (wasNull)
        series.SetNull(Index, false);
    // Through the value list, so the series and whoever follows it hear of the change.
    Column.List->SetValue(Index, value);
    series.Repaint();
    return true;
}

bool TChartGridLayout::SetCellText(int Col, int Row, const QString& Text)
{
    if (!IsEditable(Col, Row))
        return false;
    // A copy: every write makes the chart's listeners (this grid among them) lay out again.
    const TChartGridColumn column = Column(Col);
    const int index = PointIndex(Row);
    if (column.Kind != gckText)
        return StoreValue(column, index, Text);
    const std::vector<TChartSeries*> series = FSeries;
    bool changed = false;
    for (TChartSeries* s : series) {
        // The label goes to every series that has this point, not just the one RowLabel read it
        // from. Otherwise clearing the first label would make the next series' label appear in the
        // cell.
        if (s && index < s->Count() && s->Labels().Label(index) != Text) {
            s->Labels().SetLabel(index, Text);
            changed = true;
        }
    }
    return changed;
}
