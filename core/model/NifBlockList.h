#pragma once

#include "core/model/NifFile.h"
#include "core/model/NifHeader.h"

// Reads a model's blocks one after another, each by the reader of its
// type, then the list of roots. A block type this reader does not know, or
// a block whose data is damaged, stops the reading there: the blocks before
// it are kept, and Scene's StopType, StopBlock and StopReason say where and
// why. Scene's BlockTypes counts the blocks read of each type.
void ReadNifBlocks(const QByteArray& Bytes, const TNifHeader& Header, TNifFile& F,
                   TNifScene& Scene);
