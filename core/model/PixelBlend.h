#pragma once

#include <QtGlobal>

// How a drawn pixel meets the picture: the alpha test and blending with
// the factors NiAlphaProperty numbers (0 ONE, 1 ZERO, 2 SRC_COLOR,
// 3 INV_SRC_COLOR, 4 DEST_COLOR, 5 INV_DEST_COLOR, 6 SRC_ALPHA,
// 7 INV_SRC_ALPHA, 8 DEST_ALPHA, 9 INV_DEST_ALPHA, 10 SRC_ALPHA_SATURATE).
// Pixels are 0xAARRGGBB as QImage's RGB32 and ARGB32_Premultiplied hold
// them.

// Alpha 0..255 against Threshold: 0 ALWAYS, 1 LESS, 2 EQUAL, 3 LEQUAL,
// 4 GREATER, 5 NOTEQUAL, 6 GEQUAL, 7 NEVER.
inline bool PassesAlphaTest(int Function, int Alpha, int Threshold) {
    switch (Function) {
    case 0:
        return true;
    case 1:
        return Alpha < Threshold;
    case 2:
        return Alpha == Threshold;
    case 3:
        return Alpha <= Threshold;
    case 4:
        return Alpha > Threshold;
    case 5:
        return Alpha != Threshold;
    case 6:
        return Alpha >= Threshold;
    default:
        return false;
    }
}

// Channels 0..1 (not checked) to a pixel.
inline quint32 PackPixel(float R, float G, float B, float A) {
    return quint32(A * 255 + 0.5f) << 24 | quint32(R * 255 + 0.5f) << 16 |
           quint32(G * 255 + 0.5f) << 8 | quint32(B * 255 + 0.5f);
}

// Source (colour and alpha 0..1) blended onto Destination. The alpha
// written is coverage (source over destination), or 255 on an opaque
// target; colour never exceeds it, so a premultiplied picture stays valid.
quint32 BlendPixel(int SourceFactor, int DestinationFactor, const float Source[4],
                   quint32 Destination, bool OpaqueTarget);
