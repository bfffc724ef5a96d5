// A model as a user meets it: 40 spheres of 500 triangles (20,000 in all)
// with 4 textures of 1024 x 1024 DXT1 and their mipmaps, in an archive.
// Reading the scene (goal: at least 200 MB/s of model file), decoding its
// four textures alone, and a click on the model in the window until it is
// painted (goals: 150 ms at most, and 1.5 times the decoding alone at
// most), with the window's resident memory while it shows the model (goal:
// under 150 MB).
#include "bench/WindowBenchSupport.h"
#include "core/archive/BSAUnit.h"
#include "core/model/ModelTextures.h"
#include "core/model/NifScene.h"
#include "gui/browser/BSABrowserUnit.h"
#include "gui/pages/FramePage.h"
#include "gui/pages/ModelWidget.h"
#include "gui/pages/PageControl.h"
#include "gui/window/MainWindow.h"
#include "tests/fixtures/ArchiveBuilder.h"
#include "tests/fixtures/DemoModels.h"
#include "tests/fixtures/ImageFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

const QList<QByteArray> TextureNames = {"a.dds", "b.dds", "c.dds", "d.dds"};

struct TSetup {
    QTemporaryDir Dir;
    QByteArray Model;
    std::vector<QByteArray> Textures;
    QString Archive;
    TSetup() {
        Model = MakeSpheresNif(40, TextureNames);
        std::vector<TFixtureEntry> Entries{{"meshes\\balls.nif", Model},
                                           {"meshes\\other.txt", "not a model"}};
        for (int t = 0; t < 4; ++t) {
            Textures.push_back(
                MakeDDS(TestPattern(1024, 1024, t), {TPixelFormat::DXT1, 11, false, false}));
            Entries.push_back({"textures\\" + TextureNames[t], Textures.back()});
        }
        Archive = Dir.filePath(QStringLiteral("balls.bsa"));
        QFile File(Archive);
        const QByteArray Bytes = BuildArchive(Entries);
        if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) std::abort();
    }
};

TSetup& Setup() {
    static TSetup S;
    return S;
}

} // namespace

static void ReadScene(benchmark::State& State) {
    const TSetup& S = Setup();
    for (auto _ : State) {
        const TNifScene Scene = ReadNifScene(S.Model, QStringLiteral("balls.nif"));
        benchmark::DoNotOptimize(Scene.Shapes.data());
    }
    State.SetBytesProcessed(qint64(State.iterations()) * S.Model.size());
}
BENCHMARK(ReadScene)->Unit(benchmark::kMicrosecond);

static void DecodeFourTextures(benchmark::State& State) {
    const TSetup& S = Setup();
    // All four held at once, as a drawn model holds them.
    for (auto _ : State) {
        std::vector<std::shared_ptr<const TModelTexture>> Decoded;
        for (const QByteArray& Texture : S.Textures)
            Decoded.push_back(DecodeModelTexture(Texture));
        benchmark::DoNotOptimize(Decoded.data());
    }
}
BENCHMARK(DecodeFourTextures)->Unit(benchmark::kMillisecond)->UseRealTime();

// The model's textures found in the archive and decoded, as a click does.
static void ResolveTexturesFromTheArchive(benchmark::State& State) {
    const TSetup& S = Setup();
    TBSA Bsa(S.Archive, nullptr);
    const TNifScene Scene = ReadNifScene(S.Model, QStringLiteral("balls.nif"));
    for (auto _ : State) {
        TArchiveTextures Source(Bsa);
        benchmark::DoNotOptimize(ResolveModelTextures(Scene, Source).PerShape.data());
    }
}
BENCHMARK(ResolveTexturesFromTheArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

// Another file first, outside the timing, so that each click draws the
// model anew, as a user's first click on it does.
static void ModelClickedUntilPainted(benchmark::State& State) {
    const TSetup& S = Setup();
    const auto Form = BenchWindow(S.Dir.filePath(QStringLiteral("program")), {S.Archive});
    Form->resize(1280, 800);
    QCoreApplication::processEvents();
    for (int Tab = 0; Tab < Form->Pages()->Count(); ++Tab)
        if (Form->Pages()->Caption(Tab) == u"meshes\\") Form->Pages()->SetCurrentIndex(Tab);
    QCoreApplication::processEvents();
    TPage* Page = Form->Browser()->ActivePage();
    if (!Page) std::abort();
    Click(*Page->Folders, QStringLiteral("meshes\\"));
    for (auto _ : State) {
        State.PauseTiming();
        Click(*Page->Files, QStringLiteral("other.txt"));
        QCoreApplication::processEvents();
        State.ResumeTiming();
        Click(*Page->Files, QStringLiteral("balls.nif"));
        Page->Model->repaint();
        if (!Page->ShowsModel()) std::abort();
    }
    State.counters["resident MB"] = double(ResidentKiB()) / 1024;
}
BENCHMARK(ModelClickedUntilPainted)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunWindowBenchmarks(argc, argv);
}
