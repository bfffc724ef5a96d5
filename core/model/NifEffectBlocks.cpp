#include "core/model/NifBlockReaders.h"
#include "core/model/NifCommonFields.h"

// Lights, cameras, projected textures and extra data do not change how a
// model's shapes are drawn here (the renderer brings its own light); skin
// data only tells that a shape is skinned. All are read past exactly.

namespace {

// NiLight after the effect: dimmer, ambient, diffuse and specular colour.
void SkipLight(TNifStream& S, TNifFile& F) {
    SkipNifDynamicEffect(S, F);
    S.Skip(4 + 3 * 12);
}

} // namespace

TNifBlock ReadNifLight(TNifStream& S, TNifFile& F) {
    SkipLight(S, F);
    return {};
}

TNifBlock ReadNifPointLight(TNifStream& S, TNifFile& F) {
    SkipLight(S, F);
    S.Skip(4 + 4 + 4); // constant, linear and quadratic attenuation
    return {};
}

TNifBlock ReadNifSpotLight(TNifStream& S, TNifFile& F) {
    SkipLight(S, F);
    S.Skip(4 + 4 + 4);
    S.Skip(4 + 4); // outer angle, exponent
    return {};
}

TNifBlock ReadNifCamera(TNifStream& S, TNifFile& F) {
    const size_t Refs = F.Refs.size();
    ReadNifAVObject(S, F);
    F.Refs.resize(Refs);
    // Frustum (left, right, top, bottom, near, far), viewport (left, right,
    // top, bottom), level-of-detail adjustment, scene, screen polygon count.
    S.Skip(6 * 4 + 4 * 4 + 4 + 4 + 4);
    return {};
}

TNifBlock ReadNifTextureEffect(TNifStream& S, TNifFile& F) {
    SkipNifDynamicEffect(S, F);
    S.Skip(36 + 12); // projection matrix and translation
    // Filtering, clamping, effect type, coordinate generation, source texture.
    S.Skip(4 + 4 + 4 + 4 + 4);
    S.Skip(1 + 16);    // clipping plane in use, plane
    S.Skip(2 + 2 + 2); // PlayStation 2 mipmap settings, a short no one reads
    return {};
}

TNifBlock ReadNifStringExtraData(TNifStream& S, TNifFile&) {
    SkipNifExtraData(S);
    S.SkipString();
    return {};
}

TNifBlock ReadNifTextKeyExtraData(TNifStream& S, TNifFile&) {
    SkipNifExtraData(S);
    // Each key a time and a string (at least its length).
    const quint32 Keys = S.CountU32(8);
    for (quint32 i = 0; i < Keys; ++i) {
        S.Skip(4);
        S.SkipString();
    }
    return {};
}

TNifBlock ReadNifSkinInstance(TNifStream& S, TNifFile&) {
    S.Skip(4 + 4);  // data, skeleton root
    SkipNifRefs(S); // bones
    return {TNifBlockKind::SkinInstance, -1};
}

TNifBlock ReadNifSkinData(TNifStream& S, TNifFile&) {
    S.Skip(52); // the skin's transform: rotation, translation, scale
    const quint32 Bones = S.U32();
    S.Skip(4); // skin partition
    // Each bone: its transform, bounding sphere, and weighted vertices (an
    // index and a weight each).
    S.Count(Bones, 52 + 16 + 2);
    for (quint32 i = 0; i < Bones; ++i) {
        S.Skip(52 + 16);
        S.SkipItems(S.U16(), 6);
    }
    return {};
}
