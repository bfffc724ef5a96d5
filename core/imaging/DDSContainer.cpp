/*
 * Reads a DDS file's header into a layout that lists where each surface lies, then decodes one
 * surface at a time into an RGBA8888 QImage. ParseDDS picks the pixel format from the DX10
 * header's DXGI number, a legacy FourCC or the legacy channel masks, bounds the sizes, counts
 * slices and mipmap levels, and checks that every surface fits in the bytes. DecodeDDSSurface
 * reads at the offsets and lengths that ParseDDS recorded, so it expects a layout that ParseDDS
 * accepted for the same bytes. DXT blocks go to libsquish, BC4, BC5 and BC7 to local decoders, and
 * every other format to the mask decoder, which reads the Bits and Masks that SetMasks filled in.
 */
#include "core/imaging/DDSContainer.h"

#include "core/imaging/BC7Decode.h"
#include "core/imaging/DxgiNames.h"

#include <QtEndian>
#include <bit>
#include <cstring>
#include <squish.h>

namespace {

// Header fields, as byte positions in the file (after the 4-byte magic).
constexpr int HeaderSize = 128;
// The DX10 header follows the 128-byte header, so its pixel data starts at byte 148.
constexpr int Dx10HeaderSize = 20;
// Only with this flag does the header's mipmap count field count; without it a single level is
// read.
constexpr quint32 FlagMipMapCount = 0x20000;
constexpr quint32 PfAlphaPixels = 0x1, PfAlpha = 0x2, PfFourCC = 0x4, PfRGB = 0x40,
                  PfLuminance = 0x20000;
// Caps2AllFaces holds all six face bits, and a cube map must set every one of them.
constexpr quint32 Caps2CubeMap = 0x200, Caps2AllFaces = 0xFC00, Caps2Volume = 0x200000;
// DX10 header fields.
constexpr quint32 Dx10Texture3D = 4, Dx10MiscCube = 0x4;
// Largest side and most 2D slices (cube faces counted) accepted, as
// Direct3D's own limits.
constexpr int MaxSide = 16384;
// Bounds the slice count before it becomes an int: a cube array of 341 gives 2046 slices and
// passes, one of 342 gives 2052 and is refused.
constexpr quint64 MaxSlices = 2048;

// Little-endian read at At; the size checks in ParseDDS come before every read, 128 bytes for the
// header and 148 with DX10.
quint32 U32(const QByteArray& B, int At) {
    return qFromLittleEndian<quint32>(B.constData() + At);
}

// Puts the first character in the lowest byte, so U32 of the file's four bytes "DXT1" equals
// FourCC("DXT1").
constexpr quint32 FourCC(const char (&S)[5]) {
    return quint32(quint8(S[0])) | quint32(quint8(S[1])) << 8 | quint32(quint8(S[2])) << 16 |
           quint32(quint8(S[3])) << 24;
}

// One uncompressed layout: its bits per pixel and the mask of each channel within a pixel.
struct TMaskFormat {
    TPixelFormat Format;
    int Bits;
    quint32 R, G, B, A;
    bool DxgiOnly = false; // not told from a legacy header's masks
};

// Order counts: FromMasks returns the first legacy entry that matches, and SetMasks copies the
// first entry of a format.
const TMaskFormat MaskFormats[] = {
    {TPixelFormat::A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
    {TPixelFormat::X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0},
    {TPixelFormat::A8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
    {TPixelFormat::X8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0},
    {TPixelFormat::R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0},
    {TPixelFormat::R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0},
    {TPixelFormat::A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
    {TPixelFormat::X1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0},
    {TPixelFormat::A4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0xF000},
    {TPixelFormat::L8, 8, 0xFF, 0, 0, 0},
    {TPixelFormat::A8L8, 16, 0xFF, 0, 0, 0xFF00},
    {TPixelFormat::A8, 8, 0, 0, 0, 0xFF},
    // DXGI names count channels from the lowest bit, Direct3D 9 names from the
    // highest: B8G8R8A8 is A8R8G8B8's layout.
    {TPixelFormat::R8G8B8A8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000, true},
    {TPixelFormat::B8G8R8A8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000, true},
    {TPixelFormat::B8G8R8X8, 32, 0xFF0000, 0xFF00, 0xFF, 0, true},
    {TPixelFormat::B5G6R5, 16, 0xF800, 0x7E0, 0x1F, 0, true},
    {TPixelFormat::B5G5R5A1, 16, 0x7C00, 0x3E0, 0x1F, 0x8000, true},
    {TPixelFormat::B4G4R4A4, 16, 0xF00, 0xF0, 0xF, 0xF000, true},
    {TPixelFormat::R8G8, 16, 0xFF, 0xFF00, 0, 0, true},
    {TPixelFormat::R8, 8, 0xFF, 0, 0, 0, true}, // grey, as BC4 shows one channel
};

// R8 counts as grey, so its one channel is repeated into G and B.
bool IsLuminance(TPixelFormat F) {
    return F == TPixelFormat::L8 || F == TPixelFormat::A8L8 || F == TPixelFormat::R8;
}

// Fills in L's format, bit count and masks from the table; false for a format with no entry, such
// as a block format.
bool SetMasks(TDDSLayout& L, TPixelFormat Format) {
    for (const TMaskFormat& M : MaskFormats)
        if (M.Format == Format) {
            L.Format = Format;
            L.Bits = M.Bits;
            L.Masks[0] = M.R, L.Masks[1] = M.G, L.Masks[2] = M.B, L.Masks[3] = M.A;
            L.Luminance = IsLuminance(Format);
            return true;
        }
    return false;
}

// The DXGI formats decoded, or only named; sRGB variants decode as stored,
// as a preview of the data, and typeless ones as their UNORM kin.
TPixelFormat FromDxgi(quint32 Dxgi) {
    // Maps a DX10 header's DXGI number to a decoded format; Unknown makes ParseDDS refuse the
    // file, with the format named for display.
    switch (Dxgi) {
    case 70: // BC1_TYPELESS, BC1_UNORM, BC1_UNORM_SRGB
    case 71:
    case 72:
        return TPixelFormat::DXT1;
    case 73: // BC2
    case 74:
    case 75:
        return TPixelFormat::DXT3;
    case 76: // BC3
    case 77:
    case 78:
        return TPixelFormat::DXT5;
    case 79: // BC4_TYPELESS, BC4_UNORM
    case 80:
        return TPixelFormat::BC4;
    case 81:
        return TPixelFormat::BC4_SNORM;
    case 82: // BC5_TYPELESS, BC5_UNORM
    case 83:
        return TPixelFormat::BC5;
    case 84:
        return TPixelFormat::BC5_SNORM;
    case 94:
        return TPixelFormat::BC6H_TYPELESS;
    case 95:
        return TPixelFormat::BC6H_UF16;
    case 96:
        return TPixelFormat::BC6H_SF16;
    case 97: // BC7_TYPELESS, BC7_UNORM, BC7_UNORM_SRGB
    case 98:
    case 99:
        return TPixelFormat::BC7;
    case 27: // R8G8B8A8_TYPELESS, _UNORM, _UNORM_SRGB
    case 28:
    case 29:
        return TPixelFormat::R8G8B8A8;
    case 87: // B8G8R8A8_UNORM, _TYPELESS, _UNORM_SRGB
    case 90:
    case 91:
        return TPixelFormat::B8G8R8A8;
    case 88: // B8G8R8X8_UNORM, _TYPELESS, _UNORM_SRGB
    case 92:
    case 93:
        return TPixelFormat::B8G8R8X8;
    case 85:
        return TPixelFormat::B5G6R5;
    case 86:
        return TPixelFormat::B5G5R5A1;
    case 115:
        return TPixelFormat::B4G4R4A4;
    case 49:
        return TPixelFormat::R8G8;
    case 61:
        return TPixelFormat::R8;
    case 65:
        return TPixelFormat::A8;
    default:
        return TPixelFormat::Unknown;
    }
}

// DXT2 and DXT4 hold premultiplied alpha; they decode as DXT3 and DXT5, showing the stored values
// as they are.
TPixelFormat FromFourCC(quint32 Code) {
    if (Code == FourCC("DXT1")) return TPixelFormat::DXT1;
    if (Code == FourCC("DXT2") || Code == FourCC("DXT3")) return TPixelFormat::DXT3;
    if (Code == FourCC("DXT4") || Code == FourCC("DXT5")) return TPixelFormat::DXT5;
    if (Code == FourCC("ATI1") || Code == FourCC("BC4U")) return TPixelFormat::ATI1;
    if (Code == FourCC("ATI2") || Code == FourCC("BC5U")) return TPixelFormat::ATI2;
    return TPixelFormat::Unknown;
}

// The format whose masks the header gives; masks must match the bit count.
bool FromMasks(TDDSLayout& L, quint32 Flags, int Bits, const quint32 (&M)[4], QString& Error) {
    // Only whole bytes per pixel are accepted, as DecodeMasks copies Bits / 8 bytes for each
    // pixel.
    if (Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) {
        Error = QStringLiteral("unsupported bit count %1").arg(Bits);
        return false;
    }
    // The largest value of Bits bits, such as 0xFFFF for 16; a mask above it names bits the pixel
    // does not have.
    const quint64 Limit = Bits == 32 ? 0xFFFFFFFFull : (1ull << Bits) - 1;
    for (quint32 Mask : M)
        if (Mask > Limit) {
            Error = QStringLiteral("channel masks do not fit %1 bits per pixel").arg(Bits);
            return false;
        }
    // The alpha mask counts only when a flag says there is alpha; otherwise it is compared as 0,
    // so such a header with a stray alpha mask still matches an X format.
    const bool HasAlpha = Flags & (PfAlphaPixels | PfAlpha);
    for (const TMaskFormat& F : MaskFormats) {
        // DXGI-only entries share masks with legacy ones (B8G8R8A8 with A8R8G8B8), so skipping
        // them makes a legacy header always get its legacy name.
        if (F.Bits != Bits || F.DxgiOnly) continue;
        const bool Lum = IsLuminance(F.Format);
        // The luminance flag must agree, so L8 and R5-style colour layouts are never confused.
        if (Lum != bool(Flags & PfLuminance)) continue;
        // A8 is chosen exactly when the alpha flag is set without the RGB or luminance flags; no
        // other entry matches such a header.
        if ((F.Format == TPixelFormat::A8) !=
            ((Flags & PfAlpha) && !(Flags & (PfRGB | PfLuminance))))
            continue;
        const quint32 A = HasAlpha ? M[3] : 0;
        // For luminance the file's G and B masks are not compared, since the table holds 0 for
        // them.
        if (F.R == M[0] && F.G == (Lum ? 0 : M[1]) && F.B == (Lum ? 0 : M[2]) && F.A == A)
            return SetMasks(L, F.Format);
    }
    Error = QStringLiteral("unsupported channel masks");
    return false;
}

// The 16 3-bit indices after a BC4-style block's endpoints, each to its value.
void TakeIndices(const quint8* Block, const int (&V)[8], quint8 Out[16]) {
    // The 48 index bits sit in bytes 2 to 7, little-endian; pixel i uses bits 3i to 3i+2.
    quint64 Bits = 0;
    for (int i = 0; i < 6; ++i)
        Bits |= quint64(Block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        Out[i] = quint8(V[(Bits >> (3 * i)) & 7]);
}

// BC4-style block: two endpoints and 3-bit indices into 8 interpolated values.
void DecodeAlphaBlock(const quint8* Block, quint8 Out[16]) {
    // With A0 > A1 six values lie between the endpoints, otherwise four plus 0 and 255. Example:
    // A0 200, A1 60 gives V[2] = (1200 + 60 + 3) / 7 = 180.
    const int A0 = Block[0], A1 = Block[1];
    int V[8] = {A0, A1};
    if (A0 > A1)
        for (int i = 1; i < 7; ++i)
            V[i + 1] = ((7 - i) * A0 + i * A1 + 3) / 7;
    else {
        for (int i = 1; i < 5; ++i)
            V[i + 1] = ((5 - i) * A0 + i * A1 + 2) / 5;
        V[6] = 0;
        V[7] = 255;
    }
    TakeIndices(Block, V, Out);
}

// The same with signed endpoints, -127 to 127 (-128 read as -127), each
// value shown as a byte from 0 (-1.0) to 255 (1.0).
void DecodeSignedAlphaBlock(const quint8* Block, quint8 Out[16]) {
    // -128 counts as -127, so both ends of the range are symmetric.
    const int S0 = qMax(-127, int(qint8(Block[0]))), S1 = qMax(-127, int(qint8(Block[1])));
    double S[8] = {double(S0), double(S1)};
    if (S0 > S1)
        for (int i = 1; i < 7; ++i)
            S[i + 1] = ((7 - i) * S0 + i * S1) / 7.0;
    else {
        for (int i = 1; i < 5; ++i)
            S[i + 1] = ((5 - i) * S0 + i * S1) / 5.0;
        S[6] = -127;
        S[7] = 127;
    }
    int V[8];
    // Maps -127..127 onto 0..255: -127 gives 0, 0 gives qRound(127.5) = 128, and 127 gives 255.
    for (int i = 0; i < 8; ++i)
        V[i] = qRound((S[i] + 127) * 255 / 254);
    TakeIndices(Block, V, Out);
}

void DecodeBc45(const quint8* Data, int W, int H, bool Two, bool Signed, quint8* Rgba) {
    const auto Decode = Signed ? DecodeSignedAlphaBlock : DecodeAlphaBlock;
    // A BC4 block is 8 bytes; a BC5 block is 16, its red half first and its green half second.
    const int BlocksX = (W + 3) / 4, BlocksY = (H + 3) / 4, Step = Two ? 16 : 8;
    for (int by = 0; by < BlocksY; ++by)
        for (int bx = 0; bx < BlocksX; ++bx) {
            const quint8* Block = Data + (qint64(by) * BlocksX + bx) * Step;
            quint8 R[16], G[16];
            Decode(Block, R);
            if (Two) Decode(Block + 8, G);
            for (int i = 0; i < 16; ++i) {
                const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Pixels of edge blocks outside the picture are dropped: with W 6, the second
                // column of blocks writes only x 4 and 5.
                if (x >= W || y >= H) continue;
                quint8* P = Rgba + (qint64(y) * W + x) * 4;
                if (Two) { // a normal map: x and y stored, z rebuilt
                    // Red and green are read as -1..1 and blue is rebuilt as sqrt(1 - x² - y²),
                    // clamped at 0. Example: R = G = 128 gives x and y near 0.004 and blue 255.
                    const double Nx = R[i] / 127.5 - 1, Ny = G[i] / 127.5 - 1;
                    const double Nz = std::sqrt(qMax(0.0, 1 - Nx * Nx - Ny * Ny));
                    P[0] = R[i], P[1] = G[i], P[2] = quint8(qRound((Nz + 1) * 127.5)), P[3] = 255;
                } else {
                    P[0] = P[1] = P[2] = R[i];
                    P[3] = 255;
                }
            }
        }
}

// Scales a channel of Bits bits to 8 bits.
struct TChannel {
    // Shift is the mask's lowest set bit and Max the mask shifted down to it; for 0x7E0, Shift is
    // 5 and Max is 63.
    quint32 Mask = 0;
    int Shift = 0;
    quint32 Max = 0;
    explicit TChannel(quint32 M) : Mask(M) {
        if (!M) return;
        Shift = std::countr_zero(M);
        Max = M >> Shift;
    }
    quint8 Get(quint32 Pixel, quint8 Default) const {
        // A channel without a mask gives Default: 0 for colour, 255 (opaque) for alpha.
        if (!Mask) return Default;
        // Scales with rounding: a 5-bit value of 16 gives (4080 + 15) / 31 = 132, and 31 gives
        // 255.
        return quint8((((Pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
    }
};

void DecodeMasks(const quint8* Data, int W, int H, const TDDSLayout& L, quint8* Rgba) {
    const TChannel R(L.Masks[0]), G(L.Masks[1]), B(L.Masks[2]), A(L.Masks[3]);
    // Between 1 and 4 bytes per pixel, copied into the low bytes of Pixel.
    const int Bytes = L.Bits / 8;
    const qint64 Count = qint64(W) * H;
    for (qint64 i = 0; i < Count; ++i) {
        quint32 Pixel = 0;
        std::memcpy(&Pixel, Data + i * Bytes, size_t(Bytes)); // little-endian hosts
        quint8* P = Rgba + i * 4;
        P[0] = R.Get(Pixel, 0);
        // Grey layouts repeat the R value into G and B.
        P[1] = L.Luminance ? P[0] : G.Get(Pixel, 0);
        P[2] = L.Luminance ? P[0] : B.Get(Pixel, 0);
        P[3] = A.Get(Pixel, 255);
    }
}

// DXT blocks through libsquish. Its whole-image call spreads the blocks
// over OpenMP threads, which pays for a large surface; for small ones (an
// icon, a low mipmap level) the threads' start and their spinning after it
// cost many times the decoding, so those are decoded block by block here.
void DecodeDxt(const quint8* Data, int W, int H, int Flags, quint8* Rgba) {
    // 65536 pixels: a 512x512 surface goes to the whole-image call, a 128x128 one is decoded block
    // by block.
    constexpr int Threaded = 256 * 256;
    if (qint64(W) * H >= Threaded) {
        squish::DecompressImage(Rgba, W, H, Data, Flags);
        return;
    }
    const int BlocksX = (W + 3) / 4, BlocksY = (H + 3) / 4;
    // DXT1 blocks are 8 bytes, DXT3 and DXT5 blocks 16.
    const int Step = Flags & squish::kDxt1 ? 8 : 16;
    quint8 Block[64];
    for (int by = 0; by < BlocksY; ++by)
        for (int bx = 0; bx < BlocksX; ++bx) {
            // Decompress writes the block's 16 pixels as RGBA into Block, four pixels (16 bytes) a
            // row.
            squish::Decompress(Block, Data + (qint64(by) * BlocksX + bx) * Step, Flags);
            // The width of an edge block: with W 10 and bx 2, only 2 columns are copied.
            const int Columns = qMin(4, W - bx * 4);
            for (int r = 0; r < 4 && by * 4 + r < H; ++r) {
                quint8* Row = Rgba + ((qint64(by) * 4 + r) * W + qint64(bx) * 4) * 4;
                const quint8* From = Block + ptrdiff_t(r) * 16;
                if (Columns == 4)
                    std::memcpy(Row, From, 16); // a whole row: inlined
                else
                    std::memcpy(Row, From, size_t(Columns) * 4);
            }
        }
}

} // namespace

// Checks the magic alone; ParseDDS checks the rest.
bool IsDDS(const QByteArray& Bytes) {
    return Bytes.startsWith("DDS ");
}

// Long on purpose: the header's fields are checked one after another, in
// the order a file holds them, each refusal naming its field.
bool ParseDDS(const QByteArray& Bytes, TDDSLayout& L, QString& Error) {
    // Resetting L keeps nothing from an earlier parse; on refusal only the fields set before it
    // remain, such as Named.
    L = TDDSLayout();
    if (!IsDDS(Bytes) || Bytes.size() < HeaderSize) {
        Error = QStringLiteral("truncated DDS header");
        return false;
    }
    // The header's own size field must be 124 and its pixel format's size field 32.
    if (U32(Bytes, 4) != 124 || U32(Bytes, 76) != 32) {
        Error = QStringLiteral("bad DDS header size");
        return false;
    }
    const quint32 Flags = U32(Bytes, 8);
    const quint32 Height = U32(Bytes, 12), Width = U32(Bytes, 16);
    const quint32 Caps2 = U32(Bytes, 112);
    const quint32 PfFlags = U32(Bytes, 80), Code = U32(Bytes, 84);
    // Zero sides and sides over 16384 are refused, which keeps the int casts and later allocations
    // bounded.
    if (Width == 0 || Height == 0 || Width > MaxSide || Height > MaxSide) {
        Error = QStringLiteral("unsupported dimensions %1x%2").arg(Width).arg(Height);
        return false;
    }
    if (Caps2 & Caps2Volume) {
        Error = QStringLiteral("volume textures are not supported");
        return false;
    }
    qint64 DataStart = HeaderSize;
    int Faces = 1, Slices = 1;
    if ((Caps2 & Caps2CubeMap)) {
        if ((Caps2 & Caps2AllFaces) != Caps2AllFaces) {
            Error = QStringLiteral("a cube map with missing faces");
            return false;
        }
        Faces = 6;
    }
    // A DX10 header takes precedence over the legacy pixel format once its FourCC is present.
    if ((PfFlags & PfFourCC) && Code == FourCC("DX10")) {
        if (Bytes.size() < HeaderSize + Dx10HeaderSize) {
            Error = QStringLiteral("truncated DX10 header: %1 bytes, %2 needed")
                        .arg(Bytes.size())
                        .arg(HeaderSize + Dx10HeaderSize);
            return false;
        }
        DataStart += Dx10HeaderSize;
        // The last field, miscFlags2, tells only how alpha is meant, which
        // the preview shows alike.
        const quint32 Dxgi = U32(Bytes, 128), Dimension = U32(Bytes, 132), Misc = U32(Bytes, 136),
                      ArraySize = U32(Bytes, 140);
        if (Dimension == Dx10Texture3D) {
            Error = QStringLiteral("volume textures are not supported");
            return false;
        }
        L.Format = FromDxgi(Dxgi);
        if (L.Format == TPixelFormat::Unknown) {
            const QString Name = DxgiFormatName(Dxgi), Number = QStringLiteral("DXGI %1").arg(Dxgi);
            L.Named = Name.isEmpty() ? Number : Name + QStringLiteral(" (") + Number + u')';
            L.NamedWidth = int(Width);
            L.NamedHeight = int(Height);
            Error = QStringLiteral("unsupported format ") + L.Named;
            return false;
        }
        // The DX10 cube flag makes six faces even when the Caps2 cube bits are clear.
        if (Misc & Dx10MiscCube) Faces = 6;
        // An array's slices follow one another, each a cube's six faces
        // when it is one; some writers leave a size of 0 for one slice.
        const quint64 Count = quint64(qMax(1u, ArraySize)) * Faces;
        if (Count > MaxSlices) {
            Error = QStringLiteral("an array of %1 slices, more than %2").arg(Count).arg(MaxSlices);
            return false;
        }
        Slices = int(qMax(1u, ArraySize));
        // Uncompressed DXGI formats need their masks set, as DecodeMasks reads them.
        if (!IsBlockFormat(L.Format)) SetMasks(L, L.Format);
    } else if (PfFlags & PfFourCC) {
        L.Format = FromFourCC(Code);
        if (L.Format == TPixelFormat::Unknown) {
            // The four code bytes shown as Latin-1, such as "FourCC ETC1".
            L.Named = QStringLiteral("FourCC ") + QString::fromLatin1(Bytes.mid(84, 4));
            L.NamedWidth = int(Width);
            L.NamedHeight = int(Height);
            Error = QStringLiteral("unsupported compression %1")
                        .arg(QString::fromLatin1(Bytes.mid(84, 4)));
            return false;
        }
    } else {
        const quint32 Masks[4] = {U32(Bytes, 92), U32(Bytes, 96), U32(Bytes, 100), U32(Bytes, 104)};
        if (!FromMasks(L, PfFlags, int(U32(Bytes, 88)), Masks, Error)) return false;
    }

    int Levels = 1;
    // A count of 0 or 1 means a single level.
    if ((Flags & FlagMipMapCount) && U32(Bytes, 28) > 1) {
        const quint32 Count = U32(Bytes, 28);
        // One level per bit of the larger side: 256 allows 9 levels, 256 down to 1.
        const int MaxLevels = std::bit_width(qMax(Width, Height));
        if (Count > quint32(MaxLevels)) {
            Error = QStringLiteral("%1 mipmap levels, more than %2x%3 allows")
                        .arg(Count)
                        .arg(Width)
                        .arg(Height);
            return false;
        }
        Levels = int(Count);
    }
    // Every surface's size in 64 bits, checked against the bytes present
    // before anything is allocated.
    qint64 At = DataStart;
    // Surfaces follow the file's order: each slice or face with all its levels, largest first.
    for (int f = 0; f < Slices * Faces; ++f)
        for (int l = 0; l < Levels; ++l) {
            // Each level halves the sides, rounding down but never below 1: 10x3 at level 2 is
            // 2x1.
            const int W = qMax(1u, Width >> l), H = qMax(1u, Height >> l);
            const qint64 Length = PixelDataSize(L.Format, W, H);
            if (At + Length > Bytes.size()) {
                Error = QStringLiteral("truncated data: %1 bytes needed, %2 present")
                            .arg(At + Length)
                            .arg(Bytes.size());
                // A refused layout lists no surfaces, not even the ones checked before the
                // shortfall.
                L.Surfaces.clear();
                return false;
            }
            L.Surfaces.push_back(TDDSSurface{W, H, At, Length});
            At += Length;
        }
    return true;
}

QImage DecodeDDSSurface(const QByteArray& Bytes, const TDDSLayout& L, const TDDSSurface& S,
                        QString* Error) {
    // BC6H layouts parse and are named, but no pixels are made for them.
    if (L.Format == TPixelFormat::BC6H_UF16 || L.Format == TPixelFormat::BC6H_SF16 ||
        L.Format == TPixelFormat::BC6H_TYPELESS) {
        // Named for the information bar, but its half floats would need tone
        // mapping to be shown: no pixels rather than wrong ones.
        if (Error)
            *Error = PixelFormatName(L.Format) + QStringLiteral(" (HDR) pictures are not decoded");
        return {};
    }
    QImage Image(S.Width, S.Height, QImage::Format_RGBA8888);
    // A null image, such as one whose allocation failed, is returned without setting Error.
    if (Image.isNull()) return Image;
    auto* Out = Image.bits();
    // S.Offset and S.Length were checked against Bytes by ParseDDS, so a surface from that parse
    // lies inside the buffer.
    const auto* In = reinterpret_cast<const quint8*>(Bytes.constData() + S.Offset);
    switch (L.Format) {
    case TPixelFormat::DXT1:
        DecodeDxt(In, S.Width, S.Height, squish::kDxt1, Out);
        break;
    case TPixelFormat::DXT3:
        DecodeDxt(In, S.Width, S.Height, squish::kDxt3, Out);
        break;
    case TPixelFormat::DXT5:
        DecodeDxt(In, S.Width, S.Height, squish::kDxt5, Out);
        break;
    case TPixelFormat::ATI1:
    case TPixelFormat::BC4:
        DecodeBc45(In, S.Width, S.Height, false, false, Out);
        break;
    case TPixelFormat::ATI2:
    case TPixelFormat::BC5:
        DecodeBc45(In, S.Width, S.Height, true, false, Out);
        break;
    case TPixelFormat::BC4_SNORM:
    case TPixelFormat::BC5_SNORM:
        // BC5_SNORM takes the two-channel path, BC4_SNORM the one-channel path.
        DecodeBc45(In, S.Width, S.Height, L.Format == TPixelFormat::BC5_SNORM, true, Out);
        break;
    case TPixelFormat::BC7:
        DecodeBC7(In, S.Width, S.Height, Out);
        break;
    default:
        // Every other format is read through the Bits and Masks that SetMasks or FromMasks stored.
        DecodeMasks(In, S.Width, S.Height, L, Out);
        break;
    }
    return Image;
}
