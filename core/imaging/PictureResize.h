#pragma once

#include <QImage>

// Width x Height pixels of a picture, in the screen's premultiplied format
// (ARGB32_Premultiplied), so that colours are weighted by alpha and
// transparent pixels do not bleed, and the result is painted without
// another conversion. An exact halving is a 2x2 average; a reduction by
// more averages whole blocks of pixels first, to within twice the size.
QImage ResizePicture(const QImage& Source, int Width, int Height);
