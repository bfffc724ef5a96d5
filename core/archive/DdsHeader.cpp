#include "core/archive/DdsHeader.h"

#include <QtEndian>
#include <cstring>

namespace {

constexpr int HeaderSize = 128, Dx10HeaderSize = 20;
// Header flags.
constexpr quint32 FlagCaps = 0x1, FlagHeight = 0x2, FlagWidth = 0x4, FlagPitch = 0x8,
                  FlagPixelFormat = 0x1000, FlagMipMapCount = 0x20000, FlagLinearSize = 0x80000;
// Pixel format flags.
constexpr quint32 PfAlphaPixels = 0x1, PfAlpha = 0x2, PfFourCC = 0x4, PfRGB = 0x40,
                  PfLuminance = 0x20000;
constexpr quint32 CapsComplex = 0x8, CapsTexture = 0x1000, CapsMipMap = 0x400000;
// The cube map and all six of its faces.
constexpr quint32 Caps2Cube = 0x200 | 0xFC00;
constexpr quint32 Dx10Texture2D = 3, Dx10MiscCube = 0x4;

// Bytes per 4x4 block of a block format, or bits per pixel of another.
struct TDxgiLayout {
    quint32 First, Last;
    int BlockBytes, Bits;
};

const TDxgiLayout Layouts[] = {
    {1, 4, 0, 128},    // R32G32B32A32
    {5, 8, 0, 96},     // R32G32B32
    {9, 22, 0, 64},    // R16G16B16A16, R32G32, R32G8X24
    {23, 47, 0, 32},   // R10G10B10A2, R11G11B10, R8G8B8A8, R16G16, R32, R24G8
    {48, 59, 0, 16},   // R8G8, R16
    {60, 65, 0, 8},    // R8, A8
    {70, 72, 8, 0},    // BC1
    {73, 78, 16, 0},   // BC2, BC3
    {79, 81, 8, 0},    // BC4
    {82, 84, 16, 0},   // BC5
    {85, 86, 0, 16},   // B5G6R5, B5G5R5A1
    {87, 93, 0, 32},   // B8G8R8A8, B8G8R8X8, R10G10B10_XR_BIAS_A2
    {94, 99, 16, 0},   // BC6H, BC7
    {115, 115, 0, 16}, // B4G4R4A4
};

const TDxgiLayout* LayoutOf(quint32 Dxgi) {
    for (const TDxgiLayout& L : Layouts)
        if (Dxgi >= L.First && Dxgi <= L.Last) return &L;
    return nullptr;
}

// The legacy description of a format: a FourCC, or channel masks.
struct TLegacy {
    quint32 Dxgi;
    const char* FourCC;
    quint32 Flags;
    int Bits;
    quint32 R, G, B, A;
};

// sRGB and signed variants have no legacy form that keeps what they are.
const TLegacy Legacy[] = {
    {70, "DXT1", PfFourCC, 0, 0, 0, 0, 0},
    {71, "DXT1", PfFourCC, 0, 0, 0, 0, 0},
    {73, "DXT3", PfFourCC, 0, 0, 0, 0, 0},
    {74, "DXT3", PfFourCC, 0, 0, 0, 0, 0},
    {76, "DXT5", PfFourCC, 0, 0, 0, 0, 0},
    {77, "DXT5", PfFourCC, 0, 0, 0, 0, 0},
    {79, "ATI1", PfFourCC, 0, 0, 0, 0, 0},
    {80, "ATI1", PfFourCC, 0, 0, 0, 0, 0},
    {82, "ATI2", PfFourCC, 0, 0, 0, 0, 0},
    {83, "ATI2", PfFourCC, 0, 0, 0, 0, 0},
    {87, nullptr, PfRGB | PfAlphaPixels, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {88, nullptr, PfRGB, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {28, nullptr, PfRGB | PfAlphaPixels, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {85, nullptr, PfRGB, 16, 0xF800, 0x7E0, 0x1F, 0},
    {86, nullptr, PfRGB | PfAlphaPixels, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {115, nullptr, PfRGB | PfAlphaPixels, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {61, nullptr, PfLuminance, 8, 0xFF, 0, 0, 0},
    {65, nullptr, PfAlpha, 8, 0, 0, 0, 0xFF},
};

void Put32(QByteArray& B, int At, quint32 V) {
    qToLittleEndian<quint32>(V, B.data() + At);
}

// One level of one face; widths and heights below 1 count as 1.
qint64 LevelSize(const TDxgiLayout& L, qint64 Width, qint64 Height) {
    Width = qMax<qint64>(Width, 1);
    Height = qMax<qint64>(Height, 1);
    if (L.BlockBytes) return ((Width + 3) / 4) * ((Height + 3) / 4) * L.BlockBytes;
    return (Width * L.Bits + 7) / 8 * Height;
}

const TLegacy* LegacyOf(quint32 DxgiFormat) {
    for (const TLegacy& L : Legacy)
        if (L.Dxgi == DxgiFormat) return &L;
    return nullptr;
}

} // namespace

qint64 DdsHeaderSize(quint32 DxgiFormat) {
    return LegacyOf(DxgiFormat) ? HeaderSize : HeaderSize + Dx10HeaderSize;
}

QByteArray DdsHeaderFor(int Width, int Height, int Mips, quint32 DxgiFormat, bool Cube) {
    Mips = qMax(Mips, 1);
    const TLegacy* Old = LegacyOf(DxgiFormat);
    QByteArray B(DdsHeaderSize(DxgiFormat), '\0');
    std::memcpy(B.data(), "DDS ", 4);
    Put32(B, 4, 124);
    quint32 Flags = FlagCaps | FlagHeight | FlagWidth | FlagPixelFormat | FlagMipMapCount;
    quint32 Pitch = 0;
    if (const TDxgiLayout* L = LayoutOf(DxgiFormat)) {
        // A block format gives the top level's size, another its row's.
        Flags |= L->BlockBytes ? FlagLinearSize : FlagPitch;
        Pitch = quint32(L->BlockBytes ? LevelSize(*L, Width, Height)
                                      : (qint64(qMax(Width, 1)) * L->Bits + 7) / 8);
    }
    Put32(B, 8, Flags);
    Put32(B, 12, quint32(Height));
    Put32(B, 16, quint32(Width));
    Put32(B, 20, Pitch);
    Put32(B, 28, quint32(Mips));
    Put32(B, 76, 32); // the pixel format's own size
    if (Old) {
        Put32(B, 80, Old->Flags);
        if (Old->FourCC) std::memcpy(B.data() + 84, Old->FourCC, 4);
        Put32(B, 88, quint32(Old->Bits));
        Put32(B, 92, Old->R);
        Put32(B, 96, Old->G);
        Put32(B, 100, Old->B);
        Put32(B, 104, Old->A);
    } else {
        Put32(B, 80, PfFourCC);
        std::memcpy(B.data() + 84, "DX10", 4);
    }
    Put32(B, 108, CapsTexture | (Mips > 1 || Cube ? CapsComplex : 0) | (Mips > 1 ? CapsMipMap : 0));
    Put32(B, 112, Cube ? Caps2Cube : 0);
    if (!Old) {
        Put32(B, 128, DxgiFormat);
        Put32(B, 132, Dx10Texture2D);
        Put32(B, 136, Cube ? Dx10MiscCube : 0);
        Put32(B, 140, 1); // one texture, of six faces for a cube
    }
    return B;
}

qint64 DdsSurfacesSize(int Width, int Height, int Mips, quint32 DxgiFormat, bool Cube) {
    const TDxgiLayout* L = LayoutOf(DxgiFormat);
    if (!L) return -1;
    qint64 Total = 0;
    for (int i = 0; i < qMax(Mips, 1); ++i)
        Total += LevelSize(*L, qint64(Width) >> qMin(i, 62), qint64(Height) >> qMin(i, 62));
    return Cube ? Total * 6 : Total;
}
