#pragma once

#include <QImage>

// Width x Height pixels of a picture, as RGBA8888, colours weighted by alpha
// so that transparent pixels do not bleed. An exact halving is a 2x2
// average.
QImage ResizePicture(const QImage& Source, int Width, int Height);
