// Loads arbitrary bytes as an image through format detection (DDS, TGA,
// JPEG, BMP), decodes every sub-image and builds the information bar's
// texts. Refusals are fine; crashes, leaks and huge allocations are not.
#include "core/imaging/InfoBarTexts.h"
#include "core/imaging/MultiImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
    TMultiImage Image;
    if (!Image.LoadFromBytes(QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size))))
        return 0;
    for (int i = 0; i < Image.ImageCount() && i < 64; ++i) {
        Image.SetActiveImage(i);
        (void)SupportedTexts(Image);
        (void)Image.ToQImage(i);
    }
    return 0;
}
