/*
 * Resizes a picture as RGBA8888. When the target is exactly half the source in both directions, it
 * takes a 2x2 box path. Otherwise it passes the pixels to stb_image_resize. The box path weights
 * each colour by its pixel's alpha and divides by the summed alpha through a table of rounded
 * reciprocals.
 */
#include "imaging/PictureResize.h"

#include <array>
#include <stb/stb_image_resize.h>

namespace {

// 65536 / n for the alpha sums of a 2x2 square, so that weighting colours
// by alpha costs a multiplication, not a division.
const std::array<quint32, 1021>& Reciprocals() {
    static const std::array<quint32, 1021> Table = [] {
        std::array<quint32, 1021> T{};
        for (int n = 1; n < 1021; ++n)
            T[size_t(n)] = quint32((65536u * 2 + n) / (2 * n));
        return T;
    }();
    return Table;
}

QImage Halve(const QImage& S) {
    const int W = S.width() / 2, H = S.height() / 2;
    QImage Out(W, H, QImage::Format_RGBA8888);
    const auto& Recip = Reciprocals();
    for (int y = 0; y < H; ++y) {
        const uchar* A = S.constScanLine(2 * y);
        const uchar* B = S.constScanLine(2 * y + 1);
        uchar* D = Out.scanLine(y);
        for (int x = 0; x < W; ++x, A += 8, B += 8, D += 4) {
            // The sum of four alphas runs from 0 to 1020, which is why the table has 1021 entries.
            const int Alpha = A[3] + A[7] + B[3] + B[7];
            if (Alpha == 4 * 255) { // opaque: a plain average
                for (int c = 0; c < 3; ++c)
                    D[c] = uchar((A[c] + A[4 + c] + B[c] + B[4 + c] + 2) >> 2);
                D[3] = 255;
                continue;
            }
            // Sum is at most 255 * Alpha and Recip about 65536 / Alpha, so
            // their product stays below 2^32.
            const quint32 R = Recip[size_t(Alpha)];
            for (int c = 0; c < 3; ++c) {
                const quint32 Sum =
                    quint32(A[c]) * A[3] + A[4 + c] * A[7] + B[c] * B[3] + B[4 + c] * B[7];
                // When Alpha is 0, R is 0, so a fully transparent square comes out with black
                // colour.
                D[c] = uchar(qMin<quint32>(255, (Sum * R + 32768) >> 16));
            }
            // The alpha average is rounded: alphas 255, 255, 0, 0 give (510 + 2) >> 2 = 128.
            D[3] = uchar((Alpha + 2) >> 2);
        }
    }
    return Out;
}

} // namespace

QImage ResizePicture(const QImage& Source, int Width, int Height) {
    if (Width <= 0 || Height <= 0 || Source.isNull()) return {};
    const QImage S = Source.convertToFormat(QImage::Format_RGBA8888);
    // The same size returns the converted copy without any resampling.
    if (S.width() == Width && S.height() == Height) return S;
    if (S.width() == 2 * Width && S.height() == 2 * Height) return Halve(S);
    QImage Out(Width, Height, QImage::Format_RGBA8888);
    // The call passes four channels with alpha in channel 3 and no flags, so the library weights
    // colours by alpha itself and clamps at the edges.
    stbir_resize_uint8_generic(S.constBits(), S.width(), S.height(), int(S.bytesPerLine()),
                               Out.bits(), Width, Height, int(Out.bytesPerLine()), 4, 3, 0,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR,
                               nullptr);
    return Out;
}
