/*
 * Blends one source pixel onto a packed destination pixel: Factor gives each side's weight for a
 * channel from the numbered blend kinds, the weighted sum is clamped by Unit, and the result is
 * packed back as 0xAARRGGBB.
 */
#include "core/model/PixelBlend.h"

#include <algorithm>

namespace {

// Channel 0–2 picks the colour channel; the alpha kinds read index 3. Any kind outside 0–9,
// negative ones included, falls to the saturate case.
float Factor(int Kind, int Channel, const float S[4], const float D[4]) {
    switch (Kind) {
    case 0:
        return 1;
    case 1:
        return 0;
    case 2:
        return S[Channel];
    case 3:
        return 1 - S[Channel];
    case 4:
        return D[Channel];
    case 5:
        return 1 - D[Channel];
    case 6:
        return S[3];
    case 7:
        return 1 - S[3];
    case 8:
        return D[3];
    case 9:
        return 1 - D[3];
    default: // SRC_ALPHA_SATURATE
        return std::min(S[3], 1 - D[3]);
    }
}

float Unit(float V) {
    return std::min(1.f, std::max(0.f, V));
}

} // namespace

quint32 BlendPixel(int SourceFactor, int DestinationFactor, const float Source[4],
                   quint32 Destination, bool OpaqueTarget) {
    // Unpacked from 0xAARRGGBB into R, G, B, A order, 0..1, so that D lines up with Source.
    const float D[4] = {float((Destination >> 16) & 0xff) / 255,
                        float((Destination >> 8) & 0xff) / 255, float(Destination & 0xff) / 255,
                        float(Destination >> 24) / 255};
    float Out[3];
    for (int c = 0; c < 3; ++c)
        Out[c] = Unit(Source[c] * Factor(SourceFactor, c, Source, D) +
                      D[c] * Factor(DestinationFactor, c, Source, D));
    float Alpha = 1;
    // Coverage is source over destination, raised to the largest colour channel so that colour
    // never exceeds alpha: source alpha 0.5 over destination alpha 0.2 gives 0.5 + 0.2 × 0.5 =
    // 0.6.
    if (!OpaqueTarget)
        Alpha = std::max({Unit(Source[3] + D[3] * (1 - Source[3])), Out[0], Out[1], Out[2]});
    return PackPixel(Out[0], Out[1], Out[2], Alpha);
}
