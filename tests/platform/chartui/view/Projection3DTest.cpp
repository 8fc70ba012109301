// SPDX-License-Identifier: MIT
#include "platform/chartui/view/Projection3D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the projection that turns chart points, with x, y and a depth, into points of the picture
// for flat, oblique and turned views. The tests build it from a front rectangle, a depth and view
// settings, then compare projected points, visible faces, outlines and bounds. Depth is 0 at the
// front and grows towards the back, while y grows downwards, so a normal with z -1 looks at the
// viewer and one with y -1 looks up. The convex hull is tested on its own at the end.
const QRectF kFront(100, 50, 400, 300);

// Relies on the default settings being the oblique view; a change to those defaults changes what
// the tests using this check.
TViewSettings3D Oblique()
{
    return TViewSettings3D{};
}

// Orthogonal has to be off for the angles to be tested as a turned view. An angle of 360 means not
// turned, so 345 is 15 degrees one way and 15 the other. Zoom and offsets keep their defaults.
TViewSettings3D Rotated(double rotation, double elevation, double perspective)
{
    TViewSettings3D s;
    s.Orthogonal = false;
    s.Rotation = rotation;
    s.Elevation = elevation;
    s.Perspective = perspective;
    return s;
}

// The tolerance applies to x and y separately; 0 asks for equal coordinates.
void ExpectNear(QPointF a, QPointF b, double tol, const char* what)
{
    EXPECT_NEAR(a.x(), b.x(), tol) << what;
    EXPECT_NEAR(a.y(), b.y(), tol) << what;
}

TEST(Projection3D, FlatAndFrontViewsKeepTheFrontPlane)
{
    const TProjection3D flat;
    ExpectNear(flat.Project(120, 80, 40), {120, 80}, 0, "flat ignores depth");

    const TProjection3D front(kFront, 40, Rotated(360, 360, 0));
    ExpectNear(front.Project(120, 80, 0), {120, 80}, 1e-9, "front plane unchanged");
    ExpectNear(front.Project(120, 80, 40), {120, 80}, 1e-9, "no perspective: depth collapses");

    const TProjection3D oblique(kFront, 40, Oblique());
    ExpectNear(oblique.Project(120, 80, 0), {120, 80}, 1e-9, "oblique front plane unchanged");
    // The back is shifted at 45 degrees, by 40 * 0.7071 = 28.28 both ways, so (120, 80) at depth
    // 40 lands near (148.28, 51.72).
    const double d = 40 * std::cos(M_PI / 4);
    ExpectNear(oblique.Project(120, 80, 40), {120 + d, 80 - d}, 1e-9, "back shifted up and right");
}

TEST(Projection3D, ZoomAndOffsetsMoveThePictureAboutItsMiddle)
{
    TViewSettings3D s = Oblique();
    s.Zoom = 200;
    s.HorizOffset = 10;
    s.VertOffset = -5;
    const TProjection3D p(kFront, 40, s);
    // The middle is (300, 200), so the corner (100, 50) goes to x = 300 - 400 + 10 = -90 and y =
    // 200 - 300 - 5 = -105. The offsets are added after the zoom and are not scaled by it.
    const QPointF centre = kFront.center();
    // The box centre sits at depth 20, so the front middle is shifted by half the depth.
    const QPointF corner = p.Project(kFront.left(), kFront.top(), 0);
    ExpectNear(corner,
               {centre.x() + (kFront.left() - centre.x()) * 2 + 10, centre.y() + (kFront.top() - centre.y()) * 2 - 5},
               1e-9, "zoomed corner");
}

TEST(Projection3D, PerspectiveShrinksTheBack)
{
    // The box is not turned, so a shift of its back edge can only come from the perspective.
    const TProjection3D p(kFront, 100, Rotated(360, 360, 50));
    const QPointF frontLeft = p.Project(kFront.left(), kFront.center().y(), 0);
    const QPointF backLeft = p.Project(kFront.left(), kFront.center().y(), 100);
    EXPECT_GT(backLeft.x(), frontLeft.x()) << "the back edge comes closer to the middle";
    // A larger distance means farther from the viewer.
    EXPECT_GT(p.DistanceOf({kFront.left(), 0, 100}), p.DistanceOf({kFront.left(), 0, 0}));
}

TEST(Projection3D, FaceVisibilityFollowsTheViewpoint)
{
    struct Case {
        const char* what;
        TViewSettings3D view;
        TPoint3D normal;
        bool visible;
    };
    // In the oblique view the back lies up and to the right of the front, which is why the top and
    // the right side show while the bottom and the left side hide.
    const Case cases[] = {
        {"oblique: front face", Oblique(), {0, 0, -1}, true},
        {"oblique: back face", Oblique(), {0, 0, 1}, false},
        {"oblique: right side", Oblique(), {1, 0, 0}, true},
        {"oblique: left side", Oblique(), {-1, 0, 0}, false},
        {"oblique: top", Oblique(), {0, -1, 0}, true},
        {"oblique: bottom", Oblique(), {0, 1, 0}, false},
        {"turned right: right side shows", Rotated(345, 345, 0), {1, 0, 0}, true},
        {"turned left: left side shows", Rotated(15, 345, 0), {-1, 0, 0}, true},
        {"turned left: right side hides", Rotated(15, 345, 0), {1, 0, 0}, false},
        {"seen from below: bottom shows", Rotated(345, 15, 0), {0, 1, 0}, true},
        {"perspective front face", Rotated(345, 345, 30), {0, 0, -1}, true},
    };
    for (const Case& c : cases) {
        const TProjection3D p(kFront, 40, c.view);
        // Each normal is judged at the middle of the box, at depth 20 of 40, so only the view and
        // the normal differ between cases.
        EXPECT_EQ(p.Faces({kFront.center().x(), kFront.center().y(), 20}, c.normal), c.visible) << c.what;
    }
}

TEST(Projection3D, BoxOutlineIsTheHullOfTheCorners)
{
    const TProjection3D p(kFront, 40, Oblique());
    const QRectF bar(200, 150, 20, 100);
    const QPolygon outline = p.BoxOutline(bar, 0, 40);
    // About 28.28, so the outline reaches x = 248.28. The probes below fall at x = 234, within the
    // side face, and at x = 251, just past the back edge.
    const double d = 40 * std::cos(M_PI / 4);
    // The oblique box outline is a hexagon: front left-bottom, front right-bottom,
    // back right-bottom, back right-top, back left-top, front left-top.
    EXPECT_EQ(outline.size(), 6);
    EXPECT_TRUE(outline.containsPoint(QPoint(210, 200), Qt::OddEvenFill)) << "front face";
    EXPECT_TRUE(outline.containsPoint(QPoint(int(220 + d / 2), 200), Qt::OddEvenFill)) << "right side";
    EXPECT_FALSE(outline.containsPoint(QPoint(195, 200), Qt::OddEvenFill)) << "left of the bar";
    EXPECT_FALSE(outline.containsPoint(QPoint(int(220 + d + 3), 200), Qt::OddEvenFill)) << "beyond the back";
}

TEST(Projection3D, TurnedScenesAreFittedIntoTheirArea)
{
    const QRectF area(0, 0, 400, 300);
    for (double perspective : {0.0, 30.0, 80.0}) {
        TProjection3D p(QRectF(20, 40, 360, 240), 120, Rotated(320, 330, perspective));
        // Changes the projection in place, so the bounds have to be taken afterwards, and for the
        // same box the projection was built with.
        p.FitInto(area);
        const QRectF box = p.BoxBounds(QRectF(20, 40, 360, 240), 0, 120);
        // Half a pixel on each side allows for rounding in the fit.
        EXPECT_TRUE(area.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box)) << "perspective " << perspective;
        EXPECT_NEAR(box.center().x(), area.center().x(), 0.5);
        EXPECT_NEAR(box.center().y(), area.center().y(), 0.5);
    }
    // The oblique view is laid out to fit already and stays as it is.
    TProjection3D oblique(kFront, 40, Oblique());
    const QPointF before = oblique.Project(kFront.topLeft().x(), kFront.top(), 40);
    // This area is far smaller than the box, so fitting of any kind would move the point.
    oblique.FitInto(QRectF(0, 0, 50, 50));
    ExpectNear(oblique.Project(kFront.topLeft().x(), kFront.top(), 40), before, 0, "oblique unchanged");
}

TEST(ConvexHull, DropsInnerAndRepeatedPoints)
{
    // A square's four corners, one inner point, a repeated corner and (10, 5), which lies on an
    // edge. The last one goes too, as points in line with their neighbours are no corners.
    const QPointF pts[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}, {0, 0}, {10, 5}};
    const QPolygonF hull = ConvexHull(pts, 7);
    EXPECT_EQ(hull.size(), 4);
    // Equal points fall together into one, and a count of 0 gives an empty hull even with a null
    // pointer.
    const QPointF two[] = {{1, 1}, {1, 1}};
    EXPECT_EQ(ConvexHull(two, 2).size(), 1);
    EXPECT_EQ(ConvexHull(nullptr, 0).size(), 0);
}

}  // namespace
