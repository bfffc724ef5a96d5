/*
 * Maps each block type name the reader knows to the function that reads it; several names share
 * one reader, because their stored fields are read the same way. A type's index is its position in
 * Types. NifBlockList uses that index both to call the reader and to count blocks per type.
 * FindNifBlockType turns a name read from the file into that index through a hash map built once,
 * and unknown names give -1.
 */
#include "core/model/NifBlockReaders.h"

#include <iterator>
#include <string_view>
#include <unordered_map>

namespace {

// Every block type of the game's models this reader knows, by the name the
// file gives it.
constexpr TNifBlockType Types[] = {
    // Nodes. The game's own node types are plain nodes to draw; a collision
    // node's subtree is not drawn.
    {"NiNode", ReadNifNode},
    {"NiBSAnimationNode", ReadNifNode},
    {"NiBSParticleNode", ReadNifNode},
    {"NiBillboardNode", ReadNifNode},
    {"AvoidNode", ReadNifNode},
    {"RootCollisionNode", ReadNifCollisionNode},
    {"NiSwitchNode", ReadNifSwitchNode},
    {"NiLODNode", ReadNifLODNode},
    // Triangle shapes.
    {"NiTriShape", ReadNifTriShape},
    {"NiTriStrips", ReadNifTriShape},
    {"NiTriShapeData", ReadNifTriShapeData},
    {"NiTriStripsData", ReadNifTriStripsData},
    // Properties and textures.
    {"NiTexturingProperty", ReadNifTexturingProperty},
    {"NiMaterialProperty", ReadNifMaterialProperty},
    {"NiAlphaProperty", ReadNifAlphaProperty},
    {"NiVertexColorProperty", ReadNifVertexColorProperty},
    {"NiZBufferProperty", ReadNifZBufferProperty},
    {"NiStencilProperty", ReadNifStencilProperty},
    {"NiWireframeProperty", ReadNifWireframeProperty},
    {"NiSpecularProperty", ReadNifSpecularProperty},
    {"NiShadeProperty", ReadNifFlagsOnlyProperty},
    {"NiDitherProperty", ReadNifFlagsOnlyProperty},
    {"NiFogProperty", ReadNifFogProperty},
    {"NiSourceTexture", ReadNifSourceTexture},
    {"NiPixelData", ReadNifPixelData},
    {"NiPalette", ReadNifPalette},
    // Controllers and their data.
    {"NiKeyframeController", ReadNifDataController},
    {"NiVisController", ReadNifDataController},
    {"NiAlphaController", ReadNifDataController},
    {"NiMaterialColorController", ReadNifDataController},
    {"NiUVController", ReadNifUVController},
    {"NiGeomMorpherController", ReadNifGeomMorpherController},
    {"NiFlipController", ReadNifFlipController},
    {"NiPathController", ReadNifPathController},
    {"NiLookAtController", ReadNifLookAtController},
    {"NiKeyframeData", ReadNifKeyframeData},
    {"NiVisData", ReadNifVisData},
    {"NiUVData", ReadNifUVData},
    {"NiFloatData", ReadNifFloatData},
    {"NiPosData", ReadNifPosData},
    {"NiColorData", ReadNifColorData},
    {"NiMorphData", ReadNifMorphData},
    // Particles.
    {"NiParticles", ReadNifParticles},
    {"NiAutoNormalParticles", ReadNifParticles},
    {"NiRotatingParticles", ReadNifParticles},
    {"NiParticlesData", ReadNifParticlesData},
    {"NiAutoNormalParticlesData", ReadNifParticlesData},
    {"NiRotatingParticlesData", ReadNifRotatingParticlesData},
    {"NiParticleSystemController", ReadNifParticleSystemController},
    {"NiBSPArrayController", ReadNifParticleSystemController},
    {"NiGravity", ReadNifGravity},
    {"NiParticleGrowFade", ReadNifParticleGrowFade},
    {"NiParticleColorModifier", ReadNifParticleColorModifier},
    {"NiParticleRotation", ReadNifParticleRotation},
    {"NiPlanarCollider", ReadNifPlanarCollider},
    {"NiSphericalCollider", ReadNifSphericalCollider},
    {"NiParticleBomb", ReadNifParticleBomb},
    // Lights, camera, effects, extra data, skin.
    {"NiAmbientLight", ReadNifLight},
    {"NiDirectionalLight", ReadNifLight},
    {"NiPointLight", ReadNifPointLight},
    {"NiSpotLight", ReadNifSpotLight},
    {"NiCamera", ReadNifCamera},
    {"NiTextureEffect", ReadNifTextureEffect},
    {"NiStringExtraData", ReadNifStringExtraData},
    {"NiTextKeyExtraData", ReadNifTextKeyExtraData},
    {"NiSkinInstance", ReadNifSkinInstance},
    {"NiSkinData", ReadNifSkinData},
};

} // namespace

// Count gets the table's length; the pointer is to a static array that lives for the whole
// program.
const TNifBlockType* NifBlockTypes(int& Count) {
    Count = int(std::size(Types));
    return Types;
}

int FindNifBlockType(QByteArrayView Name) {
    // Built on the first call only, and function-local statics are initialised once even across
    // threads. The string_view keys point at string literals, so they stay valid; on a repeated
    // name, emplace would keep the first index.
    static const std::unordered_map<std::string_view, int> Index = [] {
        std::unordered_map<std::string_view, int> M;
        for (int i = 0; i < int(std::size(Types)); ++i)
            M.emplace(Types[i].Name, i);
        return M;
    }();
    // Matches bytes exactly and with letter case, using the given length, so Name needs no
    // terminating zero. "NiNode" gives 0 and "ninode" gives -1.
    const auto It = Index.find(std::string_view(Name.data(), size_t(Name.size())));
    return It == Index.end() ? -1 : It->second;
}
