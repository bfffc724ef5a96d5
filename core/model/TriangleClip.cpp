/*
 * Cuts a convex polygon by each selected camera plane in turn. Each pass reads one buffer and
 * writes the other, and a crossing edge gets a new corner interpolated in clip space.
 */
#include "core/model/TriangleClip.h"

#include <algorithm>

namespace {

// The screen-space fields are zeroed and the edge flag is cleared; the caller sets the flag.
TRasterVertex Between(const TRasterVertex& A, const TRasterVertex& B, float T) {
    TRasterVertex V;
    V.X = A.X + (B.X - A.X) * T;
    V.Y = A.Y + (B.Y - A.Y) * T;
    V.W = A.W + (B.W - A.W) * T;
    V.Sx = V.Sy = V.Q = 0;
    for (int i = 0; i < AttrCount; ++i)
        V.A[i] = A.A[i] + (B.A[i] - A.A[i]) * T;
    V.EdgeToNext = false;
    return V;
}

} // namespace

int ClipPolygon(const TModelCamera& Camera, unsigned Planes, TRasterVertex* Corners, int Count,
                TRasterVertex* Scratch) {
    TRasterVertex* In = Corners;
    TRasterVertex* Out = Scratch;
    // Fewer than 3 corners means nothing is left, so the remaining planes are skipped.
    for (int Plane = 0; Plane < TModelCamera::Planes && Count >= 3; ++Plane) {
        if (!(Planes & (1u << Plane))) continue;
        int Kept = 0;
        for (int i = 0; i < Count; ++i) {
            const TRasterVertex& A = In[i];
            const TRasterVertex& B = In[(i + 1) % Count];
            const float Da = Camera.Distance(Plane, A.X, A.Y, A.W);
            const float Db = Camera.Distance(Plane, B.X, B.Y, B.W);
            const bool AIn = Da >= 0, BIn = Db >= 0;
            if (AIn) Out[Kept++] = A;
            if (AIn != BIn) {
                // The cut point continues A's edge when it leads into the
                // inside; leaving, it starts an edge along the plane.
                Out[Kept] = Between(A, B, Da / (Da - Db));
                Out[Kept++].EdgeToNext = !AIn && A.EdgeToNext;
            }
        }
        std::swap(In, Out);
        Count = Kept;
    }
    // After an odd number of passes the result sits in Scratch, so it is copied back.
    if (In != Corners) std::copy(In, In + Count, Corners);
    return Count;
}
