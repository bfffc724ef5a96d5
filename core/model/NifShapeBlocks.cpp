#include "core/model/NifBlockReaders.h"
#include "core/model/NifCommonFields.h"
#include "core/model/NifGeometryData.h"

#include <cstring>

namespace {

using TTriangle = std::array<quint16, 3>;

// Strips made triangles: each point after the second closes one with the
// two before it, every other one turned round so that all keep the strip's
// winding; those with a repeated point (strips use them to join) dropped.
void StripTriangles(const quint16* Points, quint32 Length, std::vector<TTriangle>& Out) {
    for (quint32 i = 2; i < Length; ++i) {
        const quint16 A = Points[i - 2], B = Points[i - 1], C = Points[i];
        if (A == B || B == C || A == C) continue;
        if (i % 2 == 0)
            Out.push_back({A, B, C});
        else
            Out.push_back({B, A, C});
    }
}

} // namespace

TNifBlock ReadNifTriShape(TNifStream& S, TNifFile& F) {
    TNifShapeBlock Shape;
    Shape.Place = ReadNifAVObject(S, F, &Shape.Name);
    Shape.Data = S.Ref();
    Shape.Skin = S.Ref();
    return AddNifRecord(F.Shapes, TNifBlockKind::Shape, std::move(Shape));
}

TNifBlock ReadNifTriShapeData(TNifStream& S, TNifFile& F) {
    const qsizetype Start = S.Offset();
    TNifGeometry G;
    ReadNifGeometryData(S, &G);
    const quint32 Triangles = S.CountU16(6);
    S.Skip(4); // the triangles' point count, three times theirs
    const char* P = S.Take(qsizetype(Triangles) * 6);
    G.Triangles.resize(Triangles);
    if (Triangles) std::memcpy(static_cast<void*>(G.Triangles.data()), P, size_t(Triangles) * 6);
    // Groups of vertices that share a normal: each a count and the indices.
    const quint32 Groups = S.CountU16(2);
    for (quint32 i = 0; i < Groups; ++i)
        S.SkipItems(S.U16(), 2);
    CheckNifGeometry(G);
    G.FileBytes = S.Offset() - Start;
    return AddNifRecord(F.Geometries, TNifBlockKind::Geometry, std::move(G));
}

TNifBlock ReadNifTriStripsData(TNifStream& S, TNifFile& F) {
    const qsizetype Start = S.Offset();
    TNifGeometry G;
    ReadNifGeometryData(S, &G);
    S.Skip(2); // the triangle count, which the strips give again
    const quint32 Strips = S.CountU16(2);
    const char* LengthBytes = S.Take(qsizetype(Strips) * 2);
    quint64 Points = 0, Triangles = 0;
    for (quint32 i = 0; i < Strips; ++i) {
        const quint32 Length = qFromLittleEndian<quint16>(LengthBytes + 2 * qsizetype(i));
        Points += Length;
        Triangles += Length > 2 ? Length - 2 : 0;
    }
    const char* PointBytes = S.Take(qsizetype(S.Count(quint32(Points), 2)) * 2);
    G.Triangles.reserve(Triangles);
    std::vector<quint16> Strip;
    for (quint32 i = 0; i < Strips; ++i) {
        const quint32 Length = qFromLittleEndian<quint16>(LengthBytes + 2 * qsizetype(i));
        Strip.resize(Length);
        if (Length) std::memcpy(Strip.data(), PointBytes, size_t(Length) * 2);
        PointBytes += qsizetype(Length) * 2;
        StripTriangles(Strip.data(), Length, G.Triangles);
    }
    CheckNifGeometry(G);
    G.FileBytes = S.Offset() - Start;
    return AddNifRecord(F.Geometries, TNifBlockKind::Geometry, std::move(G));
}
