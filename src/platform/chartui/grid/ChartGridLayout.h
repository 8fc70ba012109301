// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chartui/grid/ChartGridOptions.h"
#include "platform/core/Color.h"

#include <QString>

#include <unordered_map>
#include <unordered_set>
#include <vector>

class TChartSeries;
class TChartValueList;
class TCustomAxisPanel;

// What a grid column shows.
enum TChartGridColumnKind {
    gckIndex,   // the point index of the row
    gckText,    // the row's label
    gckX,       // a series' X values
    gckValues,  // one further value list of a series ("Bar", ...)
    gckColor,   // a series' point colours
};

struct TChartGridColumn {
    TChartGridColumnKind Kind = gckIndex;
    TChartSeries* Series = nullptr;
    TChartValueList* List = nullptr;
    // The series' first column carries its symbol and title in header row 0.
    bool FirstOfSeries = false;

    bool operator==(const TChartGridColumn&) const = default;
};

struct TChartGridSettings {
    bool ShowLabels = true;
    bool ShowColors = false;
    TChartGridShow ShowXValues = cgsAuto;
    // The legend symbol in header row 0.
    TChartGridShow ShowVisuals = cgsAuto;
    // The row of column captions ("#", "Text", "Bar", ...).
    bool ShowFields = true;
};

// Whether each series' X values are simply 0, 1, 2, ... in order, remembered between
// layouts: every layout asks it of every series, and the answer takes a pass over the
// series' points, so it is worked out again only for a series that changed since.
class TPlainXValues {
public:
    bool Of(const TChartSeries& Series);
    // The series changed (or left): its answer is worked out again when next asked.
    void Forget(const TChartSeries* Series) { FKnown.erase(Series); }
    void Clear() { FKnown.clear(); }

private:
    std::unordered_map<const TChartSeries*, bool> FKnown;
};

// The cells of a chart grid in grid coordinates (column, row), apart from any widget:
// header rows 0 (series symbol and title) and 1 (captions), column 0 the point index,
// then "Text" and each series' columns, one data row per point index up to the largest
// point count, never fewer than one. Build again whenever the chart's series change.
class TChartGridLayout {
public:
    static constexpr int FixedCols = 1;

    // Series left out of a layout: those about to leave the chart.
    using TExcluded = std::unordered_set<const TChartSeries*>;

    // Lays out the chart's series, leaving the excluded ones out. A null chart gives the
    // empty layout. PlainX, when given, answers which series need no X column.
    void Build(const TCustomAxisPanel* Chart, const TChartGridSettings& Settings, const TExcluded& Exclude = {},
               TPlainXValues* PlainX = nullptr);

    // Drops every reference to a series that is leaving, at once and without laying out
    // again: its columns stay in place but show nothing until the next Build. Answers
    // whether the series was in the layout.
    bool ForgetSeries(const TChartSeries* Series);

    int ColCount() const { return static_cast<int>(FColumns.size()); }
    int RowCount() const { return FixedRows() + FDataRows; }
    int FixedRows() const { return FSettings.ShowFields ? 2 : 1; }
    int DataRowCount() const { return FDataRows; }
    const TChartGridColumn& Column(int Col) const { return FColumns.at(static_cast<size_t>(Col)); }
    const std::vector<TChartGridColumn>& Columns() const { return FColumns; }
    // The series laid out, in chart order; a forgotten one is left as a null entry.
    const std::vector<TChartSeries*>& SeriesShown() const { return FSeries; }
    // The point index of a data row (-1 for a header row).
    int PointIndex(int Row) const { return Row >= FixedRows() ? Row - FixedRows() : -1; }

    // The text of any cell, header rows included; empty outside the grid.
    QString Cells(int Col, int Row) const;
    // Header row 0 of a series' first column: the series' title (its name when untitled),
    // as it was when the layout was built.
    QString TitleText(int Col) const;
    // Header row 1: "#", "Text", the value list's name, "Color".
    QString CaptionText(int Col) const;
    // The colour of a series' legend symbol in header row 0, clNone where none shows.
    TColor SymbolColor(int Col) const;
    // The colour a colour cell shows, clNone where there is none.
    TColor CellColor(int Col, int Row) const;

    // Whether a data cell takes typed text: value cells of existing points and the "Text"
    // cells of rows that have points.
    bool IsEditable(int Col, int Row) const;
    // The text an editor starts with: the plain number (no grouping, so that it reads back),
    // the date, the label.
    QString EditText(int Col, int Row) const;
    // Stores typed text: a number into that point's value (an empty text makes the point
    // null; a text that is not a number is ignored), a "Text" entry as the row's label in
    // every series that has that point. Answers whether anything changed.
    bool SetCellText(int Col, int Row, const QString& Text);

    // X values that are exactly 0, 1, 2, ... in order need no column of their own.
    static bool HasPlainXValues(const TChartSeries& Series);

private:
    static QString MakeTitle(const TChartGridColumn& Column);
    static QString MakeCaption(const TChartGridColumn& Column);
    QString ValueText(const TChartGridColumn& Column, int Index) const;
    QString RowLabel(int Index) const;
    // Takes the column by value: a write lays the grid out again.
    bool StoreValue(TChartGridColumn Column, int Index, const QString& Text);

    TChartGridSettings FSettings;
    std::vector<TChartGridColumn> FColumns;
    std::vector<TChartSeries*> FSeries;
    std::vector<QString> FTitles;
    std::vector<QString> FCaptions;
    // Where each series stands in FSeries and where its columns start, so that a series
    // leaving is forgotten in constant time.
    struct TPlace {
        int SeriesIndex;
        int FirstColumn;
    };
    std::unordered_map<const TChartSeries*, TPlace> FPlaces;
    int FDataRows = 1;
};
