// Drawing a model: 40 textured spheres of 500 triangles each (20,000 in
// all, five of them blended) filling a 1024 x 768 view, with 4 textures of
// 1024 x 1024 and their mipmaps, into a kept target as the window turns
// the model. The goal is a frame within 16 ms on two cores; the median of
// the repetitions is the figure. And the same into a 256 x 256 thumbnail.
#include "core/model/ModelRenderer.h"

#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>
#include <numbers>

namespace {

// A pattern with detail at every scale, so that texels are really read.
std::shared_ptr<const TModelTexture> Texture(int Seed) {
    auto T = std::make_shared<TModelTexture>();
    QImage Top(1024, 1024, QImage::Format_RGBA8888);
    for (int y = 0; y < 1024; ++y) {
        uchar* Row = Top.scanLine(y);
        for (int x = 0; x < 1024; ++x) {
            Row[4 * x] = uchar((x ^ y) * (Seed + 1));
            Row[4 * x + 1] = uchar(((x / 64 + y / 64) % 2) * 160 + Seed * 20);
            Row[4 * x + 2] = uchar((x * y) >> (6 + Seed));
            Row[4 * x + 3] = 255;
        }
    }
    T->Levels.push_back(Top);
    while (T->Levels.back().width() > 1) {
        const QImage& L = T->Levels.back();
        T->Levels.push_back(L.scaled(L.width() / 2, L.height() / 2, Qt::IgnoreAspectRatio,
                                     Qt::SmoothTransformation));
    }
    return T;
}

// Rings of 25 vertices between the poles: 25 fans at the poles and 25
// quads of two triangles on each of the 9 bands between, 500 triangles.
TNifShape Sphere(QVector3D Centre, float Radius) {
    constexpr int Slices = 25, Rings = 11;
    TNifShape S;
    for (int i = 0; i <= Rings; ++i)
        for (int j = 0; j <= Slices; ++j) {
            const float Theta = std::numbers::pi_v<float> * float(i) / Rings;
            const float Phi = 2 * std::numbers::pi_v<float> * float(j) / Slices;
            const QVector3D N(std::sin(Theta) * std::cos(Phi), std::sin(Theta) * std::sin(Phi),
                              std::cos(Theta));
            S.Vertices.push_back(Centre + N * Radius);
            S.Normals.push_back(N);
            S.UV.emplace_back(2.f * float(j) / Slices, float(i) / Rings);
        }
    for (int i = 0; i < Rings; ++i)
        for (int j = 0; j < Slices; ++j) {
            const quint16 A = quint16(i * (Slices + 1) + j), B = quint16(A + 1),
                          C = quint16(A + Slices + 1), D = quint16(C + 1);
            if (i > 0) S.Triangles.push_back({A, C, B});
            if (i + 1 < Rings) S.Triangles.push_back({B, C, D});
        }
    return S;
}

struct TBenchScene {
    TNifScene Scene;
    std::vector<std::shared_ptr<const TModelTexture>> Textures;
};

const TBenchScene& Scene() {
    static const TBenchScene Made = [] {
        TBenchScene B;
        std::shared_ptr<const TModelTexture> Four[4];
        for (int i = 0; i < 4; ++i)
            Four[i] = Texture(i);
        for (int Row = 0; Row < 5; ++Row)
            for (int Column = 0; Column < 8; ++Column) {
                TNifShape S = Sphere(QVector3D(2.1f * (Column - 3.5f),
                                               0.7f * float((Row + Column) % 3), 2.1f * (Row - 2)),
                                     1.1f);
                S.Look.Texture = QStringLiteral("textures\\bench.dds");
                if ((Row * 8 + Column) % 8 == 3) {
                    S.Look.Blend = true;
                    S.Look.Alpha = 0.6f;
                }
                B.Scene.Shapes.push_back(S);
                B.Textures.push_back(Four[(Row + Column) % 4]);
            }
        return B;
    }();
    return Made;
}

TModelView View() {
    TModelView V;
    V.Yaw = 12;
    V.Pitch = 10;
    V.Zoom = 1.7f;
    return V;
}

} // namespace

static void RenderFrame(benchmark::State& State) {
    const TModelRenderer Renderer(Scene().Scene, Scene().Textures);
    QImage Target(1024, 768, QImage::Format_RGB32);
    TModelView V = View();
    for (auto _ : State) {
        V.Yaw += 0.5f; // a turning model, as the window draws it
        Renderer.Render(Target, V, qRgb(60, 60, 70));
        benchmark::DoNotOptimize(Target.constBits());
    }
    State.counters["triangles"] = Renderer.Triangles();
}
BENCHMARK(RenderFrame)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(7)
    ->ReportAggregatesOnly(true);

static void RenderThumbnail(benchmark::State& State) {
    const TModelRenderer Renderer(Scene().Scene, Scene().Textures);
    for (auto _ : State)
        benchmark::DoNotOptimize(Renderer.Render(QSize(256, 256), View(), qRgba(0, 0, 0, 0)));
}
BENCHMARK(RenderThumbnail)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
