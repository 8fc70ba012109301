// SPDX-License-Identifier: MIT
#include "platform/chart/BarSeries.h"

#include "platform/chart/ChartRanges.h"
#include "platform/chart/CustomAxisPanel.h"
#include "platform/core/Publish.h"

#include <algorithm>
#include <cmath>
#include <utility>

// Keeps the settings of a bar series, computes bar widths and side-by-side places, and finds the
// bar under a position from the recorded drawing. A drawing arrives complete through
// SetDrawGeometry, which derives the bounds, left edges and reach that Clicked searches with;
// SetDrawCovers has to follow it, because SetDrawGeometry replaces the whole record, covers
// included. CalcXPos, ShownBar and Clicked take their pixels from that record, so they describe
// the last recorded drawing and not settings changed since. The setters store a value and ask for
// a repaint only when it differs.
CC_DEFINE_CLASS_PROPS(TBarSeries, TChartSeries)

void TBarDrawGeometry::Clear()
{
    BarWidth = 0;
    Is3D = false;
    // -1 marks that nothing is recorded; EntryOf and Clicked test it before they look at the
    // lists.
    FirstIndex = -1;
    XPos.clear();
    YPos.clear();
    OriginPos.clear();
    Outlines.clear();
    Covers.clear();
    Points.clear();
    ShownTop.clear();
    ShownBottom.clear();
}

// A full recording maps by subtraction: with FirstIndex 10 and 5 entries, point 12 is entry 2 and
// point 15 gives -1. A sparse one bisects Points, which therefore must ascend: in 3, 7, 9 point 7
// is entry 1, while 8 lands on 9, differs and gives -1.
int TBarDrawGeometry::EntryOf(int ValueIndex) const
{
    // This comes before the sparse case too, so a sparse recording also needs FirstIndex set,
    // although its points come from Points.
    if (FirstIndex < 0)
        return -1;
    if (!Sparse()) {
        const int k = ValueIndex - FirstIndex;
        return k >= 0 && k < Size() ? k : -1;
    }
    const auto found = std::lower_bound(Points.begin(), Points.end(), ValueIndex);
    return found != Points.end() && *found == ValueIndex ? static_cast<int>(found - Points.begin()) : -1;
}

// Goes through Append so that all the lists grow together. One call makes the recording sparse, so
// plain Append calls must not be mixed in: their entries would have no point or rows.
void TBarDrawGeometry::AppendShown(int Point, int X, int Y, int Origin, int FromRow, int ToRow)
{
    Append(X, Y, Origin);
    Points.push_back(Point);
    ShownTop.push_back(FromRow);
    ShownBottom.push_back(ToRow);
}

void TBarDrawGeometry::Append(int X, int Y, int Origin, QPolygon Outline)
{
    XPos.push_back(X);
    YPos.push_back(Y);
    OriginPos.push_back(Origin);
    if (Is3D)
        Outlines.push_back(std::move(Outline));
}

// For example, 400 pixels, 10 points and 70 percent give 28; two bars side by side get 14 each,
// and three get 9.33, rounded to 9 and widened to 10. With AutoBarSize and an axis from 0 to 9 the
// divisor is 11, which gives 25.45, then 25, then 26.
int CalcBarWidth(bool AutoBarSize, int AxisLength, double AxisMinimum, double AxisMaximum, int LargestPointCount,
                 int BarWidthPercent, int BarsSideBySide)
{
    double divisor = AutoBarSize ? AxisMaximum - AxisMinimum + 2 : static_cast<double>(LargestPointCount);
    // Written as a negation so that a NaN from the axis ends also falls back to 1.
    if (!(divisor > 0))
        divisor = 1;
    double width = AxisLength / divisor * BarWidthPercent / 100.0;
    if (BarsSideBySide > 1)
        width /= BarsSideBySide;
    long rounded = std::lround(width);
    if (rounded < 0)
        rounded = 0;
    // Tested after rounding, so a width of 1 becomes 2 while 0 stays 0.
    if (rounded % 2 != 0)
        ++rounded;
    return static_cast<int>(rounded);
}

TBarSeries::TBarSeries(TComponent* AOwner) : TChartSeries(AOwner)
{
    SetMandatoryName(QStringLiteral("Bar"));
}

// The name lists run in the order of the enums, and the defaults repeat the initial values of the
// fields in the class; change either side together with the other.
void TBarSeries::DefineProperties(TMetaClass& meta)
{
    PublishEnum(meta, "BarStyle", &TBarSeries::BarStyle, &TBarSeries::SetBarStyle,
                {"bsRectangle", "bsPyramid", "bsInvPyramid", "bsCilinder", "bsEllipse", "bsArrow", "bsRectGradient",
                 "bsCone"},
                bsRectangle);
    PublishEnum(meta, "MultiBar", &TBarSeries::MultiBar, &TBarSeries::SetMultiBar,
                {"mbNone", "mbSide", "mbStacked", "mbStacked100", "mbSideAll", "mbSelfStack"}, mbSide);
    Publish(meta, "YOrigin", &TBarSeries::YOrigin, &TBarSeries::SetYOrigin, 0.0);
    Publish(meta, "UseYOrigin", &TBarSeries::UseYOrigin, &TBarSeries::SetUseYOrigin, true);
    Publish(meta, "BarWidthPercent", &TBarSeries::BarWidthPercent, &TBarSeries::SetBarWidthPercent, 70,
            ChartRanges::BarWidthPercent);
    Publish(meta, "AutoBarSize", &TBarSeries::AutoBarSize, &TBarSeries::SetAutoBarSize, false);
    Publish(meta, "CustomBarWidth", &TBarSeries::CustomBarWidth, &TBarSeries::SetCustomBarWidth, 0,
            ChartRanges::CustomBarWidth);
}

namespace {
// Tells whether the field changed, which is what the setters repaint on. A NaN equals nothing,
// itself included, so storing one counts as a change each time.
template <class T, class V>
bool Store(T& field, const V& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
}  // namespace

void TBarSeries::SetBarStyle(TBarStyle Value)
{
    if (Store(FBarStyle, Value))
        Repaint();
}

void TBarSeries::SetMultiBar(TMultiBar Value)
{
    if (Store(FMultiBar, Value))
        Repaint();
}

void TBarSeries::SetYOrigin(double Value)
{
    if (Store(FYOrigin, Value))
        Repaint();
}

void TBarSeries::SetUseYOrigin(bool Value)
{
    if (Store(FUseYOrigin, Value))
        Repaint();
}

void TBarSeries::SetBarWidthPercent(int Value)
{
    // Clamped before the comparison, so an out-of-range value that clamps to the present one
    // causes no repaint.
    if (Store(FBarWidthPercent, ChartRanges::BarWidthPercent.Clamp(Value)))
        Repaint();
}

void TBarSeries::SetAutoBarSize(bool Value)
{
    if (Store(FAutoBarSize, Value))
        Repaint();
}

void TBarSeries::SetCustomBarWidth(int Value)
{
    if (Store(FCustomBarWidth, ChartRanges::CustomBarWidth.Clamp(Value)))
        Repaint();
}

bool TBarSeries::StandsSideBySide() const
{
    return Active() && FMultiBar == mbSide;
}

// Walks the chart's whole series list for this one answer; to ask about many series, build one
// TSideBySidePlaces and query that.
int TBarSeries::NumSideBySide() const
{
    return TSideBySidePlaces(ParentChart()).NumSideBySide(*this);
}

int TBarSeries::SideIndex() const
{
    return TSideBySidePlaces(ParentChart()).SideIndex(*this);
}

// The counts are a snapshot and do not follow later changes to the chart. With an active mbSide
// series, an inactive one and another active mbSide series, the places are 0, 1, 1 and the count
// is 2.
TSideBySidePlaces::TSideBySidePlaces(const TCustomAxisPanel* Chart) : FChart(Chart)
{
    if (!Chart)
        return;
    // A series' place is the number of series standing side by side before it, whether or
    // not it stands there itself.
    for (TChartSeries* s : Chart->SeriesList()) {
        FIndex.emplace(s, FCount);
        auto* bar = dynamic_cast<TBarSeries*>(s);
        if (bar && bar->StandsSideBySide())
            ++FCount;
    }
}

int TSideBySidePlaces::NumSideBySide(const TBarSeries& Series) const
{
    if (!FChart || Series.ParentChart() != FChart || Series.MultiBar() != mbSide)
        return 1;
    // An inactive mbSide series can ask while none stands side by side; it gets 1 rather than 0.
    return std::max(FCount, 1);
}

int TSideBySidePlaces::SideIndex(const TBarSeries& Series) const
{
    if (!FChart || Series.ParentChart() != FChart || Series.MultiBar() != mbSide)
        return 0;
    const auto found = FIndex.find(&Series);
    // A series that joined the chart after the count is not in the map and gets place 0.
    return found == FIndex.end() ? 0 : found->second;
}

void TBarSeries::SetDrawGeometry(TBarDrawGeometry Geometry)
{
    FGeometry = std::move(Geometry);
    FOutlineBounds.clear();
    FOutlineLefts.clear();
    FMaxReach = FGeometry.BarWidth;
    if (FGeometry.Is3D) {
        FMaxReach = 0;
        for (const QPolygon& outline : FGeometry.Outlines) {
            const QRect bounds = outline.boundingRect();
            FOutlineBounds.push_back(bounds);
            FOutlineLefts.push_back(bounds.left());
            // QRect::right() is the last column inside the box, so this is the distance between
            // inclusive edges, the measure Clicked subtracts from X.
            FMaxReach = std::max(FMaxReach, bounds.right() - bounds.left());
        }
    }
    const std::vector<int>& lefts = LeftEdges();
    // Decides whether Clicked may bisect. It has to run after the lists above are filled, since
    // LeftEdges picks between them by Is3D.
    FLeftsAscending = std::is_sorted(lefts.begin(), lefts.end());
}

void TBarSeries::SetDrawCovers(std::vector<std::vector<QPolygon>> Covers)
{
    FGeometry.Covers = std::move(Covers);
}

namespace {
// 0 stands for a point that was not drawn, but it is also a valid pixel position; callers that
// must tell them apart need EntryOf.
int EntryValue(const TBarDrawGeometry& geometry, const std::vector<int>& values, int valueIndex)
{
    const int k = geometry.EntryOf(valueIndex);
    return k < 0 || k >= static_cast<int>(values.size()) ? 0 : values[static_cast<size_t>(k)];
}
}  // namespace

int TBarSeries::CalcXPos(int ValueIndex) const
{
    return EntryValue(FGeometry, FGeometry.XPos, ValueIndex);
}

int TBarSeries::CalcYPos(int ValueIndex) const
{
    return EntryValue(FGeometry, FGeometry.YPos, ValueIndex);
}

int TBarSeries::GetOriginPos(int ValueIndex) const
{
    return EntryValue(FGeometry, FGeometry.OriginPos, ValueIndex);
}

QRect TBarSeries::ShownBar(int ValueIndex) const
{
    const int k = FGeometry.EntryOf(ValueIndex);
    if (k < 0)
        return {};
    const auto i = static_cast<size_t>(k);
    const int left = FGeometry.XPos[i];
    // Pixel rows grow downwards, so a bar below its origin has YPos greater than OriginPos; min
    // and max put the corners in order for both directions.
    const int top = FGeometry.Sparse() ? FGeometry.ShownTop[i] : std::min(FGeometry.YPos[i], FGeometry.OriginPos[i]);
    const int bottom = FGeometry.Sparse() ? FGeometry.ShownBottom[i]
                                          : std::max(FGeometry.YPos[i], FGeometry.OriginPos[i]);
    return QRect(QPoint(left, top), QPoint(left + FGeometry.BarWidth, bottom));
}

bool TBarSeries::HitsBar(int Entry, int X, int Y) const
{
    const auto k = static_cast<size_t>(Entry);
    if (FGeometry.Is3D) {
        const QPoint p(X, Y);
        // The bounding box rejects most positions cheaply before the polygon test, and the size
        // check refuses an entry without an outline.
        if (k >= FOutlineBounds.size() || !FOutlineBounds[k].contains(p) ||
            !FGeometry.Outlines[k].containsPoint(p, Qt::OddEvenFill))
            return false;
        if (k < FGeometry.Covers.size())
            for (const QPolygon& cover : FGeometry.Covers[k])
                if (cover.containsPoint(p, Qt::OddEvenFill))
                    return false;  // another box shows there
        return true;
    }
    const int left = FGeometry.XPos[k];
    // Both edges count: a bar at 10 with BarWidth 6 answers on columns 10 to 16.
    if (X < left || X > left + FGeometry.BarWidth)
        return false;
    if (FGeometry.Sparse())
        return Y >= FGeometry.ShownTop[k] && Y <= FGeometry.ShownBottom[k];
    const int top = std::min(FGeometry.YPos[k], FGeometry.OriginPos[k]);
    const int bottom = std::max(FGeometry.YPos[k], FGeometry.OriginPos[k]);
    return Y >= top && Y <= bottom;
}

int TBarSeries::Clicked(int X, int Y) const
{
    if (FirstValueIndex() == -1 || LastValueIndex() == -1 || FGeometry.FirstIndex < 0)
        return -1;
    // Points to test, as entries of the recorded geometry.
    const int firstPoint = std::max(FirstValueIndex(), FGeometry.FirstIndex);
    // Points may have been removed since the drawing; the cap by Count keeps a stale entry from
    // being reported.
    const int lastPoint = std::min(LastValueIndex(), Count() - 1);
    int entries = FGeometry.Size();
    if (FGeometry.Is3D)
        entries = std::min(entries, static_cast<int>(FOutlineBounds.size()));
    int from = 0, to = -1;
    if (FGeometry.Sparse()) {
        // Mostly every entry lies in the range; bisect only where some do not.
        const auto begin = FGeometry.Points.begin(), end = begin + entries;
        from = entries > 0 && *begin >= firstPoint ? 0
                                                   : static_cast<int>(std::lower_bound(begin, end, firstPoint) - begin);
        // The last entry not beyond lastPoint: with points 2, 5, 9 and lastPoint 6, upper_bound
        // gives entry 2, and one less is entry 1.
        to = entries > 0 && *(end - 1) <= lastPoint
                 ? entries - 1
                 : static_cast<int>(std::upper_bound(begin, end, lastPoint) - begin) - 1;
    } else {
        from = firstPoint - FGeometry.FirstIndex;
        to = std::min(lastPoint - FGeometry.FirstIndex, entries - 1);
    }
    if (from > to)
        return -1;
    const std::vector<int>& lefts = LeftEdges();
    // With left edges 0, 10, 20, 30, a reach of 6 and X 23, the search for 17 starts at entry 2
    // and the loop stops at 30. Edges out of order get the full scan instead.
    if (FLeftsAscending) {
        // A bar whose left edge lies more than its reach left of X cannot contain X; a bar
        // whose left edge lies right of X cannot either, nor can any later one.
        from = static_cast<int>(std::lower_bound(lefts.begin() + from, lefts.begin() + to + 1, X - FMaxReach) -
                                lefts.begin());
    }
    for (int k = from; k <= to; ++k) {
        if (FLeftsAscending && lefts[static_cast<size_t>(k)] > X)
            break;
        if (HitsBar(k, X, Y))
            return FGeometry.PointOf(k);
    }
    return -1;
}

// Writes the fields directly, so the bar settings cost one Repaint here instead of one per setter.
// A source that is no bar series gives only what the base class takes, and the recorded geometry
// is not copied.
void TBarSeries::AssignFormat(const TChartSeries& Source)
{
    TChartSeries::AssignFormat(Source);
    if (auto* bar = dynamic_cast<const TBarSeries*>(&Source)) {
        FBarStyle = bar->FBarStyle;
        FMultiBar = bar->FMultiBar;
        FYOrigin = bar->FYOrigin;
        FUseYOrigin = bar->FUseYOrigin;
        FBarWidthPercent = bar->FBarWidthPercent;
        FCustomBarWidth = bar->FCustomBarWidth;
        // AutoBarSize belongs to where the series is shown, so a copy keeps its own.
        Repaint();
    }
}
