#pragma once

#include "core/imaging/PixelFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

// One surface of a DDS file: a mipmap level of a face.
struct TDDSSurface {
    int Width = 0;
    int Height = 0;
    qint64 Offset = 0; // of its data in the file
    qint64 Length = 0;
};

// What a DDS file holds, read from its header (and the DX10 header after it):
// the format, the channel masks of an uncompressed layout, and every surface
// slice by slice (array slices, each cube face one), each slice's levels
// largest first.
struct TDDSLayout {
    TPixelFormat Format = TPixelFormat::Unknown;
    int Bits = 0;                    // per pixel, uncompressed layouts
    quint32 Masks[4] = {0, 0, 0, 0}; // R, G, B, A
    bool Luminance = false;          // R mask is grey
    // The format as the header names it, kept when the file is refused for
    // it: "R16G16B16A16_FLOAT (DXGI 10)", "FourCC ETC1".
    QString Named;
    int NamedWidth = 0, NamedHeight = 0; // its size, with it
    std::vector<TDDSSurface> Surfaces;
};

bool IsDDS(const QByteArray& Bytes);

// Reads the header and checks that every surface lies inside the data;
// false with Error set when the file cannot be described.
bool ParseDDS(const QByteArray& Bytes, TDDSLayout& Layout, QString& Error);

// The surface's pixels as an RGBA8888 image; null, with the reason in
// Error, for a format that is named but not decoded (BC6H).
QImage DecodeDDSSurface(const QByteArray& Bytes, const TDDSLayout& Layout,
                        const TDDSSurface& Surface, QString* Error = nullptr);
