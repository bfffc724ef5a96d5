/*
 * Turns a texture's mipmaps into the flat level records that Sample and LevelFor read. The first
 * loop keeps the levels up to the first null or non-shrinking one and converts each to RGBA8888.
 * The second loop records a pointer, a stride and wrapping constants for every kept level.
 */
#include "core/model/TextureSampler.h"

bool TTextureSampler::Usable(const TModelTexture& Texture) {
    return !Texture.Levels.empty() && !Texture.Levels[0].isNull();
}

TTextureSampler::TTextureSampler(std::shared_ptr<const TModelTexture> Source)
    : Texture(std::move(Source)) {
    // Levels stop at the first null one or one that does not shrink: the
    // level choice counts on each being about half the one before.
    const std::vector<QImage>& Given = Texture->Levels;
    Converted.reserve(Given.size());
    for (size_t i = 0; i < Given.size(); ++i) {
        const QImage& Level = Given[i];
        if (Level.isNull()) break;
        if (i > 0 && Level.width() >= Given[i - 1].width() &&
            Level.height() >= Given[i - 1].height())
            break;
        Converted.push_back(Level.format() == QImage::Format_RGBA8888
                                ? Level
                                : Level.convertToFormat(QImage::Format_RGBA8888));
    }
    for (const QImage& Level : Converted) {
        const int W = Level.width(), H = Level.height();
        // A power-of-two check: W=64 gives 64&63=0, so it wraps by masking with 63, while W=48
        // gives 48&47=32 and falls back to modulo.
        const bool Masked = (W & (W - 1)) == 0 && (H & (H - 1)) == 0;
        // With W=64 and U=0, Fx is 0·64+255.5=255.5, so the taps are 255&63=63 and 256&63=0, each
        // weighted one half.
        Levels.push_back({reinterpret_cast<const quint32*>(Level.constBits()), W, H,
                          Level.bytesPerLine() / 4, float(W), float(H), 4.f * W - 0.5f,
                          4.f * H - 0.5f, Masked, W - 1, H - 1});
    }
    Count = int(Levels.size());
}
