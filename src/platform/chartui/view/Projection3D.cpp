// SPDX-License-Identifier: MIT
#include "Projection3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Maps points of the 3D scene to the screen in one of three modes: flat, oblique (the back is
// shifted) or turned (rotation, then optional perspective). The constructor works out the sines,
// shifts and camera distance once, and Project, DistanceOf and Faces must each branch on the same
// modes so that places, drawing order and visibility agree. FitInto changes how later Project
// calls on a turned scene come out, so it has to run before anything is projected for drawing. The
// box helpers build on Project, and the outline is their convex hull.
double Radians(double Degrees)
{
    return Degrees * std::numbers::pi / 180.0;
}

// Twice the signed area of the triangle O, A, B: positive when the turn goes from the X axis
// towards the Y axis, 0 when the three lie on one line.
double Cross(const QPointF& O, const QPointF& A, const QPointF& B)
{
    return (A.x() - O.x()) * (B.y() - O.y()) - (A.y() - O.y()) * (B.x() - O.x());
}
}  // namespace

TProjection3D::TProjection3D(const QRectF& Front, double Depth, const TViewSettings3D& Settings)
    : FFlat(false), FDepth(std::max(0.0, Depth)), FSettings(Settings)
{
    FCentre = {Front.center().x(), Front.center().y(), FDepth / 2};
    FBox = Front;
    if (FSettings.Orthogonal) {
        const double angle = Radians(FSettings.OrthoAngle);
        // At 45 degrees each pixel of depth moves a point about 0.71 right and 0.71 up; the sine
        // is negated because Y grows downwards.
        FOrthoDX = std::cos(angle);
        FOrthoDY = -std::sin(angle);
        return;
    }
    // 360 degrees is the front view; the default 345 turns the back a little to the right
    // and up, so the inner left wall and the floor show.
    const double yaw = Radians(360.0 - FSettings.Rotation);
    const double pitch = Radians(360.0 - FSettings.Elevation);
    FCosYaw = std::cos(yaw);
    FSinYaw = std::sin(yaw);
    FCosPitch = std::cos(pitch);
    FSinPitch = std::sin(pitch);
    if (FSettings.Perspective > 0) {
        // A diagonal of 600 at 15 percent puts the camera 1000 from the centre. At 100 percent the
        // formula gives 150, so the lower bound of 480 applies, still beyond the 300 that the
        // farthest corner reaches.
        const double diagonal = std::hypot(Front.width(), Front.height(), FDepth);
        // The camera never comes inside the scene, however strong the perspective.
        FCamera = std::max(diagonal * 25.0 / FSettings.Perspective, diagonal * 0.8);
    }
}

// Turns about the vertical axis first, then about the horizontal one; swapping the two gives
// another picture. The result is relative to the centre, so Project has to add the centre back.
TPoint3D TProjection3D::ToView(const TPoint3D& P) const
{
    const double x = P.X - FCentre.X;
    const double y = P.Y - FCentre.Y;
    const double z = P.Z - FCentre.Z;
    const double x1 = x * FCosYaw + z * FSinYaw;
    const double z1 = -x * FSinYaw + z * FCosYaw;
    const double y2 = y * FCosPitch - z1 * FSinPitch;
    const double z2 = y * FSinPitch + z1 * FCosPitch;
    return {x1, y2, z2};
}

QPointF TProjection3D::ZoomAndOffset(const QPointF& P) const
{
    const double zoom = FSettings.Zoom / 100.0;
    // The offsets are added after scaling, so they stay in screen pixels at any zoom.
    return {FCentre.X + (P.x() - FCentre.X) * zoom + FSettings.HorizOffset,
            FCentre.Y + (P.y() - FCentre.Y) * zoom + FSettings.VertOffset};
}

QPointF TProjection3D::Project(const TPoint3D& P) const
{
    if (FFlat)
        return {P.X, P.Y};
    if (FSettings.Orthogonal)
        return ZoomAndOffset({P.X + P.Z * FOrthoDX, P.Y + P.Z * FOrthoDY});
    const TPoint3D v = ToView(P);
    // With the camera at 1000, a point 250 behind the centre is scaled by 1000 / 1250 = 0.8. The
    // tiny lower bound keeps the divisor positive for a point at or behind the camera.
    const double scale = (FCamera > 0 ? FCamera / std::max(FCamera + v.Z, 1e-6) : 1.0) * FFitScale;
    return ZoomAndOffset({FCentre.X + FFitShift.x() + v.X * scale, FCentre.Y + FFitShift.y() + v.Y * scale});
}

void TProjection3D::FitInto(const QRectF& Area)
{
    if (FFlat || FSettings.Orthogonal || Area.isEmpty())
        return;
    // Measure the box as projected without zoom, offsets or an earlier fit.
    const TViewSettings3D settings = FSettings;
    // BoxBounds projects through these members, so they are neutralised for the measurement and
    // restored before any return.
    FSettings.Zoom = 100;
    FSettings.HorizOffset = FSettings.VertOffset = 0;
    FFitScale = 1;
    FFitShift = QPointF();
    const QRectF box = BoxBounds(FBox, 0, FDepth);
    FSettings = settings;
    if (box.width() <= 0 || box.height() <= 0)
        return;
    // The 1.0 means a small scene is never enlarged. A 500 by 300 box in a 400 by 300 area gives
    // 0.8.
    FFitScale = std::min({1.0, Area.width() / box.width(), Area.height() / box.height()});
    // Centre the shrunk picture in the area.
    const QPointF boxCentreShrunk = QPointF(FCentre.X, FCentre.Y) +
                                    (box.center() - QPointF(FCentre.X, FCentre.Y)) * FFitScale;
    FFitShift = Area.center() - boxCentreShrunk;
}

double TProjection3D::DistanceOf(const TPoint3D& P) const
{
    if (FFlat)
        return P.Z;
    if (FSettings.Orthogonal) {
        // Along the direction that the oblique projection collapses: points on one such
        // line land on one pixel, the one farther into the scene is hidden.
        return -FOrthoDX * P.X - FOrthoDY * P.Y + P.Z;
    }
    const TPoint3D v = ToView(P);
    // The straight distance from the camera, which sits at (0, 0, -FCamera) in view space.
    if (FCamera > 0)
        return std::hypot(v.X, v.Y, v.Z + FCamera);
    return v.Z;
}

bool TProjection3D::Faces(const TPoint3D& Point, const TPoint3D& Normal) const
{
    if (FFlat)
        return Normal.Z < 0;
    if (FSettings.Orthogonal) {
        const double dx = -FOrthoDX, dy = -FOrthoDY, dz = 1;  // the viewing direction
        // At 45 degrees the direction is about (-0.71, 0.71, 1), so a right side (1, 0, 0) and a
        // top (0, -1, 0) both give -0.71 and are seen. A face seen edge-on gives 0 and counts as
        // hidden.
        return Normal.X * dx + Normal.Y * dy + Normal.Z * dz < 0;
    }
    // Rotate the normal like a point about the centre, without the translation.
    const TPoint3D origin = ToView(FCentre);
    const TPoint3D tip = ToView({FCentre.X + Normal.X, FCentre.Y + Normal.Y, FCentre.Z + Normal.Z});
    const TPoint3D n{tip.X - origin.X, tip.Y - origin.Y, tip.Z - origin.Z};
    if (FCamera <= 0)
        return n.Z < 0;
    const TPoint3D p = ToView(Point);
    // Under perspective the line of sight runs from the camera to Point, so two parallel faces can
    // differ in visibility by where they stand.
    return n.X * p.X + n.Y * p.Y + n.Z * (p.Z + FCamera) < 0;
}

std::array<QPointF, 8> TProjection3D::ProjectBox(const QRectF& Front, double Z0, double Z1) const
{
    // Corners go top left, top right, bottom right, bottom left at Z0, then the same at Z1, so
    // corner i and corner i + 4 share an edge along the depth.
    const double l = Front.left(), r = Front.right(), t = Front.top(), b = Front.bottom();
    return {Project(l, t, Z0), Project(r, t, Z0), Project(r, b, Z0), Project(l, b, Z0),
            Project(l, t, Z1), Project(r, t, Z1), Project(r, b, Z1), Project(l, b, Z1)};
}

QRectF TProjection3D::BoxBounds(const QRectF& Front, double Z0, double Z1) const
{
    QPolygonF corners;
    for (const QPointF& corner : ProjectBox(Front, Z0, Z1))
        corners << corner;
    return corners.boundingRect();
}

QPolygon TProjection3D::BoxOutline(const QRectF& Front, double Z0, double Z1) const
{
    const auto corners = ProjectBox(Front, Z0, Z1);
    return ConvexHull(corners.data(), static_cast<int>(corners.size())).toPolygon();
}

QPolygonF ConvexHull(const QPointF* Points, int Count)
{
    std::vector<QPointF> pts(Points, Points + std::max(0, Count));
    // The chain needs points ordered by X, then Y; the order also puts duplicates side by side for
    // unique.
    std::sort(pts.begin(), pts.end(),
              [](const QPointF& a, const QPointF& b) { return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y()); });
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (pts.size() < 3)
        return QPolygonF(QList<QPointF>(pts.begin(), pts.end()));
    // Andrew's monotone chain: lower hull then upper hull.
    std::vector<QPointF> hull(2 * pts.size());
    size_t k = 0;
    for (const QPointF& p : pts) {
        // Testing for <= 0 also drops points in the middle of a straight edge.
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    // The way back starts at the last point but one, and lower stops it from removing points of
    // the first half.
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross(hull[k - 2], hull[k - 1], pts[i]) <= 0)
            --k;
        hull[k++] = pts[i];
    }
    // The way back ends on the starting point again, so that repeat is cut off.
    hull.resize(k - 1);
    return QPolygonF(QList<QPointF>(hull.begin(), hull.end()));
}
