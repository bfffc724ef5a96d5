#pragma once

#include <QString>

// Pixel formats of the images the decoder reads, named in the Direct3D way;
// those only a DX10 header gives are named as DXGI names them.
enum class TPixelFormat {
    Unknown,
    DXT1,
    DXT3,
    DXT5,
    ATI1,
    ATI2,
    A8R8G8B8,
    X8R8G8B8,
    A8B8G8R8,
    X8B8G8R8,
    R8G8B8,
    R5G6B5,
    A1R5G5B5,
    X1R5G5B5,
    A4R4G4B4,
    L8,
    A8L8,
    A8,
    P8,
    BC4,
    BC4_SNORM,
    BC5,
    BC5_SNORM,
    BC6H_UF16, // named, not decoded
    BC6H_SF16,
    BC6H_TYPELESS,
    BC7,
    R8G8B8A8,
    B8G8R8A8,
    B8G8R8X8,
    B5G6R5,
    B5G5R5A1,
    B4G4R4A4,
    R8G8,
    R8,
};

QString PixelFormatName(TPixelFormat Format);

// Bytes that Width x Height pixels occupy in Format: whole 4x4 blocks for
// the block formats, Bits / 8 per pixel for the others.
qint64 PixelDataSize(TPixelFormat Format, qint64 Width, qint64 Height);

bool IsBlockFormat(TPixelFormat Format);
// Bits per pixel of an uncompressed format; 0 for block formats.
int BitsPerPixel(TPixelFormat Format);
