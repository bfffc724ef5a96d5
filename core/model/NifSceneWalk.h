#pragma once

#include "core/model/NifFile.h"

// Places a model's shapes into Scene: from the roots down, each node's
// transform applied to all below it and the nearest property of each kind
// in force. Every node and shape is walked once however often it is
// listed, so a node that lists its own ancestor ends there; a collision
// subtree is not drawn, and a switch or level-of-detail node draws its
// first child only. The shapes' data is moved out of F.
void PlaceNifShapes(TNifFile& F, TNifScene& Scene);
