#include "core/model/Rasterizer.h"

#include "core/model/RasterSpan.h"

#include <algorithm>
#include <cmath>

namespace {

// Edges are tested in fixed point, 8 bits below the pixel, so that two
// triangles sharing an edge cover each pixel along it exactly once.
constexpr int SubBits = 8;
constexpr qint64 One = qint64(1) << SubBits;
constexpr qint64 Half = One / 2;
// Pixel positions past this are refused: the camera's guard band keeps
// real ones far inside, and edge products stay within 64 bits.
constexpr float Limit = float(1 << 20);

qint64 FloorPixel(qint64 Fixed) {
    return (Fixed - Half) >> SubBits;
}
qint64 CeilPixel(qint64 Fixed) {
    return -((Half - Fixed) >> SubBits);
}
qint64 ToFixed(float V) {
    return qint64(V * One + (V < 0 ? -0.5f : 0.5f));
}

// Where along a row an edge function E + n · Step (Step > 0, E < 0)
// first reaches 0, and (Step < 0, E >= 0) where it last is at least 0;
// past Width it no longer matters. Floating-point division, made exact by
// checking its neighbours: a 64-bit integer division per row and edge
// costs more than the row's pixels.
int FirstInside(qint64 E, qint64 Step, int Width) {
    const double Guess = std::ceil(double(-E) / double(Step));
    if (Guess > Width) return Width + 1;
    qint64 n = qint64(Guess);
    if (E + n * Step < 0) ++n;
    if (n > 0 && E + (n - 1) * Step >= 0) --n;
    return int(n);
}
int LastInside(qint64 E, qint64 Step, int Width) {
    const double Guess = std::floor(double(E) / double(-Step));
    if (Guess > Width) return Width;
    qint64 n = qint64(Guess);
    if (E + n * Step < 0) --n;
    if (E + (n + 1) * Step >= 0) ++n;
    return int(n);
}

// A line from A to B, one pixel wide, shaded from the triangle's planes.
void DrawLine(const TTriangleSetup& S, const TRasterBand& Band, TSpanShader Shade,
              const TRasterVertex& A, const TRasterVertex& B) {
    const TRasterTarget& T = *S.Target;
    const float Dx = B.Sx - A.Sx, Dy = B.Sy - A.Sy;
    // The part of the line over the picture (Liang-Barsky).
    float T0 = 0, T1 = 1;
    auto Keep = [&](float P, float Q) { // inside where P·t <= Q
        if (P == 0) return Q >= 0;
        const float R = Q / P;
        if (P < 0)
            T0 = std::max(T0, R);
        else
            T1 = std::min(T1, R);
        return T0 <= T1;
    };
    if (!Keep(-Dx, A.Sx) || !Keep(Dx, float(T.Width) - A.Sx) || !Keep(-Dy, A.Sy) ||
        !Keep(Dy, float(T.Height) - A.Sy))
        return;
    const int Steps = int(std::ceil(std::max(std::fabs(Dx), std::fabs(Dy)) * (T1 - T0))) + 1;
    int LastX = -1, LastY = -1;
    TFloat4 Start[Groups];
    for (int j = 0; j <= Steps; ++j) {
        const float t = T0 + (T1 - T0) * float(j) / float(Steps);
        const int X = int(std::floor(A.Sx + Dx * t)), Y = int(std::floor(A.Sy + Dy * t));
        if (X == LastX && Y == LastY) continue;
        LastX = X;
        LastY = Y;
        if (X < 0 || Y < 0 || X >= T.Width || Y >= T.Height || !Band.Holds(Y)) continue;
        GroupsAtPixel(S, X, Y, Start);
        Shade(S, Y, X, X, Start);
    }
}

TFloat4 Lanes(const float* C, float Last) {
    return TFloat4{C[0], C[1], C[2], Last};
}

// The values a corner brings to each group, times its 1 / W.
void CornerGroups(const TRasterVertex& V, TFloat4* Out) {
    const float Q = V.Q;
    Out[GroupDepth] = TFloat4{1, V.A[AttrU], V.A[AttrV], 0} * Q;
    Out[GroupNormal] = TFloat4{V.A[AttrNx], V.A[AttrNy], V.A[AttrNz], 0} * Q;
    Out[GroupColor] = TFloat4{V.A[AttrR], V.A[AttrG], V.A[AttrB], V.A[AttrA]} * Q;
}

} // namespace

void DrawTriangle(const TRasterTarget& Target, const TRasterBand& Band, const TRasterShape& Shape,
                  const TRasterVertex& A, const TRasterVertex& B, const TRasterVertex& C,
                  float FaceLight, unsigned Edges) {
    const TRasterVertex* Given[3] = {&A, &B, &C};
    const TRasterVertex* V[3] = {&A, &B, &C};
    qint64 X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(V[i]->Sx) < Limit && std::fabs(V[i]->Sy) < Limit)) return; // NaN too
        X[i] = ToFixed(V[i]->Sx);
        Y[i] = ToFixed(V[i]->Sy);
    }
    qint64 Area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (Area == 0) return;
    // Counter-clockwise as the viewer sees it (the model's front) is a
    // negative area with y going down; turned round to positive for the
    // edge tests.
    const bool Front = Area < 0;
    const TSurface& F = *Shape.Surface;
    if (!Front && !F.TwoSided) return;
    if (Front) {
        std::swap(V[1], V[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        Area = -Area;
    }

    const qint64 MinY = std::min({Y[0], Y[1], Y[2]}), MaxY = std::max({Y[0], Y[1], Y[2]});
    const qint64 MinX = std::min({X[0], X[1], X[2]}), MaxX = std::max({X[0], X[1], X[2]});
    int Top = int(std::max<qint64>(0, CeilPixel(MinY)));
    const int Bottom = int(std::min<qint64>(Target.Height - 1, FloorPixel(MaxY)));
    const int Left = int(std::max<qint64>(0, CeilPixel(MinX)));
    const int Right = int(std::min<qint64>(Target.Width - 1, FloorPixel(MaxX)));
    if (!F.Wireframe) {
        if (Top > Bottom || Left > Right) return;
        Top = Band.Next(Top);
        if (Top > Bottom) return;
    }

    TTriangleSetup S;
    S.Target = &Target;
    S.Surface = &F;
    S.Texture = Shape.Texture;
    const float Side = Front ? 1 : -1;
    for (int c = 0; c < 3; ++c)
        S.Light[c] = Shape.Light[c] * Side;
    S.FaceLight = Shape.Normals ? FaceLight : std::max(0.f, FaceLight * Side);
    S.Emissive = Lanes(F.Emissive, F.Alpha);
    S.Ambient = Lanes(F.Ambient, 0);
    S.Diffuse = Lanes(F.Diffuse, 0);
    S.VertexEmissive = TFloat4{1, 1, 1, 0} * F.VertexEmissive;
    S.VertexAmbientDiffuse = TFloat4{1, 1, 1, 0} * F.VertexAmbientDiffuse;
    S.Plain = Splat(1) - S.VertexAmbientDiffuse;

    // Corner 0 and the others relative to it, in pixels: exact in float,
    // as the guard band keeps triangles within a few pictures' size.
    const float X0 = float(X[0]) / One, Y0 = float(Y[0]) / One;
    const float X1 = float(X[1] - X[0]) / One, Y1 = float(Y[1] - Y[0]) / One;
    const float X2 = float(X[2] - X[0]) / One, Y2 = float(Y[2] - Y[0]) / One;
    const float InvArea = float(double(One * One) / double(Area));
    S.OriginX = X0;
    S.OriginY = Y0;
    TFloat4 G0[Groups], G1[Groups], G2[Groups];
    CornerGroups(*V[0], G0);
    CornerGroups(*V[1], G1);
    CornerGroups(*V[2], G2);
    TFloat4 Finite = Splat(0);
    for (int g = 0; g < Groups; ++g) {
        const TFloat4 E1 = G1[g] - G0[g], E2 = G2[g] - G0[g];
        S.Value[g] = G0[g];
        S.Dx[g] = (E1 * Y2 - E2 * Y1) * InvArea;
        S.Dy[g] = (E2 * X1 - E1 * X2) * InvArea;
        Finite += S.Value[g] * 0 + S.Dx[g] * 0 + S.Dy[g] * 0; // NaN or infinity stays
    }
    if (!(Finite[0] == 0 && Finite[1] == 0 && Finite[2] == 0 && Finite[3] == 0)) return;
    const bool Textured = Shape.Texture != nullptr;
    if (Textured) {
        const float W0 = Shape.Texture->Width0(), H0 = Shape.Texture->Height0();
        S.UqX = W0 * S.Dx[GroupDepth][1];
        S.UqY = W0 * S.Dy[GroupDepth][1];
        S.QuX = W0 * S.Dx[GroupDepth][0];
        S.QuY = W0 * S.Dy[GroupDepth][0];
        S.VqX = H0 * S.Dx[GroupDepth][2];
        S.VqY = H0 * S.Dy[GroupDepth][2];
        S.QvX = H0 * S.Dx[GroupDepth][0];
        S.QvY = H0 * S.Dy[GroupDepth][0];
    }
    const TSpanShader Shade = SpanShaderFor(Textured, Shape.Normals, Shape.Colors);
    S.Level = nullptr;
    if (Textured && !F.Wireframe && Right - Left < MipLevelRun && Bottom - Top < MipLevelRun) {
        TFloat4 Middle[Groups];
        GroupsAtPixel(S, (Left + Right) / 2, (Top + Bottom) / 2, Middle);
        S.Level = &MipLevelAt(S, Middle, 0);
    }

    if (F.Wireframe) {
        for (int i = 0; i < 3; ++i)
            if (Edges & (1u << i)) DrawLine(S, Band, Shade, *Given[i], *Given[(i + 1) % 3]);
        return;
    }

    // Edge k runs between the corners other than k; a pixel centre exactly
    // on it belongs to this triangle only for a top or left edge.
    qint64 StepX[3], StepY[3], RowStart[3];
    const qint64 Px = qint64(Left) * One + Half, Py = qint64(Top) * One + Half;
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        const qint64 Ex = X[b] - X[a], Ey = Y[b] - Y[a];
        const bool TopLeft = Ey < 0 || (Ey == 0 && Ex > 0);
        StepX[k] = -Ey * One;
        StepY[k] = Ex * One;
        RowStart[k] = Ex * (Py - Y[a]) - Ey * (Px - X[a]) - (TopLeft ? 0 : 1);
    }
    TFloat4 Start[Groups];
    for (int y = Top; y <= Bottom; y = Band.Next(y + 1)) {
        int First = Left, Last = Right;
        for (int k = 0; k < 3 && First <= Last; ++k) {
            const qint64 E = RowStart[k] + StepY[k] * (y - Top);
            if (StepX[k] == 0) {
                if (E < 0) First = Last + 1;
            } else if (StepX[k] > 0) {
                if (E < 0) First = std::max(First, Left + FirstInside(E, StepX[k], Right - Left));
            } else if (E < 0) {
                First = Last + 1;
            } else {
                Last = std::min(Last, Left + LastInside(E, StepX[k], Right - Left));
            }
        }
        if (First > Last) continue;
        GroupsAtPixel(S, First, y, Start);
        Shade(S, y, First, Last, Start);
    }
}
