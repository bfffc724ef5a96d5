#pragma once

#include "core/model/PreparedScene.h"

#include <QtGlobal>

// Where a frame is drawn: the picture's pixels (0xAARRGGBB) and a depth
// per pixel, kept as 1 / depth: larger is nearer, 0 where nothing is.
struct TRasterTarget {
    quint32* Pixels;
    qsizetype Stride; // pixels from one line to the next
    float* Depth;     // Width per line
    int Width, Height;
    bool Opaque; // Format_RGB32: alpha stays 255
};

// The rows one thread draws: chunks of 32 rows dealt out in turn, so that
// each thread gets its share of a model that fills only part of the
// picture. Every pixel belongs to one band, so bands never meet. Count is
// a power of two.
struct TRasterBand {
    static constexpr int Shift = 5;
    int Index = 0, Count = 1;
    bool Holds(int Y) const { return ((Y >> Shift) & (Count - 1)) == Index; }
    // The first row at or after Y (Y >= 0) that is this band's.
    int Next(int Y) const {
        const int Chunk = Y >> Shift;
        const int Skip = (Index - Chunk) & (Count - 1);
        return Skip == 0 ? Y : (Chunk + Skip) << Shift;
    }
};

// What a corner carries besides its position.
enum { AttrU, AttrV, AttrNx, AttrNy, AttrNz, AttrR, AttrG, AttrB, AttrA, AttrCount };

// A corner of a triangle on its way to the picture: its clip position
// (X, Y, W as TModelCamera makes them), then once projected its pixel
// position and 1 / W, and its attributes.
struct TRasterVertex {
    float X, Y, W;
    float Sx, Sy, Q;
    float A[AttrCount];
    bool EdgeToNext; // the edge to the next corner is the model's (not a cut)
};

// What stays the same over a shape's triangles.
struct TRasterShape {
    const TSurface* Surface;
    const TTextureSampler* Texture; // nullptr: untextured
    bool Normals, Colors;           // whether those attributes are read
    float Light[3];                 // toward the viewer
};

// Draws a projected triangle into the band's rows: filled, or its edges
// marked in Edges (bit i: corner i to the next) when the shape is
// wireframe. FaceLight is N·L of the triangle's own face seen from its
// front, for shapes without normals; for shapes with normals, the light
// of a pixel whose interpolated normal is nothing.
void DrawTriangle(const TRasterTarget& Target, const TRasterBand& Band, const TRasterShape& Shape,
                  const TRasterVertex& A, const TRasterVertex& B, const TRasterVertex& C,
                  float FaceLight, unsigned Edges);
