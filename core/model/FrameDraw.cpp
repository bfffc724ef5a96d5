/*
 * Draws prepared scenes in software, one band of rows at a time. TransformScene must first run
 * every vertex through the camera into a shared TFrameVertex array, projecting to the screen only
 * those that need no clipping. DrawBand then clears its band's rows and calls DrawShape for each
 * shape in the frame's order. DrawShape drops triangles that lie wholly outside a plane, face away
 * or miss the band, and builds corners with texture, normal and colour attributes. It draws those
 * corners directly, or cuts them with ClipPolygon and draws the result as a fan.
 */
#include "core/model/FrameDraw.h"

#include "core/model/TriangleClip.h"

#include <algorithm>
#include <cmath>

namespace {

// A whole texture coordinate taken off a triangle's UVs: repeating makes
// it invisible, and small numbers keep their fractions.
float WholePart(float A, float B, float C) {
    // Example: U values of 3.2, 3.7 and 4.1 give 3, leaving 0.2, 0.7 and 1.1. From 2^23 on a float
    // holds no fraction, so no offset is taken.
    const float Low = std::min({A, B, C});
    return std::fabs(Low) < 8388608.f ? std::floor(Low) : 0;
}

} // namespace

void TransformScene(const TPreparedScene& Scene, const TModelCamera& C, TFrameVertex* Out) {
    for (const TPreparedShape& Shape : Scene.Shapes) {
        TFrameVertex* V = Out + Shape.FirstVertex;
        // Out must have room at FirstVertex for every position of every shape.
        for (const QVector3D& P : Shape.Positions) {
            V->X = C.RowX[0] * P.x() + C.RowX[1] * P.y() + C.RowX[2] * P.z() + C.RowX[3];
            V->Y = C.RowY[0] * P.x() + C.RowY[1] * P.y() + C.RowY[2] * P.z() + C.RowY[3];
            V->W = C.RowW[0] * P.x() + C.RowW[1] * P.y() + C.RowW[2] * P.z() + C.RowW[3];
            V->Out = C.Outcode(V->X, V->Y, V->W);
            // An outcode of 0 means W is at least Near, so 1 / W is finite.
            if (V->Out == 0) {
                V->Q = 1 / V->W;
                V->Sx = C.CentreX + V->X * V->Q;
                V->Sy = C.CentreY + V->Y * V->Q;
            } else {
                V->Sx = V->Sy = V->Q = 0; // projected only once cut
            }
            ++V;
        }
    }
}

void DrawShape(const TFrame& Frame, const TPreparedShape& Shape, const TRasterBand& Band) {
    const TModelCamera& Camera = *Frame.Camera;
    const TSurface& F = Shape.Surface;
    TRasterShape R;
    R.Surface = &F;
    R.Texture = Shape.Texture;
    R.Normals = F.Lit && !Shape.Normals.empty();
    R.Colors = !Shape.Colors.empty();
    R.Light[0] = Camera.ToViewer.x();
    R.Light[1] = Camera.ToViewer.y();
    R.Light[2] = Camera.ToViewer.z();
    const bool UV = Shape.Texture && !Shape.UV.empty();

    const TFrameVertex* Vertices = Frame.Vertices + Shape.FirstVertex;
    TRasterVertex Corners[ClipCapacity], Scratch[ClipCapacity];
    for (const auto& Triangle : Shape.Triangles) {
        const TFrameVertex* V[3] = {&Vertices[Triangle[0]], &Vertices[Triangle[1]],
                                    &Vertices[Triangle[2]]};
        // When all three corners share an outside bit, no part of the triangle can be inside that
        // plane.
        if (V[0]->Out & V[1]->Out & V[2]->Out) continue; // wholly outside one plane
        const bool Inside = (V[0]->Out | V[1]->Out | V[2]->Out) == 0;
        if (Inside) {
            // Half a closed model faces away; cheaply known, before its
            // corners are gathered. Near zero, DrawTriangle decides exactly.
            const float Area = (V[1]->Sx - V[0]->Sx) * (V[2]->Sy - V[0]->Sy) -
                               (V[2]->Sx - V[0]->Sx) * (V[1]->Sy - V[0]->Sy);
            // A positive screen area, with y going down, counts as facing away. The margin of 0.5
            // leaves slivers and near-zero areas to DrawTriangle.
            if (Area > 0.5f && !F.TwoSided) continue;
        }
        if (Inside && !F.Wireframe) {
            // Many triangles lie in the other band's rows only.
            const float Low = std::min({V[0]->Sy, V[1]->Sy, V[2]->Sy});
            const float High = std::max({V[0]->Sy, V[1]->Sy, V[2]->Sy});
            // One row of margin on each side, clamped to the target, covers rounding of the
            // projected rows.
            const int First = std::max(0, int(Low) - 1);
            const int Last = std::min(Frame.Target.Height - 1, int(High) + 1);
            // Band.Next(First) is the band's first row at or after First; if it lies past Last,
            // none of the triangle's rows belong to this band. Clipped and wireframe triangles
            // skip this test.
            if (First > Last || Band.Next(First) > Last) continue;
        }

        // Shapes with normals are lit by them; a pixel whose normals cancel
        // out is taken as facing the light.
        float FaceLight = 1;
        // Without vertex normals, a lit shape gets one light value for the whole triangle: the
        // cosine between its face normal and ToViewer. A degenerate triangle keeps 0.
        if (F.Lit && !R.Normals) {
            FaceLight = 0;
            const QVector3D& P0 = Shape.Positions[Triangle[0]];
            const QVector3D Face = QVector3D::crossProduct(Shape.Positions[Triangle[1]] - P0,
                                                           Shape.Positions[Triangle[2]] - P0);
            const float Length = Face.length();
            if (Length > 0) FaceLight = QVector3D::dotProduct(Face, Camera.ToViewer) / Length;
        }
        float OffU = 0, OffV = 0;
        if (UV) {
            const QVector2D &T0 = Shape.UV[Triangle[0]], &T1 = Shape.UV[Triangle[1]],
                            &T2 = Shape.UV[Triangle[2]];
            OffU = WholePart(T0.x(), T1.x(), T2.x());
            OffV = WholePart(T0.y(), T1.y(), T2.y());
        }
        for (int i = 0; i < 3; ++i) {
            TRasterVertex& C = Corners[i];
            const quint32 Index = Triangle[i];
            C.X = V[i]->X;
            C.Y = V[i]->Y;
            C.W = V[i]->W;
            C.Sx = V[i]->Sx;
            C.Sy = V[i]->Sy;
            C.Q = V[i]->Q;
            // Every attribute slot is zeroed, so the slots a shape does not use still hold defined
            // values.
            std::fill(std::begin(C.A), std::end(C.A), 0.f);
            if (UV) {
                C.A[AttrU] = Shape.UV[Index].x() - OffU;
                C.A[AttrV] = Shape.UV[Index].y() - OffV;
            }
            if (R.Normals)
                for (int k = 0; k < 3; ++k)
                    C.A[AttrNx + k] = Shape.Normals[Index][k];
            if (R.Colors)
                for (int k = 0; k < 4; ++k)
                    C.A[AttrR + k] = Shape.Colors[Index][k];
            // All three edges of the uncut triangle are marked as its own.
            C.EdgeToNext = true;
        }
        if (Inside) {
            // Mask 7 marks all three edges as the triangle's own.
            DrawTriangle(Frame.Target, Band, R, Corners[0], Corners[1], Corners[2], FaceLight, 7);
            continue;
        }
        // Only the planes some corner lies outside of are cut; Count corners come back in Corners.
        const int Count =
            ClipPolygon(Camera, V[0]->Out | V[1]->Out | V[2]->Out, Corners, 3, Scratch);
        for (int i = 0; i < Count; ++i) {
            TRasterVertex& C = Corners[i];
            // Corners are projected only now, because clipping changes their X, Y and W.
            C.Q = 1 / C.W;
            C.Sx = Camera.CentreX + C.X * C.Q;
            C.Sy = Camera.CentreY + C.Y * C.Q;
        }
        // A fan over the cut polygon; of its inner edges none is drawn.
        for (int i = 1; i + 1 < Count; ++i) {
            // Bit 1 is the edge from corner 0 to i, bit 2 from i to i + 1, and bit 4 from i + 1
            // back to 0. With four corners, triangle 0, 1, 2 gets bits 1 and 2, triangle 0, 2, 3
            // gets bits 2 and 4, and the shared edge 0 to 2 gets neither.
            const unsigned Edges = (i == 1 && Corners[0].EdgeToNext ? 1u : 0u) |
                                   (Corners[i].EdgeToNext ? 2u : 0u) |
                                   (i + 2 == Count && Corners[i + 1].EdgeToNext ? 4u : 0u);
            DrawTriangle(Frame.Target, Band, R, Corners[0], Corners[i], Corners[i + 1], FaceLight,
                         Edges);
        }
    }
}

// One band of a frame: its rows cleared, then every shape drawn into them.
void DrawBand(void* Context, int Index, int Count) {
    const TFrame& Frame = *static_cast<const TFrame*>(Context);
    const TRasterBand Band{Index, Count};
    const TRasterTarget& T = Frame.Target;
    // Band.Next steps through this band's rows only, so each band clears just its own rows.
    for (int y = Band.Next(0); y < T.Height; y = Band.Next(y + 1)) {
        std::fill_n(T.Pixels + y * T.Stride, T.Width, Frame.Background);
        // Depth is cleared to 0 before any shape is drawn into the row.
        std::fill_n(T.Depth + qsizetype(y) * T.Width, T.Width, 0.f);
    }
    // Shapes are drawn in the order Order lists them; the key itself is not read here.
    for (const auto& [Key, Shape] : *Frame.Order)
        DrawShape(Frame, Frame.Scene->Shapes[Shape], Band);
}
