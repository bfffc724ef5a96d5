#pragma once

#include "core/model/NifFile.h"
#include "core/model/NifStream.h"

#include <QByteArrayView>

// A block reader reads one block's fields (after its type name) and returns
// what the block is to the scene, adding its record to the file when the
// scene needs one. Damage throws TNifDamage.
using TNifBlockReader = TNifBlock (*)(TNifStream& S, TNifFile& F);

struct TNifBlockType {
    const char* Name;
    TNifBlockReader Read;
};

// The block types this reader knows, each with its reader.
const TNifBlockType* NifBlockTypes(int& Count);
// The index of a type in NifBlockTypes, or -1 for a type this reader does
// not know.
int FindNifBlockType(QByteArrayView Name);

// Nodes (NifNodeBlocks.cpp).
TNifBlock ReadNifNode(TNifStream& S, TNifFile& F);
TNifBlock ReadNifCollisionNode(TNifStream& S, TNifFile& F);
TNifBlock ReadNifSwitchNode(TNifStream& S, TNifFile& F);
TNifBlock ReadNifLODNode(TNifStream& S, TNifFile& F);

// Triangle shapes and their data (NifShapeBlocks.cpp).
TNifBlock ReadNifTriShape(TNifStream& S, TNifFile& F);
TNifBlock ReadNifTriShapeData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifTriStripsData(TNifStream& S, TNifFile& F);

// Properties (NifPropertyBlocks.cpp).
TNifBlock ReadNifTexturingProperty(TNifStream& S, TNifFile& F);
TNifBlock ReadNifMaterialProperty(TNifStream& S, TNifFile& F);
TNifBlock ReadNifAlphaProperty(TNifStream& S, TNifFile& F);
TNifBlock ReadNifVertexColorProperty(TNifStream& S, TNifFile& F);
TNifBlock ReadNifZBufferProperty(TNifStream& S, TNifFile& F);
TNifBlock ReadNifStencilProperty(TNifStream& S, TNifFile& F);
TNifBlock ReadNifWireframeProperty(TNifStream& S, TNifFile& F);
TNifBlock ReadNifSpecularProperty(TNifStream& S, TNifFile& F);
TNifBlock ReadNifFlagsOnlyProperty(TNifStream& S, TNifFile& F); // shade, dither
TNifBlock ReadNifFogProperty(TNifStream& S, TNifFile& F);

// Textures (NifTextureBlocks.cpp).
TNifBlock ReadNifSourceTexture(TNifStream& S, TNifFile& F);
TNifBlock ReadNifPixelData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifPalette(TNifStream& S, TNifFile& F);

// Controllers and their data (NifAnimationBlocks.cpp).
TNifBlock ReadNifDataController(TNifStream& S, TNifFile& F); // keyframe, vis, alpha, colour
TNifBlock ReadNifUVController(TNifStream& S, TNifFile& F);
TNifBlock ReadNifGeomMorpherController(TNifStream& S, TNifFile& F);
TNifBlock ReadNifFlipController(TNifStream& S, TNifFile& F);
TNifBlock ReadNifPathController(TNifStream& S, TNifFile& F);
TNifBlock ReadNifLookAtController(TNifStream& S, TNifFile& F);
TNifBlock ReadNifKeyframeData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifVisData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifUVData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifFloatData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifPosData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifColorData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifMorphData(TNifStream& S, TNifFile& F);

// Particles, their controllers and modifiers (NifParticleBlocks.cpp).
TNifBlock ReadNifParticles(TNifStream& S, TNifFile& F);
TNifBlock ReadNifParticlesData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifRotatingParticlesData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifParticleSystemController(TNifStream& S, TNifFile& F);
TNifBlock ReadNifGravity(TNifStream& S, TNifFile& F);
TNifBlock ReadNifParticleGrowFade(TNifStream& S, TNifFile& F);
TNifBlock ReadNifParticleColorModifier(TNifStream& S, TNifFile& F);
TNifBlock ReadNifParticleRotation(TNifStream& S, TNifFile& F);
TNifBlock ReadNifPlanarCollider(TNifStream& S, TNifFile& F);
TNifBlock ReadNifSphericalCollider(TNifStream& S, TNifFile& F);
TNifBlock ReadNifParticleBomb(TNifStream& S, TNifFile& F);

// Lights, camera, texture effect, extra data, skin (NifEffectBlocks.cpp).
TNifBlock ReadNifLight(TNifStream& S, TNifFile& F); // ambient, directional
TNifBlock ReadNifPointLight(TNifStream& S, TNifFile& F);
TNifBlock ReadNifSpotLight(TNifStream& S, TNifFile& F);
TNifBlock ReadNifCamera(TNifStream& S, TNifFile& F);
TNifBlock ReadNifTextureEffect(TNifStream& S, TNifFile& F);
TNifBlock ReadNifStringExtraData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifTextKeyExtraData(TNifStream& S, TNifFile& F);
TNifBlock ReadNifSkinInstance(TNifStream& S, TNifFile& F);
TNifBlock ReadNifSkinData(TNifStream& S, TNifFile& F);
