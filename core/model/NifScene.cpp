/*
 * Reads a model in three steps: its header, then its blocks into a working file, then the walk
 * that places their shapes into the returned scene.
 */
#include "core/model/NifScene.h"

#include "core/model/NifBlockList.h"
#include "core/model/NifHeader.h"
#include "core/model/NifSceneWalk.h"

#include <algorithm>
#include <climits>

TNifScene ReadNifScene(const QByteArray& Bytes, const QString& Name) {
    const TNifHeader Header = ReadNifHeader(Bytes, Name);
    TNifScene Scene;
    // Clamped so that a header count above INT_MAX cannot turn negative.
    Scene.BlockCount = int(std::min<quint32>(Header.BlockCount, INT_MAX));
    TNifFile F;
    F.FileBytes = Bytes.size();
    ReadNifBlocks(Bytes, Header, F, Scene);
    PlaceNifShapes(F, Scene);
    return Scene;
}
