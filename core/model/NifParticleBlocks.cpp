#include "core/model/NifBlockReaders.h"
#include "core/model/NifCommonFields.h"
#include "core/model/NifGeometryData.h"

// Particle systems move as the game runs and have no rest pose worth
// drawing: their blocks are read past exactly.

namespace {

// NiParticlesData after the geometry: particle count, radius, active count,
// and a size per vertex when present. Returns the vertex count.
int SkipParticlesData(TNifStream& S) {
    const int Vertices = ReadNifGeometryData(S, nullptr);
    S.Skip(2 + 4 + 2);
    if (S.Bool()) S.SkipItems(quint32(Vertices), 4);
    return Vertices;
}

} // namespace

TNifBlock ReadNifParticles(TNifStream& S, TNifFile& F) {
    const size_t Refs = F.Refs.size();
    ReadNifAVObject(S, F);
    F.Refs.resize(Refs);
    S.Skip(4 + 4); // data, skin
    return {};
}

TNifBlock ReadNifParticlesData(TNifStream& S, TNifFile&) {
    SkipParticlesData(S);
    return {};
}

TNifBlock ReadNifRotatingParticlesData(TNifStream& S, TNifFile&) {
    const int Vertices = SkipParticlesData(S);
    if (S.Bool()) S.SkipItems(quint32(Vertices), 16); // a quaternion per particle
    return {};
}

TNifBlock ReadNifParticleSystemController(TNifStream& S, TNifFile&) {
    SkipNifTimeController(S);
    // Speed, declination and planar angle, each with its variation.
    S.Skip(4 + 4 + 4 + 4 + 4 + 4);
    // Initial normal, colour and size, emission start and stop.
    S.Skip(12 + 16 + 4 + 4 + 4);
    // Reset, birth rate, lifetime and its variation, use birth rate, spawn
    // on death.
    S.Skip(1 + 4 + 4 + 4 + 1 + 1);
    S.Skip(12 + 4); // emitter dimensions, emitter
    // Spawn generations, percentage, multiplier, speed and direction chaos.
    S.Skip(2 + 4 + 2 + 4 + 4);
    const quint32 Particles = S.U16();
    S.Skip(2); // valid particles
    // Each particle: velocity, rotation axis, age, life span, last update,
    // generation, code.
    S.SkipItems(Particles, 40);
    // Emitter modifier, particle modifier, collider, static target bound.
    S.Skip(4 + 4 + 4 + 1);
    return {};
}

TNifBlock ReadNifGravity(TNifStream& S, TNifFile&) {
    SkipNifParticleModifier(S);
    S.Skip(4 + 4 + 4 + 12 + 12); // decay, force, field type, position, direction
    return {};
}

TNifBlock ReadNifParticleGrowFade(TNifStream& S, TNifFile&) {
    SkipNifParticleModifier(S);
    S.Skip(4 + 4); // grow, fade
    return {};
}

TNifBlock ReadNifParticleColorModifier(TNifStream& S, TNifFile&) {
    SkipNifParticleModifier(S);
    S.Skip(4); // colour data
    return {};
}

TNifBlock ReadNifParticleRotation(TNifStream& S, TNifFile&) {
    SkipNifParticleModifier(S);
    S.Skip(1 + 12 + 4); // random initial axis, initial axis, speed
    return {};
}

TNifBlock ReadNifPlanarCollider(TNifStream& S, TNifFile&) {
    SkipNifParticleModifier(S);
    S.Skip(4);                         // bounce
    S.Skip(4 + 4 + 12 + 12 + 12 + 16); // height, width, position, X and Y vectors, plane
    return {};
}

TNifBlock ReadNifSphericalCollider(TNifStream& S, TNifFile&) {
    SkipNifParticleModifier(S);
    S.Skip(4);      // bounce
    S.Skip(4 + 12); // radius, position
    return {};
}

TNifBlock ReadNifParticleBomb(TNifStream& S, TNifFile&) {
    SkipNifParticleModifier(S);
    // Decay, duration, delta V, start, decay type, position, direction.
    S.Skip(4 + 4 + 4 + 4 + 4 + 12 + 12);
    return {};
}
