#include "core/model/NifBlockReaders.h"
#include "core/model/NifCommonFields.h"

namespace {

TNifNode ReadNodeFields(TNifStream& S, TNifFile& F, TNifNodeKind Kind) {
    TNifNode N;
    N.Place = ReadNifAVObject(S, F);
    N.Children = ReadNifRefs(S, F);
    SkipNifRefs(S); // effects: lights and texture effects, never drawn
    N.Kind = Kind;
    return N;
}

} // namespace

TNifBlock ReadNifNode(TNifStream& S, TNifFile& F) {
    return AddNifRecord(F.Nodes, TNifBlockKind::Node, ReadNodeFields(S, F, TNifNodeKind::Plain));
}

TNifBlock ReadNifCollisionNode(TNifStream& S, TNifFile& F) {
    return AddNifRecord(F.Nodes, TNifBlockKind::Node,
                        ReadNodeFields(S, F, TNifNodeKind::Collision));
}

TNifBlock ReadNifSwitchNode(TNifStream& S, TNifFile& F) {
    TNifNode N = ReadNodeFields(S, F, TNifNodeKind::FirstChildOnly);
    S.Skip(4); // the active child's index, which the game sets as it runs
    return AddNifRecord(F.Nodes, TNifBlockKind::Node, TNifNode(N));
}

TNifBlock ReadNifLODNode(TNifStream& S, TNifFile& F) {
    TNifNode N = ReadNodeFields(S, F, TNifNodeKind::FirstChildOnly);
    S.Skip(4 + 12);          // switch index, centre of the levels
    S.SkipItems(S.U32(), 8); // each level's near and far distance
    return AddNifRecord(F.Nodes, TNifBlockKind::Node, TNifNode(N));
}
