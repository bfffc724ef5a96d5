#pragma once

#include "core/model/ModelRenderer.h"
#include "core/model/PixelVector.h"

#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <vector>

// A texture's levels as the rasterizer reads them: plain pointers and
// sizes, so that a texel is one load and not a call into QImage.
class TTextureSampler {
public:
    // Texture must hold at least one level that is not null.
    explicit TTextureSampler(std::shared_ptr<const TModelTexture> Texture);
    static bool Usable(const TModelTexture& Texture);

    float Width0() const { return Levels[0].FWidth; }
    float Height0() const { return Levels[0].FHeight; }

    struct TLevel;

    // The level a footprint of Rho2 fits, Rho2 the squared size of one
    // pixel's footprint in texels of the full-size level: the level
    // nearest to log2 of that size, read from the float's exponent.
    const TLevel& LevelFor(float Rho2) const {
        const float T = Rho2 * 2;        // round(log2 rho) = floor(log2(2 rho²) / 2)
        if (!(T >= 1)) return Levels[0]; // magnified, or no footprint at all
        quint32 Bits;
        std::memcpy(&Bits, &T, sizeof Bits);
        const int Level = (int(Bits >> 23) - 127) >> 1;
        return Levels[Level < Count ? Level : Count - 1];
    }

    // Bilinear sample of a level, repeating, at U, V (at least -4: a
    // triangle's UVs come with their whole part taken off). R, G, B, A as
    // floats 0..255.
    [[gnu::always_inline]] static TFloat4 Sample(const TLevel& L, float U, float V) {
        // Moved by whole turns of the texture to be positive, so that
        // truncation floors; kept where a float still has a fraction.
        float Fx = U * L.FWidth + L.BiasX, Fy = V * L.FHeight + L.BiasY;
        Fx = std::min(4194304.f, std::max(0.f, Fx)); // NaN becomes 0
        Fy = std::min(4194304.f, std::max(0.f, Fy));
        const int Xi = int(Fx), Yi = int(Fy);
        const float Ax = Fx - float(Xi), Ay = Fy - float(Yi);
        int X0, X1, Y0, Y1;
        if (L.Masked) {
            X0 = Xi & L.MaskX;
            X1 = (Xi + 1) & L.MaskX;
            Y0 = Yi & L.MaskY;
            Y1 = (Yi + 1) & L.MaskY;
        } else {
            X0 = Xi % L.Width;
            X1 = X0 + 1 == L.Width ? 0 : X0 + 1;
            Y0 = Yi % L.Height;
            Y1 = Y0 + 1 == L.Height ? 0 : Y0 + 1;
        }
        const quint32* R0 = L.Bits + qsizetype(Y0) * L.Stride;
        const quint32* R1 = L.Bits + qsizetype(Y1) * L.Stride;
        const TFloat4 A = TexelChannels(R0 + X0), B = TexelChannels(R0 + X1);
        const TFloat4 C = TexelChannels(R1 + X0), D = TexelChannels(R1 + X1);
        const TFloat4 Top = A + (B - A) * Ax, Bottom = C + (D - C) * Ax;
        return Top + (Bottom - Top) * Ay;
    }

    struct TLevel {
        const quint32* Bits;
        int Width, Height;
        qsizetype Stride; // in texels
        float FWidth, FHeight;
        float BiasX, BiasY; // four turns of the texture, less half a texel
        bool Masked;        // both sides powers of two: wrapping is a mask
        int MaskX, MaskY;
    };

private:
    std::shared_ptr<const TModelTexture> Texture; // keeps the bits alive
    std::vector<QImage> Converted;                // levels that came in another format
    std::vector<TLevel> Levels;
    int Count = 0;
};
