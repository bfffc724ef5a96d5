#pragma once

#include "core/model/ModelCamera.h"
#include "core/model/PreparedScene.h"
#include "core/model/Rasterizer.h"

#include <utility>
#include <vector>

// A vertex in one frame: clip position, outcode, and where it lands when
// it needs no clipping.
struct TFrameVertex {
    float X, Y, W;
    float Sx, Sy, Q;
    unsigned Out;
};

// One frame of a scene, as each band draws it: the shapes in Order (the
// index of each, after a sort key).
struct TFrame {
    const TPreparedScene* Scene;
    const TModelCamera* Camera;
    const TFrameVertex* Vertices;
    const std::vector<std::pair<float, int>>* Order;
    TRasterTarget Target;
    quint32 Background;
};

// Every vertex of the scene through the camera, at Out[FirstVertex + i]
// for vertex i of a shape.
void TransformScene(const TPreparedScene& Scene, const TModelCamera& Camera, TFrameVertex* Out);

// A shape's triangles that reach the band's rows: culled, cut where they
// cross the near plane or the guard band, and drawn.
void DrawShape(const TFrame& Frame, const TPreparedShape& Shape, const TRasterBand& Band);

// One band of a frame (Context is the TFrame): its rows cleared, then
// every shape drawn into them in the frame's order.
void DrawBand(void* Context, int Index, int Count);
