#pragma once

#include "core/imaging/PixelFormat.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A TGA file: uncompressed or RLE; true-colour, greyscale or colour-mapped;
// with or without the 2.0 footer; either origin.
struct TTGAInfo {
    int Width = 0;
    int Height = 0;
    TPixelFormat Format = TPixelFormat::Unknown;
};

// Whether the bytes look like a TGA file (it has no magic number: the header
// must be plausible).
bool LooksLikeTGA(const QByteArray& Bytes);

// Describes the file from its header after checking that the pixel data it
// promises is present (every RLE packet walked, not decoded) and that every
// colour-map index lies inside the map; false with Error set when the file
// is refused.
bool DescribeTGA(const QByteArray& Bytes, TTGAInfo& Info, QString& Error);

// The pixels of a file DescribeTGA accepted, as RGBA8888, decoded into the
// picture's own buffer; null when decoding fails.
QImage DecodeTGA(const QByteArray& Bytes);
