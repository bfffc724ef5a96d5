#include "core/imaging/PictureResize.h"

#include <stb/stb_image_resize.h>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Whether every pixel of an RGBA8888 picture is opaque: then it is its own
// premultiplied form.
bool Opaque(const QImage& S) {
    const int W = S.width(), H = S.height();
    quint32 All = 0xFFFFFFFF;
    for (int y = 0; y < H; ++y) {
        const auto* Line = reinterpret_cast<const quint32*>(S.constScanLine(y));
        int x = 0;
#ifdef __SSE2__
        __m128i Four = _mm_set1_epi32(-1);
        for (; x + 4 <= W; x += 4)
            Four = _mm_and_si128(Four, _mm_loadu_si128(reinterpret_cast<const __m128i*>(Line + x)));
        alignas(16) quint32 Lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(Lanes), Four);
        All &= Lanes[0] & Lanes[1] & Lanes[2] & Lanes[3];
#endif
        for (; x < W; ++x)
            All &= Line[x];
    }
    return (All >> 24) == 0xFF; // the alpha byte, last in memory
}

// Red and blue swapped in each 32-bit pixel: RGBA8888 bytes to the
// screen's ARGB32.
inline quint32 SwapRB(quint32 P) {
    return (P & 0xFF00FF00u) | ((P >> 16) & 0xFFu) | ((P & 0xFFu) << 16);
}

// Premultiplied pixels make the alpha-weighted average a plain one, of
// each byte. Icons and thumbnails are nearly always exact halvings, and
// icon views make them by the thousand: four output pixels at a time.
// The output is ARGB32_Premultiplied; an opaque RGBA8888 source (its own
// premultiplied form) has its red and blue swapped on the way.
QImage Halve(const QImage& S, bool FromRgba) {
    const int W = S.width() / 2, H = S.height() / 2;
    QImage Out(W, H, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < H; ++y) {
        const auto* A = reinterpret_cast<const quint32*>(S.constScanLine(2 * y));
        const auto* B = reinterpret_cast<const quint32*>(S.constScanLine(2 * y + 1));
        auto* D = reinterpret_cast<quint32*>(Out.scanLine(y));
        int x = 0;
#ifdef __SSE2__
        const __m128i Keep = _mm_set1_epi32(int(0xFF00FF00u)), Low = _mm_set1_epi32(0xFF);
        for (; x + 4 <= W; x += 4) {
            auto Load = [](const quint32* P) {
                return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
            };
            // Rows first, then neighbouring pixels: even with odd.
            const __m128 P0 = _mm_castsi128_ps(
                _mm_avg_epu8(Load(A + 2 * ptrdiff_t(x)), Load(B + 2 * ptrdiff_t(x))));
            const __m128 P1 = _mm_castsi128_ps(
                _mm_avg_epu8(Load(A + 2 * ptrdiff_t(x) + 4), Load(B + 2 * ptrdiff_t(x) + 4)));
            const __m128i Even = _mm_castps_si128(_mm_shuffle_ps(P0, P1, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128i Odd = _mm_castps_si128(_mm_shuffle_ps(P0, P1, _MM_SHUFFLE(3, 1, 3, 1)));
            __m128i V = _mm_avg_epu8(Even, Odd);
            if (FromRgba)
                V = _mm_or_si128(_mm_and_si128(V, Keep),
                                 _mm_or_si128(_mm_and_si128(_mm_srli_epi32(V, 16), Low),
                                              _mm_slli_epi32(_mm_and_si128(V, Low), 16)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(D + x), V);
        }
#endif
        for (; x < W; ++x) {
            const auto* P = reinterpret_cast<const quint8*>(A + 2 * ptrdiff_t(x));
            const auto* Q = reinterpret_cast<const quint8*>(B + 2 * ptrdiff_t(x));
            quint32 V = 0;
            for (int c = 0; c < 4; ++c)
                V |= quint32((P[c] + P[4 + c] + Q[c] + Q[4 + c] + 2) >> 2) << (8 * c);
            D[x] = FromRgba ? SwapRB(V) : V;
        }
    }
    return Out;
}

} // namespace

QImage ResizePicture(const QImage& Source, int Width, int Height) {
    if (Width <= 0 || Height <= 0 || Source.isNull()) return {};
    const bool Half = Source.width() == 2 * Width && Source.height() == 2 * Height;
    if (Half && Source.format() == QImage::Format_RGBA8888 && Opaque(Source))
        return Halve(Source, true);
    QImage S = Source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (S.width() == Width && S.height() == Height) return S;
    if (Half) return Halve(S, false);
    QImage Out(Width, Height, QImage::Format_ARGB32_Premultiplied);
    stbir_resize_uint8_generic(S.constBits(), S.width(), S.height(), int(S.bytesPerLine()),
                               Out.bits(), Width, Height, int(Out.bytesPerLine()), 4, 3,
                               STBIR_FLAG_ALPHA_PREMULTIPLIED, STBIR_EDGE_CLAMP,
                               STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
    return Out;
}
