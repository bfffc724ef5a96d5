/*
 * These are lookups on TPixelFormat: a display name, whether the format is a 4x4 block format, and
 * bits per uncompressed pixel. PixelDataSize combines the last two into the byte count that
 * TMultiImage::Size reports. Block formats are sized by whole blocks; all others use BitsPerPixel,
 * which gives 0 for a block format or Unknown.
 */
#include "core/imaging/PixelFormat.h"

// Each listed format's name is its enumerator spelled the same way.
QString PixelFormatName(TPixelFormat Format) {
    switch (Format) {
    case TPixelFormat::DXT1:
        return QStringLiteral("DXT1");
    case TPixelFormat::DXT3:
        return QStringLiteral("DXT3");
    case TPixelFormat::DXT5:
        return QStringLiteral("DXT5");
    case TPixelFormat::ATI1:
        return QStringLiteral("ATI1");
    case TPixelFormat::ATI2:
        return QStringLiteral("ATI2");
    case TPixelFormat::A8R8G8B8:
        return QStringLiteral("A8R8G8B8");
    case TPixelFormat::X8R8G8B8:
        return QStringLiteral("X8R8G8B8");
    case TPixelFormat::A8B8G8R8:
        return QStringLiteral("A8B8G8R8");
    case TPixelFormat::X8B8G8R8:
        return QStringLiteral("X8B8G8R8");
    case TPixelFormat::R8G8B8:
        return QStringLiteral("R8G8B8");
    case TPixelFormat::R5G6B5:
        return QStringLiteral("R5G6B5");
    case TPixelFormat::A1R5G5B5:
        return QStringLiteral("A1R5G5B5");
    case TPixelFormat::X1R5G5B5:
        return QStringLiteral("X1R5G5B5");
    case TPixelFormat::A4R4G4B4:
        return QStringLiteral("A4R4G4B4");
    case TPixelFormat::L8:
        return QStringLiteral("L8");
    case TPixelFormat::A8L8:
        return QStringLiteral("A8L8");
    case TPixelFormat::A8:
        return QStringLiteral("A8");
    case TPixelFormat::P8:
        return QStringLiteral("P8");
    case TPixelFormat::BC4:
        return QStringLiteral("BC4");
    case TPixelFormat::BC4_SNORM:
        return QStringLiteral("BC4_SNORM");
    case TPixelFormat::BC5:
        return QStringLiteral("BC5");
    case TPixelFormat::BC5_SNORM:
        return QStringLiteral("BC5_SNORM");
    case TPixelFormat::BC6H_UF16:
        return QStringLiteral("BC6H_UF16");
    case TPixelFormat::BC6H_SF16:
        return QStringLiteral("BC6H_SF16");
    case TPixelFormat::BC6H_TYPELESS:
        return QStringLiteral("BC6H_TYPELESS");
    case TPixelFormat::BC7:
        return QStringLiteral("BC7");
    case TPixelFormat::R8G8B8A8:
        return QStringLiteral("R8G8B8A8");
    case TPixelFormat::B8G8R8A8:
        return QStringLiteral("B8G8R8A8");
    case TPixelFormat::B8G8R8X8:
        return QStringLiteral("B8G8R8X8");
    case TPixelFormat::B5G6R5:
        return QStringLiteral("B5G6R5");
    case TPixelFormat::B5G5R5A1:
        return QStringLiteral("B5G5R5A1");
    case TPixelFormat::B4G4R4A4:
        return QStringLiteral("B4G4R4A4");
    case TPixelFormat::R8G8:
        return QStringLiteral("R8G8");
    case TPixelFormat::R8:
        return QStringLiteral("R8");
    // Unknown, and any value outside the enumeration, falls through to the shared "Unknown" below.
    case TPixelFormat::Unknown:
        break;
    }
    return QStringLiteral("Unknown");
}

// BC6H and BC7 are included even though BC6H is not decoded, so a texture's size is still reported
// correctly.
bool IsBlockFormat(TPixelFormat Format) {
    switch (Format) {
    case TPixelFormat::DXT1:
    case TPixelFormat::DXT3:
    case TPixelFormat::DXT5:
    case TPixelFormat::ATI1:
    case TPixelFormat::ATI2:
    case TPixelFormat::BC4:
    case TPixelFormat::BC4_SNORM:
    case TPixelFormat::BC5:
    case TPixelFormat::BC5_SNORM:
    case TPixelFormat::BC6H_UF16:
    case TPixelFormat::BC6H_SF16:
    case TPixelFormat::BC6H_TYPELESS:
    case TPixelFormat::BC7:
        return true;
    // Every other format, Unknown included, is sized per pixel.
    default:
        return false;
    }
}

int BitsPerPixel(TPixelFormat Format) {
    switch (Format) {
    case TPixelFormat::A8R8G8B8:
    case TPixelFormat::X8R8G8B8:
    case TPixelFormat::A8B8G8R8:
    case TPixelFormat::X8B8G8R8:
    case TPixelFormat::R8G8B8A8:
    case TPixelFormat::B8G8R8A8:
    case TPixelFormat::B8G8R8X8:
        // Each of these takes four bytes, whether the fourth byte holds alpha or padding.
        return 32;
    case TPixelFormat::R8G8B8:
        // Only R8G8B8 packs three bytes per pixel.
        return 24;
    case TPixelFormat::R5G6B5:
    case TPixelFormat::A1R5G5B5:
    case TPixelFormat::X1R5G5B5:
    case TPixelFormat::A4R4G4B4:
    case TPixelFormat::A8L8:
    case TPixelFormat::B5G6R5:
    case TPixelFormat::B5G5R5A1:
    case TPixelFormat::B4G4R4A4:
    case TPixelFormat::R8G8:
        // These sixteen-bit formats include the two-channel A8L8 and R8G8 as well as the packed 5-
        // and 4-bit colour formats.
        return 16;
    case TPixelFormat::L8:
    case TPixelFormat::A8:
    case TPixelFormat::P8:
    case TPixelFormat::R8:
        // P8 counts only its 8-bit index per pixel; any palette is not included.
        return 8;
    // Block formats and Unknown get 0, so a per-pixel size for them comes out 0.
    default:
        return 0;
    }
}

qint64 PixelDataSize(TPixelFormat Format, qint64 Width, qint64 Height) {
    if (IsBlockFormat(Format)) {
        // DXT1, ATI1 and both BC4 variants use 8-byte blocks; every other block format uses 16.
        const bool Half = Format == TPixelFormat::DXT1 || Format == TPixelFormat::ATI1 ||
                          Format == TPixelFormat::BC4 || Format == TPixelFormat::BC4_SNORM;
        const qint64 BlockBytes = Half ? 8 : 16;
        // Each side rounds up to whole blocks, with at least one. A 10x6 DXT5 image is 3*2*16 = 96
        // bytes, and a 1x1 or even 0x0 DXT1 image is 8 bytes.
        return qMax<qint64>(1, (Width + 3) / 4) * qMax<qint64>(1, (Height + 3) / 4) * BlockBytes;
    }
    // The bit count is converted to bytes. For example, a 5x3 R8G8B8 image is 360 bits, or 45
    // bytes.
    return (Width * Height * BitsPerPixel(Format) + 7) / 8;
}
