#pragma once

#include "core/model/ModelTextures.h"

class TBSAPackAssembly;

// A new archive's own files, as a model in it finds its textures: an
// archive path's first folder names the pack's top folder ("textures\"),
// the rest its folder and file there, letter case ignored.
class TPackTextures final : public IModelTextureSource {
public:
    explicit TPackTextures(const TBSAPackAssembly& Pack) : FPack(Pack) {}
    std::optional<QByteArray> Find(const QString& ArchivePath, QString& Where) override;

private:
    const TBSAPackAssembly& FPack;
};
