// SPDX-License-Identifier: MIT
#pragma once

#include <QPointF>
#include <QPolygon>
#include <QPolygonF>
#include <QRectF>

#include <array>

// A point of the chart's 3D scene, in pixels: X to the right and Y downwards as on the
// flat chart, Z into the screen (0 is the front plane, the depth of the chart at the back).
struct TPoint3D {
    double X = 0;
    double Y = 0;
    double Z = 0;
};

// The view settings the projection needs, copied out of the chart's 3D options so that
// the math stands alone (and tests can drive it without a chart).
struct TViewSettings3D {
    double Rotation = 345;   // degrees around the vertical axis; 360 (or 0) faces front
    double Elevation = 345;  // degrees around the horizontal axis; 360 (or 0) faces front
    double Zoom = 100;       // percent, about the middle of the scene
    double HorizOffset = 0;  // pixels, after zooming
    double VertOffset = 0;
    double Perspective = 15;  // percent; 0 is a parallel projection
    bool Orthogonal = true;   // oblique projection: the back is shifted up and to the right
    double OrthoAngle = 45;   // degrees of that shift
};

// Projects the scene onto the screen. The scene is the box over the front rectangle with
// the given depth; rotation and elevation turn it about the box's centre, perspective
// shrinks what is farther away, and zoom and offsets move the picture as a whole.
// A default-constructed projection is flat: (X, Y, Z) goes to (X, Y).
class TProjection3D {
public:
    TProjection3D() = default;
    TProjection3D(const QRectF& Front, double Depth, const TViewSettings3D& Settings);

    bool IsFlat() const { return FFlat; }

    // Shrinks a turned scene (never an oblique or flat one) so that the projected box
    // fits into Area at 100 percent zoom; perspective and rotation may otherwise push the
    // near corners out of the chart.
    void FitInto(const QRectF& Area);
    double Depth() const { return FDepth; }

    QPointF Project(const TPoint3D& P) const;
    QPointF Project(double X, double Y, double Z) const { return Project(TPoint3D{X, Y, Z}); }

    // How far from the viewer a point is, for drawing the far things first. Only the order
    // of the numbers means something.
    double DistanceOf(const TPoint3D& P) const;

    // Whether a flat face at Point whose side facing Normal is the side looked at can be
    // seen (the normal points towards the viewer). Walls pass their inner normal, boxes
    // the outward normal of each face.
    bool Faces(const TPoint3D& Point, const TPoint3D& Normal) const;

    // The eight corners of the box Front x [Z0, Z1], projected.
    std::array<QPointF, 8> ProjectBox(const QRectF& Front, double Z0, double Z1) const;
    // The screen rectangle that holds that box.
    QRectF BoxBounds(const QRectF& Front, double Z0, double Z1) const;
    // The outline of that box on screen: the convex hull of its projected corners, in
    // whole pixels, as the hit test stores it.
    QPolygon BoxOutline(const QRectF& Front, double Z0, double Z1) const;

private:
    // The scene point in view space (rotated about the centre, before perspective).
    TPoint3D ToView(const TPoint3D& P) const;
    QPointF ZoomAndOffset(const QPointF& P) const;

    bool FFlat = true;
    double FDepth = 0;
    TViewSettings3D FSettings;
    TPoint3D FCentre;
    QRectF FBox;  // the front rectangle
    double FCosYaw = 1, FSinYaw = 0, FCosPitch = 1, FSinPitch = 0;
    double FOrthoDX = 0, FOrthoDY = 0;  // screen shift per pixel of depth (oblique view)
    double FCamera = 0;                 // camera distance in front of the centre; 0: none
    double FFitScale = 1;               // turned scenes: shrink and shift to fit the chart
    QPointF FFitShift;
};

// The convex hull of some points, counter-clockwise on screen, no repeated end point.
QPolygonF ConvexHull(const QPointF* Points, int Count);
