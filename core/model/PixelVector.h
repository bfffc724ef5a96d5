#pragma once

#include <QtGlobal>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Four floats worked on at once: a pixel's four channels, or four values
// interpolated over a triangle. GCC and Clang make SSE (or NEON) of these,
// which the pixel loop needs to keep a frame within its time.
typedef float TFloat4 __attribute__((vector_size(16)));
typedef qint32 TInt4 __attribute__((vector_size(16)));
typedef quint8 TByte4 __attribute__((vector_size(4)));

inline TFloat4 Splat(float V) {
    return TFloat4{V, V, V, V};
}

// Each lane kept within 0..1; what is no number becomes 0.
inline TFloat4 Unit4(TFloat4 V) {
    const TFloat4 One = Splat(1), Zero = Splat(0);
    V = V > Zero ? V : Zero;
    return V < One ? V : One;
}

// The byte shuffles below are spelt out for SSE2, where the compilers'
// own code for the generic form goes through memory byte by byte.

// A texel as RGBA8888 lays it out, as four floats 0..255: R, G, B, A.
inline TFloat4 TexelChannels(const quint32* Texel) {
    quint32 Word;
    std::memcpy(&Word, Texel, sizeof Word);
#if defined(__SSE2__)
    const __m128i Zero = _mm_setzero_si128();
    const __m128i Bytes = _mm_cvtsi32_si128(int(Word));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(Bytes, Zero), Zero));
#else
    TByte4 Bytes;
    std::memcpy(&Bytes, &Word, sizeof Bytes);
    return __builtin_convertvector(Bytes, TFloat4);
#endif
}

// Channels 0..1 (R, G, B, A) as a 0xAARRGGBB pixel.
inline quint32 PackChannels(TFloat4 C) {
    const TFloat4 Scaled = C * 255.f + 0.5f;
#if defined(__SSE2__)
    const __m128 Ordered = _mm_shuffle_ps(Scaled, Scaled, _MM_SHUFFLE(3, 0, 1, 2)); // B G R A
    const __m128i Words = _mm_packs_epi32(_mm_cvttps_epi32(Ordered), _mm_setzero_si128());
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(Words, Words)));
#else
    const TInt4 I = __builtin_convertvector(Scaled, TInt4);
    const TByte4 Bytes = __builtin_convertvector(__builtin_shufflevector(I, I, 2, 1, 0, 3), TByte4);
    quint32 Pixel;
    std::memcpy(&Pixel, &Bytes, sizeof Pixel);
    return Pixel;
#endif
}
