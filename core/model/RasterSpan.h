#pragma once

#include "core/model/PixelBlend.h"
#include "core/model/PixelVector.h"
#include "core/model/Rasterizer.h"

#include <algorithm>
#include <cmath>

// The rasterizer's inner loop, apart from its setup: what a triangle
// keeps for its pixels, and the shading of its pixels along a row. For
// Rasterizer.cpp alone.

// What is interpolated, in three groups of four, each value times 1 / W
// so that it is linear over the picture (perspective-correct once divided
// by the first): 1 / W with U and V; the normal; the vertex colour.
enum { GroupDepth, GroupNormal, GroupColor, Groups };

// A triangle set up for its pixels.
struct TTriangleSetup {
    const TRasterTarget* Target;
    const TSurface* Surface;
    const TTextureSampler* Texture;
    float Light[3]; // toward the viewer, turned round for a back face
    float FaceLight;
    float OriginX, OriginY; // corner 0, where Value holds
    TFloat4 Value[Groups], Dx[Groups], Dy[Groups];
    // The texture's footprint: d(U·Q)/dx and dQ/dx scaled to texels of
    // the full-size level, and the same for V and y.
    float UqX, QuX, UqY, QuY, VqX, QvX, VqY, QvY;
    const TTextureSampler::TLevel* Level; // for the whole triangle, or chosen as it goes
    // The surface's light as four lanes, alpha in the last.
    TFloat4 Emissive, Ambient, Diffuse, VertexEmissive, VertexAmbientDiffuse, Plain;
};

// The mipmap level is chosen once for each run of this many pixels, from
// the footprint at the run's middle: it changes slowly over a triangle.
// A triangle no larger than a run each way takes one level, from its
// middle.
constexpr int MipLevelRun = 16;

// The level that fits the footprint of a pixel I pixels after Start.
inline const TTextureSampler::TLevel& MipLevelAt(const TTriangleSetup& S, const TFloat4* Start,
                                                 int I) {
    const TFloat4 D = Start[GroupDepth] + S.Dx[GroupDepth] * float(I);
    const float InvQ = 1 / D[0];
    const float U = D[1] * InvQ, V = D[2] * InvQ;
    const float Ux = (S.UqX - U * S.QuX) * InvQ, Vx = (S.VqX - V * S.QvX) * InvQ;
    const float Uy = (S.UqY - U * S.QuY) * InvQ, Vy = (S.VqY - V * S.QvY) * InvQ;
    return S.Texture->LevelFor(std::max(Ux * Ux + Vx * Vx, Uy * Uy + Vy * Vy));
}

// Shades pixels X0..X1 of row Y; Start holds the groups at X0.
template <bool Textured, bool Normals, bool Colors>
void ShadeSpan(const TTriangleSetup& S, int Y, int X0, int X1, const TFloat4* Start) {
    const TRasterTarget& T = *S.Target;
    const TSurface& F = *S.Surface;
    quint32* Row = T.Pixels + Y * T.Stride;
    float* Depth = T.Depth + qsizetype(Y) * T.Width;
    const TTextureSampler::TLevel* Level = S.Level;
    int LevelUntil = Level ? X1 + 1 : X0;
    for (int x = X0; x <= X1; ++x) {
        const float i = float(x - X0);
        const TFloat4 D = Start[GroupDepth] + S.Dx[GroupDepth] * i;
        const float Q = D[0];
        if (F.DepthTest && !(Q >= Depth[x])) continue;
        if (!(Q > 0)) continue; // only off the triangle, for lines
        const float InvQ = 1 / Q;

        TFloat4 Tex = Splat(255);
        if constexpr (Textured) {
            if (x >= LevelUntil) {
                Level = &MipLevelAt(S, Start, std::min(x + MipLevelRun / 2, X1) - X0);
                LevelUntil = x + MipLevelRun;
            }
            Tex = TTextureSampler::Sample(*Level, D[1] * InvQ, D[2] * InvQ);
        }

        float Facing = S.FaceLight;
        if constexpr (Normals) {
            // The length divides out, so the normal needs no division by Q.
            const TFloat4 N = Start[GroupNormal] + S.Dx[GroupNormal] * i;
            const float Length2 = N[0] * N[0] + N[1] * N[1] + N[2] * N[2];
            const float Dot = N[0] * S.Light[0] + N[1] * S.Light[1] + N[2] * S.Light[2];
            if (Length2 > 1e-30f) Facing = Dot > 0 ? Dot / std::sqrt(Length2) : 0;
        }

        TFloat4 Color;
        if constexpr (Colors) {
            const TFloat4 Vertex = Unit4((Start[GroupColor] + S.Dx[GroupColor] * i) * InvQ);
            TFloat4 Light =
                S.Emissive + S.VertexEmissive * Vertex +
                (S.Ambient + S.Diffuse * Facing) * (S.VertexAmbientDiffuse * Vertex + S.Plain);
            Light = Light < 1 ? Light : Splat(1);
            Color = Light * Tex * (1 / 255.f);
            Color[3] *= Vertex[3];
        } else {
            TFloat4 Light = S.Emissive + S.Ambient + S.Diffuse * Facing;
            Light = Light < 1 ? Light : Splat(1);
            Color = Light * Tex * (1 / 255.f);
        }

        if (F.AlphaTest &&
            !PassesAlphaTest(F.TestFunction, int(Color[3] * 255 + 0.5f), F.Threshold))
            continue;
        if (F.Blend) {
            const float Source[4] = {Color[0], Color[1], Color[2], Color[3]};
            Row[x] = BlendPixel(F.SourceBlend, F.DestinationBlend, Source, Row[x], T.Opaque);
        } else {
            Color[3] = 1;
            Row[x] = PackChannels(Color);
        }
        if (F.DepthWrite) Depth[x] = Q;
    }
}

using TSpanShader = void (*)(const TTriangleSetup&, int, int, int, const TFloat4*);

inline TSpanShader SpanShaderFor(bool Textured, bool Normals, bool Colors) {
    static constexpr TSpanShader Table[8] = {
        ShadeSpan<false, false, false>, ShadeSpan<false, false, true>,
        ShadeSpan<false, true, false>,  ShadeSpan<false, true, true>,
        ShadeSpan<true, false, false>,  ShadeSpan<true, false, true>,
        ShadeSpan<true, true, false>,   ShadeSpan<true, true, true>};
    return Table[(Textured ? 4 : 0) + (Normals ? 2 : 0) + (Colors ? 1 : 0)];
}

// The groups at the centre of pixel (X, Y).
inline void GroupsAtPixel(const TTriangleSetup& S, int X, int Y, TFloat4* Out) {
    const float Px = float(X) + 0.5f - S.OriginX, Py = float(Y) + 0.5f - S.OriginY;
    for (int g = 0; g < Groups; ++g)
        Out[g] = S.Value[g] + S.Dx[g] * Px + S.Dy[g] * Py;
}
