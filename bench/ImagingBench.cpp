// Decoding textures: a 2048 x 2048 DXT1 texture with its full mipmap chain,
// by the decoder and by libsquish alone on the same blocks, side by side;
// and 1,000 icons of 64 x 64 decoded alone and painted as 32-pixel
// thumbnails. Compare the pairs' times. And the thumbnail command on a
// 4096 x 4096 texture without mipmaps, at every size a file manager asks.
// And a 4096 x 4096 BC7 texture decoded alone, against the same texture
// read out of a BA2 archive file and decoded (the preview's work).
#include "cli/CliCommands.h"
#include "core/archive/BSAUnit.h"
#include "core/imaging/DDSContainer.h"
#include "core/imaging/ImageResize.h"
#include "core/imaging/MultiImage.h"
#include "tests/fixtures/ImageFixtures.h"
#include "tests/fixtures/LaterBench.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <squish.h>
#include <vector>

namespace {

const QByteArray& BigTexture() {
    static const QByteArray Bytes =
        MakeDDS(TestPattern(2048, 2048), {TPixelFormat::DXT1, 12, false, false});
    return Bytes;
}

const std::vector<QByteArray>& Icons() {
    static const std::vector<QByteArray> List = [] {
        std::vector<QByteArray> Out;
        const QByteArray One = MakeDDS(TestPattern(64, 64), {TPixelFormat::DXT1, 7, false, false});
        for (int i = 0; i < 1000; ++i)
            Out.push_back(QByteArray(One.constData(), One.size())); // own copies
        return Out;
    }();
    return List;
}

} // namespace

static void Dxt1ChainSquishAlone(benchmark::State& State) {
    TDDSLayout Layout;
    QString Error;
    ParseDDS(BigTexture(), Layout, Error);
    std::vector<quint8> Out(size_t(2048) * 2048 * 4);
    for (auto _ : State)
        for (const TDDSSurface& S : Layout.Surfaces) {
            squish::DecompressImage(Out.data(), S.Width, S.Height,
                                    BigTexture().constData() + S.Offset, squish::kDxt1);
            benchmark::DoNotOptimize(Out.data());
        }
}
BENCHMARK(Dxt1ChainSquishAlone)->Unit(benchmark::kMillisecond);

static void Dxt1ChainDecoder(benchmark::State& State) {
    for (auto _ : State) {
        TMultiImage Image;
        Image.LoadFromBytes(BigTexture());
        for (int i = 0; i < Image.ImageCount(); ++i)
            benchmark::DoNotOptimize(Image.ToQImage(i).constBits());
    }
}
BENCHMARK(Dxt1ChainDecoder)->Unit(benchmark::kMillisecond);

static void IconsDecodeAlone(benchmark::State& State) {
    for (auto _ : State)
        for (const QByteArray& Icon : Icons()) {
            TMultiImage Image;
            Image.LoadFromBytes(Icon);
            benchmark::DoNotOptimize(Image.ToQImage(0).constBits());
        }
}
BENCHMARK(IconsDecodeAlone)->Unit(benchmark::kMillisecond);

static void IconsPaintThumbnails(benchmark::State& State) {
    for (auto _ : State)
        for (const QByteArray& Icon : Icons()) {
            TMultiImage Image;
            Image.LoadFromBytes(Icon);
            benchmark::DoNotOptimize(Thumbnail(Image, 32).constBits());
        }
}
BENCHMARK(IconsPaintThumbnails)->Unit(benchmark::kMillisecond);

namespace {

// 4096 x 4096 textures without mipmaps, as files: argument 0 DXT1, 1 DXT5.
const QString& BigFlatTexture(int Dxt5) {
    static QTemporaryDir Dir;
    static QString Paths[2];
    QString& Path = Paths[Dxt5];
    if (Path.isEmpty()) {
        Path = Dir.filePath(Dxt5 ? QStringLiteral("dxt5.dds") : QStringLiteral("dxt1.dds"));
        const QByteArray Bytes =
            MakeDDS(TestPattern(4096, 4096),
                    {Dxt5 ? TPixelFormat::DXT5 : TPixelFormat::DXT1, 1, false, false});
        QFile File(Path);
        if (!File.open(QIODevice::WriteOnly) || File.write(Bytes) != Bytes.size()) std::abort();
    }
    return Path;
}

} // namespace

// `arcwright-cli thumbnail` in process, as a file manager runs it: the file
// read, its one level decoded, reduced to SIZE (the second argument) and
// written as a PNG file.
static void ThumbnailOfAFlatTexture(benchmark::State& State) {
    const QString& In = BigFlatTexture(int(State.range(0)));
    const QString Out = In + QStringLiteral(".png");
    for (auto _ : State) {
        QBuffer Text, Errors;
        Text.open(QIODevice::WriteOnly);
        Errors.open(QIODevice::WriteOnly);
        if (RunCli({QStringLiteral("thumbnail"), In, Out, QString::number(State.range(1))}, Text,
                   Errors, nullptr) != 0)
            State.SkipWithError("thumbnail failed");
    }
}
BENCHMARK(ThumbnailOfAFlatTexture)
    ->ArgsProduct({{0, 1}, {1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

namespace {

// The BC7 texture loose and in a BA2, made once in a folder of their own.
const QString& Bc7Folder() {
    static QTemporaryDir Dir;
    static const bool Made = [] {
        MakeLaterBench(QStringLiteral("bc7:4096"), Dir.path());
        return true;
    }();
    (void)Made;
    static const QString Path = Dir.path();
    return Path;
}

} // namespace

static void Bc7DecodeAlone(benchmark::State& State) {
    QFile File(Bc7Folder() + QStringLiteral("/bc7.dds"));
    if (!File.open(QIODevice::ReadOnly)) State.SkipWithError("no texture");
    const QByteArray Bytes = File.readAll();
    for (auto _ : State) {
        TMultiImage Image;
        Image.LoadFromBytes(Bytes);
        benchmark::DoNotOptimize(Image.ToQImage(0).constBits());
    }
}
BENCHMARK(Bc7DecodeAlone)->Unit(benchmark::kMillisecond);

static void Bc7FromBa2(benchmark::State& State) {
    const QString Archive = Bc7Folder() + QStringLiteral("/bc7.ba2");
    for (auto _ : State) {
        TBSA Bsa(Archive, nullptr);
        QByteArray Bytes;
        Bsa.ExtractFileToStream(Bytes,
                                Bsa.GetBSAIndexIgnoreCase(QStringLiteral("textures\\bc7.dds")));
        TMultiImage Image;
        Image.LoadFromBytes(Bytes);
        benchmark::DoNotOptimize(Image.ToQImage(0).constBits());
    }
}
BENCHMARK(Bc7FromBa2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
