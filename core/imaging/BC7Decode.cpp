#include "core/imaging/BC7Decode.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

// What a mode's block holds, field by field in the order they are stored
// after the mode bits; bit counts are per field, per endpoint channel or
// per pixel index.
struct TMode {
    int Subsets;
    int PartitionBits;
    int RotationBits;
    int SelectorBits; // mode 4: which index set the colour uses
    int ColourBits;
    int AlphaBits;       // 0: alpha is 255
    bool EndpointPBits;  // one p-bit per endpoint
    bool SharedPBits;    // one p-bit per subset
    int IndexBits;       // per pixel, one less at an anchor pixel
    int SecondIndexBits; // modes 4 and 5: a second index set
};

const TMode Modes[8] = {
    {3, 4, 0, 0, 4, 0, true, false, 3, 0},  {2, 6, 0, 0, 6, 0, false, true, 3, 0},
    {3, 6, 0, 0, 5, 0, false, false, 2, 0}, {2, 6, 0, 0, 7, 0, true, false, 2, 0},
    {1, 0, 2, 1, 5, 6, false, false, 2, 3}, {1, 0, 2, 0, 7, 8, false, false, 2, 2},
    {1, 0, 0, 0, 7, 7, true, false, 4, 0},  {2, 6, 0, 0, 5, 5, true, false, 2, 0},
};

// The subset of each pixel for the 64 partitions of two subsets: bit i is
// pixel i (rows from the top, left to right).
const quint16 Subsets2[64] = {
    0xCCCC, 0x8888, 0xEEEE, 0xECC8, 0xC880, 0xFEEC, 0xFEC8, 0xEC80, 0xC800, 0xFFEC, 0xFE80,
    0xE800, 0xFFE8, 0xFF00, 0xFFF0, 0xF000, 0xF710, 0x008E, 0x7100, 0x08CE, 0x008C, 0x7310,
    0x3100, 0x8CCE, 0x088C, 0x3110, 0x6666, 0x366C, 0x17E8, 0x0FF0, 0x718E, 0x399C, 0xAAAA,
    0xF0F0, 0x5A5A, 0x33CC, 0x3C3C, 0x55AA, 0x9696, 0xA55A, 0x73CE, 0x13C8, 0x324C, 0x3BDC,
    0x6996, 0xC33C, 0x9966, 0x0660, 0x0272, 0x04E4, 0x4E40, 0x2720, 0xC936, 0x936C, 0x39C6,
    0x639C, 0x9336, 0x9CC6, 0x817E, 0xE718, 0xCCF0, 0x0FCC, 0x7744, 0xEE22,
};

// The same for three subsets, two bits a pixel.
const quint32 Subsets3[64] = {
    0xAA685050, 0x6A5A5040, 0x5A5A4200, 0x5450A0A8, 0xA5A50000, 0xA0A05050, 0x5555A0A0, 0x5A5A5050,
    0xAA550000, 0xAA555500, 0xAAAA5500, 0x90909090, 0x94949494, 0xA4A4A4A4, 0xA9A59450, 0x2A0A4250,
    0xA5945040, 0x0A425054, 0xA5A5A500, 0x55A0A0A0, 0xA8A85454, 0x6A6A4040, 0xA4A45000, 0x1A1A0500,
    0x0050A4A4, 0xAAA59090, 0x14696914, 0x69691400, 0xA08585A0, 0xAA821414, 0x50A4A450, 0x6A5A0200,
    0xA9A58000, 0x5090A0A8, 0xA8A09050, 0x24242424, 0x00AA5500, 0x24924924, 0x24499224, 0x50A50A50,
    0x500AA550, 0xAAAA4444, 0x66660000, 0xA5A0A5A0, 0x50A050A0, 0x69286928, 0x44AAAA44, 0x66666600,
    0xAA444444, 0x54A854A8, 0x95809580, 0x96969600, 0xA85454A8, 0x80959580, 0xAA141414, 0x96960000,
    0xAAAA1414, 0xA05050A0, 0xA0A5A5A0, 0x96000000, 0x40804080, 0xA9A8A9A8, 0xAAAAAA44, 0x2A4A5254,
};

// The anchor pixel of each subset after the first (whose anchor is pixel
// 0): its index is stored a bit short, the top bit being 0. Not always the
// subset's first pixel, so these are tables, not computed.
const quint8 Anchor2[64] = {
    15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 2,  8, 2,  2, 8,
    8,  15, 2,  8,  2,  2,  8,  8,  2,  2,  15, 15, 6,  8,  2,  8,  15, 15, 2, 8,  2, 2,
    2,  15, 15, 6,  6,  2,  6,  8,  15, 15, 2,  2,  15, 15, 15, 15, 15, 2,  2, 15,
};
const quint8 Anchor3Second[64] = {
    3,  3,  15, 15, 8, 3,  15, 15, 8,  8,  6, 6,  6, 5,  3, 3,  3,  3,  8,  15, 3,  3,
    6,  10, 5,  8,  8, 6,  8,  5,  15, 15, 8, 15, 3, 5,  6, 10, 8,  15, 15, 3,  15, 5,
    15, 15, 15, 15, 3, 15, 5,  5,  5,  8,  5, 10, 5, 10, 8, 13, 15, 12, 3,  3,
};
const quint8 Anchor3Third[64] = {
    15, 8, 8, 3,  15, 15, 3,  8,  15, 15, 15, 15, 15, 15, 15, 8,  15, 8,  15, 3,  15, 8,
    15, 8, 3, 15, 6,  10, 15, 15, 10, 8,  15, 3,  15, 10, 10, 8,  9,  10, 6,  15, 8,  15,
    3,  6, 6, 8,  15, 3,  15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 3,  15, 15, 8,
};

// Weights of endpoint 1 in 64ths, by index, for 2-, 3- and 4-bit indices.
const int Weights2[4] = {0, 21, 43, 64};
const int Weights3[8] = {0, 9, 18, 27, 37, 46, 55, 64};
const int Weights4[16] = {0, 4, 9, 13, 17, 21, 26, 30, 34, 38, 43, 47, 51, 55, 60, 64};

// The block's 128 bits read from the lowest up, in two 64-bit halves.
class TBits {
public:
    explicit TBits(const quint8* Block) {
        for (int i = 7; i >= 0; --i) {
            FLow = FLow << 8 | Block[i];
            FHigh = FHigh << 8 | Block[8 + i];
        }
    }
    int Take(int Count) {
        const quint64 From = FAt >= 64  ? FHigh >> (FAt - 64)
                             : FAt == 0 ? FLow
                                        : FLow >> FAt | FHigh << (64 - FAt);
        FAt += Count;
        return int(From & ((1u << Count) - 1));
    }

private:
    quint64 FLow = 0, FHigh = 0;
    int FAt = 0;
};

// An endpoint channel of Bits bits (its p-bit included) to 8 bits, its top
// bits repeated below it.
int Widen(int Value, int Bits) {
    Value <<= 8 - Bits;
    return Value | Value >> Bits;
}

int Interpolate(int E0, int E1, int Index, int Bits) {
    const int W = Bits == 2 ? Weights2[Index] : Bits == 3 ? Weights3[Index] : Weights4[Index];
    return ((64 - W) * E0 + W * E1 + 32) >> 6;
}

} // namespace

void DecodeBC7Block(const quint8* Block, quint8* Pixels) {
    if (Block[0] == 0) { // the reserved mode
        std::memset(Pixels, 0, 64);
        return;
    }
    const int Number = std::countr_zero(unsigned(Block[0]));
    const TMode& M = Modes[Number];
    TBits In(Block);
    In.Take(Number + 1);
    const int Partition = In.Take(M.PartitionBits);
    const int Rotation = In.Take(M.RotationBits);
    const int Selector = In.Take(M.SelectorBits);

    // Endpoints, all reds first, then greens, blues and alphas.
    const int Ends = 2 * M.Subsets;
    int E[6][4];
    for (int c = 0; c < 4; ++c)
        for (int e = 0; e < Ends; ++e)
            E[e][c] = c < 3 ? In.Take(M.ColourBits) : M.AlphaBits ? In.Take(M.AlphaBits) : 255;
    int ColourBits = M.ColourBits, AlphaBits = M.AlphaBits;
    if (M.EndpointPBits || M.SharedPBits) {
        int P[6];
        for (int e = 0; e < Ends; ++e)
            P[e] = M.EndpointPBits || e % 2 == 0 ? In.Take(1) : P[e - 1];
        for (int e = 0; e < Ends; ++e)
            for (int c = 0; c < (AlphaBits ? 4 : 3); ++c)
                E[e][c] = E[e][c] << 1 | P[e];
        ++ColourBits;
        if (AlphaBits) ++AlphaBits;
    }
    for (int e = 0; e < Ends; ++e) {
        for (int c = 0; c < 3; ++c)
            E[e][c] = Widen(E[e][c], ColourBits);
        if (AlphaBits) E[e][3] = Widen(E[e][3], AlphaBits);
    }

    int Subset[16];
    for (int i = 0; i < 16; ++i)
        Subset[i] = M.Subsets == 2   ? Subsets2[Partition] >> i & 1
                    : M.Subsets == 3 ? int(Subsets3[Partition] >> (2 * i) & 3)
                                     : 0;
    auto Anchor = [&](int i) {
        return i == 0 || (M.Subsets == 2 && i == Anchor2[Partition]) ||
               (M.Subsets == 3 && (i == Anchor3Second[Partition] || i == Anchor3Third[Partition]));
    };
    int First[16], Second[16] = {};
    for (int i = 0; i < 16; ++i)
        First[i] = In.Take(M.IndexBits - Anchor(i));
    if (M.SecondIndexBits)
        for (int i = 0; i < 16; ++i)
            Second[i] = In.Take(M.SecondIndexBits - (i == 0));

    // With two index sets the colour takes the first and alpha the second,
    // unless the selector bit swaps them.
    const bool Two = M.SecondIndexBits > 0;
    const int* ColourIndex = Two && Selector ? Second : First;
    const int* AlphaIndex = Two && !Selector ? Second : First;
    const int ColourIndexBits = Two && Selector ? M.SecondIndexBits : M.IndexBits;
    const int AlphaIndexBits = Two && !Selector ? M.SecondIndexBits : M.IndexBits;
    for (int i = 0; i < 16; ++i) {
        const int* Lo = E[2 * Subset[i]];
        const int* Hi = E[2 * Subset[i] + 1];
        quint8* P = Pixels + 4 * i;
        for (int c = 0; c < 3; ++c)
            P[c] = quint8(Interpolate(Lo[c], Hi[c], ColourIndex[i], ColourIndexBits));
        P[3] = quint8(Interpolate(Lo[3], Hi[3], AlphaIndex[i], AlphaIndexBits));
        if (Rotation) std::swap(P[3], P[Rotation - 1]); // alpha was stored as R, G or B
    }
}

void DecodeBC7(const quint8* Data, int Width, int Height, quint8* Rgba) {
    const int BlocksX = (Width + 3) / 4, BlocksY = (Height + 3) / 4;
    quint8 Pixels[64];
    for (int by = 0; by < BlocksY; ++by)
        for (int bx = 0; bx < BlocksX; ++bx) {
            DecodeBC7Block(Data + (qint64(by) * BlocksX + bx) * 16, Pixels);
            const int Columns = qMin(4, Width - bx * 4);
            for (int r = 0; r < 4 && by * 4 + r < Height; ++r)
                std::memcpy(Rgba + ((qint64(by) * 4 + r) * Width + qint64(bx) * 4) * 4,
                            Pixels + ptrdiff_t(r) * 16, size_t(Columns) * 4);
        }
}
