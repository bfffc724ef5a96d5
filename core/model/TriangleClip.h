#pragma once

#include "core/model/ModelCamera.h"
#include "core/model/Rasterizer.h"

// Room for a triangle cut by every plane: each cut adds at most a corner.
constexpr int ClipCapacity = 3 + TModelCamera::Planes;

// Keeps the part of the convex polygon Corners[0..Count) inside the planes
// whose bits are set in Planes (as TModelCamera::Outcode sets them),
// attributes interpolated in clip space where an edge is cut. Corners and
// Scratch hold ClipCapacity each; the result is in Corners, its corner
// count returned (below 3: nothing is left).
int ClipPolygon(const TModelCamera& Camera, unsigned Planes, TRasterVertex* Corners, int Count,
                TRasterVertex* Scratch);
