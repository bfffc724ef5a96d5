#pragma once

#include "core/model/NifFile.h"
#include "core/model/NifStream.h"

// The fields that blocks of many types begin with, and the structures they
// share, as version 4.0.0.2 stores them.

// A count and that many block numbers, kept in F.Refs.
TNifRefs ReadNifRefs(TNifStream& S, TNifFile& F);
// The same, passed over.
void SkipNifRefs(TNifStream& S);

// NiObjectNET: name, first extra data, first controller. The name is
// returned when asked for.
void SkipNifObjectNET(TNifStream& S, QString* Name = nullptr);

// NiAVObject (after NiObjectNET): flags, translation, rotation, scale,
// velocity, properties, bounding volume.
TNifPlacement ReadNifAVObject(TNifStream& S, TNifFile& F, QString* Name = nullptr);

// NiDynamicEffect: an NiAVObject with the list of nodes it affects.
void SkipNifDynamicEffect(TNifStream& S, TNifFile& F);

// NiTimeController: next controller, flags, frequency, phase, start and
// stop time, target.
void SkipNifTimeController(TNifStream& S);

// NiExtraData: next extra data, its byte count.
void SkipNifExtraData(TNifStream& S);

// NiParticleModifier: next modifier, controller.
void SkipNifParticleModifier(TNifStream& S);

// A group of animation keys of values ValueBytes long: a count, the key
// type when there are keys, and the keys, whose size the type sets.
void SkipNifKeyGroup(TNifStream& S, int ValueBytes);

// Whether every number of the matrix is finite.
bool NifFinite(const QMatrix4x4& M);
