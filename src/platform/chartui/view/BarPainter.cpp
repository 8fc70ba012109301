// SPDX-License-Identifier: MIT
#include "BarPainter_p.h"

#include "platform/chart/BarSeries.h"
#include "platform/chartui/view/BarGeometry.h"
#include "platform/chartui/view/PainterTools_p.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <utility>

namespace {
// Bars at least this wide get an outline and a sheen; narrower ones are plain colour.
constexpr int kDetailedBarWidth = 4;
// Where a point that is not drawn (out of view in a series with unordered X values) sits
// in the recorded geometry: far off every screen, so it is never hit.
constexpr int kNowhere = INT_MIN / 4;

// Placed mark rectangles, bucketed on a coarse grid so the overlap test looks only at
// nearby marks.
class TMarkSpace {
public:
    bool Overlaps(const QRectF& R) const
    {
        for (int cx = Cell(R.left()); cx <= Cell(R.right()); ++cx)
            for (int cy = Cell(R.top()); cy <= Cell(R.bottom()); ++cy) {
                const auto found = FCells.find(Key(cx, cy));
                if (found == FCells.end())
                    continue;
                for (size_t i : found->second)
                    if (FRects[i].intersects(R))
                        return true;
            }
        return false;
    }
    void Add(const QRectF& R)
    {
        FRects.push_back(R);
        for (int cx = Cell(R.left()); cx <= Cell(R.right()); ++cx)
            for (int cy = Cell(R.top()); cy <= Cell(R.bottom()); ++cy)
                FCells[Key(cx, cy)].push_back(FRects.size() - 1);
    }

private:
    static int Cell(double V) { return static_cast<int>(std::floor(V / 64)); }
    static long long Key(int X, int Y) { return (static_cast<long long>(X) << 32) ^ static_cast<unsigned>(Y); }
    std::vector<QRectF> FRects;
    std::unordered_map<long long, std::vector<size_t>> FCells;
};
}  // namespace

TBarPainter::TBarPainter(QPainter& Painter, const TChartLayout& Layout) : FPainter(Painter), FLayout(Layout) {}

int TBarPainter::TPlan::LeftEdge(int Point) const
{
    return XMap->CalcPos(std::as_const(*Series).XValues()->Values()[static_cast<size_t>(Point)]) + SideOffset;
}

bool TBarPainter::TPlan::Fits(int Point, const QRect& Plot) const
{
    const int x = LeftEdge(Point);
    return x >= Plot.left() && x + Width <= Plot.right();
}

int TBarPainter::TPlan::Row(int Point, const QRect& Plot) const
{
    const double value = std::as_const(*Series).MandatoryValueList()->Values()[static_cast<size_t>(Point)];
    return std::clamp(YMap->CalcPos(value), Plot.top(), Plot.bottom());
}

TBarPainter::TPlan TBarPainter::MakePlan(TBarSeries& Series, int LargestPointCount)
{
    TPlan plan;
    plan.Series = &Series;
    plan.XMap = &FLayout.HorizMapping(Series);
    plan.YMap = &FLayout.VertMapping(Series);
    const TValueMapping& xm = *plan.XMap;
    const QRect& plot = FLayout.PlotRect;
    if (!FSides || FSidesChart != Series.ParentChart()) {
        FSides.emplace(Series.ParentChart());
        FSidesChart = Series.ParentChart();
    }
    const int sideBySide = std::max(1, FSides->NumSideBySide(Series));
    plan.Width = BarWidthOnAxis(Series, xm, LargestPointCount, *FSides);
    const int groupWidth = plan.Width * sideBySide;
    plan.SideOffset = BarSideOffset(Series, plan.Width, *FSides);
    plan.OriginValue = Series.UseYOrigin() ? Series.YOrigin() : plan.YMap->Minimum();
    plan.Origin = std::clamp(plan.YMap->CalcPos(plan.OriginValue), plot.top(), plot.bottom());

    // Candidates by X value, widened by a group's width so bars straddling the edge are
    // looked at; the pixel test then keeps the bars that fit on the plot.
    const double slack = (groupWidth + 2) / std::max(1e-9, xm.LengthPixels() / std::max(1e-9, xm.Range()));
    plan.Ascending = Series.XValues()->Ascending();
    const TIndexRange candidates = PointsInXRange(Series, xm.Minimum() - slack, xm.Maximum() + slack, plan.Ascending);
    for (int j = candidates.First; j <= candidates.Last; ++j)
        if (plan.Fits(j, plot)) {
            plan.First = j;
            break;
        }
    for (int j = candidates.Last; j >= plan.First && plan.First >= 0; --j)
        if (plan.Fits(j, plot)) {
            plan.Last = j;
            break;
        }
    const int drawnCount = plan.First < 0 ? 0 : plan.Last - plan.First + 1;
    plan.ShowMarks = Series.Marks()->Visible() && drawnCount > 0 &&
                     drawnCount * PixelsPerMark <= std::max(1, plot.width());
    return plan;
}

void TBarPainter::PaintSeries(TBarSeries& Series, int LargestPointCount)
{
    TPlan plan = MakePlan(Series, LargestPointCount);
    if (!FLayout.Is3D && plan.Width == 0) {
        if (!FRun.empty() && FRun.front().Origin != plan.Origin)
            FlushRun();
        FRun.push_back(plan);
        return;
    }
    FlushRun();
    PaintPlan(plan);
}

void TBarPainter::AddMark(const TPlan& Plan, int Point, int X, int Y)
{
    const double value = std::as_const(*Plan.Series).MandatoryValueList()->Values()[static_cast<size_t>(Point)];
    const bool down = value < Plan.OriginValue;
    const QPointF anchor = FLayout.Projection.Project(X + Plan.Width / 2.0 + 0.5, Y + (down ? 1 : 0),
                                                      FLayout.Depth / 2);
    FMarks.push_back({Plan.Series, Point, anchor, down, std::abs(Y - Plan.Origin)});
}

void TBarPainter::PaintPlan(const TPlan& Plan)
{
    TBarSeries& Series = *Plan.Series;
    const QRect& plot = FLayout.PlotRect;
    const int width = Plan.Width;
    const int origin = Plan.Origin;
    const int first = Plan.First, last = Plan.Last;

    TBarDrawGeometry geometry;
    geometry.BarWidth = width;
    geometry.Is3D = FLayout.Is3D;
    geometry.FirstIndex = first;
    const int drawnCount = first < 0 ? 0 : last - first + 1;
    geometry.XPos.reserve(static_cast<size_t>(drawnCount));
    geometry.YPos.reserve(static_cast<size_t>(drawnCount));
    geometry.OriginPos.reserve(static_cast<size_t>(drawnCount));
    if (FLayout.Is3D)
        geometry.Outlines.reserve(static_cast<size_t>(drawnCount));

    const bool outlined = width >= kDetailedBarWidth && Series.Pen()->Visible();
    const TChartPen& pen = *Series.Pen();
    const double depth = FLayout.Depth;
    for (int j = first; j <= last && first >= 0; ++j) {
        if (!Plan.Ascending && !Plan.Fits(j, plot)) {
            geometry.Append(kNowhere, 0, 0, QPolygon());
            continue;
        }
        const int x = Plan.LeftEdge(j);
        const int y = Plan.Row(j, plot);
        QPolygon outline;
        if (FLayout.Is3D)
            // The box as painted: the closed pixel rectangle, width + 1 columns by height + 1 rows.
            outline = FLayout.Projection.BoxOutline(QRectF(x, std::min(y, origin), width + 1, std::abs(y - origin) + 1),
                                                    0, depth);
        const TBarRef bar{&Series, geometry.Size(), outline};
        geometry.Append(x, y, origin, std::move(outline));
        if (Series.IsNull(j)) {
            // A null point keeps its place but shows neither bar nor mark; in 3D it still
            // answers only where no box is painted over it.
            if (FLayout.Is3D && width >= kDetailedBarWidth) {
                TBox box;
                box.Painted = false;
                box.Distance = FLayout.Projection.DistanceOf({x + width / 2.0, double(origin), depth / 2});
                box.Series = bar.Series;
                box.Entry = bar.Entry;
                box.Outline = bar.Outline;
                FBoxes.push_back(std::move(box));
            }
            continue;
        }
        const QColor color = ChartColor(Series.PointColor(j), clGray);
        AddBar(x, width, std::min(y, origin), std::max(y, origin), color, outlined, pen, bar);
        if (Plan.ShowMarks)
            AddMark(Plan, j, x, y);
    }
    FlushColumn(pen);
    Series.SetDrawGeometry(std::move(geometry));
    Series.SetDrawnRange(first, last);
}

void TBarPainter::FlushRun()
{
    if (FRun.empty())
        return;
    const QRect& plot = FLayout.PlotRect;
    const int origin = FRun.front().Origin;
    // Per pixel column, the rows covered by the bars painted after the one at hand. Every
    // bar of the run stands on the origin row, so what they cover is one span holding it,
    // and what a bar shows outside it is one span too.
    const auto columns = static_cast<size_t>(std::max(0, plot.width()) + 1);
    std::vector<int> coverTop(columns, INT_MAX), coverBottom(columns, INT_MIN);
    struct TShown {
        int Point, X, Y, From, To;
        QColor Color;  // invalid for a null point: recorded, never painted
    };
    std::vector<std::vector<TShown>> shown(FRun.size());
    for (size_t r = FRun.size(); r-- > 0;) {
        const TPlan& plan = FRun[r];
        std::vector<TShown>& list = shown[r];
        for (int j = plan.Last; j >= plan.First && plan.First >= 0; --j) {
            if (!plan.Ascending && !plan.Fits(j, plot))
                continue;
            const int x = plan.LeftEdge(j);
            const int y = plan.Row(j, plot);
            const int top = std::min(y, origin), bottom = std::max(y, origin);
            const auto c = static_cast<size_t>(x - plot.left());
            int& coveredTop = coverTop[c];
            int& coveredBottom = coverBottom[c];
            int from = top, to = bottom;
            if (coveredTop <= coveredBottom) {
                if (top < coveredTop)
                    to = std::min(bottom, coveredTop - 1);
                else if (bottom > coveredBottom)
                    from = std::max(top, coveredBottom + 1);
                else
                    continue;  // hidden all along by bars painted later
            }
            QColor color;
            if (!plan.Series->IsNull(j)) {
                color = ChartColor(plan.Series->PointColor(j), clGray);
                // Only an opaque bar hides what lies under it.
                if (color.alpha() == 255) {
                    coveredTop = std::min(coveredTop, top);
                    coveredBottom = std::max(coveredBottom, bottom);
                }
            }
            list.push_back({j, x, y, from, to, color});
        }
    }
    for (size_t r = 0; r < FRun.size(); ++r) {
        const TPlan& plan = FRun[r];
        const std::vector<TShown>& list = shown[r];
        TBarDrawGeometry geometry;
        geometry.BarWidth = plan.Width;
        geometry.FirstIndex = plan.First;
        geometry.XPos.reserve(list.size());
        geometry.YPos.reserve(list.size());
        geometry.OriginPos.reserve(list.size());
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            geometry.AppendShown(it->Point, it->X, it->Y, origin, it->From, it->To);
            if (!it->Color.isValid())
                continue;
            // Bars of one colour in a row on one column all stand on the origin: the
            // longest covers the others, so one span paints them all.
            AddBar(it->X, 0, std::min(it->Y, origin), std::max(it->Y, origin), it->Color, false, *plan.Series->Pen(),
                   TBarRef{});
            if (plan.ShowMarks)
                AddMark(plan, it->Point, it->X, it->Y);
        }
        FlushColumn(*plan.Series->Pen());
        plan.Series->SetDrawGeometry(std::move(geometry));
        plan.Series->SetDrawnRange(plan.First, plan.Last);
    }
    FRun.clear();
}

void TBarPainter::AddBar(int X, int Width, int Top, int Bottom, const QColor& Color, bool Outlined,
                         const TChartPen& Pen, const TBarRef& Bar)
{
    // Narrow bars on the same pixel column and of one colour merge into one span.
    if (Width < kDetailedBarWidth) {
        if (FColumn.Open && FColumn.X == X && FColumn.Width == Width && FColumn.Color == Color) {
            FColumn.Top = std::min(FColumn.Top, Top);
            FColumn.Bottom = std::max(FColumn.Bottom, Bottom);
            return;
        }
        FlushColumn(Pen);
        FColumn = {X, Width, Top, Bottom, Color, true};
        return;
    }
    if (FLayout.Is3D) {
        TBox box;
        box.Front = QRectF(X, Top, Width, Bottom - Top);
        box.Color = Color;
        box.Outlined = Outlined;
        box.Distance = FLayout.Projection.DistanceOf({X + Width / 2.0, (Top + Bottom) / 2.0, FLayout.Depth / 2});
        box.Series = Bar.Series;
        box.Entry = Bar.Entry;
        box.Outline = Bar.Outline;
        FBoxes.push_back(std::move(box));
        return;
    }
    PaintBar2D(QRect(X, Top, Width, Bottom - Top), Color, Outlined, Pen);
}

void TBarPainter::FlushColumn(const TChartPen& Pen)
{
    if (!FColumn.Open)
        return;
    FColumn.Open = false;
    if (FLayout.Is3D) {
        TBox box;
        box.Front = QRectF(FColumn.X, FColumn.Top, FColumn.Width, FColumn.Bottom - FColumn.Top);
        box.Color = FColumn.Color;
        box.Distance = FLayout.Projection.DistanceOf(
            {FColumn.X + FColumn.Width / 2.0, (FColumn.Top + FColumn.Bottom) / 2.0, FLayout.Depth / 2});
        box.Outline = FLayout.Projection.BoxOutline(QRectF(FColumn.X, FColumn.Top, FColumn.Width + 1,
                                                           FColumn.Bottom - FColumn.Top + 1),
                                                    0, FLayout.Depth);
        FBoxes.push_back(std::move(box));
        return;
    }
    PaintBar2D(QRect(FColumn.X, FColumn.Top, FColumn.Width, FColumn.Bottom - FColumn.Top), FColumn.Color, false, Pen);
}

void TBarPainter::PaintBar2D(const QRect& Bar, const QColor& Color, bool Outlined, const TChartPen& Pen)
{
    // Bar holds the closed pixel rectangle: columns left .. left + width, rows top ..
    // top + height, which is exactly what the hit test answers on.
    const QRectF cells(Bar.left(), Bar.top(), Bar.width() + 1, Bar.height() + 1);
    if (!Outlined) {
        FPainter.fillRect(cells, Color);
        return;
    }
    // A soft sheen across the bar: lighter on the left, the colour, a little darker right.
    QLinearGradient sheen(cells.topLeft(), cells.topRight());
    sheen.setColorAt(0, Color.lighter(125));
    sheen.setColorAt(0.45, Color);
    sheen.setColorAt(1, Color.darker(115));
    FPainter.setPen(ChartQPen(Pen, clBlack));
    FPainter.setBrush(sheen);
    // A one-pixel pen on the centres of the edge pixels covers exactly the edge columns.
    FPainter.drawRect(QRectF(Bar.left() + 0.5, Bar.top() + 0.5, Bar.width(), Bar.height()));
}

void TBarPainter::PaintBox(const TBox& Box)
{
    const TProjection3D& proj = FLayout.Projection;
    const double l = Box.Front.left(), r = Box.Front.right() + 1, t = Box.Front.top(), b = Box.Front.bottom() + 1;
    const double z0 = 0, z1 = FLayout.Depth;
    struct TFace {
        TPoint3D Corners[4];
        TPoint3D Normal;
        TFaceShade Shade;
    };
    // A convex box shows at most three faces and they never overlap, so their order is free.
    const TFace faces[] = {
        {{{l, t, z1}, {r, t, z1}, {r, b, z1}, {l, b, z1}}, {0, 0, 1}, fsSide},  // back
        {{{l, b, z0}, {r, b, z0}, {r, b, z1}, {l, b, z1}}, {0, 1, 0}, fsBottom},
        {{{l, t, z0}, {l, t, z1}, {l, b, z1}, {l, b, z0}}, {-1, 0, 0}, fsSide},
        {{{r, t, z0}, {r, t, z1}, {r, b, z1}, {r, b, z0}}, {1, 0, 0}, fsSide},
        {{{l, t, z0}, {r, t, z0}, {r, t, z1}, {l, t, z1}}, {0, -1, 0}, fsTop},
        {{{l, t, z0}, {r, t, z0}, {r, b, z0}, {l, b, z0}}, {0, 0, -1}, fsFront},  // front
    };
    FPainter.setPen(Box.Outlined ? QPen(Box.Color.darker(170), 1) : QPen(Qt::NoPen));
    for (const TFace& face : faces) {
        const TPoint3D centre{(face.Corners[0].X + face.Corners[2].X) / 2, (face.Corners[0].Y + face.Corners[2].Y) / 2,
                              (face.Corners[0].Z + face.Corners[2].Z) / 2};
        if (!proj.Faces(centre, face.Normal))
            continue;
        QPolygonF polygon;
        for (const TPoint3D& corner : face.Corners)
            polygon << proj.Project(corner);
        FPainter.setBrush(ShadeFace(Box.Color, face.Shade));
        FPainter.drawPolygon(polygon);
    }
}

std::vector<TDrawnMark> TBarPainter::Finish()
{
    FlushRun();
    std::stable_sort(FBoxes.begin(), FBoxes.end(),
                     [](const TBox& a, const TBox& b) { return a.Distance > b.Distance; });
    RecordCovers();
    for (const TBox& box : FBoxes)
        if (box.Painted)
            PaintBox(box);
    FBoxes.clear();
    return PaintMarks();
}

void TBarPainter::RecordCovers()
{
    // Boxes are in painting order: a box covers the earlier ones its outline overlaps.
    // Side-by-side boxes overlap their neighbours only, so the search runs on boxes
    // sorted by their left edge, as far as the widest box reaches.
    const size_t n = FBoxes.size();
    std::vector<QRect> bounds(n);
    int widest = 0;
    for (size_t i = 0; i < n; ++i) {
        bounds[i] = FBoxes[i].Outline.boundingRect();
        widest = std::max(widest, bounds[i].width());
    }
    std::vector<size_t> byLeft(n);
    for (size_t i = 0; i < n; ++i)
        byLeft[i] = i;
    std::sort(byLeft.begin(), byLeft.end(), [&](size_t a, size_t b) { return bounds[a].left() < bounds[b].left(); });
    std::unordered_map<TBarSeries*, std::vector<std::vector<QPolygon>>> covers;
    for (size_t i = 0; i < n; ++i) {
        const TBox& box = FBoxes[i];
        if (!box.Series || box.Entry < 0)
            continue;
        auto from = std::lower_bound(byLeft.begin(), byLeft.end(), bounds[i].left() - widest,
                                     [&](size_t k, int left) { return bounds[k].left() < left; });
        for (auto it = from; it != byLeft.end() && bounds[*it].left() <= bounds[i].right(); ++it) {
            const size_t k = *it;
            if (k <= i || !FBoxes[k].Painted || !bounds[k].intersects(bounds[i]))
                continue;
            std::vector<std::vector<QPolygon>>& list = covers[box.Series];
            if (list.empty())
                list.resize(static_cast<size_t>(box.Series->DrawGeometry().Size()));
            list[static_cast<size_t>(box.Entry)].push_back(FBoxes[k].Outline);
        }
    }
    for (auto& [series, list] : covers)
        series->SetDrawCovers(std::move(list));
}

std::vector<TDrawnMark> TBarPainter::PaintMarks()
{
    std::vector<TDrawnMark> drawn;
    // Collisions go to the taller bar, whatever series comes first.
    std::stable_sort(FMarks.begin(), FMarks.end(), [](const TMark& a, const TMark& b) { return a.Height > b.Height; });
    TMarkSpace frames, callouts;
    const QRectF area = FLayout.MarksArea;
    QFont font;
    std::optional<QFontMetricsF> metrics;
    for (const TMark& mark : FMarks) {
        const TSeriesMarks& marks = *mark.Series->Marks();
        // Each series has its own marks settings, mostly with one same font: the metrics,
        // which cost a font look-up, are made again only for another font.
        const QFont markFont = ChartQFont(*marks.Font());
        if (!metrics || markFont != font) {
            font = markFont;
            metrics.emplace(font, FPainter.device());
        }
        const int length = marks.Callout()->Length();
        const double edge = mark.Downwards ? mark.Anchor.y() + length : mark.Anchor.y() - length;
        // Pushed inside the marks area: a mark against an edge still reads, and never
        // covers an axis label or a title.
        auto place = [&](const QSizeF& Size) {
            QRectF rect(mark.Anchor.x() - Size.width() / 2, mark.Downwards ? edge : edge - Size.height(), Size.width(),
                        Size.height());
            rect.moveLeft(std::clamp(rect.left(), area.left(), area.right() - rect.width()));
            rect.moveTop(std::clamp(rect.top(), area.top(), area.bottom() - rect.height()));
            return rect;
        };
        // Any mark's frame holds at least an empty frame around one line of text, placed by
        // the same rule; when that (less a pixel all round, for the rounding below) already
        // overlaps a mark, this one cannot show, and its text need not be made nor
        // measured. With thousands of series nearly every mark ends here.
        const QSizeF smallest(8, std::floor(metrics->height()) - 1 + 3);
        if (smallest.width() > area.width() || smallest.height() > area.height())
            continue;  // no room for any mark anywhere inside
        const QRectF least = place(smallest).adjusted(1, 1, -1, -1);
        if (frames.Overlaps(least) || callouts.Overlaps(least))
            continue;
        const QString text = mark.Series->GetMarkText(mark.Index);
        if (text.isEmpty())
            continue;  // neither frame nor callout
        const QRectF textRect = metrics->boundingRect(QRectF(0, 0, 1000, 1000), Qt::AlignCenter, text);
        const QSizeF size(textRect.width() + 8, textRect.height() + 3);
        if (size.width() > area.width() || size.height() > area.height())
            continue;  // no room for it anywhere inside
        QRectF rect = place(size);
        rect = QRectF(std::round(rect.left()) + 0.5, std::round(rect.top()) + 0.5, std::round(rect.width()),
                      std::round(rect.height()));
        if (rect.right() > area.right() || rect.bottom() > area.bottom())
            rect.translate(-1, -1);
        const bool withCallout = marks.Callout()->Visible() && length > 0;
        const QPointF calloutEnd(mark.Anchor.x(), mark.Downwards ? rect.top() : rect.bottom());
        const QRectF calloutBand = QRectF(mark.Anchor, calloutEnd).normalized().adjusted(-0.5, 0, 0.5, 0);
        const QRectF spaced = rect.adjusted(-1, -1, 1, 1);
        if (frames.Overlaps(spaced) || callouts.Overlaps(spaced) || (withCallout && frames.Overlaps(calloutBand)))
            continue;
        frames.Add(rect);
        TDrawnMark placed{mark.Series, mark.Index, rect, QLineF()};
        if (withCallout) {
            callouts.Add(calloutBand);
            placed.Callout = QLineF(mark.Anchor, calloutEnd);
            FPainter.setPen(ChartQPen(*marks.Callout()->Pen(), clBlack));
            FPainter.drawLine(placed.Callout);
        }
        if (!marks.Transparent()) {
            FPainter.fillRect(rect.translated(2, 2), QColor(0, 0, 0, 45));
            FPainter.setBrush(ChartColor(marks.BackColor(), clWhite));
        } else {
            FPainter.setBrush(Qt::NoBrush);
        }
        FPainter.setPen(ChartQPen(*marks.Frame(), clBlack));
        FPainter.drawRect(rect);
        FPainter.setFont(font);
        FPainter.setPen(ChartColor(marks.Font()->Color(), clBlack));
        FPainter.drawText(rect, Qt::AlignCenter, text);
        drawn.push_back(placed);
    }
    FMarks.clear();
    return drawn;
}
