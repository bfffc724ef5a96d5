#include "core/model/ModelRenderer.h"

namespace {

// The next level: each texel the average of the 2 × 2 above it.
QImage HalfLevel(const QImage& Level) {
    QImage Out(Level.width() / 2, Level.height() / 2, QImage::Format_RGBA8888);
    for (int y = 0; y < Out.height(); ++y) {
        const uchar* Row0 = Level.constScanLine(2 * y);
        const uchar* Row1 = Level.constScanLine(2 * y + 1);
        uchar* Dst = Out.scanLine(y);
        for (int i = 0; i < Out.width() * 4; ++i) {
            const int c = i % 4, x = i / 4;
            Dst[i] = uchar((Row0[8 * x + c] + Row0[8 * x + 4 + c] + Row1[8 * x + c] +
                            Row1[8 * x + 4 + c] + 2) /
                           4);
        }
    }
    return Out;
}

} // namespace

std::shared_ptr<const TModelTexture> MissingTexture() {
    // Cells of 8 texels over 64: still a checkerboard three levels down, so
    // that a model seen from afar still shows what is wrong with it.
    static const std::shared_ptr<const TModelTexture> Missing = [] {
        auto Texture = std::make_shared<TModelTexture>();
        QImage Board(64, 64, QImage::Format_RGBA8888);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                Board.setPixel(x, y, (x / 8 + y / 8) % 2 ? qRgb(0, 0, 0) : qRgb(255, 0, 255));
        Texture->Levels.push_back(Board);
        while (Texture->Levels.back().width() > 1)
            Texture->Levels.push_back(HalfLevel(Texture->Levels.back()));
        return Texture;
    }();
    return Missing;
}
