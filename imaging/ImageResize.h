#pragma once

#include <QImage>

class TMultiImage;

// Width x Height pixels of an RGBA8888 picture, colours weighted by alpha so
// that transparent pixels do not bleed. An exact halving is a 2x2 average.
QImage ResizePicture(const QImage& Source, int Width, int Height);

// A picture of at most Size x Size pixels, aspect kept, made from the
// smallest sub-image of the first face at least twice that size (or the
// largest there is): mipmaps spare decoding the full picture.
QImage Thumbnail(const TMultiImage& Image, int Size);
