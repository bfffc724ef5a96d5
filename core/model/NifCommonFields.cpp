#include "core/model/NifCommonFields.h"

#include <cmath>

namespace {

// Bounding volumes nest through unions; real models nest none, so a few
// levels are plenty and a hostile chain cannot run the stack out.
constexpr int MostNestedVolumes = 8;

void SkipBoundingVolume(TNifStream& S, int Depth) {
    const quint32 Type = S.U32();
    switch (Type) {
    case 0xFFFFFFFFu: // the base volume: no fields
        return;
    case 0: // sphere: centre, radius
        S.Skip(16);
        return;
    case 1: // box: centre, three axes, extents
        S.Skip(60);
        return;
    case 2: // capsule: centre, origin, extent, radius
        S.Skip(32);
        return;
    case 5: // half space: plane, centre
        S.Skip(28);
        return;
    case 4: {
        if (Depth >= MostNestedVolumes)
            throw TNifDamage{QStringLiteral("bounding volumes nested too deeply")};
        const quint32 N = S.CountU32(4);
        for (quint32 i = 0; i < N; ++i)
            SkipBoundingVolume(S, Depth + 1);
        return;
    }
    default:
        throw TNifDamage{QStringLiteral("a bounding volume of unknown type %1").arg(Type)};
    }
}

} // namespace

TNifRefs ReadNifRefs(TNifStream& S, TNifFile& F) {
    const quint32 N = S.CountU32(4);
    TNifRefs R{quint32(F.Refs.size()), N};
    const char* P = S.Take(qsizetype(N) * 4);
    F.Refs.resize(F.Refs.size() + N);
    int* Out = F.Refs.data() + R.First;
    for (quint32 i = 0; i < N; ++i)
        Out[i] = qFromLittleEndian<qint32>(P + 4 * qsizetype(i));
    return R;
}

void SkipNifRefs(TNifStream& S) {
    S.SkipItems(S.U32(), 4);
}

void SkipNifObjectNET(TNifStream& S, QString* Name) {
    if (Name)
        *Name = S.String();
    else
        S.SkipString();
    S.Skip(8); // extra data, controller
}

TNifPlacement ReadNifAVObject(TNifStream& S, TNifFile& F, QString* Name) {
    SkipNifObjectNET(S, Name);
    const quint16 Flags = S.U16();
    float T[3], R[9];
    S.Floats(T, 3);
    S.Floats(R, 9);
    const float Scale = S.F32();
    S.Skip(12); // velocity
    TNifPlacement Place;
    Place.Hidden = (Flags & 1) != 0;
    Place.Properties = ReadNifRefs(S, F);
    if (S.Bool()) SkipBoundingVolume(S, 0);
    // The rotation is stored a column at a time (m11, m21, m31, m12, ...);
    // points are columns, so a point goes to Translation + Scale * R * p.
    Place.Local = QMatrix4x4(R[0] * Scale, R[3] * Scale, R[6] * Scale, T[0], //
                             R[1] * Scale, R[4] * Scale, R[7] * Scale, T[1], //
                             R[2] * Scale, R[5] * Scale, R[8] * Scale, T[2], //
                             0, 0, 0, 1);
    return Place;
}

void SkipNifDynamicEffect(TNifStream& S, TNifFile& F) {
    const size_t Refs = F.Refs.size();
    ReadNifAVObject(S, F);
    F.Refs.resize(Refs);     // an effect's properties are never drawn
    S.SkipItems(S.U32(), 4); // the affected nodes, as pointer values of the writer
}

void SkipNifTimeController(TNifStream& S) {
    // Next controller, flags, frequency, phase, start and stop time, target.
    S.Skip(4 + 2 + 16 + 4);
}

void SkipNifExtraData(TNifStream& S) {
    S.Skip(8); // next extra data, byte count
}

void SkipNifParticleModifier(TNifStream& S) {
    S.Skip(8); // next modifier, controller
}

void SkipNifKeyGroup(TNifStream& S, int ValueBytes) {
    const quint32 N = S.U32();
    if (N == 0) return;
    const quint32 Type = S.U32();
    // Time and value; quadratic keys add two tangents, TBC keys tension,
    // bias and continuity.
    qsizetype KeyBytes = 4 + ValueBytes;
    if (Type == 2) KeyBytes += 2 * qsizetype(ValueBytes);
    if (Type == 3) KeyBytes += 12;
    S.SkipItems(N, KeyBytes);
}

bool NifFinite(const QMatrix4x4& M) {
    const float* V = M.constData();
    for (int i = 0; i < 16; ++i)
        if (!std::isfinite(V[i])) return false;
    return true;
}
