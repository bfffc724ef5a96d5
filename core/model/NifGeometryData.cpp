/*
 * Reads the geometry fields that triangle shapes and particles share, copying arrays from the
 * stream into a TNifGeometry or skipping them when none is given. It then makes kept geometry
 * drawable. ReadNifGeometryData must come before CheckNifGeometry, because the raw copy lets
 * through mismatched lengths and non-finite numbers that the check removes.
 */
#include "core/model/NifGeometryData.h"

#include <cmath>
#include <cstring>

namespace {

// Copies raw bytes, so T must be packed floats in the file's layout; Out is resized only after
// Take has returned the whole run.
template <class T> void CopyArray(TNifStream& S, std::vector<T>& Out, quint32 N) {
    const char* P = S.Take(qsizetype(N) * qsizetype(sizeof(T)));
    Out.resize(N);
    if (N) std::memcpy(static_cast<void*>(Out.data()), P, size_t(N) * sizeof(T));
}

// Replaces every number that is not finite by Fill's; true when any was.
template <class T>
bool MakeFinite(std::vector<T>& Values, const T& Fill, std::vector<bool>* Bad = nullptr) {
    // Each element is scanned as Width floats, for example 3 for QVector3D.
    constexpr int Width = int(sizeof(T) / sizeof(float));
    bool Any = false;
    for (size_t i = 0; i < Values.size(); ++i) {
        const auto* F = reinterpret_cast<const float*>(&Values[i]);
        bool Finite = true;
        for (int k = 0; k < Width; ++k)
            Finite &= std::isfinite(F[k]);
        if (Finite) continue;
        // Bad is filled only at the first bad element, so it stays empty when all are finite;
        // callers check the result before indexing it.
        if (!Any && Bad) Bad->assign(Values.size(), false);
        Any = true;
        Values[i] = Fill;
        if (Bad) (*Bad)[i] = true;
    }
    return Any;
}

} // namespace

int ReadNifGeometryData(TNifStream& S, TNifGeometry* Keep) {
    const quint32 N = S.U16();
    auto Vectors3 = [&](std::vector<QVector3D>* Out) {
        if (!S.Bool()) return;
        S.Count(N, 12);
        if (Out)
            CopyArray(S, *Out, N);
        else
            S.Skip(qsizetype(N) * 12);
    };
    Vectors3(Keep ? &Keep->Vertices : nullptr);
    Vectors3(Keep ? &Keep->Normals : nullptr);
    S.Skip(16); // bounding sphere
    if (S.Bool()) {
        S.Count(N, 16);
        if (Keep)
            CopyArray(S, Keep->Colors, N);
        else
            S.Skip(qsizetype(N) * 16);
    }
    // The low six bits of the flags count the UV sets; the UV flag that
    // follows does not gate them.
    const quint32 Sets = S.U16() & 63;
    S.Skip(4);
    // Every UV set is checked up front, but only the first is kept: 3 sets of 100 vertices copy
    // 800 bytes and skip 1600.
    S.Count(Sets * N, 8);
    if (Keep && Sets > 0) {
        CopyArray(S, Keep->UV, N);
        S.Skip(qsizetype(Sets - 1) * N * 8);
    } else {
        S.Skip(qsizetype(Sets) * N * 8);
    }
    return int(N);
}

void CheckNifGeometry(TNifGeometry& G) {
    // Per-vertex arrays without vertices to go with them mean nothing.
    if (G.Normals.size() != G.Vertices.size()) G.Normals.clear();
    if (G.Colors.size() != G.Vertices.size()) G.Colors.clear();
    if (G.UV.size() != G.Vertices.size()) G.UV.clear();
    std::vector<bool> BadVertex;
    const bool AnyBad = MakeFinite(G.Vertices, QVector3D(), &BadVertex);
    MakeFinite(G.Normals, QVector3D(0, 0, 1));
    MakeFinite(G.Colors, QVector4D(1, 1, 1, 1));
    MakeFinite(G.UV, QVector2D());
    const size_t Count = G.Vertices.size();
    auto Drawable = [&](const std::array<quint16, 3>& T) {
        for (const quint16 V : T)
            if (V >= Count || (AnyBad && BadVertex[V])) return false;
        return true;
    };
    size_t Kept = 0;
    // Triangles are compacted in place and keep their order; one with an index at or past Count,
    // or naming a replaced vertex, is dropped.
    for (size_t i = 0; i < G.Triangles.size(); ++i)
        if (Drawable(G.Triangles[i])) G.Triangles[Kept++] = G.Triangles[i];
    G.Triangles.resize(Kept);
}
