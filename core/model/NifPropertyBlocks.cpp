/*
 * Reads the property blocks of a model into TNifProperty records, from which a shape's look is
 * later built. Each reader passes the object fields all properties share through Begin, decodes
 * the few fields that change how a shape is drawn into its TNifLook values, skips the rest byte
 * for byte, and appends the record through Add, returning the block it made. Flags-only and fog
 * properties are only passed over and add no record. Every read goes through the stream, so data
 * that ends early throws out of a reader before Add is reached.
 */
#include "core/model/NifBlockReaders.h"
#include "core/model/NifCommonFields.h"

#include <cmath>

namespace {

// A texture map's description: source texture, clamp, filter and UV set,
// two PlayStation 2 mipmap settings and a short no one reads.
constexpr int MapBytes = 4 + 4 + 4 + 4 + 2 + 2 + 2;

// The returned property holds only its kind; its values stay at TNifLook's defaults until the
// reader fills them.
TNifProperty Begin(TNifStream& S, TNifPropertyKind Kind) {
    SkipNifObjectNET(S);
    TNifProperty P;
    P.Kind = Kind;
    return P;
}

TNifBlock Add(TNifFile& F, TNifProperty&& P) {
    return AddNifRecord(F.Properties, TNifBlockKind::Property, std::move(P));
}

// A colour with any channel NaN or infinite is replaced whole by Fallback, which the callers pass
// as the look's default, so a broken diffuse stays white rather than partly so; all 12 bytes are
// passed either way.
QVector3D Colour(TNifStream& S, QVector3D Fallback) {
    const QVector3D C = S.Vector3();
    return std::isfinite(C.x()) && std::isfinite(C.y()) && std::isfinite(C.z()) ? C : Fallback;
}

// The same rule for one float: a non-finite value keeps the caller's default.
float Number(TNifStream& S, float Fallback) {
    const float V = S.F32();
    return std::isfinite(V) ? V : Fallback;
}

} // namespace

// Only the base map's source reference is kept. The first five map slots are always present, each
// behind its own flag; Maps, the slot count the block gives, decides whether the bump and decal
// slots exist at all: bump needs more than 5, decal n needs more than 6 + n, so Maps 7 reads one
// decal slot.
TNifBlock ReadNifTexturingProperty(TNifStream& S, TNifFile& F) {
    TNifProperty P = Begin(S, TNifPropertyKind::Texturing);
    S.Skip(2 + 4); // flags, apply mode
    const quint32 Maps = S.U32();
    if (S.Bool()) {
        P.BaseSource = S.Ref();
        // The reference was the first 4 of the map's 22 bytes; the other 18 follow.
        S.Skip(MapBytes - 4);
    }
    for (int i = 0; i < 4; ++i) // dark, detail, gloss, glow
        if (S.Bool()) S.Skip(MapBytes);
    // The bump map, with its luma scale and offset and 2 × 2 matrix.
    if (Maps > 5 && S.Bool()) S.Skip(MapBytes + 8 + 16);
    for (quint32 Decal = 0; Decal < 4; ++Decal)
        if (Maps > 6 + Decal && S.Bool()) S.Skip(MapBytes);
    return Add(F, std::move(P));
}

// Fields come in the file's order, from ambient through alpha; a non-finite one leaves that
// default in place.
TNifBlock ReadNifMaterialProperty(TNifStream& S, TNifFile& F) {
    TNifProperty P = Begin(S, TNifPropertyKind::Material);
    S.Skip(2); // flags
    TNifLook& L = P.Values;
    L.HasMaterial = true;
    L.Ambient = Colour(S, L.Ambient);
    L.Diffuse = Colour(S, L.Diffuse);
    L.Specular = Colour(S, L.Specular);
    L.Emissive = Colour(S, L.Emissive);
    L.Glossiness = Number(S, L.Glossiness);
    L.Alpha = Number(S, L.Alpha);
    return Add(F, std::move(P));
}

// Bit 0 blend, bits 1–4 source factor, bits 5–8 destination factor, bit 9 test, bits 10–12 test
// function. For flags 237, blend is on, (237 >> 1) & 15 is 6 and (237 >> 5) & 15 is 7, with the
// test off.
TNifBlock ReadNifAlphaProperty(TNifStream& S, TNifFile& F) {
    TNifProperty P = Begin(S, TNifPropertyKind::Alpha);
    const quint16 Flags = S.U16();
    TNifLook& L = P.Values;
    L.Blend = Flags & 1;
    L.SourceBlend = (Flags >> 1) & 15;
    L.DestinationBlend = (Flags >> 5) & 15;
    L.AlphaTest = (Flags >> 9) & 1;
    L.TestFunction = (Flags >> 10) & 7;
    L.Threshold = S.U8();
    return Add(F, std::move(P));
}

// Source 0 ignores the colours, 1 makes them emissive, and any other value, out of range included,
// makes them ambient and diffuse; any nonzero lighting mode keeps the shape lit.
TNifBlock ReadNifVertexColorProperty(TNifStream& S, TNifFile& F) {
    TNifProperty P = Begin(S, TNifPropertyKind::VertexColor);
    S.Skip(2); // flags; this version keeps both modes in fields of their own
    const quint32 Source = S.U32();
    const quint32 Lighting = S.U32();
    using TColors = TNifLook::TVertexColors;
    TNifLook& L = P.Values;
    L.VertexColors = Source == 0   ? TColors::Ignored
                     : Source == 1 ? TColors::Emissive
                                   : TColors::AmbientDiffuse;
    L.Lit = Lighting != 0;
    return Add(F, std::move(P));
}

// Bit 0 turns depth testing on, bit 1 depth writing: flags 1 test without writing.
TNifBlock ReadNifZBufferProperty(TNifStream& S, TNifFile& F) {
    TNifProperty P = Begin(S, TNifPropertyKind::ZBuffer);
    const quint16 Flags = S.U16();
    P.Values.DepthTest = Flags & 1;
    P.Values.DepthWrite = Flags & 2;
    return Add(F, std::move(P));
}

TNifBlock ReadNifStencilProperty(TNifStream& S, TNifFile& F) {
    TNifProperty P = Begin(S, TNifPropertyKind::Stencil);
    // Flags, enabled, function, reference, mask, fail, depth-fail and pass
    // actions; then which faces are drawn, 3 for both.
    S.Skip(2 + 1 + 4 * 6);
    // Only a draw mode of exactly 3 makes the shape two-sided; every other value leaves it
    // one-sided.
    P.Values.TwoSided = S.U32() == 3;
    return Add(F, std::move(P));
}

TNifBlock ReadNifWireframeProperty(TNifStream& S, TNifFile& F) {
    TNifProperty P = Begin(S, TNifPropertyKind::Wireframe);
    P.Values.Wireframe = S.U16() & 1;
    return Add(F, std::move(P));
}

TNifBlock ReadNifSpecularProperty(TNifStream& S, TNifFile& F) {
    TNifProperty P = Begin(S, TNifPropertyKind::Specular);
    P.Values.SpecularOn = S.U16() & 1;
    return Add(F, std::move(P));
}

// Two bytes of flags after the shared fields; nothing is recorded and an empty block is returned.
TNifBlock ReadNifFlagsOnlyProperty(TNifStream& S, TNifFile&) {
    SkipNifObjectNET(S);
    S.Skip(2);
    return {};
}

TNifBlock ReadNifFogProperty(TNifStream& S, TNifFile&) {
    SkipNifObjectNET(S);
    S.Skip(2 + 4 + 12); // flags, depth, colour
    return {};
}
