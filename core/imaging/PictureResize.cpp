#include "core/imaging/PictureResize.h"

#include <algorithm>
#include <stb/stb_image_resize.h>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Whether every pixel of an RGBA8888 picture is opaque: then it is its own
// premultiplied form. The first row with a pixel that is not says no.
bool Opaque(const QImage& S) {
    const int W = S.width(), H = S.height();
    quint32 All = 0xFFFFFFFF;
    for (int y = 0; y < H && (All >> 24) == 0xFF; ++y) {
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

// Premultiplies W RGBA8888 pixels into Out, each colour byte times alpha
// rounded as Qt rounds it; opaque pixels stay as they are.
void PremultiplyRow(const quint32* In, quint32* Out, int W) {
    int x = 0;
#ifdef __SSE2__
    const __m128i Zero = _mm_setzero_si128(), Half = _mm_set1_epi16(128);
    // Alpha is multiplied by 255, which leaves it as it is.
    const __m128i AlphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i Full = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    auto Times = [&](__m128i Pixels) {
        __m128i Alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(Pixels, 0xFF), 0xFF);
        Alpha = _mm_or_si128(_mm_andnot_si128(AlphaLanes, Alpha), Full);
        const __m128i T = _mm_mullo_epi16(Pixels, Alpha);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(T, _mm_srli_epi16(T, 8)), Half), 8);
    };
    for (; x + 4 <= W; x += 4) {
        const __m128i P = _mm_loadu_si128(reinterpret_cast<const __m128i*>(In + x));
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(Out + x),
            _mm_packus_epi16(Times(_mm_unpacklo_epi8(P, Zero)), Times(_mm_unpackhi_epi8(P, Zero))));
    }
#endif
    for (; x < W; ++x) {
        const quint32 P = In[x], A = P >> 24;
        quint32 V = A << 24;
        for (int c = 0; c < 3; ++c) {
            const quint32 T = ((P >> (8 * c)) & 0xFF) * A;
            V |= ((T + (T >> 8) + 128) >> 8) << (8 * c);
        }
        Out[x] = V;
    }
}

// Row pair A, B (premultiplied) halved into the W pixels of D, four at a
// time; red and blue swapped on the way when Swap.
void HalveRows(const quint32* A, const quint32* B, quint32* D, int W, bool Swap) {
    int x = 0;
#ifdef __SSE2__
    const __m128i Keep = _mm_set1_epi32(int(0xFF00FF00u)), Low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= W; x += 4) {
        auto Load = [](const quint32* P) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P));
        };
        // Rows first, then neighbouring pixels: even with odd.
        const __m128 P0 =
            _mm_castsi128_ps(_mm_avg_epu8(Load(A + 2 * ptrdiff_t(x)), Load(B + 2 * ptrdiff_t(x))));
        const __m128 P1 = _mm_castsi128_ps(
            _mm_avg_epu8(Load(A + 2 * ptrdiff_t(x) + 4), Load(B + 2 * ptrdiff_t(x) + 4)));
        const __m128i Even = _mm_castps_si128(_mm_shuffle_ps(P0, P1, _MM_SHUFFLE(2, 0, 2, 0)));
        const __m128i Odd = _mm_castps_si128(_mm_shuffle_ps(P0, P1, _MM_SHUFFLE(3, 1, 3, 1)));
        __m128i V = _mm_avg_epu8(Even, Odd);
        if (Swap)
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
        D[x] = Swap ? SwapRB(V) : V;
    }
}

// Premultiplied pixels make the alpha-weighted average a plain one, of
// each byte. Icons and thumbnails are nearly always exact halvings, and
// icon views make them by the thousand. The output is
// ARGB32_Premultiplied; an RGBA8888 source has its red and blue swapped on
// the way, and is premultiplied row by row first unless it is opaque (its
// own premultiplied form).
QImage Halve(const QImage& S, bool FromRgba, bool Premultiply = false) {
    const int W = S.width() / 2, H = S.height() / 2;
    QImage Out(W, H, QImage::Format_ARGB32_Premultiplied);
    std::vector<quint32> RowA(Premultiply ? size_t(S.width()) : 0), RowB(RowA.size());
    for (int y = 0; y < H; ++y) {
        const auto* A = reinterpret_cast<const quint32*>(S.constScanLine(2 * y));
        const auto* B = reinterpret_cast<const quint32*>(S.constScanLine(2 * y + 1));
        if (Premultiply) {
            PremultiplyRow(A, RowA.data(), S.width());
            PremultiplyRow(B, RowB.data(), S.width());
            A = RowA.data();
            B = RowB.data();
        }
        HalveRows(A, B, reinterpret_cast<quint32*>(Out.scanLine(y)), W, FromRgba);
    }
    return Out;
}

// The average of every Fx x Fy block of a picture of four byte channels,
// kept in Format (the source's own channel order); a block cut short by the
// right or bottom edge averages the pixels it has. Each pixel is read once.
// Premultiply: the source is RGBA8888, weighted by its alpha on the way.
QImage BoxReduce(const QImage& S, int Fx, int Fy, QImage::Format Format, bool Premultiply) {
    const int W = S.width(), H = S.height();
    const int OutW = (W + Fx - 1) / Fx, OutH = (H + Fy - 1) / Fy;
    QImage Out(OutW, OutH, Format);
    std::vector<quint64> Sums(size_t(OutW) * 4);
    const quint64 Scale = Premultiply ? 255 : 1;
    for (int Oy = 0; Oy < OutH; ++Oy) {
        std::fill(Sums.begin(), Sums.end(), 0);
        const int Top = Oy * Fy, Rows = qMin(H, Top + Fy) - Top;
        for (int y = Top; y < Top + Rows; ++y) {
            const quint8* Line = S.constScanLine(y);
            for (int Ox = 0; Ox < OutW; ++Ox) {
                const quint8* P = Line + 4 * ptrdiff_t(Ox) * Fx;
                const quint8* End = Line + 4 * ptrdiff_t(qMin(W, (Ox + 1) * Fx));
                quint64 C0 = 0, C1 = 0, C2 = 0, C3 = 0;
                if (Premultiply)
                    for (; P < End; P += 4) {
                        const quint64 A = P[3];
                        C0 += P[0] * A, C1 += P[1] * A, C2 += P[2] * A, C3 += A * 255;
                    }
                else
                    for (; P < End; P += 4)
                        C0 += P[0], C1 += P[1], C2 += P[2], C3 += P[3];
                quint64* Sum = &Sums[4 * size_t(Ox)];
                Sum[0] += C0, Sum[1] += C1, Sum[2] += C2, Sum[3] += C3;
            }
        }
        quint8* D = Out.scanLine(Oy);
        for (int Ox = 0; Ox < OutW; ++Ox) {
            const quint64 N = Scale * quint64(Rows) * quint64(qMin(W, (Ox + 1) * Fx) - Ox * Fx);
            for (int c = 0; c < 4; ++c)
                D[4 * Ox + c] = quint8((Sums[4 * size_t(Ox) + size_t(c)] + N / 2) / N);
        }
    }
    return Out;
}

// Source reduced by whole factors, in premultiplied form so that
// transparent pixels weigh nothing. The decoder's RGBA8888 pictures are
// premultiplied on the way, never converted whole; halving, the most
// common factor, goes four pixels at a time.
QImage Reduce(const QImage& Source, int Fx, int Fy) {
    const bool Halving = Fx == 2 && Fy == 2 && Source.width() % 2 == 0 && Source.height() % 2 == 0;
    if (Source.format() == QImage::Format_RGBA8888) {
        const bool Premultiply = !Opaque(Source);
        return Halving ? Halve(Source, true, Premultiply)
                       : BoxReduce(Source, Fx, Fy,
                                   Premultiply ? QImage::Format_RGBA8888_Premultiplied
                                               : QImage::Format_RGBA8888,
                                   Premultiply);
    }
    const QImage S = Source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return Halving ? Halve(S, false)
                   : BoxReduce(S, Fx, Fy, QImage::Format_ARGB32_Premultiplied, false);
}

} // namespace

QImage ResizePicture(const QImage& Source, int Width, int Height) {
    if (Width <= 0 || Height <= 0 || Source.isNull()) return {};
    const bool Half = Source.width() == 2 * Width && Source.height() == 2 * Height;
    if (Half && Source.format() == QImage::Format_RGBA8888)
        return Halve(Source, true, !Opaque(Source));
    // A large reduction goes by whole factors first, each block averaged as
    // halving averages it, to within twice the size asked for: the smooth
    // filter below takes seconds over factors of hundreds.
    const int Fx = qMax(1, Source.width() / (2 * Width));
    const int Fy = qMax(1, Source.height() / (2 * Height));
    if (Fx > 1 || Fy > 1) return ResizePicture(Reduce(Source, Fx, Fy), Width, Height);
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
