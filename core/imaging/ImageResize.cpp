#include "core/imaging/ImageResize.h"

#include "core/imaging/MultiImage.h"
#include "core/imaging/PictureResize.h"

// The smallest sub-image of the first face at least twice Size on its
// longer side, or the largest there is. The levels of the first face are
// the sub-images up to the first one that is not smaller than the one
// before it.
int ThumbnailLevel(const TMultiImage& Image, int Size) {
    int Chosen = 0;
    for (int i = 1; i < Image.ImageCount(); ++i) {
        if (Image.Width(i) >= Image.Width(i - 1) && Image.Height(i) >= Image.Height(i - 1)) break;
        if (qMax(Image.Width(i), Image.Height(i)) < 2 * Size) break;
        Chosen = i;
    }
    return Chosen;
}

QImage Thumbnail(const TMultiImage& Image, int Size) {
    if (Image.ImageCount() == 0 || Size <= 0) return {};
    const int Chosen = ThumbnailLevel(Image, Size);
    const int W = Image.Width(Chosen), H = Image.Height(Chosen);
    const double Scale = qMin(1.0, double(Size) / qMax(W, H));
    return ResizePicture(Image.ToQImage(Chosen), qMax(1, qRound(W * Scale)),
                         qMax(1, qRound(H * Scale)));
}

QImage IconPicture(const TMultiImage& Image, int Size) {
    if (Image.ImageCount() == 0 || Size <= 0) return {};
    return ResizePicture(Image.ToQImage(ThumbnailLevel(Image, Size)), Size, Size);
}
