#pragma once

#include "imaging/PixelFormat.h"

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

// Checks the header against the bytes present, then decodes to RGBA8888;
// a null image with Error set when the file is refused.
QImage DecodeTGA(const QByteArray& Bytes, TTGAInfo& Info, QString& Error);
