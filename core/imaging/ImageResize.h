#pragma once

#include "core/imaging/PictureResize.h"

#include <QImage>

class TMultiImage;

// A picture of at most Size x Size pixels, aspect kept, made from the
// smallest sub-image of the first face at least twice that size (or the
// largest there is): mipmaps spare decoding the full picture.
QImage Thumbnail(const TMultiImage& Image, int Size);

// The sub-image a thumbnail of Size is made from: of the first face's
// levels, the smallest at least twice Size on its longer side, or the
// largest there is.
int ThumbnailLevel(const TMultiImage& Image, int Size);

// The picture of an icon view: exactly Size x Size pixels, the aspect not
// kept, made from the sub-image a thumbnail starts from, in the screen's
// premultiplied format. Null when the image has no picture.
QImage IconPicture(const TMultiImage& Image, int Size);
