#pragma once

#include <QByteArray>
#include <QtGlobal>

// A texture of a "DX10" BA2 archive keeps its surfaces without a header:
// these give the header it is handed out with, and what its surfaces need.

// The header of a DDS file of Mips levels (0 counts as 1) of Width x
// Height in DxgiFormat, six faces when Cube: "DDS " and the 124-byte
// header, in the legacy form (a FourCC or channel masks) where the format
// has one, which every reader takes, and otherwise FourCC "DX10" with the
// 20-byte DX10 header after it.
QByteArray DdsHeaderFor(int Width, int Height, int Mips, quint32 DxgiFormat, bool Cube);
// Its size: 128 bytes, or 148 with the DX10 header.
qint64 DdsHeaderSize(quint32 DxgiFormat);

// The bytes those surfaces take, every level of every face, largest level
// first; -1 for a format whose layout is not known here.
qint64 DdsSurfacesSize(int Width, int Height, int Mips, quint32 DxgiFormat, bool Cube);
