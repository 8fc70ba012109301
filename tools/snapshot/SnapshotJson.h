// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// What the snapshot tool reports of the window, as plain data apart from the window, so
// the text format is one function that tests can hold to its stable shape.

// A drawn bar: the closed pixel rectangle, both edges included.
struct TSnapshotBar {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct TSnapshotPoint {
    QString Label;
    double Value = 0.0;
    bool Null = false;
};

struct TSnapshotSeries {
    QString Title;
    QString ClassName;
    bool Active = true;
    QString Color;  // "#rrggbb"
    std::vector<TSnapshotPoint> Points;
    std::vector<std::optional<TSnapshotBar>> Bars;  // one per point; empty where not drawn
};

struct TSnapshotChart {
    QString Title;
    bool View3D = false;
    bool Legend = true;
    std::vector<TSnapshotSeries> Series;
};

struct TSnapshotReport {
    QString Caption;
    QStringList Errors;
    int HoverSeriesIndex = 0;
    int HoverValueIndex = 0;
    int Reloads = 0;                                         // loads after start-up (the database changed, or Refresh)
    std::vector<std::pair<QString, TSnapshotChart>> Charts;  // by name, in this order
};

// The report as one JSON object, keys in the documented order:
//   {"caption": ..., "errors": [...], "hover": [i, j], "reloads": n, "charts": {"Chart1": ..., ...}}
QString SnapshotToJson(const TSnapshotReport& Report);

// A JSON string literal, quotes included.
QString JsonString(const QString& Text);
// A JSON number for a double that reads back to the same value; always with a fraction or
// exponent so readers see a float. Non-finite values have no JSON form and give null.
QString JsonNumber(double Value);
