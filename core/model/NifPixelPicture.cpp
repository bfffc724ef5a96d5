#include "core/model/NifPixelPicture.h"

#include <squish.h>

namespace {

// Larger than any texture of the game; a bound on what a file can ask for.
constexpr quint32 MostSide = 8192;

// The byte a channel's mask picks in a pixel of Width bytes, or Fallback
// when the mask is no single whole byte of it.
int ChannelByte(quint32 Mask, int Width, int Fallback) {
    for (int Byte = 0; Byte < Width; ++Byte)
        if (Mask == 0xFFu << (8 * Byte)) return Byte;
    return Fallback;
}

QImage Uncompressed(const TNifPixelData& P, int Width, const uchar* Pixels) {
    const int W = int(P.Width), H = int(P.Height);
    const int Red = ChannelByte(P.Masks[0], Width, 0);
    const int Green = ChannelByte(P.Masks[1], Width, 1);
    const int Blue = ChannelByte(P.Masks[2], Width, 2);
    const int Alpha = Width == 4 ? ChannelByte(P.Masks[3], Width, 3) : -1;
    QImage Out(W, H, QImage::Format_RGBA8888);
    if (Out.isNull()) return {};
    for (int y = 0; y < H; ++y) {
        const uchar* In = Pixels + qsizetype(y) * W * Width;
        uchar* Line = Out.scanLine(y);
        for (int x = 0; x < W; ++x, In += Width, Line += 4) {
            Line[0] = In[Red];
            Line[1] = In[Green];
            Line[2] = In[Blue];
            Line[3] = Alpha >= 0 ? In[Alpha] : 255;
        }
    }
    return Out;
}

QImage Compressed(const TNifPixelData& P, int Flags, const uchar* Pixels) {
    QImage Out(int(P.Width), int(P.Height), QImage::Format_RGBA8888);
    if (Out.isNull() || Out.bytesPerLine() != qsizetype(P.Width) * 4) return {};
    squish::DecompressImage(Out.bits(), int(P.Width), int(P.Height), Pixels, Flags);
    return Out;
}

} // namespace

QImage NifPixelPicture(const TNifPixelData& P) {
    if (!P.HasMipmap || P.Width == 0 || P.Height == 0 || P.Width > MostSide ||
        P.Height > MostSide || P.Offset > P.PixelBytes)
        return {};
    const qint64 Area = qint64(P.Width) * P.Height;
    const qint64 Blocks = qint64((P.Width + 3) / 4) * ((P.Height + 3) / 4);
    const qint64 Left = P.PixelBytes - P.Offset;
    const uchar* Pixels = P.Pixels + P.Offset;
    // A bit count of 0 is taken to mean the format's own.
    switch (P.Format) {
    case 0: // RGB
        if ((P.BitsPerPixel != 0 && P.BitsPerPixel != 24) || Area * 3 > Left) return {};
        return Uncompressed(P, 3, Pixels);
    case 1: // RGBA
        if ((P.BitsPerPixel != 0 && P.BitsPerPixel != 32) || Area * 4 > Left) return {};
        return Uncompressed(P, 4, Pixels);
    case 4:
        if (Blocks * 8 > Left) return {};
        return Compressed(P, squish::kDxt1, Pixels);
    case 5:
        if (Blocks * 16 > Left) return {};
        return Compressed(P, squish::kDxt3, Pixels);
    case 6:
        if (Blocks * 16 > Left) return {};
        return Compressed(P, squish::kDxt5, Pixels);
    default:
        return {};
    }
}
