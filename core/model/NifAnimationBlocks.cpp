#include "core/model/NifBlockReaders.h"
#include "core/model/NifCommonFields.h"

// Animation is not drawn: a model shows its rest pose. These blocks are
// read past exactly, so that the blocks after them are read.

namespace {

// A key's size in a group of float values, by the group's key type.
qsizetype FloatKeyBytes(quint32 Type) {
    return 4 + 4 + (Type == 2 ? 8 : 0) + (Type == 3 ? 12 : 0);
}

} // namespace

TNifBlock ReadNifDataController(TNifStream& S, TNifFile&) {
    SkipNifTimeController(S);
    S.Skip(4); // data
    return {};
}

TNifBlock ReadNifUVController(TNifStream& S, TNifFile&) {
    SkipNifTimeController(S);
    S.Skip(2 + 4); // UV set, data
    return {};
}

TNifBlock ReadNifGeomMorpherController(TNifStream& S, TNifFile&) {
    SkipNifTimeController(S);
    S.Skip(4 + 1); // data, always update
    return {};
}

TNifBlock ReadNifFlipController(TNifStream& S, TNifFile&) {
    SkipNifTimeController(S);
    S.Skip(4 + 4 + 4); // texture slot, accumulated time, time between flips
    SkipNifRefs(S);    // the textures flipped through
    return {};
}

TNifBlock ReadNifPathController(TNifStream& S, TNifFile&) {
    SkipNifTimeController(S);
    // Bank direction, most bank angle, smoothing, follow axis, path data,
    // percent data.
    S.Skip(4 + 4 + 4 + 2 + 4 + 4);
    return {};
}

TNifBlock ReadNifLookAtController(TNifStream& S, TNifFile&) {
    SkipNifTimeController(S);
    S.Skip(4); // the node looked at
    return {};
}

TNifBlock ReadNifKeyframeData(TNifStream& S, TNifFile&) {
    const quint32 Rotations = S.U32();
    if (Rotations != 0) {
        const quint32 Type = S.U32();
        if (Type == 4) {
            // Separate X, Y and Z angles: an order, then a float key group
            // for each axis; the rotation count holds no keys of its own.
            S.Skip(4);
            for (int Axis = 0; Axis < 3; ++Axis)
                SkipNifKeyGroup(S, 4);
        } else {
            // Quaternion keys: time and value, TBC keys with tension, bias
            // and continuity; never tangents.
            S.SkipItems(Rotations, 4 + 16 + (Type == 3 ? 12 : 0));
        }
    }
    SkipNifKeyGroup(S, 12); // translations
    SkipNifKeyGroup(S, 4);  // scales
    return {};
}

TNifBlock ReadNifVisData(TNifStream& S, TNifFile&) {
    S.SkipItems(S.U32(), 4 + 1); // time, visible
    return {};
}

TNifBlock ReadNifUVData(TNifStream& S, TNifFile&) {
    for (int Group = 0; Group < 4; ++Group) // U and V offset, U and V tiling
        SkipNifKeyGroup(S, 4);
    return {};
}

TNifBlock ReadNifFloatData(TNifStream& S, TNifFile&) {
    SkipNifKeyGroup(S, 4);
    return {};
}

TNifBlock ReadNifPosData(TNifStream& S, TNifFile&) {
    SkipNifKeyGroup(S, 12);
    return {};
}

TNifBlock ReadNifColorData(TNifStream& S, TNifFile&) {
    SkipNifKeyGroup(S, 16);
    return {};
}

TNifBlock ReadNifMorphData(TNifStream& S, TNifFile&) {
    const quint32 Morphs = S.U32();
    const quint32 Vertices = S.U32();
    S.Skip(1); // relative targets
    // Each morph: its key count and key type (stored even without keys),
    // the keys, and a vector per vertex.
    S.Count(Morphs, 8);
    for (quint32 i = 0; i < Morphs; ++i) {
        const quint32 Keys = S.U32();
        const quint32 Type = S.U32();
        S.SkipItems(Keys, FloatKeyBytes(Type));
        S.SkipItems(Vertices, 12);
    }
    return {};
}
