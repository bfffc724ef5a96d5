#pragma once

#include <QtGlobal>

// BC7 blocks decoded by hand: libsquish stops at DXT5, and no library that
// Debian ships decodes BC7, so the preview carries its own small decoder.

// One 16-byte block to its 4x4 pixels, RGBA8 row by row (64 bytes). A block
// of the reserved mode (first byte 0) is transparent black.
void DecodeBC7Block(const quint8* Block, quint8* Pixels);

// Width x Height pixels from their blocks (row by row, 16 bytes each) into
// Rgba, Width * 4 bytes a row; pixels of edge blocks past the picture are
// dropped.
void DecodeBC7(const quint8* Data, int Width, int Height, quint8* Rgba);
