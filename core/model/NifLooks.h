#pragma once

#include "core/model/NifFile.h"

// Makes the looks of a model's shapes from the properties in force where
// each hangs. Pictures the model holds are decoded the first time a look
// uses them and added to Pictures once.
class TNifLooks {
public:
    TNifLooks(const TNifFile& F, std::vector<QImage>& Pictures);

    // InForce: for each kind of property, the block in force, or -1.
    TNifLook Look(const std::array<int, NifPropertyKinds>& InForce);

private:
    void Apply(TNifLook& L, const TNifProperty& P);
    int Picture(int PixelDataBlock);

    const TNifFile& F;
    std::vector<QImage>& Pictures;
    std::vector<int> PictureOf; // per NiPixelData record: -1 not yet, -2 none
};
