#include "core/model/ModelRenderer.h"

#include "core/model/FrameDraw.h"
#include "core/model/RenderBands.h"

#include <algorithm>
#include <mutex>
#include <thread>

namespace {

// What a frame needs besides the picture, kept from frame to frame.
struct TFrameScratch {
    std::vector<float> Depth;
    std::vector<TFrameVertex> Vertices;
    std::vector<std::pair<float, int>> Order; // depth of a blended shape, its index
};

} // namespace

struct TModelRenderer::TPrepared {
    TPreparedScene Scene;
    int Threads = 1;
    // The kept frame and second thread serve one Render at a time; a
    // Render that finds them busy draws alone with scratch of its own.
    std::mutex FrameLock;
    TFrameScratch Kept;
    TRenderBands Bands;
};

TModelRenderer::TModelRenderer(const TNifScene& Scene,
                               std::vector<std::shared_ptr<const TModelTexture>> Textures)
    : F(std::make_unique<TPrepared>()) {
    F->Scene = PrepareScene(Scene, Textures);
    F->Threads = std::thread::hardware_concurrency() >= 2 ? 2 : 1;
}

TModelRenderer::~TModelRenderer() = default;

int TModelRenderer::Triangles() const {
    return F->Scene.TriangleCount;
}

QImage TModelRenderer::Render(QSize Size, const TModelView& View, QRgb Background) const {
    if (Size.width() <= 0 || Size.height() <= 0) return {};
    QImage Picture(Size, QImage::Format_ARGB32_Premultiplied);
    if (Picture.isNull()) return {}; // too large to hold
    Render(Picture, View, Background);
    return Picture;
}

void TModelRenderer::Render(QImage& Target, const TModelView& View, QRgb Background) const {
    if (Target.isNull()) return;
    const QImage::Format Format = Target.format();
    if (Format != QImage::Format_RGB32 && Format != QImage::Format_ARGB32_Premultiplied) {
        QImage Own(Target.size(), QImage::Format_ARGB32_Premultiplied);
        Render(Own, View, Background);
        Target = Own.convertToFormat(Format);
        return;
    }
    const bool Opaque = Format == QImage::Format_RGB32;
    const TModelCamera Camera = MakeModelCamera(View, Target.size());

    std::unique_lock Lock(F->FrameLock, std::try_to_lock);
    TFrameScratch Own;
    TFrameScratch& Scratch = Lock.owns_lock() ? F->Kept : Own;
    const size_t Pixels = size_t(Target.width()) * size_t(Target.height());
    if (Scratch.Depth.size() < Pixels) Scratch.Depth.resize(Pixels);
    if (Scratch.Vertices.size() < size_t(F->Scene.VertexCount))
        Scratch.Vertices.resize(F->Scene.VertexCount);
    TransformScene(F->Scene, Camera, Scratch.Vertices.data());

    // Opaque shapes in the scene's order, then the blended ones far to near.
    const auto& Shapes = F->Scene.Shapes;
    Scratch.Order.clear();
    Scratch.Order.reserve(Shapes.size());
    for (size_t i = 0; i < Shapes.size(); ++i)
        if (!Shapes[i].Surface.Blend) Scratch.Order.emplace_back(0.f, int(i));
    const auto Blended = Scratch.Order.end() - Scratch.Order.begin();
    for (size_t i = 0; i < Shapes.size(); ++i)
        if (Shapes[i].Surface.Blend) {
            const QVector3D& P = Shapes[i].Centre;
            const float Depth = Camera.RowW[0] * P.x() + Camera.RowW[1] * P.y() +
                                Camera.RowW[2] * P.z() + Camera.RowW[3];
            Scratch.Order.emplace_back(-Depth, int(i));
        }
    std::sort(Scratch.Order.begin() + Blended, Scratch.Order.end());

    TFrame Frame;
    Frame.Scene = &F->Scene;
    Frame.Camera = &Camera;
    Frame.Vertices = Scratch.Vertices.data();
    Frame.Order = &Scratch.Order;
    Frame.Target = {reinterpret_cast<quint32*>(Target.bits()),
                    Target.bytesPerLine() / 4,
                    Scratch.Depth.data(),
                    Target.width(),
                    Target.height(),
                    Opaque};
    Frame.Background = Opaque ? (0xff000000u | Background) : qPremultiply(Background);
    // A small picture is not worth waking the second thread for.
    if (Lock.owns_lock() && F->Threads > 1 && Target.height() >= 64)
        F->Bands.Run(DrawBand, &Frame);
    else
        DrawBand(&Frame, 0, 1);
}
