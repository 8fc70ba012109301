// SPDX-License-Identifier: MIT
#pragma once

#include "platform/chart/ChartPersistent.h"

// How the 3D view is turned and placed. Angles in degrees; Zoom in percent; offsets in
// pixels; Perspective in percent (0 flat projection); Orthogonal draws depth at
// OrthoAngle instead of rotating.
class TView3DOptions : public TChartPersistent {
    CC_CLASS(TView3DOptions)
public:
    TView3DOptions() = default;

    int Rotation() const { return FRotation; }
    // The clamp comes before SetField, so the stored angle can differ from the one passed in; a
    // caller that needs the effective value reads it back with the getter. The other integer
    // setters work the same way, each with its own range.
    void SetRotation(int Value) { SetField(FRotation, ChartRanges::Angle.Clamp(Value)); }
    int Elevation() const { return FElevation; }
    void SetElevation(int Value) { SetField(FElevation, ChartRanges::Angle.Clamp(Value)); }
    int Zoom() const { return FZoom; }
    void SetZoom(int Value) { SetField(FZoom, ChartRanges::Zoom.Clamp(Value)); }
    int HorizOffset() const { return FHorizOffset; }
    void SetHorizOffset(int Value) { SetField(FHorizOffset, ChartRanges::Offset.Clamp(Value)); }
    int VertOffset() const { return FVertOffset; }
    void SetVertOffset(int Value) { SetField(FVertOffset, ChartRanges::Offset.Clamp(Value)); }
    int Perspective() const { return FPerspective; }
    void SetPerspective(int Value) { SetField(FPerspective, ChartRanges::Percent.Clamp(Value)); }
    bool Orthogonal() const { return FOrthogonal; }
    void SetOrthogonal(bool Value) { SetField(FOrthogonal, Value); }
    int OrthoAngle() const { return FOrthoAngle; }
    void SetOrthoAngle(int Value) { SetField(FOrthoAngle, ChartRanges::OrthoAngle.Clamp(Value)); }

    void Assign(const TPersistent& Source) override;
    static void DefineProperties(TMetaClass& meta);

private:
    // 345 degrees points the same way as -15. The defaults here are written without passing
    // through the setters' clamps, so a changed default has to lie within its range by itself.
    int FRotation = 345;
    int FElevation = 345;
    int FZoom = 100;
    int FHorizOffset = 0;
    int FVertOffset = 0;
    int FPerspective = 15;
    // New options start orthogonal, so the 45 degrees of FOrthoAngle apply first and the 345
    // defaults wait until this is turned off.
    bool FOrthogonal = true;
    int FOrthoAngle = 45;
};
