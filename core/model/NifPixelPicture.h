#pragma once

#include "core/model/NifFile.h"

#include <QImage>

// A picture a model holds (NiPixelData), its first mipmap decoded to
// QImage::Format_RGBA8888: 24-bit RGB and 32-bit RGBA in the byte order
// their channel masks give, and DXT1, DXT3 and DXT5. A null image for any
// other format, or when the pixels do not fit the data.
QImage NifPixelPicture(const TNifPixelData& P);
